#pragma once
// "Ewidencja nawożenia": the farm's fertiliser register, one row per application, with
// the doses computed from the fertiliser and the amount, the sums of a plot, the copy of one
// application to many plots, the register checked against the plan, and its printout.
#include <QWidget>
#include <functional>
#include <memory>

#include "plan/records.h"
#include "store/dataset.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ravelta {

class RecordsSession;
class FieldSession;
class DatasetModel;
class PopupComboBox;
class Report;

class RecordsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form6";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Records;
  RecordsScreen(const ScreenKit& kit, RecordsSession& records, FieldSession& session, QWidget* parent = nullptr);
  ~RecordsScreen() override;

  // Actions (the buttons run these; opening the screen from the menu runs "Zapisz" and
  // "Lista pól").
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

  Dataset& records() { return records_; }  // the records session's list
  Dataset& picker() { return picker_; }
  const RecordCopy& copyBuffer() const { return copy_; }
  bool editing() const { return editing_; }
  Report& report();

  // Controls, for tests.
  QPushButton* button(const QString& accessibleName) const;
  QLineEdit* field(const QString& accessibleName) const;
  QComboBox* yearList() const { return year_; }
  QComboBox* sortList() const { return sort_; }
  QComboBox* cropFilter() const { return cropFilter_; }
  QLineEdit* fieldFilter() const { return fieldFilter_; }
  QCheckBox* allFarmsCheck() const { return allFarms_; }
  QRadioButton* onlyNOption() const { return onlyN_; }
  QRadioButton* fullOption() const { return full_; }
  QComboBox* cropList() const;
  QComboBox* fertiliserList() const;
  QGroupBox* pickerBox() const { return pickerBox_; }
  QTableView* grid() const { return grid_; }
  QTableView* pickerGrid() const { return pickerGrid_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildUi();
  QWidget* buildFilters();
  QWidget* buildDetail();
  QWidget* buildPicker();
  QWidget* buildSums();
  void setEditMode(bool on, bool fromTreatment = false);
  void postAndEditAgain();
  RecordFilter filter() const;
  // Runs a computation over records; a refused number or a failed statement is shown.
  bool compute(const std::function<void()>& work);
  void showPlanCheck();
  void closePicker();

  ScreenKit kit_;
  RecordsSession& recordsSession_;
  FieldSession& session_;
  Dataset& records_;  // the records session's
  Dataset picker_;
  RecordCopy copy_;  // the copy buffer: kept while the program runs
  bool editing_ = false;
  std::unique_ptr<Report> report_;

  QComboBox* year_ = nullptr;
  QComboBox* sort_ = nullptr;
  QLineEdit* fieldFilter_ = nullptr;
  QComboBox* cropFilter_ = nullptr;
  QCheckBox* allFarms_ = nullptr;
  QRadioButton* onlyN_ = nullptr;
  QRadioButton* full_ = nullptr;
  PopupComboBox* crop_ = nullptr;
  PopupComboBox* fertiliser_ = nullptr;
  QLineEdit* appliedArea_ = nullptr;
  QLineEdit* ploughDate_ = nullptr;
  QTableView* grid_ = nullptr;
  DatasetModel* model_ = nullptr;
  QGroupBox* pickerBox_ = nullptr;
  QTableView* pickerGrid_ = nullptr;
  DatasetModel* pickerModel_ = nullptr;
  QLineEdit* sums_[6] = {};
  QLineEdit* applied_ = nullptr;
  QLineEdit* appliedMineral_ = nullptr;
  QLineEdit* planned_ = nullptr;
  QLineEdit* maximum_ = nullptr;
};

}  // namespace ravelta
