#pragma once
// Moving data between the database and text files: the four imports (the agency's parcel list
// of an area-payment application, a laboratory's field list, the animal registry, the herd
// states) and the exports of the farm, field, livestock and record lists. No widgets: the
// import/export screen and "ravelta import" / "ravelta export" call these.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ravelta {

class Dataset;

// `GetDate`: "yyyy-mm-dd", "dd.mm.yyyy" or "dd/mm/yyyy", whatever the machine's regional
// settings; nothing for any other form or an impossible date (2021-02-29).
std::optional<QDate> GetDate(const QString& text);

enum class ImportKind {
  Arimr,  // "Import ARiMR - plik csv": parcels into the field list
  Lab,    // "Import danych TELLAK csv": laboratory fields into the field list
  Irz,    // "Import IRZ - plik csv": animals into vesk_irz, their groups into the livestock list
  Cc,     // "Import stany CC - plik csv": herd states into the livestock list
};

struct ImportOptions {
  bool przedplon = false;  // the parcel file's crop is the previous crop
  bool uzupelnij = false;  // the laboratory rows take this field number and crop (one of the crop list)
  QString nrPola;
  QString gatunekRosliny;
  QDate stanNa;  // "stan na" of the registry import; today when not set
};

// Called as the lines are read; returning false stops the import and stores nothing.
using ImportProgress = std::function<bool(int done, int total)>;

struct ImportResult {
  int count = 0;        // "Pozycji zaczytano: "
  QStringList lines;    // the file's lines as read, for the text panel (the first 1000 of a long file)
  // Parcels or fields skipped because they are already there; the registry's animals on the
  // farm that no category takes ("Nie zaliczono: 1 × świnie, 2 × owce.").
  QStringList notes;
  QString done;         // the closing message ("Dane upraw zaczytano.")
};

// Reads the file into the farm's year in one transaction. Refused with DbError, leaving the
// database as it was: a missing file ("Brak pliku o tej nazwie."), a file too large for its
// kind or with a line too long, a file that mixes UTF-8 with another encoding ("Plik ma
// mieszane kodowanie znaków (wiersz 5)."), a file without a line of data ("Plik nie zawiera
// danych do zaczytania."), a line that cannot be read (its number names the line, the header
// being line 1, and the field; a NUL character too), and a stop through `progress`.
// A file is read a block at a time: memory stays bounded by its longest line. A BOM names its
// encoding; otherwise valid UTF-8 is UTF-8, and only a file without one valid UTF-8 multi-byte
// sequence is Windows-1250. Lines end with LF, CRLF or CR; lines with nothing but blanks and
// separators add nothing. Numbers are refused only when they are not numbers: a negative value
// is stored as written.
// Parcels: a field row starts only at a line with a crop; parcel identifiers are compared and
// stored without surrounding blanks or trailing dots. Laboratory: the file's `procent` is kept
// when it has one ("True"/"False"), otherwise "True". Registry: an animal's age is "stan na"
// minus its birth (a birth after "stan na" is refused); only animals on the farm on "stan na"
// count, and only those a category takes become positions, marked with the holding's number in
// `nr_identyfikacyjny`.
ImportResult ImportFile(ImportKind kind, const QString& path, const QString& rok, const QString& rolnik,
                        const ImportOptions& options = {}, const ImportProgress& progress = {});

// The text panel after an import: the notes (what was passed over), an empty line, then the
// file's lines as read.
QString PanelText(const ImportResult& result);

// Asked before a registry import into a year whose livestock list already holds positions of
// one.
QString RegistryAgainQuestion(const QString& rok);

// The registry's groups as the last import made them positions: each category of the animals
// on the farm on "stan na", their number and the holding (the screen's group grid).
QString RegistryGroupsSql();

// True when the farm's livestock list of the year already holds positions of a registry
// import: importing the same file again would count its animals twice.
bool YearHoldsRegistryPositions(const QString& rok, const QString& rolnik);

enum class ExportKind { Gospodarstwo, Dzialki, Zwierzeta, Ewidencja };

// Opens the list an export writes as its screen shows it by default, without computing or
// adding anything: the farm's row (the first of that name in the farm list's order, whatever
// the year), the field list, the livestock list or the record list of the farm and year.
void OpenExportList(ExportKind kind, Dataset& list, const QString& rok, const QString& rolnik);

// The records of an export: the list's column names, then each row (only `onlyRow` when it is
// not -1), values separated by ";" (reals with the decimal comma, a missing value empty, a
// value holding ";", a quote or a line break in quotes).
QStringList ExportRecords(const Dataset& list, int onlyRow = -1);

// The name finally written: ".csv" appended when the chosen name has no extension (the name of
// a folder, a pipe or a device is left as it is, for WriteCsvFile to refuse).
QString WithCsvExtension(const QString& path);

// Writes the records whole or not at all: UTF-8 with a byte-order mark, CRLF after each
// record. Only a regular file is replaced, or a new one made in an existing folder; a folder,
// a pipe or a device is refused. Throws DbError naming the file and why, in Polish
// ("Nie można zapisać pliku „…”: brak folderu.").
void WriteCsvFile(const QString& path, const QStringList& records);

}  // namespace ravelta
