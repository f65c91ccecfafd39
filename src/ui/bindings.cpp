/*
 * Ties widgets to one column of a dataset's current row through Qt signals. Each binding has a
 * show step that rereads the column on currentRowChanged and rowValuesChanged, and a write step
 * that passes the widget's text through WriteText. WriteText checks numbers against the column's
 * rule and reports refusals. The write runs when the field is left, on a user's choice, or on
 * aboutToPost before the row is stored. BindGrid keeps the grid's selected row and the dataset's
 * current row equal in both directions.
 */
#include "ui/bindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSet>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <QTimer>

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <memory>

#include "store/app_state.h"
#include "store/checked_number.h"
#include "store/database.h"
#include "ui/pick_list_source.h"
#include "ui/dialog_service.h"
#include "store/pick_lists.h"
#include "store/engine.h"

namespace ravelta {
namespace {

Q_LOGGING_CATEGORY(lcBindings, "ravelta.ui.bindings")

bool IsNumberColumn(const Dataset* ds, const QString& column) {
  return IsNumberColumnType(ds->columnType(column));
}

// Writes a typed text into the row; on a refused value the field shows the row's value again.
// `caption` names the field in the message.
bool WriteText(Dataset* ds, const QString& column, const QString& text, DialogService* dialogs,
               const QString& caption = QString()) {
  // There is nothing to write without a current row, unless a row is being inserted.
  if (ds->currentRow() < 0 && ds->state() != Dataset::State::Insert) return false;
  // An unchanged text is accepted without calling setText, so an untouched field does not change
  // the row.
  if (ds->text(column) == text) return true;
  // The number is checked against the rule of the update table's column before the dataset sees
  // it; on a refusal the row keeps its value and the caller restores the field.
  if (IsNumberColumn(ds, column) && !CheckedNumber(text, RuleOfColumn(ds->updateTable(), column))) {
    if (dialogs)
      dialogs->message(QStringLiteral("\u201E%1\u201D nie jest poprawną wartością (pole %2).")
                           .arg(text.trimmed(), caption.isEmpty() ? column : caption));
    return false;
  }
  try {
    ds->setText(column, text);
    return true;
  } catch (const DbError& e) {
    if (dialogs) dialogs->message(e.message());
    return false;
  }
}

bool Writable(const Dataset* ds) {
  // The row can take typing when the dataset is open, has a current row, and is either being
  // edited or starts editing by itself.
  return ds->isOpen() && ds->currentRow() >= 0 && (ds->isEditing() || ds->autoEdit());
}

// A binding to a column its dataset does not have would read empty forever: say so, once.
void WarnOnceIfMissing(const QObject* widget, const Dataset* ds, const QString& column) {
  // A closed dataset is not checked. The warned set is static, so each widget and column pair is
  // logged at most once for the program's life.
  if (!ds->isOpen() || ds->hasColumn(column)) return;
  static QSet<QPair<const QObject*, QString>> warned;
  if (warned.contains({widget, column})) return;
  warned.insert({widget, column});
  qCWarning(lcBindings, "%s: no column \"%s\" in \"%s\"", qPrintable(widget->objectName()), qPrintable(column),
            qPrintable(ds->updateTable()));
}

// The caption a message names a field by: its accessible name, else its object name.
QString Caption(const QWidget* w) { return w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName(); }

}  // namespace

void BindEdit(QLineEdit* edit, Dataset* ds, const QString& column, DialogService* dialogs, std::function<bool()> writable) {
  auto show = [edit, ds, column, writable] {
    WarnOnceIfMissing(edit, ds, column);
    // Text the user is typing in a focused field survives a row notice; otherwise the field shows
    // the row and is marked unmodified.
    if (!edit->hasFocus() || !edit->isModified()) {
      edit->setText(ds->text(column));
      edit->setModified(false);
    }
    // This is re-evaluated on every notice, so the field unlocks once the row becomes writable.
    edit->setReadOnly(!Writable(ds) || (writable && !writable()));
  };
  auto flush = [edit, ds, column, dialogs] {
    if (!edit->isModified()) return;
    // The flag is cleared before writing, so a second trigger (editingFinished after aboutToPost,
    // or the reverse) finds nothing to write.
    edit->setModified(false);
    // A read-only field or a refused write puts the row's value back into the field.
    if (edit->isReadOnly() || !WriteText(ds, column, edit->text(), dialogs, Caption(edit))) edit->setText(ds->text(column));
  };
  QObject::connect(ds, &Dataset::currentRowChanged, edit, show);
  QObject::connect(ds, &Dataset::rowValuesChanged, edit, show);
  QObject::connect(ds, &Dataset::stateChanged, edit, show);
  QObject::connect(ds, &Dataset::aboutToPost, edit, flush);
  QObject::connect(edit, &QLineEdit::editingFinished, edit, flush);
  QObject::connect(edit, &QLineEdit::textEdited, edit, [ds] {
    // With auto edit on, the first keystroke puts the row into editing before the text is written
    // on leaving.
    if (!ds->isEditing() && ds->autoEdit() && ds->currentRow() >= 0) ds->edit();
  });
  show();
}

void BindReadOnly(QLineEdit* edit, Dataset* ds, const QString& column) {
  edit->setReadOnly(true);
  auto show = [edit, ds, column] {
    WarnOnceIfMissing(edit, ds, column);
    edit->setText(ds->text(column));
  };
  QObject::connect(ds, &Dataset::currentRowChanged, edit, show);
  QObject::connect(ds, &Dataset::rowValuesChanged, edit, show);
  show();
}

QLineEdit* BoundNumberEntry(const QString& caption, Dataset* ds, const QString& column, DialogService* dialogs) {
  QLineEdit* e = NumberEntry(caption);
  e->setObjectName(column);
  BindEdit(e, ds, column, dialogs);
  return e;
}

QLineEdit* AddNumberRow(QGridLayout* grid, int row, const QString& caption, Dataset* ds, const QString& column,
                        const QString& unit, DialogService* dialogs) {
  // The entry's accessible name is the trimmed caption; the label keeps the caption as given.
  QLineEdit* e = BoundNumberEntry(caption.trimmed(), ds, column, dialogs);
  grid->addWidget(new QLabel(caption), row, 0);
  grid->addWidget(e, row, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, 2);
  return e;
}

namespace {

// The event filter of LockWhenBrowsing.
class BrowseLock : public QObject {
 public:
  BrowseLock(Dataset* ds, QObject* parent) : QObject(parent), ds_(ds) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // While the row is being edited, every event reaches the widget.
    if (ds_->isEditing()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        // Returning true swallows the event, so clicks and wheel turns cannot change a browsed
        // row.
        return true;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Tab and Backtab pass, so focus still moves through a locked widget; key releases
        // are not filtered.
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
      }
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  Dataset* ds_;
};

}  // namespace

void LockWhenBrowsing(QWidget* widget, Dataset* ds) { widget->installEventFilter(new BrowseLock(ds, widget)); }

void ReplaceEntries(QComboBox* combo, const QStringList& entries, const QString& shown) {
  const QSignalBlocker block(combo);
  combo->clear();
  combo->addItems(entries);
  int i = combo->findText(shown, Qt::MatchExactly);
  // Example: with entries A and B and shown "C", a fixed list becomes A, B, C with C selected,
  // while an editable one only gets edit text "C". An empty shown text that is not found leaves
  // index -1.
  if (i < 0 && !shown.isEmpty()) {
    if (combo->isEditable()) {
      combo->setEditText(shown);
      return;
    }
    combo->addItem(shown);
    i = combo->count() - 1;
  }
  combo->setCurrentIndex(i);
}

void FillFromPickList(QComboBox* combo, PickListSource& source, std::function<QStringList(const PickLists&)> list,
                      Dataset* bound) {
  // `source` is captured by reference and must outlive the drop-down.
  auto fill = [combo, &source, list, bound] {
    const PickLists* lists = source.lists();
    // Before the lists exist nothing is filled; a later changed signal fills the drop-down.
    if (!lists) return;
    ReplaceEntries(combo, list(*lists), combo->currentText());
    // A bound drop-down shows its row's value again.
    if (bound && bound->isOpen()) emit bound->rowValuesChanged(bound->currentRow());
  };
  QObject::connect(&source, &PickListSource::changed, combo, fill);
  fill();
}

QLabel* ScreenHeading(const AppState& state) {
  auto* heading = new QLabel(state.heading());
  heading->setObjectName(QStringLiteral("heading"));
  heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
  // `state` is held by reference, so it must outlive the heading.
  QObject::connect(&state, &AppState::changed, heading, [heading, &state] { heading->setText(state.heading()); });
  return heading;
}

void BindText(QPlainTextEdit* edit, Dataset* ds, const QString& column) {
  auto show = [edit, ds, column] {
    if (!edit->hasFocus()) edit->setPlainText(ds->text(column));
  };
  QObject::connect(ds, &Dataset::currentRowChanged, edit, show);
  QObject::connect(ds, &Dataset::rowValuesChanged, edit, show);
  // The text is written only just before posting, with no dialog service, so a refused value is
  // dropped silently.
  QObject::connect(ds, &Dataset::aboutToPost, edit, [edit, ds, column] { WriteText(ds, column, edit->toPlainText(), nullptr); });
  show();
}

void BindCombo(QComboBox* combo, Dataset* ds, const QString& column, DialogService* dialogs) {
  auto show = [combo, ds, column] {
    WarnOnceIfMissing(combo, ds, column);
    const QString text = ds->text(column);
    // When the row's text is already shown, nothing is done and the current entry is not reset.
    if (combo->currentText() == text) return;
    const QSignalBlocker block(combo);
    int i = combo->findText(text, Qt::MatchExactly);
    if (i < 0 && !text.isEmpty()) {
      if (combo->isEditable()) {
        combo->setEditText(text);
        return;
      }
      combo->addItem(text);
      i = combo->count() - 1;
    }
    // An empty row text with no matching entry clears an editable list's text and, through index
    // -1, the selection.
    if (i < 0 && combo->isEditable()) combo->setEditText(QString());
    combo->setCurrentIndex(i);
  };
  QObject::connect(ds, &Dataset::currentRowChanged, combo, show);
  QObject::connect(ds, &Dataset::rowValuesChanged, combo, show);
  // A refused choice shows the row's value again (an editable list would otherwise show nothing,
  // and posting would write that).
  QObject::connect(combo, &QComboBox::textActivated, combo, [ds, column, dialogs, show](const QString& text) {
    // textActivated comes only from the user, so the programmatic selection in show never writes
    // back.
    if (!WriteText(ds, column, text, dialogs)) show();
  });
  if (combo->isEditable()) {
    // In an editable list, typed text reaches the row only here, just before posting.
    QObject::connect(ds, &Dataset::aboutToPost, combo, [combo, ds, column, dialogs] {
      WriteText(ds, column, combo->currentText(), dialogs);
    });
  }
  show();
}

void BindCheck(QCheckBox* check, Dataset* ds, const QString& column) {
  auto show = [check, ds, column] {
    const QSignalBlocker block(check);
    // Only the exact text "True" checks the box; any other value, including an empty one, leaves
    // it unchecked.
    check->setChecked(ds->text(column) == QLatin1String("True"));
  };
  QObject::connect(ds, &Dataset::currentRowChanged, check, show);
  QObject::connect(ds, &Dataset::rowValuesChanged, check, show);
  QObject::connect(check, &QCheckBox::clicked, check, [check, ds, column](bool on) {
    // A click without a current row, or outside edit mode without auto edit, is undone with
    // signals blocked, so the box keeps showing the row.
    if (ds->currentRow() < 0 || (!ds->isEditing() && !ds->autoEdit())) {
      const QSignalBlocker block(check);
      check->setChecked(!on);
      return;
    }
    ds->setFlag(column, on);
  });
  show();
}

namespace {
constexpr int kWidestGridColumn = 260;  // pixels
}  // namespace

void BindGrid(QTableView* grid, DatasetModel* model) {
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->setDefaultSectionSize(22);
  grid->horizontalHeader()->setStretchLastSection(true);
  for (int c = 0; c < model->gridColumns().size(); ++c) grid->setColumnWidth(c, model->gridColumns()[c].width);
  // A column whose texts are wider than its width grows to show them (up to a limit; the
  // tooltip shows the rest); the user's own widths are never narrowed.
  auto widen = [grid, model] {
    for (int c = 0; c < model->columnCount(); ++c) {
      if (grid->isColumnHidden(c)) continue;
      // The call goes through the base class, where sizeHintForColumn is public, and still reaches
      // the table's override. Example: a hint of 310 gives 260; a width of 80 with a hint of 120
      // becomes 120; a width of 200 with a hint of 150 stays 200.
      const int wanted = std::min(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c), kWidestGridColumn);
      if (wanted > grid->columnWidth(c)) grid->setColumnWidth(c, wanted);
    }
  };
  QObject::connect(model, &QAbstractItemModel::modelReset, grid, widen);
  QObject::connect(model, &QAbstractItemModel::dataChanged, grid, widen);
  widen();
  Dataset* ds = model->dataset();
  auto select = [grid, model, ds] {
    const int row = ds->currentRow();
    // A dataset row the model does not hold yet is ignored; the modelReset connection selects it
    // later.
    if (row < 0 || row >= model->rowCount()) return;
    if (grid->currentIndex().row() == row) return;
    // Blocking the selection model keeps this selection from coming back as a user choice.
    const QSignalBlocker block(grid->selectionModel());
    grid->selectRow(row);
    grid->scrollTo(model->index(row, 0));
  };
  QObject::connect(ds, &Dataset::currentRowChanged, grid, select);
  QObject::connect(model, &QAbstractItemModel::modelReset, grid, select);
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                   [ds](const QModelIndex& current) {
                     // Only a different row is passed to the dataset, which keeps the two
                     // directions from looping.
                     if (current.isValid() && current.row() != ds->currentRow()) ds->setCurrentRow(current.row());
                   });
  select();
}

QPushButton* ScreenButton(const QString& caption, const QString& accessibleName, const QString& hint) {
  auto* b = new QPushButton(caption);
  b->setAccessibleName(accessibleName);
  b->setToolTip(hint.isEmpty() ? accessibleName : hint);
  // The button is not auto-default, so it does not become the dialog's default button for Enter
  // when it has focus.
  b->setAutoDefault(false);
  // A fixed 34 px for captions of up to three characters also keeps AddCommonButtonIcons from
  // adding an icon that would not fit.
  if (caption.size() <= 3) b->setFixedWidth(34);
  return b;
}

QPushButton* FindButton(const QWidget* screen, const QString& accessibleName) {
  for (QPushButton* b : screen->findChildren<QPushButton*>())
    if (b->accessibleName() == accessibleName) return b;
  return nullptr;
}

QLineEdit* NumberEntry(const QString& accessibleName) {
  auto* e = new QLineEdit;
  e->setAccessibleName(accessibleName);
  e->setAlignment(Qt::AlignRight);
  e->setMinimumWidth(60);
  e->setMaximumWidth(90);
  return e;
}

void PopupComboBox::showPopup() {
  // This is emitted before the base shows the list, so a refill in the handler is what the user
  // sees.
  emit popupToggled(true);
  // The open list is at least as wide as its widest entry plus 24 px.
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
  QComboBox::showPopup();
}

void PopupComboBox::hidePopup() {
  QComboBox::hidePopup();
  // The chosen entry is written after the list hides; the closing is told after that.
  QTimer::singleShot(0, this, [this] { emit popupToggled(false); });
}

EditIndicator::EditIndicator(QWidget* parent) : QWidget(parent) {
  setFixedSize(18, 18);
  setAccessibleName(QStringLiteral("Tryb edycji"));
}

EditIndicator::EditIndicator(Dataset* ds, QWidget* parent) : EditIndicator(parent) {
  connect(ds, &Dataset::stateChanged, this, [this, ds] { setEditing(ds->isEditing()); });
  setEditing(ds->isEditing());
}

void EditIndicator::setEditing(bool on) {
  editing_ = on;
  setToolTip(on ? QStringLiteral("Edycja") : QStringLiteral("Przeglądanie"));
  update();
}

QColor EditIndicator::color() const { return QColor::fromRgba(editing_ ? 0xFF008000u : 0xFFD3D3D3u); }

void EditIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::darkGray, 1));
  p.setBrush(color());
  // The 18 x 18 rect becomes a 15 x 15 square at (1, 1), leaving room for the 1 px pen.
  p.drawEllipse(rect().adjusted(1, 1, -2, -2));
}

}  // namespace ravelta
