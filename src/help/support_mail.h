#pragma once
// A support request by e-mail: the contact table, the checks of "Wyślij", the message and its
// sending over SMTP (port 587, STARTTLS required, the server's certificate verified).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace ravelta {

// One entry of the contact list and the address its requests go to.
struct SupportContact {
  QString name;     // as listed, without the list's trailing tab
  QString address;
};

// The contact table: the delivered list, with addresses replaced by the settings file's
// section "kontakty" (entries N\nazwa and N\adres) where it names an entry.
QList<SupportContact> SupportContacts();
// The address of a list entry, compared without surrounding blanks (the list's entries end
// with a tab); empty for a name not in the table.
QString ContactAddress(const QList<SupportContact>& contacts, const QString& entry);

// Topic suggestions, in the list's order.
QStringList SupportTopics();

struct SupportRequest {
  QString contact;      // the list entry chosen (may end with its tab)
  QString senderName;
  QString senderEmail;
  QString topic;
  QString description;  // may be empty; its own line breaks are kept
};

// The four required fields in order; the first one missing gives its message, else "".
QString FirstMissingField(const SupportRequest& request);

// The sending account, from the settings file's section "poczta": serwer, konto (its address,
// also the user name), haslo, and optionally port (587) and plik_ca (a CA bundle to trust
// instead of the system's, for a private server).
struct MailSettings {
  QString host;
  int port = 587;
  QString account;
  QString password;
  QString caFile;
  bool complete() const { return !host.trimmed().isEmpty() && !account.trimmed().isEmpty() && !password.isEmpty(); }
};
MailSettings ReadMailSettings();

// The whole message (headers and body, CRLF line ends): subject the topic, from "RAVELTA"
// <account>, to `recipient`, body "Adtesat: ", "Email  : ", "Zgłoszenie:" and the description.
QByteArray ComposeSupportMessage(const SupportRequest& request, const QString& account, const QString& recipient,
                                 const QDateTime& now = QDateTime::currentDateTime());

// Sends one message. Returns "" once the server accepted it, else the reason in Polish (with
// the transport's own words in brackets).
QString SendMail(const MailSettings& settings, const QString& recipient, const QByteArray& message);

// "Wyślij": the checks, the settings, the recipient, the message, the sending. `message` is
// the text to show ("" when nothing is to be shown); `sent` is true only when the server
// accepted the message.
struct SendOutcome {
  QString message;
  bool sent = false;
};
SendOutcome SendSupportRequest(const SupportRequest& request, const MailSettings& settings,
                               const QList<SupportContact>& contacts);

}  // namespace ravelta
