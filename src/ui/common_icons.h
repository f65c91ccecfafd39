#pragma once
// Icons of the common buttons and of the main menu: the desktop's icon theme where it has the
// icon (QIcon::fromTheme), otherwise the program's own drawing, so that every desktop shows one.
#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

namespace ravelta {

// The icon of a common button by its caption ("Zapisz", "Popraw", "Dodaj", "Usuń", "Drukuj",
// "Wydruk", "Kasuj", "←", "X"; also a caption starting with one of those words in either case,
// e.g. "Dodaj pole", "kasuj"); a null icon for any other caption.
QIcon CommonButtonIcon(const QString& caption);

// Gives every push button under `root` that has no icon yet the icon of its caption, where the
// button has room for it beside its text.
void AddCommonButtonIcons(QWidget* root);

// The theme's icon `themeName`, or a rounded square of `color` with `mark` (one to three
// characters) when the theme has none.
QIcon ThemeOrBadgeIcon(const QString& themeName, const QString& mark, const QColor& color);

}  // namespace ravelta
