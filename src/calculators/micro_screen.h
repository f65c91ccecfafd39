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
  QComboBox* cropList() const { return crop_; }
  QComboBox* categoryList() const { return category_; }
  QRadioButton* methodButton(const QString& method) const;
  QCheckBox* molybdenumCheck() const { return molybdenum_; }
  QLineEdit* featureEntry(const QString& accessibleName) const;
  QTableView* grid() const { return grid_; }

 private:
  void buildUi();
  void setFeaturesEnabled(const MicroFeatures& f);

  ScreenKit kit_;
  Dataset results_;
  std::unique_ptr<Report> report_;

  QLineEdit* nrDzialki_ = nullptr;
  QLineEdit* nrPola_ = nullptr;
  QLineEdit* date_ = nullptr;
  QComboBox* crop_ = nullptr;
  std::array<QLineEdit*, 5> contents_{};
  QCheckBox* molybdenum_ = nullptr;
  QButtonGroup* methods_ = nullptr;
  QRadioButton* mehlich_ = nullptr;
  QRadioButton* hcl_ = nullptr;
  QComboBox* category_ = nullptr;
  QLineEdit* ph_ = nullptr;
  QLineEdit* phosphorus_ = nullptr;
  QLineEdit* corg_ = nullptr;
  QTableView* grid_ = nullptr;
  DatasetModel* model_ = nullptr;
};

}  // namespace ravelta
