#pragma once
// "Dane wejściowe": farms and the field list of a farm and year, the hub of the program.
#include <QWidget>
#include <memory>

#include "ui/screen_kit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace Ui {
class FarmScreen;
}

namespace ravelta {

class FieldSession;
class FieldLeaving;
class HerdSession;
class Report;
class DatasetModel;

class FarmScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form2";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Farm;
  FarmScreen(const ScreenKit& kit, FieldSession& session, HerdSession& herd, Report& planReport, QWidget* parent = nullptr);
  ~FarmScreen() override;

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
  void recalculateAll();    // "Przelicz wszystkie pola"

  bool farmEditing() const;
  bool fieldEditing() const;

  // Controls, for tests and the other screens.
  QComboBox* yearList() const;
  QComboBox* sortList() const;
  QLineEdit* fieldFilter() const;
  QComboBox* cropFilter() const;
  QCheckBox* wholeListCheck() const;
  QCheckBox* editModeCheck() const;
  QTableView* farmGrid() const;
  QTableView* fieldGrid() const;
  QPushButton* button(const QString& accessibleName) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void bindForm();
  void connectButtons();
  void connectFilters();
  void setFarmEditMode(bool on);
  void setFieldEditMode(bool on);
  void applyFilter();  // the list filters into the field session
  void saveRecordBeingEdited();  // Ctrl+S

  std::unique_ptr<Ui::FarmScreen> ui_;
  ScreenKit kit_;
  FieldSession& session_;
  HerdSession& herd_;
  Report& planReport_;
  FieldLeaving* leaving_ = nullptr;
  DatasetModel* farmModel_ = nullptr;
  DatasetModel* fieldModel_ = nullptr;
  bool newFarm_ = false;  // the farm row was just added: its name may be typed
};

}  // namespace ravelta
