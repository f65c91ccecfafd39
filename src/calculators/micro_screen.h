#pragma once
// "Nawożenie mikroelementami": the need for B, Cu, Fe, Mn, Zn and Mo of one crop from its
// soil test, with the recommendations, and their printout.
#include <QWidget>
#include <array>
#include <memory>

#include "calculators/micro.h"
#include "store/dataset.h"
#include "ui/screen_kit.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace Ui {
class MicroScreenForm;
}

namespace ravelta {

class DatasetModel;
class Report;

class MicroScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form7";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Micro;
  explicit MicroScreen(const ScreenKit& kit, QWidget* parent = nullptr);
  ~MicroScreen() override;

  // Actions (the buttons run these).
  void accept();     // "Akceptuj"
  void calculate();  // "Oblicz"
  void clearAll();   // "X"
  void print();      // "Wydruk"

  // What is typed and chosen, as the calculation reads it.
  MicroInputs inputs() const;
  Dataset& results() { return results_; }
  Report& report();

  // Controls, for tests.
  QComboBox* cropList() const;
  QComboBox* categoryList() const;
  QRadioButton* methodButton(const QString& method) const;
  QCheckBox* molybdenumCheck() const;
  QLineEdit* featureEntry(const QString& accessibleName) const;
  QTableView* grid() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Enter: "Oblicz"

 private:
  void setFeaturesEnabled(const MicroFeatures& f);

  ScreenKit kit_;
  std::unique_ptr<Ui::MicroScreenForm> ui_;
  Dataset results_;
  std::unique_ptr<Report> report_;
  std::array<QLineEdit*, 5> contents_{};
  QButtonGroup* methods_ = nullptr;
  DatasetModel* model_ = nullptr;
};

}  // namespace ravelta
