/*
 * Keeps three passwords: the application password in the database table vesk_haslo, and the
 * administrator and horticulture passwords in the INI settings file. HashPassword and
 * PasswordMatches wrap libsodium's Argon2id string functions, and SodiumReady initialises the
 * library lazily on first use. Each settings lookup goes through SettingValue, which first runs
 * EnsureSettingsFile so the file exists, is owner-only and holds the default hashes.
 * CheckAppPassword is the login check; when a matching stored password is still plain text, it
 * rewrites it as a hash.
 */
#include "app/passwords.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <utility>

#include "store/database.h"

namespace ravelta {
namespace {

// Hashes of the built-in values the settings file starts with.
const char* const kDefaultAdminHash =
    "$argon2id$v=19$m=65536,t=2,p=1$weixB4zWOSsZZaOOXm/E6w$ab5sn6sijBQ+n3S7vI6gokaMpQkqXkvc7yBJE9PBHQA";
const char* const kDefaultHorticultureHash =
    "$argon2id$v=19$m=65536,t=2,p=1$DG2My7nsJ1/SMmuGeWP2xw$kfyLrvleUWuk/CNqZqIGsW/qehU66i1hPlWG3XvKVHo";

// The function-local static runs sodium_init once and caches the result; sodium_init returns 1
// when already initialised and -1 on failure, hence the >= 0 test.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

const char* const kAdminKey = "hasla/administrator";
const char* const kHorticultureKey = "hasla/ogrodnictwo";

// An empty or missing setting falls back to the built-in hash, never to an empty string, because
// PasswordMatches would admit anything against an empty stored value.
QString SettingValue(const char* key, const char* fallback) {
  try {
    EnsureSettingsFile();
  } catch (const DbError&) {
    // An unwritable folder: the built-in values still answer.
  }
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  const QString value = settings.value(QLatin1String(key)).toString();
  return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

}  // namespace

// The result carries its own salt and parameters, so PasswordMatches needs nothing else to verify
// it; the library writes a NUL-terminated ASCII string into the buffer, so the Latin-1 conversion
// loses nothing.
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

// The order matters: an empty stored value admits at once, a non-hash value is compared as plain
// text, and only a real hash needs libsodium, which refuses when it could not start.
bool PasswordMatches(const QString& stored, const QString& typed) {
  if (stored.isEmpty()) return true;
  if (!IsPasswordHash(stored)) return stored == typed;
  if (!SodiumReady()) return false;
  const QByteArray hash = stored.toLatin1();
  const QByteArray utf8 = typed.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), utf8.size()) == 0;
}

// An existing file only loses its group and other bits, for example mode 0644 becomes 0600; a
// missing file is created with mode 0600. Either way, missing default hashes are then filled in.
void EnsureSettingsFile() {
  const QString path = SettingsPath();
  const QByteArray name = QFile::encodeName(path);
  auto fail = [&](const char* why) {
    throw DbError(QStringLiteral("Nie można utworzyć pliku ustawień \u201E%1\u201D: %2.").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(why)));
  };
  struct stat st;
  if (::stat(name.constData(), &st) == 0) {
    // The hashes are nobody else's business; QSettings keeps the mode when it rewrites the file.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), st.st_mode & 0700) != 0) fail(std::strerror(errno));
  } else {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) fail("nie można utworzyć folderu");
    // O_EXCL never truncates a file; EEXIST means another process created it after the stat, which
    // counts as success. fchmod sets exactly 0600 whatever the umask left.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) fail(std::strerror(errno));
    if (fd >= 0) {
      ::fchmod(fd, 0600);
      ::close(fd);
    }
  }
  QSettings settings(path, QSettings::IniFormat);
  // Only empty keys are filled, so passwords already changed in the file are kept.
  for (const auto& [key, hash] : {std::pair{kAdminKey, kDefaultAdminHash}, std::pair{kHorticultureKey, kDefaultHorticultureHash}})
    if (settings.value(QLatin1String(key)).toString().isEmpty()) settings.setValue(QLatin1String(key), QLatin1String(hash));
  settings.sync();
  if (settings.status() != QSettings::NoError) fail("błąd zapisu");
}

// An empty typed text is refused before the lookup; SettingValue never returns an empty value, so
// nothing is admitted without a password.
bool AdminPasswordMatches(const QString& typed) {
  return !typed.isEmpty() && PasswordMatches(SettingValue(kAdminKey, kDefaultAdminHash), typed);
}

bool HorticulturePasswordMatches(const QString& typed) {
  return !typed.isEmpty() && PasswordMatches(SettingValue(kHorticultureKey, kDefaultHorticultureHash), typed);
}

QString StoredAppPassword() {
  return Scalar(QStringLiteral("select haslo from vesk_haslo order by Id")).toString();
}

// Only the first row by Id is updated, and other rows are left as they are. An empty password
// stores an empty string, which removes the password.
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
  // Runs only after a successful match, so the typed text equals the legacy value and hashing it
  // keeps the same password.
  if (!stored.isEmpty() && !IsPasswordHash(stored)) StoreAppPassword(typed);
  return true;
}

}  // namespace ravelta
