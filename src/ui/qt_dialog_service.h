#pragma once
// The dialog service on real Qt boxes, with Polish standard buttons.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "ui/dialog_service.h"

namespace ravelta {

// A box belongs to the window the user works in: a window just shown (not yet activated by the
// window manager), else the active window (a screen, the preview, the main screen), else, while
// none is active, the window that was active last; the box is placed over it and, when it
// closes, that window has the focus again. The main screen only when no other window was ever
// active.
class QtDialogService : public DialogService {
 public:
  QtDialogService();
  ~QtDialogService() override;
  void setParentWidget(QWidget* parent) { parent_ = parent; }
  void message(const QString& text) override;
  Reply question(const QString& text) override;
  bool input(const QString& caption, const QString& prompt, QString& text, bool password = false) override;
  QString openFile(const QString& caption, const QString& filter) override;
  QString saveFile(const QString& caption, const QString& filter, const QString& suggested) override;
  QString chooseFolder(const QString& caption) override;

  // The window a box opened now would belong to.
  QWidget* parent() const;

 private:
  QPointer<QWidget> parent_;
  QPointer<QWidget> lastActive_;
  bool justShown_ = false;  // lastActive_ was shown and has not had the focus yet
  std::unique_ptr<QObject> tracker_;
};

// Loads Qt's Polish translations so standard buttons read "Anuluj", "Tak", ...
void InstallPolishTranslations();

}  // namespace ravelta
