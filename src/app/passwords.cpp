#include "app/passwords.h"

#include <sodium.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "store/database.h"

namespace ravelta {
namespace {

// Hashes of the built-in values the settings file starts with.
const char* const kDefaultAdminHash =
    "$argon2id$v=19$m=65536,t=2,p=1$weixB4zWOSsZZaOOXm/E6w$ab5sn6sijBQ+n3S7vI6gokaMpQkqXkvc7yBJE9PBHQA";
const char* const kDefaultHorticultureHash =
    "$argon2id$v=19$m=65536,t=2,p=1$DG2My7nsJ1/SMmuGeWP2xw$kfyLrvleUWuk/CNqZqIGsW/qehU66i1hPlWG3XvKVHo";

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

QString SettingValue(const QString& key, const char* fallback) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  QString value = settings.value(key).toString();
  if (value.isEmpty()) {
    value = QString::fromLatin1(fallback);
    settings.setValue(key, value);
    settings.sync();
  }
  return value;
}

}  // namespace

QString HashPassword(const QString& password) {
  if (password.isEmpty()) return QString();
  if (!SodiumReady()) throw DbError(QStringLiteral("Biblioteka kryptograficzna niedostępna."));
  const QByteArray utf8 = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw DbError(QStringLiteral("Za mało pamięci do zapisania hasła."));
  return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2id$")); }

bool PasswordMatches(const QString& stored, const QString& typed) {
  if (stored.isEmpty()) return true;
  if (!IsPasswordHash(stored)) return stored == typed;
  if (!SodiumReady()) return false;
  const QByteArray hash = stored.toLatin1();
  const QByteArray utf8 = typed.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), utf8.size()) == 0;
}

QString SettingsPath() {
  const QByteArray env = qgetenv("RAVELTA_SETTINGS");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return dir + QStringLiteral("/ravelta/ravelta.ini");
}

bool AdminPasswordMatches(const QString& typed) {
  return !typed.isEmpty() && PasswordMatches(SettingValue(QStringLiteral("hasla/administrator"), kDefaultAdminHash), typed);
}

bool HorticulturePasswordMatches(const QString& typed) {
  return !typed.isEmpty() && PasswordMatches(SettingValue(QStringLiteral("hasla/ogrodnictwo"), kDefaultHorticultureHash), typed);
}

QString StoredAppPassword() {
  return Scalar(QStringLiteral("select haslo from vesk_haslo order by Id")).toString();
}

void StoreAppPassword(const QString& password) {
  const QString hash = HashPassword(password);
  const QVariant id = Scalar(QStringLiteral("select Id from vesk_haslo order by Id"));
  if (id.isValid())
    Exec(QStringLiteral("update vesk_haslo set haslo=? where Id=?"), {hash, id});
  else
    Exec(QStringLiteral("insert into vesk_haslo (haslo) values (?)"), {hash});
}

bool CheckAppPassword(const QString& typed) {
  const QString stored = StoredAppPassword();
  if (!PasswordMatches(stored, typed)) return false;
  if (!stored.isEmpty() && !IsPasswordHash(stored)) StoreAppPassword(typed);
  return true;
}

}  // namespace ravelta
