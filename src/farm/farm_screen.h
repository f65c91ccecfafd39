#pragma once
// "Dane wejściowe": farms and the field list of a farm and year, the hub of the program.
#include <QWidget>
#include "ui/screen_kit.h"


class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ravelta {

class FieldSession;
class HerdSession;
class Report;
class EditIndicator;
class DatasetModel;

class FarmScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form2";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Farm;
  FarmScreen(const ScreenKit& kit, FieldSession& session, HerdSession& herd, Report& planReport, QWidget* parent = nullptr);

  // Actions (the buttons run these; other screens call them too).
  void listFarms();         // "Lista": the farm query
  void listFields();        // "Lista pól"
  void addFarm();           // "Dodaj gosp."
  void editFarm();          // farm "Popraw"
  void saveFarm();          // farm "Zapisz" with the obligations
  void deleteFarm();        // farm "X"
  void renameFarm();        // "!"
  void sumFarmArea();       // "Σ"
  void addField();          // "Dodaj pole"
  void editField();         // field "Popraw"
  void saveField();         // field "Zapisz": post, classify, calculate the plan (the session's)
  void deleteField();       // field "X" (one or, with "lista", the whole list)
  void newYear();           // "Nowy rok"
  void print();             // "Wydruk"
  void showFieldData();     // "Dane agrochemiczne działki" / "→"
  void openLivestock();     // "Produkcja zwierzęca"

  bool farmEditing() const;
  bool fieldEditing() const;

  // Controls, for tests and the other screens.
  QComboBox* yearList() const { return year_; }
  QComboBox* sortList() const { return sort_; }
  QLineEdit* fieldFilter() const { return fieldFilter_; }
  QComboBox* cropFilter() const { return cropFilter_; }
  QCheckBox* wholeListCheck() const { return wholeList_; }
  QCheckBox* editModeCheck() const { return editMode_; }
  QTableView* farmGrid() const { return farmGrid_; }
  QTableView* fieldGrid() const { return fieldGrid_; }
  QPushButton* button(const QString& accessibleName) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildUi();
  void setFarmEditMode(bool on);
  void setFieldEditMode(bool on);
  void applyFilter();  // the list filters into the field session

  ScreenKit kit_;
  FieldSession& session_;
  HerdSession& herd_;
  Report& planReport_;
  QComboBox* year_ = nullptr;
  QComboBox* sort_ = nullptr;
  QLineEdit* fieldFilter_ = nullptr;
  QComboBox* cropFilter_ = nullptr;
  QCheckBox* wholeList_ = nullptr;
  QCheckBox* editMode_ = nullptr;
  QTableView* farmGrid_ = nullptr;
  QTableView* fieldGrid_ = nullptr;
  QLabel* heading_ = nullptr;
  QLineEdit* farmName_ = nullptr;
  QLineEdit* farmNumber_ = nullptr;
  QComboBox* crop_ = nullptr;
  QComboBox* previousCrop_ = nullptr;
  QComboBox* catchCrop_ = nullptr;
  EditIndicator* farmIndicator_ = nullptr;
  EditIndicator* fieldIndicator_ = nullptr;
  QPushButton* farmEdit_ = nullptr;
  QPushButton* farmSave_ = nullptr;
  QPushButton* fieldEdit_ = nullptr;
  QPushButton* fieldSave_ = nullptr;
  QPushButton* farmListUp_ = nullptr;
  DatasetModel* farmModel_ = nullptr;
  DatasetModel* fieldModel_ = nullptr;
  bool newFarm_ = false;  // the farm row was just added: its name may be typed
};

}  // namespace ravelta
