#pragma once
// "Import / eksport danych": the farm, field, livestock and record lists written as CSV
// files, and the agency's parcel list, a laboratory's fields, the animal registry and the herd
// states read into the farm's year. The reading and writing are the core's (exchange.h); the
// layout is the form exchange_screen.ui.
#include <QWidget>
#include <memory>

#include "exchange/exchange.h"
#include "store/dataset.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace Ui {
class ExchangeScreen;
}

namespace ravelta {

class FieldSession;
class HerdSession;
class RecordsSession;

class ExchangeScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form19";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Exchange;
  ExchangeScreen(const ScreenKit& kit, FieldSession& session, HerdSession& herd, RecordsSession& records, QWidget* parent = nullptr);
  ~ExchangeScreen() override;

  // Controls, for tests.
  QPlainTextEdit* log() const;
  QLabel* counter() const;
  QLineEdit* fieldNumber() const;
  QComboBox* cropList() const;
  QCheckBox* fillCheck() const;
  QCheckBox* previousCropCheck() const;  // the farm screen's "przedplon", shown only
  QDateEdit* dateEdit() const;
  QTableView* recordGrid() const;
  QTableView* groupGrid() const;

 public slots:
  // The buttons run these; the imports also when another screen opens this one asking for
  // them (OpenRequest).
  void clearLog();                         // the second "X"
  void importArimr();                      // "Import ARiMR - plik csv", with the farm's "przedplon"
  void importTellak();                     // "Import danych TELLAK csv"
  void importIrz();                        // "Import IRZ - plik csv"
  void importStanyCc();                    // "Import stany CC - plik csv"
  void exportFields(const QString& defaultName = QStringLiteral("dzialki.csv"));  // "Działki", "Eksport danych csv"
  void exportFarm();                       // "Gospodarstwo"
  void exportLivestock();                  // "Zwierzęta"
  void exportRecords();                    // "Ewidencja"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void runImport(ImportKind kind);
  void writeExport(const QStringList& records, const QString& defaultName);
  void exportList(const Dataset* shown, int onlyRow, ExportKind kind, const QString& defaultName);
  void closeGrids();
  void openGrids();
  void refreshLists(ImportKind kind);
  void openedFor(OpenRequest request);
  void showState();

  ScreenKit kit_;
  FieldSession& session_;
  HerdSession& herd_;
  RecordsSession& records_;
  Dataset irz_;     // the record grid: vesk_irz
  Dataset groups_;  // the group grid: the positions the last registry import made
  std::unique_ptr<Ui::ExchangeScreen> ui_;
};

}  // namespace ravelta
