#pragma once
// The dialog service on real Qt boxes, with Polish standard buttons.
#include <QPointer>
#include <QWidget>

#include "ui/dialog_service.h"

namespace ravelta {

class QtDialogService : public DialogService {
 public:
  void setParentWidget(QWidget* parent) { parent_ = parent; }
  void message(const QString& text) override;
  Reply question(const QString& text) override;
  bool input(const QString& caption, const QString& prompt, QString& text, bool password = false) override;
  QString openFile(const QString& caption, const QString& filter) override;
  QString saveFile(const QString& caption, const QString& filter, const QString& suggested) override;

 private:
  QWidget* parent() const;
  QPointer<QWidget> parent_;
};

// Loads Qt's Polish translations so standard buttons read "Anuluj", "Tak", ...
void InstallPolishTranslations();

}  // namespace ravelta
