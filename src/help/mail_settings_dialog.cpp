/*
 * Edits the mail settings. The fields are filled from ReadMailSettings, and the stored password is
 * kept aside rather than shown. The connection check runs under std::async, while a 50 ms timer
 * polls the future and reports through checkFinished(). cancelCheck_ is shared with the worker,
 * and reject() and the destructor both set it and then wait. The worker therefore never runs past
 * the dialog that owns the flag.
 */
#include "help/mail_settings_dialog.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "store/app_state.h"
#include "ui_mail_settings_dialog.h"

namespace ravelta {

MailSettingsDialog::MailSettingsDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::MailSettingsDialogForm>()) {
  ui_->setupUi(this);
  setWindowTitle(kScreenTitle);
  const MailSettings stored = ReadMailSettings();
  ui_->host->setText(stored.host);
  ui_->port->setText(QString::number(stored.port));
  ui_->account->setText(stored.account);
  ui_->caFile->setText(stored.caFile);
  storedPassword_ = stored.password;
  if (!storedPassword_.isEmpty())
    ui_->password->setPlaceholderText(QStringLiteral("zapisane — puste pole nie zmienia hasła"));
  ui_->save->setShortcut(QKeySequence::Save);
  poll_ = new QTimer(this);
  poll_->setInterval(50);
  connect(poll_, &QTimer::timeout, this, [this] {
    // wait_for with zero seconds only tests readiness, so the GUI thread never blocks here.
    if (check_.valid() && check_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) checkFinished();
  });
  connect(ui_->check, &QPushButton::clicked, this, &MailSettingsDialog::check);
  connect(ui_->save, &QPushButton::clicked, this, [this] {
    if (save()) accept();
  });
  connect(ui_->cancel, &QPushButton::clicked, this, &MailSettingsDialog::reject);
}

MailSettingsDialog::~MailSettingsDialog() {
  cancelCheck_ = true;
  if (check_.valid()) check_.wait();
}

QLabel* MailSettingsDialog::status() const { return ui_->status; }

MailSettings MailSettingsDialog::typed() const {
  MailSettings s;
  s.host = ui_->host->text().trimmed();
  bool ok = false;
  s.port = ui_->port->text().trimmed().toInt(&ok);
  // Text that is not a number becomes port 0, which check() and SaveMailSettings both reject
  // before doing anything else.
  if (!ok) s.port = 0;
  s.account = ui_->account->text().trimmed();
  s.password = ui_->password->text().isEmpty() ? storedPassword_ : ui_->password->text();
  s.caFile = ui_->caFile->text().trimmed();
  return s;
}

void MailSettingsDialog::check() {
  // A check already under way is never started twice; the button is also disabled until it
  // finishes.
  if (check_.valid()) return;
  const MailSettings s = typed();
  if (s.port <= 0 || s.port > 65535) {
    ui_->status->setText(QStringLiteral("Port serwera poczty musi być liczbą od 1 do 65535."));
    return;
  }
  ui_->status->setText(QStringLiteral("Sprawdzanie połączenia…"));
  ui_->check->setEnabled(false);
  cancelCheck_ = false;
  // The server may answer slowly: the window stays usable meanwhile.
  check_ = std::async(std::launch::async, [this, s] { return CheckMailConnection(s, &cancelCheck_); });
  poll_->start();
}

void MailSettingsDialog::checkFinished() {
  poll_->stop();
  // get() empties the future, so checking() turns false and a new check may start.
  const MailCheck result = check_.get();
  ui_->status->setText(result.message);
  ui_->check->setEnabled(true);
}

bool MailSettingsDialog::save() {
  const QString failure = SaveMailSettings(typed());
  if (!failure.isEmpty()) {
    ui_->status->setText(failure);
    return false;
  }
  // The saved password becomes the stored one, so a later empty field keeps it.
  storedPassword_ = typed().password;
  return true;
}

void MailSettingsDialog::reject() {
  cancelCheck_ = true;
  if (check_.valid()) {
    // Blocks until the worker sees the flag and returns; its result is shown before the dialog
    // closes.
    check_.wait();
    checkFinished();
  }
  QDialog::reject();
}

}  // namespace ravelta
