/*
 * Publishes a JSON snapshot of every visible window and its captioned widgets for an end-to-end
 * test script, rewritten to a file every 100 ms. One object filters all application events to note
 * when each window is first painted. A timer drives write(), which walks the top-level widgets and
 * their children and replaces the file in one step. Paint times and the file's now_ms come from
 * the same monotonic clock, so a script can compare them with its own readings.
 */
#include "app/widget_map.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <time.h>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

namespace ravelta {
namespace {

// The clock a test script reads as time.monotonic().
qint64 MonotonicMs() {
  // Example: 12 s and 345678901 ns give 12345 ms; the nanoseconds are truncated, not rounded.
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class WidgetMap : public QObject {
 public:
  explicit WidgetMap(const QString& file) : file_(file) {
    qApp->installEventFilter(this);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &WidgetMap::write);
    timer->start(100);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    // The first paint of anything in a window: the window is on the screen.
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      // A paint of any child widget counts for its window. Only the first time is kept, and later
      // paints leave it unchanged.
      QWidget* window = static_cast<QWidget*>(o)->window();
      if (!painted_.contains(window)) painted_.insert(window, MonotonicMs());
    }
    // Returning false lets every event reach its target unchanged.
    return false;
  }

 private:
  static QJsonArray Rect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

  void write() {
    QJsonArray windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->windowType() == Qt::ToolTip) continue;
      QJsonArray items;
      // findChildren is recursive. The window() check drops widgets that belong to another window,
      // so each widget is listed under its own window only.
      for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->window() != w) continue;
        QString text;
        // Only buttons, line edits, combo boxes and labels are listed; widgets of any other kind
        // are skipped.
        if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(c)) text = e->text();
        else if (auto* cb = qobject_cast<QComboBox*>(c)) text = cb->currentText();
        else if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
        else continue;
        // The rect is in global screen coordinates (the widget's origin mapped to the screen, then
        // its size), which is what the real mouse needs.
        items.append(QJsonObject{{QStringLiteral("class"), QString::fromLatin1(c->metaObject()->className())},
                                 {QStringLiteral("name"), c->objectName()},
                                 {QStringLiteral("accessible"), c->accessibleName()},
                                 {QStringLiteral("text"), text},
                                 {QStringLiteral("enabled"), c->isEnabled()},
                                 {QStringLiteral("rect"), Rect(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()))}});
      }
      // painted_ms is -1 for a window that has not been painted yet.
      windows.append(QJsonObject{{QStringLiteral("title"), w->windowTitle()},
                                 {QStringLiteral("name"), w->objectName()},
                                 {QStringLiteral("class"), QString::fromLatin1(w->metaObject()->className())},
                                 {QStringLiteral("active"), w->isActiveWindow()},
                                 {QStringLiteral("frame"), Rect(w->frameGeometry())},
                                 {QStringLiteral("geometry"), Rect(w->geometry())},
                                 {QStringLiteral("painted_ms"), painted_.value(w, -1)},
                                 {QStringLiteral("items"), items}});
    }
    // QSaveFile writes to a temporary file and commit() replaces the target, so a reader never
    // sees a half-written snapshot. A failed open skips only this tick.
    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write(QJsonDocument(QJsonObject{{QStringLiteral("now_ms"), MonotonicMs()},
                                        {QStringLiteral("windows"), windows}})
                  .toJson(QJsonDocument::Compact));
    out.commit();
  }

  QString file_;
  QHash<QObject*, qint64> painted_;
};

}  // namespace

void StartWidgetMap(const QString& file) {
  if (file.isEmpty() || !qApp) return;
  new WidgetMap(file);  // lives as long as the application (parentless, ends with the process)
}

}  // namespace ravelta
