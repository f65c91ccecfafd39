/*
 * Shows the help screen and opens the PDF help document through an opener that can be replaced, by
 * default the desktop's URL handler. openDocument() runs on the button and on every show made by
 * the program. Any failure is written into a status label, which is hidden while it is empty.
 */
#include "help/knowledge_screen.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include "store/app_state.h"
#include "store/data_files.h"
#include "ui_knowledge_screen.h"

namespace ravelta {

KnowledgeScreen::KnowledgeScreen(const ScreenKit&, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::KnowledgeScreenForm>()),
      opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  ui_->setupUi(this);
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  connect(ui_->document, &QPushButton::clicked, this, &KnowledgeScreen::openDocument);
  connect(ui_->back, &QPushButton::clicked, this, &QWidget::close);
}

KnowledgeScreen::~KnowledgeScreen() = default;

QPlainTextEdit* KnowledgeScreen::text() const { return ui_->text; }
QLabel* KnowledgeScreen::documentStatus() const { return ui_->documentStatus; }

void KnowledgeScreen::openDocument() {
  // Said on the screen, not in a box: the document opens every time the screen shows.
  const QString path = FindDataFile(kHelpDocument);
  QString status;
  if (path.isEmpty()) {
    QStringList folders;
    // Empty folder entries are left out of the list of places the message names.
    for (const QString& f : DataFolders())
      if (!f.isEmpty()) folders << QDir::toNativeSeparators(f);
    status = QStringLiteral("Nie znaleziono dokumentu „%1”. Szukano w: %2.").arg(kHelpDocument, folders.join(QStringLiteral(", ")));
  } else if (!opener_(QUrl::fromLocalFile(path))) {
    status = QStringLiteral("Nie udało się otworzyć dokumentu w przeglądarce PDF. Plik znajduje się tutaj: %1")
                 .arg(QDir::toNativeSeparators(path));
  }
  ui_->documentStatus->setText(status);
  // A successful open clears the status and hides the label, so an earlier failure does not
  // linger.
  ui_->documentStatus->setVisible(!status.isEmpty());
}

void KnowledgeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, e.g. restoring a minimised window, so only
  // shows made by the program open the document again.
  if (!event->spontaneous()) openDocument();
}

}  // namespace ravelta
