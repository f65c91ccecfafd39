/*
 * Keeps what every screen shares and builds each screen the first time it is asked for, using the
 * factory registered under its form name. Built screens are cached behind QPointers, so a
 * destroyed screen is built again on the next request. The responsive switch restyles every live
 * screen. Screen actions go through run, which turns a DbError into a message and a false result.
 */
#include "ui/app_context.h"

#include "plan/plan_reports.h"
#include "reports/report.h"
#include "store/database.h"
#include "ui/pick_lists.h"

namespace ravelta {

AppContext::AppContext(DialogService* d, QObject* parent) : QObject(parent), dialogs(d) {}

// Only screens still alive are deleted; a destroyed one reads as null here.
AppContext::~AppContext() {
  for (const auto& s : std::as_const(screens_))
    if (s) delete s.data();
}

Report& AppContext::planReport() {
  // Built and bound on the first call only; later calls return the same object, so every plan
  // screen shares one report.
  if (!planReport_) {
    planReport_ = std::make_unique<Report>();
    // Bound as "ravelta report" binds it, so the preview and the command print alike.
    BindPlanReport(*planReport_, farms, fields, state);
  }
  return *planReport_;
}

void AppContext::setPickLists(std::shared_ptr<PickLists> lists) {
  pickLists_ = std::move(lists);
  emit pickListsChanged();
}

void AppContext::registerScreen(const QString& formName, ScreenFactory factory) {
  factories_.insert(formName, std::move(factory));
}

QWidget* AppContext::screen(const QString& formName) {
  // A screen destroyed since it was cached reads as null and is built again; an unregistered form
  // name gives nullptr.
  if (QWidget* w = screens_.value(formName)) return w;
  const auto it = factories_.constFind(formName);
  if (it == factories_.cend()) return nullptr;
  QWidget* w = it.value()(*this);
  // The name must be set before styling, because applyWindowStyle picks out the horticulture
  // screen by it.
  w->setObjectName(formName);
  w->setWindowTitle(kScreenTitle);
  screens_.insert(formName, w);
  applyWindowStyle(w);
  return w;
}

QWidget* AppContext::showScreen(const QString& formName) {
  QWidget* w = screen(formName);
  if (!w) return nullptr;
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

void AppContext::setResponsive(bool on) {
  responsive_ = on;
  for (const auto& s : std::as_const(screens_))
    if (s) applyWindowStyle(s);
}

void AppContext::applyWindowStyle(QWidget* w) const {
  // Read before the flag change, because changing window flags hides a shown widget; such a window
  // is shown again at the end.
  const bool visible = w->isVisible();
  w->setWindowFlag(Qt::Tool, true);
  // The horticulture screen keeps its own style.
  if (responsive_ || w->objectName() == QLatin1String("Form12")) {
    w->setMinimumSize(w->minimumSizeHint());
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // Example: a size hint of 300 x 200 with a minimum size hint of 320 x 180 fixes the window at
    // 320 x 200.
    const QSize size = w->isVisible() ? w->size() : w->sizeHint().expandedTo(w->minimumSizeHint());
    w->setFixedSize(size);
  }
  if (visible) w->show();
}

bool AppContext::run(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const DbError& e) {
    dialogs->message(e.message());
    return false;
  }
}

bool AppContext::saveCurrentField() {
  // A row that cannot be stored says why, and stays in editing with what was typed.
  if (session.editing() && !run([this] { fields.post(); })) return false;
  FieldPlanResult result;
  if (!run([&] { result = session.saveField(); })) return false;
  for (const QString& m : result.messages) dialogs->message(m);
  if (!result.error.isEmpty()) dialogs->message(result.error);
  return true;
}

void AppContext::watchUnsavedEdits(QWidget* owner, Dataset* dataset, std::function<bool()> save) {
  watched_.append({owner, dataset, std::move(save)});
}

bool AppContext::resolveUnsavedEdits(QWidget* owner) {
  for (const Watched& w : std::as_const(watched_)) {
    if (owner && w.owner != owner) continue;
    // Entries whose window is gone, or whose row is not in editing, are passed over; entries stay
    // in the list.
    if (!w.owner || !w.dataset->isEditing()) continue;
    switch (dialogs->question(QStringLiteral("Zapisać zmiany?"))) {
      case DialogService::Reply::Yes:
        if (!w.save()) return false;
        break;
      case DialogService::Reply::No:
        w.dataset->cancel();
        break;
      case DialogService::Reply::Cancel:
        return false;
    }
  }
  return true;
}

void AppContext::completeLogin() {
  // loggedIn is emitted even when listing the farms failed; the failure has only shown its
  // message.
  run([this] { session.listFarms(); });
  emit loggedIn();
}

}  // namespace ravelta
