#include "ui/qt_dialog_service.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <algorithm>
#include <functional>
#include <QEvent>

namespace ravelta {

namespace {

// The boxes themselves are not windows a later box belongs to; nor are menus and tooltips.
bool IsWorkWindow(const QWidget* w) {
  return w && w->isWindow() && !qobject_cast<const QMessageBox*>(w) && !qobject_cast<const QInputDialog*>(w) &&
         !qobject_cast<const QFileDialog*>(w) && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
         w->windowType() != Qt::SplashScreen;
}

// A window just shown is where the user goes next, before the window manager has activated it
// (a screen opened from the menu says "Załóż gospodarstwo" at once).
class ShownWindows : public QObject {
 public:
  explicit ShownWindows(std::function<void(QWidget*)> shown) : shown_(std::move(shown)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (IsWorkWindow(w)) shown_(w);
    }
    return false;
  }

 private:
  std::function<void(QWidget*)> shown_;
};

// Gives the focus back to the window the box belonged to: a window manager that hands it to the
// program's first window instead (openbox does, for a screen that is a tool window) would leave
// the user typing into the main screen.
class FocusReturn {
 public:
  explicit FocusReturn(QWidget* owner) : owner_(owner) {}
  ~FocusReturn() {
    if (!owner_ || !owner_->isVisible() || QApplication::activeModalWidget()) return;
    owner_->raise();
    owner_->activateWindow();
  }

 private:
  QPointer<QWidget> owner_;
};

}  // namespace

QtDialogService::QtDialogService()
    : tracker_(std::make_unique<ShownWindows>([this](QWidget* w) {
        lastActive_ = w;
        justShown_ = true;
      })) {
  if (!qApp) return;
  qApp->installEventFilter(tracker_.get());
  QObject::connect(qApp, &QApplication::focusChanged, tracker_.get(), [this](QWidget*, QWidget* now) {
    QWidget* w = now ? now->window() : nullptr;
    if (!IsWorkWindow(w)) return;
    lastActive_ = w;
    justShown_ = false;
  });
}

QtDialogService::~QtDialogService() = default;

QWidget* QtDialogService::parent() const {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (justShown_ && lastActive_ && lastActive_->isVisible()) return lastActive_;
  if (QWidget* w = QApplication::activeWindow(); w && w->isVisible()) return w;
  if (lastActive_ && lastActive_->isVisible()) return lastActive_;
  return parent_;
}

void QtDialogService::message(const QString& text) {
  const FocusReturn back(parent());
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("RAVELTA"), text, QMessageBox::Ok, parent());
  box.exec();
}

DialogService::Reply QtDialogService::question(const QString& text) {
  const FocusReturn back(parent());
  QMessageBox box(QMessageBox::Question, QStringLiteral("RAVELTA"), text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent());
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("Anuluj"));
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Reply::Yes;
    case QMessageBox::No:
      return Reply::No;
    default:
      return Reply::Cancel;
  }
}

bool QtDialogService::input(const QString& caption, const QString& prompt, QString& text, bool password) {
  const FocusReturn back(parent());
  QInputDialog dialog(parent());
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(text);
  dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("Anuluj"));
  // Wide enough for the caption in the title bar and for the prefilled text.
  const QFontMetrics metrics(dialog.font());
  const int wanted = std::max({metrics.horizontalAdvance(caption) + 120, metrics.horizontalAdvance(prompt) + 40,
                               metrics.horizontalAdvance(text) + 60, 300});
  dialog.resize(std::min(wanted, 900), dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.textValue();
  return true;
}

QString QtDialogService::openFile(const QString& caption, const QString& filter) {
  const FocusReturn back(parent());
  // From the user's own folder, not wherever the program was started from.
  return QFileDialog::getOpenFileName(parent(), caption, QDir::homePath(), filter);
}

QString QtDialogService::saveFile(const QString& caption, const QString& filter, const QString& suggested) {
  const FocusReturn back(parent());
  return QFileDialog::getSaveFileName(parent(), caption, suggested, filter);
}

QString QtDialogService::chooseFolder(const QString& caption) {
  const FocusReturn back(parent());
  return QFileDialog::getExistingDirectory(parent(), caption, QDir::homePath());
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
