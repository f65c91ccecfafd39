#pragma once
// The shared state every screen reads: working year, current farm, version text, edit mode.
#include <QObject>
#include <QString>
#include <functional>

#include "store/version.h"

namespace ravelta {

inline const QString kScreenTitle = QStringLiteral("RAVELTA ") + kVersion + QStringLiteral(" - 05.07.2026");
inline const QString kMainTitle = QStringLiteral("RAVELTA ver. ") + kVersion + QStringLiteral(" - listopad 2025");

class AppState : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  QString s_rok;                                   // working year, four digits
  QString s_rolnik;                                // current farm's name
  QString s_wersja = QStringLiteral("wer. ") + kVersion;
  bool s_edycja = false;                           // return to editing after each save
  bool przedplon = false;  // "przedplon" of "Import ARiMR": the parcel file's crops are previous crops

  // The heading of every screen that shows the farm and year.
  QString heading() const { return QStringLiteral("Rok zbioru: ") + s_rok + QStringLiteral(" / ") + s_rolnik; }

  void setRok(const QString& rok) { s_rok = rok; emit changed(); }
  void setRolnik(const QString& rolnik) { s_rolnik = rolnik; emit changed(); }
  void setEdycja(bool on) { s_edycja = on; emit changed(); }
  void setPrzedplon(bool on) { przedplon = on; emit changed(); }

 signals:
  void changed();
  void loggedIn();  // the login succeeded: the farms and fields are listed
};

// The report-variable callback of the shared state: answers s_rok, s_rolnik and s_wersja and
// leaves every other name to the template (or to `more`, asked first).
using StateVariableCallback = std::function<bool(const QString& name, QString& value)>;
inline StateVariableCallback StateVariables(const AppState& state, StateVariableCallback more = {}) {
  return [&state, more](const QString& name, QString& value) {
    if (more && more(name, value)) return true;
    if (name == QLatin1String("s_rok")) value = state.s_rok;
    else if (name == QLatin1String("s_rolnik")) value = state.s_rolnik;
    else if (name == QLatin1String("s_wersja")) value = state.s_wersja;
    else return false;
    return true;
  };
}

}  // namespace ravelta
