#pragma once
// A support request by e-mail: the contact table, the checks of "Wyślij", the message and its
// sending over SMTP (port 587, STARTTLS required, the server's certificate verified).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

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
// "Ustawienia poczty" → "Zapisz": server, port, account and password (and the CA file) into the
// settings file through the settings API (quoted, so any password reads back as typed), the
// file private to its owner. Returns "" or the reason in Polish; nothing is written when the
// port is not one.
QString SaveMailSettings(const MailSettings& settings);

// The whole message (headers and body, CRLF line ends): subject the topic, from "RAVELTA"
// <account>, to `recipient`, Reply-To and Cc the farmer's address (when it is one plain
// address), body "Adtesat: ", "Email  : ", "Zgłoszenie:" and the description.
QByteArray ComposeSupportMessage(const SupportRequest& request, const QString& account, const QString& recipient,
                                 const QDateTime& now = QDateTime::currentDateTime());

// The longest a send or a connection check may take in all, however the server answers.
inline constexpr int kMailTimeLimitSeconds = 30;
inline const QString kMailCancelledMessage = QStringLiteral("Wysyłanie przerwane.");

// Sends one message to the recipients. Returns "" once the server accepted it, else the reason
// in Polish (with the transport's own words in brackets). Gives up after `limit` in all, and
// within about a second of `cancel` becoming true (kMailCancelledMessage).
QString SendMail(const MailSettings& settings, const QStringList& recipients, const QByteArray& message,
                 const std::atomic<bool>* cancel = nullptr,
                 std::chrono::seconds limit = std::chrono::seconds(kMailTimeLimitSeconds));

// "Sprawdź połączenie": connects, switches to an encrypted connection (STARTTLS) and logs in,
// sending no message; says in Polish what happened.
struct MailCheck {
  bool ok = false;
  QString message;
};
MailCheck CheckMailConnection(const MailSettings& settings, const std::atomic<bool>* cancel = nullptr,
                              std::chrono::seconds limit = std::chrono::seconds(kMailTimeLimitSeconds));

// "Wyślij": the checks, the settings, the recipient, the message, the sending. `message` is
// the text to show; `sent` is true only when the server accepted the message. The message goes
// to the contact's address with a copy to the farmer.
struct SendOutcome {
  QString message;
  bool sent = false;
};
SendOutcome SendSupportRequest(const SupportRequest& request, const MailSettings& settings,
                               const QList<SupportContact>& contacts, const std::atomic<bool>* cancel = nullptr);

// "Wyślij" beside the window: starts at once on a thread of its own, so that a slow server
// never blocks the window; the window shows a progress dialog, polls finished() and calls
// cancel() from its "Anuluj". Destroying it cancels and waits for the thread.
class MailSending {
 public:
  MailSending(SupportRequest request, MailSettings settings, QList<SupportContact> contacts);
  ~MailSending();
  MailSending(const MailSending&) = delete;
  MailSending& operator=(const MailSending&) = delete;

  void cancel() { cancel_ = true; }
  bool finished() const;
  SendOutcome wait();  // the outcome, once; blocks until it is there

 private:
  std::atomic<bool> cancel_{false};
  std::future<SendOutcome> outcome_;
  std::thread thread_;
};

}  // namespace ravelta
