#pragma once
// "Dane agrochemiczne działki": the soil tests and the natural and organic fertilisers
// of the current field (the current row of the field list of "Dane wejściowe").
#include <QWidget>
#include <memory>

#include "farm/field_data.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace Ui {
class FieldDataScreen;
}

namespace ravelta {

class FieldSession;
class FieldLeaving;
class EditIndicator;

class FieldDataScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form11";  // the window's object name
  static constexpr ScreenId kId = ScreenId::FieldData;
  FieldDataScreen(const ScreenKit& kit, FieldSession& session, QWidget* parent = nullptr);
  ~FieldDataScreen() override;

  // Actions (the buttons run these).
  void editField();                          // "Popraw"
  void saveField();                          // "Zapisz/Oblicz"
  void openPlan(ScreenId id);                // "Plan azot.", "Plan maks.a.", "Plan nawoż."
  void classifySoil();                       // "Zasobność"
  void takeFromFarm(NaturalGroup group);     // "z gospodarst."
  void takePurchase(NaturalGroup group);     // "z zakupu"
  void savePurchase(NaturalGroup group);     // "Zapis składu"
  void switchUnit();                         // "% / kg/t"
  void clearSoil();                          // "X" of the soil group
  void clearNatural(NaturalGroup group);     // "X" of group I / II
  void clearOrganic();                       // "X" of the organic group
  void refreshAnimalGroups(NaturalGroup group);
  void stepField(int delta);                 // "◀" (-1) and "▶" (+1)

  // The current field's edit mode (the field session's).
  bool editing() const;

  // Controls, for tests.
  QPushButton* button(const QString& accessibleName) const;
  QCheckBox* unitCheck() const;
  QComboBox* organicList() const;
  QComboBox* kindList(NaturalGroup group) const;
  QComboBox* animalList(NaturalGroup group) const;
  QLabel* allowedDoseLabel() const;
  QLabel* fieldHeading() const;
  EditIndicator* indicator() const;

 public slots:
  // "Dopuszczalna" dose of natural fertiliser I, as the plan calculation gives it.
  void showAllowedDose(const QString& text);
  // "Dane wejściowe" hides the list-refresh buttons when it opens this screen.
  void hideFarmScreenExtras();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void bindForm();
  void connectButtons();
  void setEditMode(bool on);
  void showLastPlan();
  void showRow();
  void showField();  // the heading and "◀ ▶"
  void chooseMethod(bool egner);
  void chooseOrganic();
  void listPopup(QComboBox* combo);

  std::unique_ptr<Ui::FieldDataScreen> ui_;
  ScreenKit kit_;
  FieldSession& session_;
  FieldLeaving* leaving_ = nullptr;
  QList<QLabel*> compositionUnits_;
};

}  // namespace ravelta
