#include "ui/qt_dialog_service.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace ravelta {

QWidget* QtDialogService::parent() const {
  if (QWidget* w = QApplication::activeWindow()) return w;
  return parent_;
}

void QtDialogService::message(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("RAVELTA"), text, QMessageBox::Ok, parent());
  box.exec();
}

bool QtDialogService::input(const QString& caption, const QString& prompt, QString& text, bool password) {
  QInputDialog dialog(parent());
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(text);
  dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("Anuluj"));
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.textValue();
  return true;
}

QString QtDialogService::openFile(const QString& caption, const QString& filter) {
  return QFileDialog::getOpenFileName(parent(), caption, QString(), filter);
}

QString QtDialogService::saveFile(const QString& caption, const QString& filter, const QString& suggested) {
  return QFileDialog::getSaveFileName(parent(), caption, suggested, filter);
}

void InstallPolishTranslations() {
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  for (const char* name : {"qtbase_pl", "qt_pl"}) {
    auto* t = new QTranslator(qApp);
    if (t->load(QLatin1String(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(t);
    else
      delete t;
  }
}

}  // namespace ravelta
