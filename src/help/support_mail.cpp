/*
 * Builds support e-mails and sends them over SMTP with libcurl. Contacts come from a resource
 * file, and their addresses can be replaced from the settings file. ComposeSupportMessage builds a
 * MIME message with a base64 body and an encoded subject. SendMail and CheckMailConnection both go
 * through RunSmtp, which requires STARTTLS and certificate checks and applies timeouts and a
 * cancel flag. SendSupportRequest validates before sending, and MailSending runs it on its own
 * thread, handing the outcome back through a promise.
 */
#include "help/support_mail.h"

#include <curl/curl.h>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUuid>
#include <cstring>

#include <functional>
#include <optional>

#include "store/settings_file.h"

namespace ravelta {
namespace {

const char kCrlf[] = "\r\n";
// Used both as the connect timeout and as the window of silence after which a transfer is given
// up.
constexpr long kReadTimeoutSeconds = 20;

// An address that could smuggle a header or a second command into the conversation.
bool PlainAddress(const QString& address) {
  static const QRegularExpression form(QStringLiteral("^[^\\s<>,;\"@]+@[^\\s<>,;\"@]+$"));
  return form.match(address).hasMatch();
}

// RFC 2047 words of at most 75 characters, split between characters, so any subject a user
// types (Polish letters, a pasted line break) stays one header line that cannot end the headers.
QByteArray EncodedHeaderWords(const QString& text) {
  QByteArray out;
  QString chunk;
  auto flush = [&] {
    if (chunk.isEmpty()) return;
    // A continuation line starts with a space, so the folded words stay in the same header.
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
    chunk.clear();
  };
  for (int i = 0; i < text.size(); ++i) {
    // A surrogate pair is taken whole, so a chunk never splits the UTF-8 bytes of one character.
    QString next = text.mid(i, text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
    // 45 bytes give 60 base64 characters, and with the 12 of "=?UTF-8?B?" and "?=" a word is 72 of
    // the 75 allowed; e.g. two-byte letters such as "ą" go 22 to a word (44 bytes).
    if ((chunk + next).toUtf8().size() > 45) flush();  // 45 bytes make 60 base64 characters
    chunk += next;
    i += next.size() - 1;
  }
  flush();
  return out;
}

QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray encoded = data.toBase64();
  QByteArray out;
  // At most 76 characters per line, each ended by CRLF; e.g. 100 bytes give 136 characters, as
  // lines of 76 and 60.
  for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + kCrlf;
  return out;
}

// libcurl's read position in the message; `data` must stay alive until the transfer ends.
struct Upload {
  const QByteArray* data;
  qsizetype offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const size_t room = size * count;
  // Returning 0 once everything has been handed over tells libcurl the upload is complete.
  const size_t left = static_cast<size_t>(upload->data->size() - upload->offset);
  const size_t n = left < room ? left : room;
  std::memcpy(buffer, upload->data->constData() + upload->offset, n);
  upload->offset += static_cast<qsizetype>(n);
  return n;
}

// Common failures get a message for the user and the rest a general one; RunSmtp appends libcurl's
// own detail in brackets.
QString Reason(CURLcode code, const QString& host) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("Nie znaleziono serwera poczty \u201E%1\u201D.").arg(host);
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("Nie można połączyć się z serwerem poczty \u201E%1\u201D.").arg(host);
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("Serwer poczty nie odpowiada.");
    case CURLE_USE_SSL_FAILED:
      return QStringLiteral("Serwer poczty nie oferuje połączenia szyfrowanego (STARTTLS); hasło nie zostało wysłane.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
      return QStringLiteral("Nie udało się potwierdzić tożsamości serwera poczty (certyfikat).");
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("Serwer poczty odrzucił nazwę użytkownika lub hasło.");
    default:
      return QStringLiteral("Błąd wysyłania wiadomości.");
  }
}

void InitCurlOnce() {
  // A function-local static, so curl_global_init runs once even when the first call comes from a
  // worker thread.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)ready;
}

// libcurl asks about once a second, and more often while data flows: a set flag ends the
// transfer.
int AbortWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK; a null flag never aborts.
  return cancel && cancel->load() ? 1 : 0;
}

// Server replies are consumed and dropped, since libcurl's default would write them to stdout.
size_t DiscardReply(char*, size_t size, size_t count, void*) { return size * count; }

// The settings' server as an SMTP address; nothing when the settings cannot make one.
std::optional<QByteArray> ServerUrl(const MailSettings& settings) {
  QUrl url;
  url.setScheme(QStringLiteral("smtp"));
  url.setHost(settings.host);
  url.setPort(settings.port);
  // The account must be one plain address, because it becomes MAIL FROM and the From header.
  if (!url.isValid() || settings.host.isEmpty() || settings.port <= 0 || settings.port > 65535 ||
      !PlainAddress(settings.account))
    return std::nullopt;
  return url.toEncoded();
}

// One SMTP conversation with the settings' server over STARTTLS, logged in; `prepare` adds
// what the conversation is for. Returns "" or the reason.
QString RunSmtp(const MailSettings& settings, const std::atomic<bool>* cancel, std::chrono::seconds limit,
                const std::function<void(CURL*)>& prepare) {
  const std::optional<QByteArray> url = ServerUrl(settings);
  if (!url) return QStringLiteral("Nieprawidłowe ustawienia poczty (serwer, port albo konto).");
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return QStringLiteral("Błąd wysyłania wiadomości.");
  // libcurl writes its detailed message here on failure; zero-filled, so an empty buffer means it
  // wrote none.
  char error[CURL_ERROR_SIZE] = {};
  // These buffers stay alive until curl_easy_cleanup, because the options below are given their
  // data pointers.
  const QByteArray user = settings.account.toUtf8();
  const QByteArray password = settings.password.toUtf8();
  const QByteArray caFile = settings.caFile.toLocal8Bit();

  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_URL, url->constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  // STARTTLS or nothing: the password never crosses the network in the clear.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // A CA file, when set, replaces the default certificate store for verifying the server.
  if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  // libcurl then uses no signals for its timeouts, which matters because it runs on worker
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardReply);
  // A server silent for 20 s is given up, at connecting as at every later answer; one that
  // trickles is given up after the overall limit.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kReadTimeoutSeconds);
  // Less than 1 byte per second for 20 seconds ends the transfer.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kReadTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limit.count()));
  // libcurl calls the progress callback, and so sees the cancel flag, only with NOPROGRESS off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenCancelled);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
  // `prepare` runs last, so it can add options or override the ones set above.
  prepare(curl);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) return QString();
  // Cancellation returns the shared message unchanged, so callers recognise it by comparing.
  if (code == CURLE_ABORTED_BY_CALLBACK) return kMailCancelledMessage;
  QString detail = QString::fromUtf8(error).trimmed();
  if (detail.isEmpty()) detail = QString::fromUtf8(curl_easy_strerror(code));
  // The result has the form "reason (detail)", with libcurl's generic text used when the error
  // buffer stayed empty.
  return Reason(code, settings.host) + QStringLiteral(" (") + detail + QLatin1Char(')');
}

}  // namespace

QList<SupportContact> SupportContacts() {
  QList<SupportContact> contacts;
  QFile file(QStringLiteral(":/help/kontakty.txt"));
  if (file.open(QIODevice::ReadOnly)) {
    // The file is split on '\n' only; a trailing '\r' falls away through trimmed().
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
      if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
      // Split at the last semicolon, so a name may itself contain ';'.
      const qsizetype semicolon = line.lastIndexOf(QLatin1Char(';'));
      contacts.append({line.left(semicolon).trimmed(), line.mid(semicolon + 1).trimmed()});
    }
  }
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  const int size = settings.beginReadArray(QStringLiteral("kontakty"));
  for (int i = 0; i < size; ++i) {
    settings.setArrayIndex(i);
    const QString name = settings.value(QStringLiteral("nazwa")).toString().trimmed();
    // The settings only replace the addresses of names already listed: unknown names are ignored,
    // so the settings add no contacts.
    for (SupportContact& contact : contacts)
      if (contact.name == name) contact.address = settings.value(QStringLiteral("adres")).toString().trimmed();
  }
  settings.endArray();
  return contacts;
}

QString ContactAddress(const QList<SupportContact>& contacts, const QString& entry) {
  const QString name = entry.trimmed();
  for (const SupportContact& contact : contacts)
    if (contact.name == name) return contact.address;
  return QString();
}

QStringList SupportTopics() {
  return {QStringLiteral("Plan nawożenia azotem"),     QStringLiteral("Produkcja zwierzęca"),
          QStringLiteral("Nawożenie mikroelementami"), QStringLiteral("Wybór nawozów"),
          QStringLiteral("Problem merytoryczny"),      QStringLiteral("Problem techniczny")};
}

QString FirstMissingField(const SupportRequest& request) {
  // Checked in form order, and only the first gap is reported; the description may be empty.
  if (request.contact.isEmpty()) return QStringLiteral("Brak wyboru kontaktu");
  if (request.senderName.isEmpty()) return QStringLiteral("Brak Nadawcy");
  if (request.senderEmail.isEmpty()) return QStringLiteral("Brak emaila nadawcy");
  if (request.topic.isEmpty()) return QStringLiteral("Brak tematu zgłoszenia");
  return QString();
}

MailSettings ReadMailSettings() {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("poczta"));
  MailSettings mail;
  mail.host = SettingText(settings.value(QStringLiteral("serwer"))).trimmed();
  // 587 when no port is stored.
  mail.port = settings.value(QStringLiteral("port"), 587).toInt();
  mail.account = SettingText(settings.value(QStringLiteral("konto"))).trimmed();
  // The password is not trimmed, since spaces can be part of it.
  mail.password = SettingText(settings.value(QStringLiteral("haslo")));
  mail.caFile = SettingText(settings.value(QStringLiteral("plik_ca"))).trimmed();
  return mail;
}

QString SaveMailSettings(const MailSettings& mail) {
  // The port is checked before anything is written, so a bad port changes nothing in the file.
  if (mail.port <= 0 || mail.port > 65535) return QStringLiteral("Port serwera poczty musi być liczbą od 1 do 65535.");
  return WriteSettings({{QStringLiteral("poczta/serwer"), mail.host.trimmed()},
                        {QStringLiteral("poczta/port"), mail.port},
                        {QStringLiteral("poczta/konto"), mail.account.trimmed()},
                        {QStringLiteral("poczta/haslo"), mail.password},
                        {QStringLiteral("poczta/plik_ca"), mail.caFile.trimmed()}});
}

QByteArray ComposeSupportMessage(const SupportRequest& request, const QString& account, const QString& recipient,
                                 const QDateTime& now) {
  // The body as lines, each ended by CRLF: an empty description is one empty line.
  QStringList lines{QStringLiteral("Adtesat: ") + request.senderName, QStringLiteral("Email  : ") + request.senderEmail,
                    QStringLiteral("Zgłoszenie:")};
  QString description = request.description;
  // CRLF and lone CR both become LF, so "a\r\nb\rc" splits into three lines, a, b and c.
  description.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  lines += description.split(QLatin1Char('\n'));
  // Lines are joined by CRLF and the body ends with one more CRLF.
  const QByteArray body = (lines.join(QLatin1String(kCrlf)) + QLatin1String(kCrlf)).toUtf8();

  // The Message-ID domain is the part of the account after its first '@'.
  const QString domain = account.section(QLatin1Char('@'), 1);
  QByteArray m;
  // The C locale gives English day and month names; the time is converted to UTC to match "+0000".
  m += "Date: " + QLocale::c().toString(now.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000" + kCrlf;
  m += "From: RAVELTA <" + account.toUtf8() + ">" + kCrlf;
  m += "To: <" + recipient.toUtf8() + ">" + kCrlf;
  // The adviser answers the farmer, who keeps a copy of what was asked.
  const QString farmer = request.senderEmail.trimmed();
  // A farmer address that would not pass PlainAddress gets neither header; SendSupportRequest
  // refuses such an address before composing.
  if (PlainAddress(farmer)) {
    m += "Reply-To: <" + farmer.toUtf8() + ">" + kCrlf;
    m += "Cc: <" + farmer.toUtf8() + ">" + kCrlf;
  }
  m += "Subject: " + EncodedHeaderWords(request.topic) + kCrlf;
  m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain.toUtf8() + ">" + kCrlf;
  m += QByteArray("MIME-Version: 1.0") + kCrlf;
  m += QByteArray("Content-Type: text/plain; charset=UTF-8") + kCrlf;
  m += QByteArray("Content-Transfer-Encoding: base64") + kCrlf;
  m += kCrlf;
  m += Base64Lines(body);
  return m;
}

QString SendMail(const MailSettings& settings, const QStringList& recipients, const QByteArray& message,
                 const std::atomic<bool>* cancel, std::chrono::seconds limit) {
  // Every recipient is checked before any connection, so one bad address sends nothing.
  for (const QString& r : recipients)
    if (!PlainAddress(r)) return QStringLiteral("Nieprawidłowe ustawienia poczty (serwer, konto albo adres odbiorcy).");
  if (recipients.isEmpty() || !ServerUrl(settings))
    return QStringLiteral("Nieprawidłowe ustawienia poczty (serwer, konto albo adres odbiorcy).");
  const QByteArray from = "<" + settings.account.toUtf8() + ">";
  QList<QByteArray> to;
  for (const QString& r : recipients) to << "<" + r.toUtf8() + ">";
  curl_slist* list = nullptr;
  // The list is owned here and freed after RunSmtp returns, since libcurl uses it during the
  // transfer.
  for (const QByteArray& r : to) list = curl_slist_append(list, r.constData());
  Upload upload{&message};
  const QString failure = RunSmtp(settings, cancel, limit, [&](CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, list);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    // Uploading makes libcurl send the message through DATA after the recipients.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  });
  curl_slist_free_all(list);
  return failure;
}

MailCheck CheckMailConnection(const MailSettings& settings, const std::atomic<bool>* cancel,
                              std::chrono::seconds limit) {
  // Incomplete settings return without any connection.
  if (!settings.complete()) return {false, QStringLiteral("Brak konfiguracji poczty. Uzupełnij serwer, konto i hasło.")};
  // No recipient and no message: after logging in the conversation is one NOOP.
  const QString failure =
      RunSmtp(settings, cancel, limit, [](CURL* curl) { curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP"); });
  if (!failure.isEmpty()) return {false, failure};
  return {true, QStringLiteral("Połączenie działa: serwer poczty \u201E%1\u201D przyjął logowanie przez połączenie "
                               "szyfrowane (STARTTLS).")
                    .arg(settings.host)};
}

SendOutcome SendSupportRequest(const SupportRequest& request, const MailSettings& settings,
                               const QList<SupportContact>& contacts, const std::atomic<bool>* cancel) {
  // Checks run from the form to the settings to the addresses, each returning its own message
  // before anything is sent.
  if (const QString missing = FirstMissingField(request); !missing.isEmpty()) return {missing, false};
  if (!settings.complete())
    return {QStringLiteral("Brak konfiguracji poczty. Uzupełnij ustawienia poczty."), false};
  const QString recipient = ContactAddress(contacts, request.contact);
  if (recipient.isEmpty())
    return {QStringLiteral("Kontakt \u201E%1\u201D nie ma adresu email. Wybierz inny kontakt.").arg(request.contact.trimmed()),
            false};
  // The farmer gets a copy, so the address must be one that a server takes.
  const QString farmer = request.senderEmail.trimmed();
  if (!PlainAddress(farmer))
    return {QStringLiteral("Adres email nadawcy jest nieprawidłowy: wpisz jeden adres, np. jan@poczta.pl."), false};
  QStringList recipients{recipient};
  // The farmer is a second envelope recipient unless their address equals the adviser's, ignoring
  // case, so one mailbox is not sent the message twice.
  if (farmer.compare(recipient, Qt::CaseInsensitive) != 0) recipients << farmer;
  const QString failure =
      SendMail(settings, recipients, ComposeSupportMessage(request, settings.account, recipient), cancel);
  // A cancellation is returned without the "Email nie został wysłany." prefix.
  if (failure == kMailCancelledMessage) return {failure, false};
  if (!failure.isEmpty()) return {QStringLiteral("Email nie został wysłany. ") + failure, false};
  return {QStringLiteral("Email wysłany."), true};
}

MailSending::MailSending(SupportRequest request, MailSettings settings, QList<SupportContact> contacts) {
  std::promise<SendOutcome> promise;
  outcome_ = promise.get_future();
  // The thread receives the promise and copies of everything it reads except cancel_, which it
  // reads by pointer.
  thread_ = std::thread([this, promise = std::move(promise), request = std::move(request),
                         settings = std::move(settings), contacts = std::move(contacts)]() mutable {
    // set_value makes finished() true and lets wait() return the outcome.
    promise.set_value(SendSupportRequest(request, settings, contacts, &cancel_));
  });
}

MailSending::~MailSending() {
  cancel_ = true;
  // The destructor asks for cancellation and then blocks until the worker returns, so cancel_
  // outlives every read of it.
  if (thread_.joinable()) thread_.join();
}

bool MailSending::finished() const {
  return outcome_.valid() && outcome_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

SendOutcome MailSending::wait() {
  // A second call, after get() has emptied the future, returns an empty outcome.
  if (!outcome_.valid()) return {};
  return outcome_.get();
}

}  // namespace ravelta
