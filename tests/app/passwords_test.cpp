/*
 * Checks that the settings file holding the password hashes is created with mode 0600 and that its
 * administrator entry is an Argon2id hash. It then widens the file's mode and removes the
 * horticulture entry. Checking that password must write the entry back and return the file to
 * 0600.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QSettings>

#include "app/passwords.h"
#include "common/settings_file.h"

using namespace ravelta;
using ravelta::test::TempSettingsFile;

namespace {

// Keeps only the permission bits, including setuid, setgid and sticky, so the result compares
// directly with 0600. A failed stat gives 0, which never equals 0600.
mode_t ModeOf(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(SettingsFile, HoldsTheHashesReadableByTheUserOnly) {
  TempSettingsFile settings(QStringLiteral("ravelta/ravelta.ini"));  // its folder made by the program
  EnsureSettingsFile();
  EXPECT_EQ(ModeOf(settings.path()), 0600u);
  EXPECT_TRUE(QSettings(settings.path(), QSettings::IniFormat).value(QStringLiteral("hasla/administrator")).toString().startsWith(
      QStringLiteral("$argon2id$")));

  // A file an older version left readable by all becomes private, and stays so when rewritten.
  ASSERT_TRUE(QFile::setPermissions(settings.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  {
    QSettings s(settings.path(), QSettings::IniFormat);
    s.remove(QStringLiteral("hasla/ogrodnictwo"));
  }
  // With its entry removed, checking this password makes the code write the entry again, and the
  // next two lines verify that write.
  EXPECT_TRUE(HorticulturePasswordMatches(QStringLiteral("Kwiatostany")));
  EXPECT_EQ(ModeOf(settings.path()), 0600u);
  EXPECT_FALSE(QSettings(settings.path(), QSettings::IniFormat).value(QStringLiteral("hasla/ogrodnictwo")).toString().isEmpty());
}
