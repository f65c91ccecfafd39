#pragma once
// Passwords: the application password in vesk_haslo and the two program passwords kept in the
// settings file, all as salted Argon2id hashes.
#include <QString>

#include "store/settings_file.h"

namespace ravelta {

// A salted Argon2id hash ("$argon2id$..."); an empty password stays empty (no password).
QString HashPassword(const QString& password);
bool IsPasswordHash(const QString& stored);
// An empty stored value admits anything; a hash is verified; any other stored value (a
// database from an older version) is compared exactly, case-sensitively.
bool PasswordMatches(const QString& stored, const QString& typed);

// Run at the program's start: creates the settings file readable by the user only (0600) with
// the default password hashes when it is missing, and makes a file an older version left
// readable by others private. Throws DbError when it cannot be created.
void EnsureSettingsFile();
bool AdminPasswordMatches(const QString& typed);
bool HorticulturePasswordMatches(const QString& typed);

// vesk_haslo: the first row by Id ("" when none).
QString StoredAppPassword();
// Replaces the stored password by the hash of `password` (inserting a row when none).
void StoreAppPassword(const QString& password);
// The login's check: true when the typed text is admitted. A legacy plain-text password
// that matches is replaced by its hash.
bool CheckAppPassword(const QString& typed);

}  // namespace ravelta
