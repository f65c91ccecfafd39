/*
 * Draws small button icons with QPainter on a 16-unit grid and renders each at 16, 24, 32 and 48
 * px. CommonButtonIcon maps a caption to one of them through a word table, preferring the desktop
 * theme's icon and caching the result per word. AddCommonButtonIcons puts those icons on a
 * window's plain buttons where they fit, and takes them off again if the window gets too wide.
 * ThemeOrBadgeIcon falls back to a coloured square with a short text mark.
 */
#include "ui/common_icons.h"

#include <algorithm>
#include <QFont>
#include <QHash>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <functional>

namespace ravelta {
namespace {

// One picture at the sizes buttons and menus ask for.
QIcon Drawn(const std::function<void(QPainter&)>& draw) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: at 24 px the scale is 1.5, so a 13-unit rectangle is drawn 19.5 px wide.
    p.scale(size / 16.0, size / 16.0);  // drawn on a 16 x 16 grid
    draw(p);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon SaveIcon() {
  return Drawn([](QPainter& p) {
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1));
    p.setBrush(QColor(0x3b, 0x7d, 0xd8));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 2, 8, 5));       // label
    p.setBrush(QColor(0x1f, 0x4e, 0x8c));
    p.drawRect(QRectF(5, 10, 6, 4.5));    // shutter
  });
}

QIcon EditIcon() {
  return Drawn([](QPainter& p) {
    // The pencil is drawn upright around the centre, then turned 45 degrees so it slants.
    p.translate(8, 8);
    p.rotate(45);
    p.setPen(QPen(QColor(0x6d, 0x4c, 0x1f), 0.8));
    p.setBrush(QColor(0xf2, 0xb1, 0x34));
    p.drawRect(QRectF(-1.8, -7, 3.6, 10));  // body
    p.setBrush(QColor(0xf5, 0xd9, 0xb0));
    QPainterPath tip;
    tip.moveTo(-1.8, 3);
    tip.lineTo(1.8, 3);
    tip.lineTo(0, 7);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(0xe0, 0x6c, 0x75));
    p.drawRect(QRectF(-1.8, -8, 3.6, 1.6));  // rubber
  });
}

QIcon PlusIcon() {
  return Drawn([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x7d, 0x32));
    p.drawRoundedRect(QRectF(6, 1.5, 4, 13), 1, 1);
    p.drawRoundedRect(QRectF(1.5, 6, 13, 4), 1, 1);
  });
}

QIcon DeleteIcon() {
  return Drawn([](QPainter& p) {
    p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  });
}

QIcon PrintIcon() {
  return Drawn([](QPainter& p) {
    p.setPen(QPen(QColor(0x42, 0x42, 0x42), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 1.5, 8, 5));      // paper in
    p.setBrush(QColor(0x75, 0x75, 0x75));
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1, 1);  // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 9.5, 8, 5));      // paper out
    p.setPen(QPen(QColor(0x42, 0x42, 0x42), 0.7));
    p.drawLine(QPointF(5.5, 11.5), QPointF(10.5, 11.5));
    p.drawLine(QPointF(5.5, 13), QPointF(9, 13));
  });
}

QIcon BackIcon() {
  return Drawn([](QPainter& p) {
    p.setPen(QPen(QColor(0x45, 0x5a, 0x64), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Three strokes from (3, 8) form a left-pointing arrow.
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
    p.drawLine(QPointF(3, 8), QPointF(7, 4));
    p.drawLine(QPointF(3, 8), QPointF(7, 12));
  });
}

struct Common {
  const char* word;
  const char* theme;
  QIcon (*own)();
};

// Several captions share a drawing; the theme name is tried first.
const Common kCommon[] = {
    {"Zapisz", "document-save", &SaveIcon},    {"Popraw", "document-edit", &EditIcon},
    {"Dodaj", "list-add", &PlusIcon},          {"Usuń", "edit-delete", &DeleteIcon},
    {"Kasuj", "edit-delete", &DeleteIcon},     {"Drukuj", "document-print", &PrintIcon},
    {"Wydruk", "document-print", &PrintIcon},
    {"←", "go-previous", &BackIcon},           {"X", "window-close", &DeleteIcon},
};

}  // namespace

QIcon CommonButtonIcon(const QString& caption) {
  const QString text = caption.trimmed();
  const QString first = text.section(QLatin1Char(' '), 0, 0);
  for (const Common& c : kCommon) {
    const QString word = QString::fromUtf8(c.word);
    // "X" and "←" only alone; the words also at the start of a longer caption.
    const bool alone = word.size() == 1;
    // Example: "Zapisz zmiany" and "zapisz" both match through their first word, case ignored, but
    // "X" and "←" match only a caption that is exactly that character, so "X do" gets nothing.
    if (text == word || (!alone && first.compare(word, Qt::CaseInsensitive) == 0)) {
      // The cache is static and keyed by word, so each icon is built once; QIcon::fromTheme
      // returns the drawn fallback when the theme lacks the name.
      static QHash<QString, QIcon> cache;
      auto it = cache.find(word);
      if (it == cache.end()) it = cache.insert(word, QIcon::fromTheme(QString::fromLatin1(c.theme), c.own()));
      return *it;
    }
  }
  return QIcon();
}

void AddCommonButtonIcons(QWidget* root) {
  if (!root) return;
  QList<QPushButton*> decorated;
  for (QPushButton* button : root->findChildren<QPushButton*>()) {
    // Buttons that already have an icon are left untouched, also by the width check below.
    if (!button->icon().isNull()) continue;
    const QIcon icon = CommonButtonIcon(button->text());
    if (icon.isNull()) continue;
    // A button held narrow (e.g. "X" beside a field) keeps its text whole rather than an icon.
    const QFontMetrics metrics(button->font());
    // Example: a 40 px caption with a 16 px icon size needs 80 px, so a button held at 34 px keeps
    // only its text.
    const int needed = metrics.horizontalAdvance(button->text()) + button->iconSize().width() + 24;
    if (button->maximumWidth() < needed) continue;
    // No taller than the caption: the button keeps the height its form gives it.
    const int side = std::min(button->iconSize().height(), metrics.height());
    button->setIconSize(QSize(side, side));
    button->setIcon(icon);
    decorated << button;
  }
  // A form as wide as a 1366-pixel screen keeps its buttons as they were: the window must fit.
  constexpr int kWidestForm = 1366 - 16;
  // The limit is 1366 less 16, which is 1350. Past it, only the icons added here are removed.
  if (!decorated.isEmpty() && root->minimumSizeHint().width() > kWidestForm)
    for (QPushButton* button : decorated) button->setIcon(QIcon());
}

QIcon ThemeOrBadgeIcon(const QString& themeName, const QString& mark, const QColor& color) {
  // A theme icon wins; an empty name goes straight to the drawn badge.
  if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  return Drawn([&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The mark's size shrinks with its length: 10 units for one character, 7 for two, 6 for three
    // or more.
    font.setPixelSize(mark.size() >= 3 ? 6 : mark.size() == 2 ? 7 : 10);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, mark);
  });
}

}  // namespace ravelta
