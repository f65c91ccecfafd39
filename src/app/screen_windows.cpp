/*
 * Watches each managed window with an event filter. On Show it places the window from its stored
 * geometry, or centres it the first time. On the next activation it corrects the position once the
 * window manager's real frame is known, on Hide it saves the geometry, and Escape closes it.
 * FitInside does the arithmetic against the available desktop area minus the frame. Geometry
 * persists under "okna/<key>" in the INI settings file. The hashes keyed by QObject* are cleared
 * when a window is destroyed.
 */
#include "app/screen_windows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
#include <algorithm>

#include "store/settings_file.h"

namespace ravelta {
namespace {

QString SettingsKey(const QString& key) { return QStringLiteral("okna/") + key; }

// std::clamp requires low <= high; when the window is larger than the room, low wins, so its top
// left corner stays on the area.
int Clamp(int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); }

QScreen* ScreenFor(const QRect& rect) {
  if (QScreen* s = QGuiApplication::screenAt(rect.center())) return s;
  return QGuiApplication::primaryScreen();
}

bool Resizable(const QWidget* w) { return w->minimumSize() != w->maximumSize(); }

// A window is never made smaller than its form needs: fields would be squeezed or overlap.
QSize Smallest(const QWidget* w) { return w->minimumSize().expandedTo(w->minimumSizeHint()); }

}  // namespace

// Example: available 0,0 1366x768 with frame 4,28,4,4 gives a room from 4,28 to 1361,763. A fixed
// 400x300 window wanted at 1200,100 gets x = clamp(1200, 4, 962) = 962 and y = 100.
QRect FitInside(const QRect& wanted, const QMargins& frame, const QRect& available, bool resizable, const QSize& minimum) {
  const QRect room = available.marginsRemoved(frame);
  QSize size = wanted.size();
  if (resizable) size = size.boundedTo(room.size()).expandedTo(minimum);
  const int x = Clamp(wanted.x(), room.left(), room.right() + 1 - size.width());
  const int y = Clamp(wanted.y(), room.top(), room.bottom() + 1 - size.height());
  return QRect(QPoint(x, y), size);
}

QMargins ScreenWindows::FrameMargins(const QWidget* window) {
  const auto marginsOf = [](const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  };
  // The window's own frame is used first; otherwise any visible framed top-level window is used,
  // skipping popups and tooltips. The offscreen platform draws no frames, so it gets zero margins.
  if (window && window->isVisible() && window->frameGeometry() != window->geometry()) return marginsOf(window);
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && w->frameGeometry() != w->geometry())
      return marginsOf(w);
  // No window framed yet: a usual title bar and border.
  return QGuiApplication::platformName() == QLatin1String("offscreen") ? QMargins() : QMargins(4, 28, 4, 4);
}

// A missing key gives an invalid QRect, which place checks with isValid.
QRect ScreenWindows::Stored(const QString& key) {
  return QSettings(SettingsPath(), QSettings::IniFormat).value(SettingsKey(key)).toRect();
}

void ScreenWindows::manage(QWidget* window, const QString& key, bool escapeCloses) {
  keys_.insert(window, key);
  escapeCloses_.insert(window, escapeCloses);
  window->installEventFilter(this);
  // The lambda takes a QObject* because the widget part is already gone at destroyed; the hashes
  // are keyed by QObject* for this removal.
  connect(window, &QObject::destroyed, this, [this](QObject* o) {
    keys_.remove(o);
    escapeCloses_.remove(o);
    checkFrame_.remove(o);
  });
}

// Only windows still shown are written; hidden ones were saved at their Hide. All values go in one
// WriteSettings call.
void ScreenWindows::saveAll() {
  QList<std::pair<QString, QVariant>> values;
  for (auto it = keys_.begin(); it != keys_.end(); ++it) {
    auto* w = static_cast<QWidget*>(it.key());
    if (w->isVisible()) values.append({SettingsKey(it.value()), w->geometry()});
  }
  if (!values.isEmpty()) WriteSettings(values);
}

void ScreenWindows::place(QWidget* w) {
  QRect wanted = w->geometry();
  const QRect stored = Stored(keys_.value(w));
  // The ravelta_placed property limits restoring and centring to the first Show; later shows keep
  // the current geometry and are only fitted again.
  if (stored.isValid() && !w->property("ravelta_placed").toBool()) {
    // A fixed window keeps the size its content needs; a resizable one gets its old size back.
    wanted = Resizable(w) ? stored : QRect(stored.topLeft(), wanted.size());
  } else if (!w->property("ravelta_placed").toBool()) {
    // First opening ever: centred on the screen of the main window.
    const QWidget* anchor = QApplication::activeWindow();
    const QScreen* s = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (s) wanted.moveCenter(s->availableGeometry().center());
  }
  w->setProperty("ravelta_placed", true);
  // The screen holding the centre of the wanted rectangle is used, or the primary screen when the
  // centre lies on none.
  const QScreen* screen = ScreenFor(wanted);
  if (!screen) return;
  const QRect fitted = FitInside(wanted, FrameMargins(w), screen->availableGeometry(), Resizable(w), Smallest(w));
  if (fitted != w->geometry()) w->setGeometry(fitted);
}

void ScreenWindows::correct(QWidget* w) {
  // The window manager has framed the window now: its real frame must lie on the screen too.
  const QScreen* screen = ScreenFor(w->frameGeometry());
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // Nothing is moved when the real frame already lies inside the available area.
  if (available.contains(w->frameGeometry())) return;
  const QRect fitted = FitInside(w->geometry(), FrameMargins(w), available, Resizable(w), Smallest(w));
  if (fitted != w->geometry()) w->setGeometry(fitted);
}

void ScreenWindows::save(QWidget* w) {
  // A window that was never placed has no geometry worth keeping.
  if (!w->property("ravelta_placed").toBool()) return;
  WriteSettings({{SettingsKey(keys_.value(w)), w->geometry()}});
}

bool ScreenWindows::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !keys_.contains(watched)) return false;
  switch (event->type()) {
    case QEvent::Show:
      place(w);
      checkFrame_.insert(watched, true);
      break;
    case QEvent::WindowActivate:
      // take clears the flag, so the correction runs at most once per Show.
      if (checkFrame_.take(watched)) correct(w);
      break;
    case QEvent::Hide:
      // Minimising can hide a window; skipping the save then keeps its last normal geometry.
      if (!w->isMinimized()) save(w);
      break;
    case QEvent::KeyPress: {
      // Only an Escape no field of the screen used (a grid's cell editor, an open list) closes it.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && escapeCloses_.value(watched)) {
        w->close();
        // Returning true consumes the Escape; every other event goes on to the window.
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace ravelta
