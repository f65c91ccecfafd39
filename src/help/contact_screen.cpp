/*
 * Support-request screen. The constructor fills the contact and topic lists with nothing selected.
 * send() gathers the form into a SupportRequest and checks the required fields locally. It then
 * starts a MailSending worker, which a nested event loop polls every 50 ms under a window-modal
 * progress dialog. The outcome's message is shown after the worker returns, and openMailSettings()
 * edits the account the next send uses.
 */
#include "help/contact_screen.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "help/mail_settings_dialog.h"
#include "help/support_mail.h"
#include "store/app_state.h"
#include "ui_contact_screen.h"

namespace ravelta {

ContactScreen::ContactScreen(const ScreenKit& kit, QWidget* parent)
    : QWidget(parent), kit_(kit), ui_(std::make_unique<Ui::ContactScreenForm>()) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  // Not editable: typing cannot make a name that is not in the list.
  for (const SupportContact& c : SupportContacts()) ui_->contact->addItem(c.name + QLatin1Char('\t'));
  ui_->contact->setCurrentIndex(-1);
  ui_->topic->addItems(SupportTopics());
  ui_->topic->setCurrentIndex(-1);
  // The topic starts with no text, which FirstMissingField reports until one is chosen.
  ui_->topic->clearEditText();

  connect(ui_->sendButton, &QPushButton::clicked, this, &ContactScreen::send);
  connect(ui_->settingsButton, &QPushButton::clicked, this, &ContactScreen::openMailSettings);
  connect(ui_->clearButton, &QPushButton::clicked, this, &ContactScreen::clear);
  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
}

ContactScreen::~ContactScreen() = default;

QComboBox* ContactScreen::contactList() const { return ui_->contact; }
QLineEdit* ContactScreen::nameEntry() const { return ui_->name; }
QLineEdit* ContactScreen::emailEntry() const { return ui_->email; }
QComboBox* ContactScreen::topicList() const { return ui_->topic; }
QPlainTextEdit* ContactScreen::descriptionEntry() const { return ui_->description; }

void ContactScreen::send() {
  SupportRequest request;
  request.contact = ui_->contact->currentText();
  request.senderName = ui_->name->text();
  request.senderEmail = ui_->email->text();
  request.topic = ui_->topic->currentText();
  request.description = ui_->description->toPlainText();
  // The checks that need no server answer at once, without a progress dialog.
  if (const QString missing = FirstMissingField(request); !missing.isEmpty()) {
    kit_.dialogs->message(missing);
    return;
  }

  MailSending sending(request, ReadMailSettings(), SupportContacts());
  QProgressDialog progress(QStringLiteral("Wysyłanie zgłoszenia…"), QStringLiteral("Anuluj"), 0, 0, this);
  progress.setWindowTitle(kScreenTitle);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);  // a quick answer shows no dialog at all
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(50);
  const auto cancel = [&] {
    progress.setLabelText(QStringLiteral("Przerywanie wysyłania…"));
    sending.cancel();
  };
  // wasCanceled() stays true after "Anuluj", so cancel() runs again on each tick until the worker
  // reports it has finished.
  connect(&poll, &QTimer::timeout, &loop, [&] {
    if (sending.finished()) loop.quit();
    else if (progress.wasCanceled()) cancel();
  });
  // Cancelling through the dialog's signal stops the worker at once rather than on the next tick.
  connect(&progress, &QProgressDialog::canceled, &loop, cancel);
  poll.start();
  // Checked first so that a send that has already finished returns at once rather than after a
  // poll tick.
  if (!sending.finished()) loop.exec();
  poll.stop();
  progress.reset();
  // The loop ends only once the outcome is ready, so this does not block. Leaving send() destroys
  // `sending`, whose destructor joins the worker thread.
  const SendOutcome outcome = sending.wait();
  // An outcome with no message, as wait() gives for a future already taken, shows no dialog.
  if (!outcome.message.isEmpty()) kit_.dialogs->message(outcome.message);
}

// The topic and description are left as they are, so a second request can reuse them.
void ContactScreen::clear() {
  ui_->contact->setCurrentIndex(-1);
  ui_->name->clear();
  ui_->email->clear();
}

void ContactScreen::openMailSettings() {
  MailSettingsDialog dialog(this);
  dialog.exec();
}

}  // namespace ravelta
