#pragma once
// The sixteen embedded reference texts and their loader.
#include <QList>
#include <QString>

namespace ravelta {

// Text number 1..16 as embedded in the program (UTF-8, header line first).
QString ReferenceText(int number);
// The table text number 1..16 fills.
QString ReferenceTable(int number);

// Loads one text into its table as the loader reads it: header line skipped, fields split
// at every ";", the i-th field into the i-th column, empty fields left NULL, numbers with
// the decimal comma. For vesk_nawozy the eighth field goes to wapn (after Id) when the
// table has it. A line identical to an earlier one of the text is not stored again.
// Returns the number of rows stored. Throws DbError.
int LoadReferenceText(const QString& table, const QString& text);

// The texts a new database is loaded with (all sixteen) and those every login reloads.
const QList<int>& CreationTexts();
const QList<int>& RefreshedTexts();
// The texts every database of the program has held since its creation, whichever version
// made it: 1 to 13 (creation loaded 14 to 16 only later; an older database gets them at its
// first login). A database lacking one of these is incomplete.
const QList<int>& TextsOfEveryCreation();

// Every text into a new database whose tables were just created (and migrated: without the
// migration the fertilisers' lime content is not stored), in one transaction.
void LoadReferenceData();
// The eleven deletes, then texts 1, 7, 8, 9, 12, 13, 14, 15, 16, in one transaction:
// any failure rolls everything back and throws DbError.
void RefreshReferenceData();

}  // namespace ravelta
