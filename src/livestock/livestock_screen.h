#pragma once
// "Produkcja zwierzęca": the livestock positions of a farm and year with their herd movements,
// the natural fertiliser they produce and what of it is left for the fields. The list and its
// totals are the herd session's.
#include <QWidget>
#include <memory>

#include "ui/bindings.h"
#include "livestock/herd.h"
#include "store/dataset.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace Ui {
class LivestockScreen;
}

namespace ravelta {

class HerdSession;
class FieldSession;
class DatasetModel;
class EditIndicator;
class Report;

class LivestockScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form16";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Livestock;
  LivestockScreen(const ScreenKit& kit, HerdSession& herd, FieldSession& session, QWidget* parent = nullptr);
  ~LivestockScreen() override;

  // Actions (the buttons run these).
  void listPositions();       // "Lista"
  void calculate();           // "Oblicz"
  void useOnFarm();           // "Do WYKORZYSTANIA w gospod."
  void fillFarmDjp();         // "Uzupeł. DJP"
  void addPosition();         // "Dodaj"
  void editPosition();        // "Popraw"
  void savePosition();        // "Zapisz"
  void toggleEnteredMode();   // "Wprowadź stan średnioroczny/oblicz"
  void deletePositions();     // "X" (one or, with "lista", all)
  void fillHousingDown();     // "-//-"
  void copyToNextYear();      // "Nowy rok"
  void openPurchase();        // "ZAKUP/ZAPAS nawozów natural."
  void openSale();            // "SPRZEDAŻ nawozów naturalnych"
  void print();               // "Wydruk"

  // The herd session's list and trade row, as this screen shows them.
  Dataset& list() { return list_; }
  Dataset& trade() { return trade_; }
  Report& report();

  // Controls, for tests.
  QPushButton* button(const QString& accessibleName) const;
  QLineEdit* field(const QString& accessibleName) const;
  QComboBox* systemList() const;
  QComboBox* kindList() const;
  QComboBox* grazingList() const;
  QComboBox* stayList() const;
  QCheckBox* wholeListCheck() const;
  QCheckBox* enteredCheck() const;
  QTableView* grid() const;
  QLabel* heading() const;
  EditIndicator* indicator() const;

 public slots:
  // "Dane wejściowe" opens this screen through its "Produkcja zwierzęca": the "Lista" button
  // is hidden and the list is read for its farm and year.
  void openFromFarmScreen();
  // The year on "Dane wejściowe" changed: read the list again.
  void refreshList();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void bindUi();
  void connectButtons();
  void updateHeading();
  void showTotals();
  void showBalance(bool shown);
  void setBrowsing();
  void setEditingControls(bool entered);
  void setTradeEditable(bool purchase, bool sale);
  void openTrade(bool purchase);
  void periodPopupToggled();
  void kindPopupToggled();

  ScreenKit kit_;
  HerdSession& herd_;
  FieldSession& session_;
  Dataset& list_;  // the herd session's
  Dataset& trade_;
  std::unique_ptr<Ui::LivestockScreen> ui_;
  std::unique_ptr<Report> report_;
  DatasetModel* model_ = nullptr;
  QVector<QLineEdit*> movements_;      // the seven fields of the herd's movements
  QVector<QLineEdit*> results_;        // every read-only result field "Oblicz" fills or clears
  QVector<QLineEdit*> balanceFields_;  // "Do WYKORZYSTANIA" solid, liquid; "zostało" solid, liquid
};

}  // namespace ravelta
