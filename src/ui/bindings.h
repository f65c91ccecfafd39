#pragma once
// Widgets bound two-way to a column of a dataset's current row, a grid whose selected row is
// the dataset's current row, and the round edit-mode indicator.
#include <QComboBox>
#include <QWidget>
#include <functional>

#include "store/dataset.h"
#include "store/dataset_model.h"

class QLineEdit;
class QComboBox;
class QCheckBox;
class QGridLayout;
class QLabel;
class QTableView;
class QPlainTextEdit;
class QPushButton;

namespace ravelta {

class AppState;
class DialogService;
class PickLists;
class PickListSource;

// The field shows the column of the current row and follows every change of it. What the
// user types is written into the row when the field is left (and before the row is posted);
// typing starts editing when the dataset's auto edit is on, otherwise the field is read-only
// while the row is not being edited. A malformed number is reported through `dialogs`
// (naming the field by its caption, the edit's accessible name) and the row keeps its value; so
// is a number the column cannot hold (a negative area, half an animal). `writable`, when given,
// is a further condition for typing (a farm's name only while the farm is new).
// Every binding warns once in the log when its dataset has no such column.
void BindEdit(QLineEdit* edit, Dataset* dataset, const QString& column, DialogService* dialogs,
              std::function<bool()> writable = {});
// A field that only shows the column of the current row (computed values).
void BindReadOnly(QLineEdit* edit, Dataset* dataset, const QString& column);
// A right-aligned entry bound to a number column; its accessible name is the caption the
// messages name it by.
QLineEdit* BoundNumberEntry(const QString& caption, Dataset* dataset, const QString& column, DialogService* dialogs);
// A labelled number row of a grid: caption, a right-aligned entry bound to the column (its
// accessible name is the caption), and the unit after it. Returns the entry.
QLineEdit* AddNumberRow(QGridLayout* grid, int row, const QString& caption, Dataset* dataset, const QString& column,
                        const QString& unit, DialogService* dialogs);
void BindText(QPlainTextEdit* edit, Dataset* dataset, const QString& column);
// A drop-down: shows the column's text (added to the entries when missing); a choice writes it.
void BindCombo(QComboBox* combo, Dataset* dataset, const QString& column, DialogService* dialogs);
// A check box bound to a text column: checked is "True"; a click writes "True" or "False".
void BindCheck(QCheckBox* check, Dataset* dataset, const QString& column);
// Outside the dataset's edit mode the widget (a drop-down, a check box) neither opens, nor
// scrolls, nor takes keys or clicks: nothing can change the row. Tab still moves on.
void LockWhenBrowsing(QWidget* widget, Dataset* dataset);
// Replaces a drop-down's entries and shows `shown` (added when the new entries lack it), with
// its signals blocked: nothing is written by the refill.
void ReplaceEntries(QComboBox* combo, const QStringList& entries, const QString& shown);
// A drop-down filled from one of the login's pick lists, refilled whenever the lists change;
// the entry shown stays, and a drop-down bound to `bound` shows its row's value again.
void FillFromPickList(QComboBox* combo, PickListSource& source, std::function<QStringList(const PickLists&)> list,
                      Dataset* bound = nullptr);
// The screen heading "Rok zbioru: <year> / <farm>", following the shared state.
QLabel* ScreenHeading(const AppState& state);

// Shows the model in the grid with its widths, a column widened (to 260 px at most) where its
// texts need it; selecting a row moves the current row.
void BindGrid(QTableView* grid, DatasetModel* model);

// A screen's button: its caption, an accessible name and a tooltip (the hint, else the
// name), so tests and screen readers find it. Short captions ("X", "←", "...") stay narrow.
QPushButton* ScreenButton(const QString& caption, const QString& accessibleName, const QString& hint = QString());
// The button of a screen with this accessible name (nullptr when none).
QPushButton* FindButton(const QWidget* screen, const QString& accessibleName);
// A right-aligned entry for a number.
QLineEdit* NumberEntry(const QString& accessibleName = QString());

// A drop-down that tells when its list opens (before it shows, so the screen can refill it)
// and closes (after the choice has been written). The open list shows long names whole.
class PopupComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void showPopup() override;
  void hidePopup() override;

 signals:
  void popupToggled(bool opened);
};

// Green (FF008000) while the dataset is being edited, light grey (FFD3D3D3) otherwise.
class EditIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit EditIndicator(Dataset* dataset, QWidget* parent = nullptr);
  explicit EditIndicator(QWidget* parent = nullptr);
  void setEditing(bool on);
  bool editing() const { return editing_; }
  QColor color() const;
  QSize sizeHint() const override { return QSize(18, 18); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool editing_ = false;
};

}  // namespace ravelta
