#include "help/contact_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "help/support_mail.h"
#include "store/app_state.h"
#include "ui/bindings.h"

namespace ravelta {
namespace {

QGroupBox* Group(const QString& title, QWidget* content) {
  auto* box = new QGroupBox(title);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(content);
  return box;
}

}  // namespace

ContactScreen::ContactScreen(const ScreenKit& kit, QWidget* parent)
    : QWidget(parent), kit_(kit) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  auto* root = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("<b>Kontakt</b><br><b>z Doradcą</b>")));
  top->addStretch();
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  top->addWidget(back);
  root->addLayout(top);

  auto* instruction = new QLabel(
      QStringLiteral("Kontakt z doradcą nawozowym / informatykiem / administratorem danych osobowych:"));
  instruction->setWordWrap(true);
  root->addWidget(instruction);

  // Not editable: typing cannot make a name that is not in the list.
  contact_ = new QComboBox;
  contact_->setAccessibleName(QStringLiteral("Kontakt"));
  for (const SupportContact& c : SupportContacts()) contact_->addItem(c.name + QLatin1Char('\t'));
  contact_->setMaxVisibleItems(20);
  contact_->setCurrentIndex(-1);
  root->addWidget(contact_);

  name_ = new QLineEdit;
  name_->setAccessibleName(QStringLiteral("Imię i nazwisko"));
  root->addWidget(Group(QStringLiteral("Imię i nazwisko "), name_));
  email_ = new QLineEdit;
  email_->setAccessibleName(QStringLiteral("Adres email"));
  root->addWidget(Group(QStringLiteral("Adres email "), email_));
  topic_ = new QComboBox;
  topic_->setEditable(true);
  topic_->setInsertPolicy(QComboBox::NoInsert);
  topic_->setAccessibleName(QStringLiteral("Temat zgłoszenia"));
  topic_->addItems(SupportTopics());
  topic_->setCurrentIndex(-1);
  topic_->clearEditText();
  root->addWidget(Group(QStringLiteral("Temat zgłoszenia "), topic_));
  description_ = new QPlainTextEdit;
  description_->setAccessibleName(QStringLiteral("Opis zgłoszenia"));
  description_->setMinimumSize(400, 180);
  root->addWidget(Group(QStringLiteral("Opis zgłoszenia "), description_), 1);

  auto* buttons = new QHBoxLayout;
  auto* sendButton = ScreenButton(QStringLiteral("Wyślij"), QStringLiteral("Wyślij"));
  auto* clearButton = ScreenButton(QStringLiteral("X"), QStringLiteral("Wyczyść"),
                                   QStringLiteral("Czyści kontakt, imię i nazwisko oraz adres email."));
  buttons->addWidget(sendButton);
  buttons->addStretch();
  buttons->addWidget(clearButton);
  root->addLayout(buttons);

  connect(sendButton, &QPushButton::clicked, this, &ContactScreen::send);
  connect(clearButton, &QPushButton::clicked, this, &ContactScreen::clear);
  connect(back, &QPushButton::clicked, this, &QWidget::close);
}

void ContactScreen::send() {
  SupportRequest request;
  request.contact = contact_->currentText();
  request.senderName = name_->text();
  request.senderEmail = email_->text();
  request.topic = topic_->currentText();
  request.description = description_->toPlainText();
  SendOutcome outcome;
  {
    // Sending holds the window for up to the server's time-out; say so with the cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    outcome = SendSupportRequest(request, ReadMailSettings(), SupportContacts());
    QApplication::restoreOverrideCursor();
  }
  if (!outcome.message.isEmpty()) kit_.dialogs->message(outcome.message);
}

void ContactScreen::clear() {
  contact_->setCurrentIndex(-1);
  name_->clear();
  email_->clear();
}

}  // namespace ravelta
