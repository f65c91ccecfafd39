/*
 * Keeps track of datasets that screens leave in editing and, before a window closes, asks the user
 * about each row that holds changes. watch records the owner, the dataset and a save callback, and
 * connects the dataset's signals once. Those signals keep `unchanged_` marking datasets that
 * entered editing with nothing written yet. resolve walks the watched entries, uses holdsChanges
 * to decide whether to ask, and builds the question from RowDescription and the screen's name.
 */
#include "ui/unsaved_edits.h"

#include <QSet>

#include "store/dataset.h"
#include "ui/dialog_service.h"

namespace ravelta {

// `context_` is the receiver of every connection, so destroying the guard disconnects the lambdas
// that capture `this`.
UnsavedEdits::UnsavedEdits(DialogService* dialogs) : dialogs_(dialogs), context_(std::make_unique<QObject>()) {}

UnsavedEdits::~UnsavedEdits() = default;

// One dataset may be watched by several owners. Each gets its own entry, but its signals are
// connected only once.
void UnsavedEdits::watch(QWidget* owner, Dataset* dataset, std::function<bool()> save) {
  watched_.append({owner, dataset, std::move(save)});
  follow(dataset);
}

void UnsavedEdits::follow(Dataset* dataset) {
  // Without this check, a second watch would connect every lambda again, so each would run twice.
  if (followed_.contains(dataset)) return;
  followed_.insert(dataset);
  QObject* context = context_.get();
  // A row being inserted never gets the mark, so it is treated as changed.
  QObject::connect(dataset, &Dataset::stateChanged, context, [this, dataset](Dataset::State state) {
    // An edit starts unchanged; a new row is a change in itself.
    if (state == Dataset::State::Edit) unchanged_.insert(dataset, true);
    else unchanged_.remove(dataset);
  });
  // Any value written while editing clears the mark.
  QObject::connect(dataset, &Dataset::rowValuesChanged, context, [this, dataset] {
    if (dataset->isEditing()) unchanged_.remove(dataset);
  });
  // Entries are keyed by raw pointer, so a destroyed dataset is forgotten here; a later object at
  // the same address must not inherit its mark.
  QObject::connect(dataset, &QObject::destroyed, context, [this, dataset] {
    unchanged_.remove(dataset);
    followed_.remove(dataset);
  });
  // Already being edited when first watched: nothing is known of it, so it counts as changed.
}

bool UnsavedEdits::holdsChanges(Dataset* dataset) const {
  // Not editing means nothing is pending.
  if (!dataset->isEditing()) return false;
  // What is typed but not yet written into the row (the field still has the focus) counts.
  emit dataset->aboutToPost();
  // editing is checked again because the flush may have ended it. A dataset with no mark, whether
  // it is inserting or was already editing when followed, defaults to changed.
  return !dataset->isEditing() ? false : !unchanged_.value(dataset, false);
}

bool UnsavedEdits::resolve(QWidget* owner) {
  // A dataset watched by two screens is asked about only once.
  QSet<const Dataset*> asked;
  for (const Watched& w : std::as_const(watched_)) {
    if (owner && w.owner != owner) continue;
    // QPointer fields become null once the widget or dataset is destroyed. Such entries are
    // skipped, not removed.
    if (!w.owner || !w.dataset || asked.contains(w.dataset)) continue;
    if (!holdsChanges(w.dataset)) continue;
    asked.insert(w.dataset);
    // The "screenName" property is preferred; the window title is used when it is empty.
    const QString screen = w.owner->property("screenName").toString();
    switch (dialogs_->question(Question(*w.dataset, screen.isEmpty() ? w.owner->windowTitle() : screen))) {
      case DialogService::Reply::Yes:
        // A failed save stops at once and keeps the window open. Rows handled earlier stay saved
        // or dropped.
        if (!w.save()) return false;
        break;
      case DialogService::Reply::No:
        // The row's typing is thrown away.
        w.dataset->cancel();
        break;
      case DialogService::Reply::Cancel:
        return false;
    }
  }
  return true;
}

QString UnsavedEdits::RowDescription(const Dataset& d) {
  // The table name is lowercased, so the comparisons do not depend on its letter case.
  const QString table = d.updateTable().toLower();
  // A missing column yields an empty text rather than an error.
  const auto text = [&](const char* column) { return d.hasColumn(QLatin1String(column)) ? d.text(QLatin1String(column)).trimmed() : QString(); };
  // With head "Nowe pole" and an empty detail, the result is just "Nowe pole".
  const auto withDetail = [](QString head, const QString& detail) {
    return detail.isEmpty() ? head : head + QStringLiteral(" (") + detail + QLatin1Char(')');
  };
  if (table == QLatin1String("vesk_plan_nawoz_azot")) {
    const QString number = text("nr_pola");
    return withDetail(number.isEmpty() ? QStringLiteral("Nowe pole") : QStringLiteral("Pole ") + number, text("gatunek_rosliny"));
  }
  if (table == QLatin1String("vesk_gospodarstwa")) {
    const QString name = text("rolnik");
    return name.isEmpty() ? QStringLiteral("Nowe gospodarstwo") : QStringLiteral("Gospodarstwo ") + name;
  }
  if (table == QLatin1String("vesk_prod_zwierzeca"))
    return withDetail(QStringLiteral("Pozycja %1").arg(d.currentRow() + 1), text("rodzaj_zwierzat"));
  if (table == QLatin1String("vesk_ewidencja")) {
    const QString date = text("data");
    const QString field = text("nr_pola");
    return withDetail(date.isEmpty() ? QStringLiteral("Nowy zabieg") : QStringLiteral("Zabieg z dnia ") + date,
                      field.isEmpty() ? QString() : QStringLiteral("pole ") + field);
  }
  // For any other table the row part is left out of the question.
  return QString();
}

QString UnsavedEdits::Question(const Dataset& dataset, const QString& screen) {
  QString text = QStringLiteral("Zapisać zmiany?");
  const QString row = RowDescription(dataset);
  if (!row.isEmpty()) text += QLatin1Char(' ') + row;
  // With no row description and screen "Wiedza", the text is "Zapisać zmiany? Ekran Wiedza"; with
  // a description, the screen is appended after " na ekranie ".
  if (!screen.isEmpty()) text += (row.isEmpty() ? QStringLiteral(" Ekran ") : QStringLiteral(" na ekranie ")) + screen;
  return text;
}

}  // namespace ravelta
