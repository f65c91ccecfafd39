#pragma once
// Words the farm's rows hold that several parts of the program read or offer: the bought-in
// natural fertilisers, the soil categories, and how a stored yes/no flag is read.
#include <QString>
#include <QStringList>

namespace ravelta {

// The natural fertilisers bought in, as the kind lists offer them and the rows store them.
inline const QString kObornikZakup = QStringLiteral("Obornik z zakupu");
inline const QString kGnojowicaZakup = QStringLiteral("Gnojowica/nawozy płynne z zakupu");
inline const QString kInnyZakup = QStringLiteral("Inny nawóz z zakupu");
inline const QStringList& PurchasedNaturalKinds() {
  static const QStringList kinds{kObornikZakup, kGnojowicaZakup, kInnyZakup};
  return kinds;
}

// "Kategoria agronomiczna gleby": an empty entry, then the twelve categories; the first two
// characters are the soil code.
inline const QStringList& SoilCategories() {
  static const QStringList list{QString(),
                                QStringLiteral("1 - bardzo lekka"),
                                QStringLiteral("2 - lekka"),
                                QStringLiteral("3 - średnia"),
                                QStringLiteral("4 - ciężka"),
                                QStringLiteral("5 - organiczna 3-10 % MO"),
                                QStringLiteral("6 - organiczna 10-20 % MO"),
                                QStringLiteral("7 - organiczna > 20% MO"),
                                QStringLiteral("8 - organiczna < 3 % MO"),
                                QStringLiteral("9 - TUZ bardzo lekka"),
                                QStringLiteral("10 - TUZ lekka"),
                                QStringLiteral("11 - TUZ średnia"),
                                QStringLiteral("12 - TUZ ciężka")};
  return list;
}

// A flag typed or imported as text: the first letter decides ("True", "T", "Y", "yes").
// Flags the program writes itself ("True"/"False") are compared exactly where that matters.
inline bool IsTrueText(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar c = text.at(0);
  return c == QLatin1Char('T') || c == QLatin1Char('t') || c == QLatin1Char('Y') || c == QLatin1Char('y');
}

}  // namespace ravelta
