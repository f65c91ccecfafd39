#pragma once
// The herd of the current farm and year, shared by the screens that show or read it: the
// livestock list and its trade row as "Produkcja zwierzęca" reads them, what the last "Oblicz"
// totalled and what the last "Do WYKORZYSTANIA" balanced. The import/export screen exports
// and refreshes this list; the farm screen asks for it to be read again for a new year.
// No widgets.
#include <QObject>
#include <QString>

#include "livestock/herd.h"
#include "store/dataset.h"

namespace ravelta {

class HerdSession : public QObject {
  Q_OBJECT
 public:
  explicit HerdSession(QObject* parent = nullptr);

  Dataset& list() { return list_; }    // vesk_prod_zwierzeca of the farm and year
  Dataset& trade() { return trade_; }  // the farm's trade row of the year
  const HerdTotals& totals() const { return totals_; }
  const HerdBalance& balance() const { return balance_; }
  // The list has been read and has positions.
  bool hasPositions() const { return list_.isOpen() && !list_.isEmpty(); }

  // "Lista": reads, computes and saves the list of the farm and year, and balances it.
  // Throws DbError (totals and balance stay as they were).
  void listPositions(const QString& rok, const QString& rolnik);
  // "Oblicz": totals of the list as it is. Throws DbError; forgetTotals() then leaves none.
  void calculate();
  void forgetTotals() { totals_ = {}; }
  // "Do WYKORZYSTANIA": opens the trade row and balances this year's production with it.
  // Throws DbError.
  void useOnFarm(const QString& rok, const QString& rolnik);

  // The year the list follows changed: whoever shows the list reads it again.
  void requestRelist() { emit relistRequested(); }

 signals:
  void relistRequested();

 private:
  Dataset list_;
  Dataset trade_;
  HerdTotals totals_;
  HerdBalance balance_;
};

}  // namespace ravelta
