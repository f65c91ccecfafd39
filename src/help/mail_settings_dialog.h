#pragma once
// "Ustawienia poczty": the account the support requests are sent through. A stored password is
// never shown: its field stays empty, and left empty it keeps the stored one.
#include <QDialog>
#include <atomic>
#include <future>
#include <memory>

#include "help/support_mail.h"

class QLabel;
class QTimer;

namespace Ui {
class MailSettingsDialogForm;
}

namespace ravelta {

class MailSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MailSettingsDialog(QWidget* parent = nullptr);
  ~MailSettingsDialog() override;

  // The settings as typed; an empty password is the stored one.
  MailSettings typed() const;

  void check();  // "Sprawdź połączenie": beside the window; the result shows in the dialog
  bool save();   // "Zapisz": false (and the reason shown) when the settings cannot be stored
  bool checking() const { return check_.valid(); }

  QLabel* status() const;

 protected:
  void reject() override;  // "Anuluj", Escape or closing: a check under way is stopped first

 private:
  void checkFinished();

  std::unique_ptr<Ui::MailSettingsDialogForm> ui_;
  QString storedPassword_;
  std::atomic<bool> cancelCheck_{false};
  std::future<MailCheck> check_;
  QTimer* poll_ = nullptr;
};

}  // namespace ravelta
