#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/passwords.h"

using namespace ravelta;

namespace {

mode_t ModeOf(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The tests' own settings file for the time of one test.
class SettingsFile {
 public:
  SettingsFile() : saved_(qgetenv("RAVELTA_SETTINGS")), path_(dir_.path() + QStringLiteral("/ravelta/ravelta.ini")) {
    qputenv("RAVELTA_SETTINGS", path_.toLocal8Bit());
  }
  ~SettingsFile() { qputenv("RAVELTA_SETTINGS", saved_); }
  QString path() const { return path_; }

 private:
  QTemporaryDir dir_;
  QByteArray saved_;
  QString path_;
};

}  // namespace

TEST(SettingsFile, HoldsTheHashesReadableByTheUserOnly) {
  SettingsFile settings;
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
  EXPECT_TRUE(HorticulturePasswordMatches(QStringLiteral("Kwiatostany")));
  EXPECT_EQ(ModeOf(settings.path()), 0600u);
  EXPECT_FALSE(QSettings(settings.path(), QSettings::IniFormat).value(QStringLiteral("hasla/ogrodnictwo")).toString().isEmpty());
}
