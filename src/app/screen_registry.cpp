#include "app/screen_registry.h"

#include "store/app_state.h"
#include "ui/common_icons.h"
#include "ui/screen_names.h"

namespace ravelta {

ScreenRegistry::~ScreenRegistry() { closeAll(); }

void ScreenRegistry::closeAll() {
  windows_.saveAll();
  for (const auto& [id, s] : screens_)
    if (s) delete s.data();
  screens_.clear();
}

void ScreenRegistry::add(ScreenId id, Factory factory) { factories_[id] = std::move(factory); }

QWidget* ScreenRegistry::existingScreen(ScreenId id) const {
  const auto it = screens_.find(id);
  return it == screens_.end() ? nullptr : it->second.data();
}

QWidget* ScreenRegistry::screen(ScreenId id) {
  if (QWidget* w = existingScreen(id)) return w;
  const auto it = factories_.find(id);
  if (it == factories_.end()) return nullptr;
  QWidget* w = it->second();
  const QString name = ScreenName(id);
  w->setWindowTitle(name.isEmpty() ? kScreenTitle : name + QStringLiteral(" - ") + kScreenTitle);
  w->setProperty("screenName", name);  // how the unsaved-edits question names it
  screens_[id] = w;
  AddCommonButtonIcons(w);  // before the size is fixed: the buttons are wider with them
  applyWindowStyle(w);
  windows_.manage(w, ScreenSettingsKey(id));
  return w;
}

QWidget* ScreenRegistry::show(ScreenId id, OpenRequest request) {
  QWidget* w = screen(id);
  if (!w) return nullptr;
  w->show();
  w->raise();
  w->activateWindow();
  emit opened(id, request);
  return w;
}

QList<ScreenId> ScreenRegistry::shownScreens() const {
  QList<ScreenId> out;
  for (const auto& [id, s] : screens_)
    if (s && s->isVisible()) out << id;
  return out;
}

void ScreenRegistry::raise(ScreenId id) {
  QWidget* w = existingScreen(id);
  if (!w || !w->isVisible()) return;
  if (w->isMinimized()) w->showNormal();
  w->raise();
  w->activateWindow();
}

void ScreenRegistry::setResponsive(bool on) {
  responsive_ = on;
  for (const auto& [id, s] : screens_)
    if (s) applyWindowStyle(s);
}

void ScreenRegistry::applyWindowStyle(QWidget* w) const {
  const bool visible = w->isVisible();
  w->setWindowFlag(Qt::Tool, true);
  // The horticulture screen keeps its own style.
  if (responsive_ || w == existingScreen(ScreenId::Horticulture)) {
    w->setMinimumSize(w->minimumSizeHint());
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // Fixed at the size the form prefers, but (with its frame) no larger than a 1366 x 768
    // screen unless the form cannot be smaller.
    const QSize largest(1366 - 8, 768 - 40);
    const QSize size = w->isVisible() ? w->size() : w->sizeHint().boundedTo(largest).expandedTo(w->minimumSizeHint());
    w->setFixedSize(size);
  }
  if (visible) w->show();
}

}  // namespace ravelta
