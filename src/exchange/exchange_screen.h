#pragma once
// "Import / eksport danych": the farm, field, livestock and record lists written as CSV
// files, and the agency's parcel list, a laboratory's fields, the animal registry and the herd
// states read into the farm's year. The reading and writing are the core's (exchange.h).
#include <QWidget>

#include "exchange/exchange.h"
#include "store/dataset.h"
#include "ui/screen_kit.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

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

  // Controls, for tests.
  QPlainTextEdit* log() const { return log_; }
  QLabel* counter() const { return counter_; }
  QLineEdit* fieldNumber() const { return nrPola_; }
  QComboBox* cropList() const { return crop_; }
  QCheckBox* fillCheck() const { return fill_; }
  QCheckBox* previousCropCheck() const { return previous_; }
  QDateEdit* dateEdit() const { return stanNa_; }
  QTableView* recordGrid() const { return recordGrid_; }
  QTableView* groupGrid() const { return groupGrid_; }

 public slots:
  // The buttons run these; the imports also when another screen opens this one asking for
  // them (OpenRequest).
  void clearLog();                         // the second "X"
  void importArimr();                      // "Import ARiMR - plik csv"
  void importArimr(bool previousCrop);     // the farm screen's "Import ARiMR" with its "przedplon"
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
  void buildUi();
  void runImport(ImportKind kind);
  void writeExport(const QStringList& records, const QString& defaultName);
  void exportList(const Dataset* shown, int onlyRow, ExportKind kind, const QString& defaultName);
  void closeGrids();
  void openGrids();
  void refreshLists(ImportKind kind);
  void openedFor(OpenRequest request);

  ScreenKit kit_;
  FieldSession& session_;
  HerdSession& herd_;
  RecordsSession& records_;
  Dataset irz_;     // the record grid: vesk_irz
  Dataset groups_;  // the group grid
  QLabel* heading_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  QLabel* counter_ = nullptr;
  QLineEdit* nrPola_ = nullptr;
  QComboBox* crop_ = nullptr;
  QCheckBox* fill_ = nullptr;
  QCheckBox* previous_ = nullptr;
  QDateEdit* stanNa_ = nullptr;
  QTableView* recordGrid_ = nullptr;
  QTableView* groupGrid_ = nullptr;
};

}  // namespace ravelta
