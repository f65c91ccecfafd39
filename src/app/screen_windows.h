#pragma once
// The windows of the screens as a desktop program keeps them: each opens inside the available
// desktop area where it was last left (kept in the settings file between runs), and Escape
// closes it as its "←" does (its close asks about unsaved edits).
#include <QHash>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace ravelta {

// Where a window whose client area wants `wanted` goes so that it, with its frame, lies inside
// `available`: moved in, and, when `resizable`, made smaller (never below `minimum`) where it
// is larger than the area. A fixed window larger than the area keeps its top left corner on it.
QRect FitInside(const QRect& wanted, const QMargins& frame, const QRect& available, bool resizable,
                const QSize& minimum = QSize());

class ScreenWindows : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // From now on `window` is placed and remembered under "okna/<key>", and closed by Escape when
  // `escapeCloses` (a screen; not the main screen, whose closing ends the program).
  void manage(QWidget* window, const QString& key, bool escapeCloses = true);
  // Writes the geometry of every shown window to the settings file (at the program's end).
  void saveAll();

  // The frame the window manager puts around a window (estimated from a framed window).
  static QMargins FrameMargins(const QWidget* window = nullptr);
  // The stored geometry of a key (an empty rectangle when there is none).
  static QRect Stored(const QString& key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place(QWidget* window);
  void correct(QWidget* window);
  void save(QWidget* window);

  QHash<QObject*, QString> keys_;
  QHash<QObject*, bool> escapeCloses_;
  QHash<QObject*, bool> checkFrame_;  // shown, its frame not yet checked against the screen
};

}  // namespace ravelta
