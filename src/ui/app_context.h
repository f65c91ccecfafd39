#pragma once
// What every screen shares: the state, the dialog service, the pick lists, the current field
// (its session holds the farm list and the field list), the report object of the plan screens,
// and the screens themselves, each found by its type and created when first needed.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "ui/app_state.h"
#include "ui/dialog_service.h"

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
  FieldSession session{state};
  Dataset& farms = session.farms();    // the farm list
  Dataset& fields = session.fields();  // the field list; its current row is the current field
  // The natural-N indicator and the mineral-dose warning of the current field, which the
  // plan screens show together.
  PlanIndicators planIndicators{fields};
  PickLists* pickLists() const { return pickLists_.get(); }
  void setPickLists(std::shared_ptr<PickLists> lists);

  // The report object the plan screens and the input-data printout share: the field list as
  // "frxDBDataset1" (and "pola"), the farm list as "gospodarstwa", s_rok, s_rolnik, s_wersja.
  Report& planReport();

  // Screens. Each screen class names its form once (`static constexpr char kForm[]`) and has
  // a constructor taking the context; registration is one line per screen.
  template <class T>
  void registerScreen() {
    registerScreen(QLatin1String(T::kForm), [](AppContext& c) -> QWidget* { return new T(c); });
  }
  using ScreenFactory = std::function<QWidget*(AppContext&)>;
  void registerScreen(const QString& formName, ScreenFactory factory);
  template <class T>
  T* screen() { return qobject_cast<T*>(screen(QLatin1String(T::kForm))); }
  template <class T>
  T* existingScreen() const { return qobject_cast<T*>(existingScreen(QLatin1String(T::kForm))); }
  template <class T>
  T* showScreen() { return qobject_cast<T*>(showScreen(QLatin1String(T::kForm))); }

  // The same by form name, for the menu, which lists forms that may not be built.
  bool hasScreen(const QString& formName) const { return factories_.contains(formName); }
  QWidget* screen(const QString& formName);
  QWidget* existingScreen(const QString& formName) const { return screens_.value(formName); }
  QWidget* showScreen(const QString& formName);

  // "wersja responsywna": resizable tool windows when on, fixed-size when off.
  bool responsive() const { return responsive_; }
  void setResponsive(bool on);
  void applyWindowStyle(QWidget* screen) const;

  // Runs an action of a screen: a data-layer error is shown in a message box and ends the
  // action. Returns false when it failed.
  bool run(const std::function<void()>& action);

  // "Zapisz" of the current field from any screen: posts it, computes its plan and shows the
  // computation's messages. False when the row could not be stored.
  bool saveCurrentField();

  // Rows that may be left in editing when a window closes. `save` stores the row with the
  // screen's usual checks and returns false when it could not.
  void watchUnsavedEdits(QWidget* owner, Dataset* dataset, std::function<bool()> save);
  // Asks "Zapisać zmiany?" for every watched row being edited (those of `owner`, or all when
  // it is null): Tak saves, Nie drops the typing. False when the user chose Anuluj or a save
  // failed: the window stays open.
  bool resolveUnsavedEdits(QWidget* owner = nullptr);

  // The login succeeded (the session has listed the farms and fields).
  void completeLogin();

 signals:
  void pickListsChanged();
  void loggedIn();

 private:
  struct Watched {
    QPointer<QWidget> owner;
    Dataset* dataset;
    std::function<bool()> save;
  };
  std::shared_ptr<PickLists> pickLists_;
  std::unique_ptr<Report> planReport_;
  QHash<QString, ScreenFactory> factories_;
  QHash<QString, QPointer<QWidget>> screens_;
  QList<Watched> watched_;
  bool responsive_ = false;
};

}  // namespace ravelta
