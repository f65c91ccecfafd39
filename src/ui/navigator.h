#pragma once
// How a screen opens another: by its id, never by its class. The app implements it (the
// screen registry); screens are given it.
#include <QObject>

#include "ui/screen_id.h"

class QWidget;

namespace ravelta {

class Navigator : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The screen, created the first time it is needed (not shown).
  virtual QWidget* screen(ScreenId id) = 0;
  // The screen when it has been created, otherwise nullptr.
  virtual QWidget* existingScreen(ScreenId id) const = 0;
  // Shows the screen on top (creating it first), then tells it why it was opened.
  virtual QWidget* show(ScreenId id, OpenRequest request = OpenRequest::Show) = 0;

 signals:
  // A screen was shown by show(); the screen of `id` acts on `request`.
  void opened(ravelta::ScreenId id, ravelta::OpenRequest request);
};

}  // namespace ravelta
