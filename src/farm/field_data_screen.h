#pragma once
// "Dane agrochemiczne działki": the soil tests and the natural and organic fertilisers
// of the current field (the current row of the field list of "Dane wejściowe").
#include <QPointer>
#include <QWidget>

#include "farm/field_data.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ravelta {

class FieldSession;
class EditIndicator;

class FieldDataScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form11";  // the window's object name
  static constexpr ScreenId kId = ScreenId::FieldData;
  FieldDataScreen(const ScreenKit& kit, FieldSession& session, QWidget* parent = nullptr);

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

  // The current field's edit mode (the field session's).
  bool editing() const;

  // Controls, for tests.
  QPushButton* button(const QString& accessibleName) const;
  QCheckBox* unitCheck() const { return unit_; }
  QComboBox* organicList() const { return organic_; }
  QComboBox* kindList(NaturalGroup group) const { return group == NaturalGroup::I ? kind1_ : kind2_; }
  QComboBox* animalList(NaturalGroup group) const { return group == NaturalGroup::I ? animal1_ : animal2_; }
  QLabel* allowedDoseLabel() const { return allowedDose_; }
  EditIndicator* indicator() const { return indicator_; }

 public slots:
  // "Dopuszczalna" dose of natural fertiliser I, as the plan calculation gives it.
  void showAllowedDose(const QString& text);
  // "Dane wejściowe" hides the list-refresh buttons when it opens this screen.
  void hideFarmScreenExtras();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildUi();
  QGroupBox* buildSoilGroup();
  QGroupBox* buildNaturalGroup(NaturalGroup group);
  QGroupBox* buildOrganicGroup();
  QWidget* buildButtons();
  void setEditMode(bool on);
  void showLastPlan();
  void showRow();
  void chooseMethod(bool egner);
  void chooseOrganic();
  void listPopup(QComboBox* combo, bool opened);

  ScreenKit kit_;
  FieldSession& session_;
  EditIndicator* indicator_ = nullptr;
  QRadioButton* egner_ = nullptr;
  QRadioButton* mehlich_ = nullptr;
  QLabel* unitP_ = nullptr;
  QLabel* unitK_ = nullptr;
  QLabel* unitMg_ = nullptr;
  QList<QLabel*> compositionUnits_;
  QCheckBox* unit_ = nullptr;
  QComboBox* kind1_ = nullptr;
  QComboBox* kind2_ = nullptr;
  QComboBox* animal1_ = nullptr;
  QComboBox* animal2_ = nullptr;
  QComboBox* organic_ = nullptr;
  QList<QComboBox*> soilLists_;
  QList<QComboBox*> group1Lists_;  // lists whose opening refreshes group I's animal groups
  QLabel* allowedDose_ = nullptr;
  QPushButton* fromFarm1_ = nullptr;
  QPushButton* fromFarm2_ = nullptr;
  QPushButton* purchase1_ = nullptr;
  QPushButton* purchase2_ = nullptr;
  QPushButton* savePurchase1_ = nullptr;
  QPushButton* savePurchase2_ = nullptr;
  QPushButton* refresh1_ = nullptr;
  QPushButton* refresh2_ = nullptr;
  QPushButton* planN_ = nullptr;
  QPushButton* planMax_ = nullptr;
  QPushButton* planNpk_ = nullptr;
};

}  // namespace ravelta
