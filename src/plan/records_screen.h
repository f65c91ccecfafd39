#pragma once
// "Ewidencja nawożenia": the farm's fertiliser register, one row per application, with
// the doses computed from the fertiliser and the amount, the sums of a plot, the copy of one
// application to many plots, the register checked against the plan, and its printout. The
// layout is the form records_screen.ui; this class binds it and runs the actions.
#include <QWidget>
#include <functional>
#include <memory>

#include "plan/records.h"
#include "store/dataset.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace Ui {
class RecordsScreen;
}

namespace ravelta {

class RecordsSession;
class FieldSession;
class Report;

class RecordsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form6";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Records;
  RecordsScreen(const ScreenKit& kit, RecordsSession& records, FieldSession& session, QWidget* parent = nullptr);
  ~RecordsScreen() override;

  Dataset& records() { return records_; }  // the records session's list
  Dataset& picker() { return picker_; }
  const RecordCopy& copyBuffer() const { return copy_; }
  bool editing() const { return editing_; }
  Report& report();

 public slots:
  // Actions: the form connects the buttons and the filters to these; opening the screen from
  // the menu runs "Zapisz" and "Lista pól".
  void listRecords();      // "Lista pól" and every filter change
  void addRecord();        // "Dodaj działkę"
  void addTreatment();     // "Dodaj zabieg"
  void editRecord();       // "Popraw"
  void save();             // "Zapisz"
  void calculate();        // "Oblicz"
  void sum();              // "Suma" (and the check against the plan)
  void copyRecord();       // "Kopiuj"
  void copyToRecord();     // "na działkę"
  void copyToField();      // "na pole"
  void copyToCrop();       // "na uprawę"
  void deleteRecord();     // "X"
  void clearTreatment();   // "kasuj"
  void togglePicker();     // "..."
  void pickPlot();         // "Wybierz działkę"
  void pickAllPlots();     // "Wszystkie działki"
  void print();            // "Wydruk"
  void closePicker();      // "X" of the plot picker

 public:
  // Controls, for tests.
  QPushButton* button(const QString& accessibleName) const;
  QLineEdit* field(const QString& accessibleName) const;
  QComboBox* yearList() const;
  QComboBox* sortList() const;
  QComboBox* cropFilter() const;
  QLineEdit* fieldFilter() const;
  QCheckBox* allFarmsCheck() const;
  QRadioButton* onlyNOption() const;
  QRadioButton* fullOption() const;
  QComboBox* cropList() const;
  QComboBox* fertiliserList() const;
  QGroupBox* pickerBox() const;
  QTableView* grid() const;
  QTableView* pickerGrid() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void bindForm();
  void connectFilters();
  void setEditMode(bool on, bool fromTreatment = false);
  void postAndEditAgain();
  RecordFilter filter() const;
  QString currentFarm() const;
  // Runs a computation over records; a refused number or a failed statement is shown.
  bool compute(const std::function<void()>& work);
  // "na pole" / "na uprawę" once the list shows their plots: asks with the count, copies.
  void copyToListed(const QString& done);
  void showPlanCheck();

  ScreenKit kit_;
  RecordsSession& recordsSession_;
  FieldSession& session_;
  Dataset& records_;  // the records session's
  Dataset picker_;
  RecordCopy copy_;  // the copy buffer: kept while the program runs
  bool editing_ = false;
  std::unique_ptr<Report> report_;
  std::unique_ptr<Ui::RecordsScreen> ui_;
};

}  // namespace ravelta
