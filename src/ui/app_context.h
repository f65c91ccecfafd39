#pragma once
// What every screen shares: the state, the dialog service, the pick lists, the farm list and
// the field list (the current field is the field list's current row), and the screens
// themselves, found by form name and created when first needed.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/app_state.h"
#include "ui/dialog_service.h"
#include "store/dataset.h"

namespace ravelta {

class PickLists;
class Report;

class AppContext : public QObject {
  Q_OBJECT
 public:
  explicit AppContext(DialogService* dialogs, QObject* parent = nullptr);
  ~AppContext() override;

  AppState state;
  DialogService* dialogs;
  Dataset farms;   // vesk_gospodarstwa rows of the farm-and-field screen
  Dataset fields;  // vesk_plan_nawoz_azot rows: the field list
  PickLists* pickLists() const { return pickLists_.get(); }
  void setPickLists(std::shared_ptr<PickLists> lists);

  // The report object the plan screens and the input-data printout share.
  Report& planReport();

  using ScreenFactory = std::function<QWidget*(AppContext&)>;
  void registerScreen(const QString& formName, ScreenFactory factory);
  bool hasScreen(const QString& formName) const { return factories_.contains(formName); }
  // The screen with this form name, created on first use (nullptr when not built).
  QWidget* screen(const QString& formName);
  QWidget* existingScreen(const QString& formName) const { return screens_.value(formName); }
  template <class T>
  T* screenAs(const QString& formName) { return qobject_cast<T*>(screen(formName)); }
  // Shows a screen modelessly and brings it to the front.
  QWidget* showScreen(const QString& formName);

  // "wersja responsywna": resizable tool windows when on, fixed-size when off.
  bool responsive() const { return responsive_; }
  void setResponsive(bool on);
  void applyWindowStyle(QWidget* screen) const;

  // Runs an action of a screen: a data-layer error is shown in a message box and ends the
  // action. Returns false when it failed.
  bool run(const std::function<void()>& action);

 signals:
  void pickListsChanged();

 private:
  std::shared_ptr<PickLists> pickLists_;
  std::unique_ptr<Report> planReport_;
  QHash<QString, ScreenFactory> factories_;
  QHash<QString, QPointer<QWidget>> screens_;
  bool responsive_ = false;
};

}  // namespace ravelta
