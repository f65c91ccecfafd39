#pragma once
// The navigator of the program: every screen registered under its id, created the first time
// it is needed and kept until the program ends; the window style of "wersja responsywna". Every
// screen it makes is titled with its name, placed on the desktop where it was last left, closed
// by Escape, and its common buttons get their icons.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

#include "app/screen_windows.h"
#include "ui/navigator.h"

namespace ravelta {

class ScreenRegistry : public Navigator {
  Q_OBJECT
 public:
  using Factory = std::function<QWidget*()>;

  using Navigator::Navigator;
  ~ScreenRegistry() override;

  void add(ScreenId id, Factory factory);

  QWidget* screen(ScreenId id) override;
  QWidget* existingScreen(ScreenId id) const override;
  QWidget* show(ScreenId id, OpenRequest request = OpenRequest::Show) override;

  // Deletes every screen made so far (before the sessions they show go), remembering where the
  // shown ones were.
  void closeAll();

  // The screens shown now, in the order of their ids (the "Okna" list).
  QList<ScreenId> shownScreens() const;
  // Brings a shown screen to the front.
  void raise(ScreenId id);

  // The placement and the Escape key of the screens, also for the main screen.
  ScreenWindows& windows() { return windows_; }

  // "wersja responsywna": resizable tool windows when on, fixed-size when off.
  bool responsive() const { return responsive_; }
  void setResponsive(bool on);

 private:
  void applyWindowStyle(QWidget* screen) const;

  std::map<ScreenId, Factory> factories_;
  std::map<ScreenId, QPointer<QWidget>> screens_;
  bool responsive_ = false;
  ScreenWindows windows_;
};

}  // namespace ravelta
