/*
 * Shows a prepared report page by page in a modal dialog with a toolbar for printing, saving a
 * PDF, paging, zoom and full screen. Every toolbar action and spin box change goes through
 * setCurrentPage, setZoom or applyFit, which each call updateControls to sync the toolbar and
 * render to redraw the single page image. The zoom is either a fixed step or recomputed from the
 * viewport size, redone on each viewport resize while a fit mode is active. The report is held by
 * reference and must outlive the dialog.
 */
#include "ui/report_preview.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/dialog_service.h"
#include "reports/report.h"
#include "reports/report_painter.h"

namespace ravelta {

namespace {

// Steps that zoomIn and zoomOut move between; the first and last are the bounds of setZoom.
constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// Negative, so that as combo item data they never equal a real zoom.
constexpr double kFitWidth = -1, kFitPage = -2;

// The folder is kept for the run only: a PDF goes where the user last put one.
QString& LastPdfFolder() {
  // Function-local static: shared by every preview and lost when the program ends.
  static QString folder;
  return folder;
}

}  // namespace

void ShowReport(const Report& report, QWidget* parent, DialogService* dialogs) {
  // exec blocks until the preview closes, so the report only has to live through this call.
  ReportPreview preview(report, dialogs, parent);
  preview.exec();
}

QString ReportPreview::pdfFolder() {
  if (!LastPdfFolder().isEmpty()) return LastPdfFolder();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when the platform gives no documents folder or it does not
  // exist.
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void ReportPreview::setPdfFolder(const QString& folder) { LastPdfFolder() = folder; }

ReportPreview::ReportPreview(const Report& report, DialogService* dialogs, QWidget* parent)
    : QDialog(parent), report_(report), dialogs_(dialogs) {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(report.title().isEmpty() ? QStringLiteral("Podgląd wydruku")
                                          : QStringLiteral("Podgląd wydruku - ") + report.title());
  setModal(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  toolbar_ = new QWidget(this);
  auto* bar = new QHBoxLayout(toolbar_);
  bar->setContentsMargins(4, 4, 4, 4);
  // Each button is added to the toolbar layout in call order, so the order of these calls is the
  // order on screen.
  printButton_ = addButton(QStringLiteral("Drukuj"), QStringLiteral("Drukuj raport"), QKeySequence::Print, [this] { print(); });
  pdfButton_ = addButton(QStringLiteral("Zapisz PDF"), QStringLiteral("Zapisz raport jako plik PDF"), QKeySequence::Save,
                         [this] { savePdf(); });
  bar->addSpacing(12);
  addButton(QStringLiteral("|<"), QStringLiteral("Pierwsza strona"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { firstPage(); });
  addButton(QStringLiteral("<"), QStringLiteral("Poprzednia strona"), QKeySequence(Qt::Key_PageUp), [this] { previousPage(); });
  pageBox_ = new QSpinBox(toolbar_);
  pageBox_->setAccessibleName(QStringLiteral("Numer strony"));
  pageBox_->setToolTip(QStringLiteral("Numer strony"));
  bar->addWidget(pageBox_);
  pageLabel_ = new QLabel(toolbar_);
  bar->addWidget(pageLabel_);
  addButton(QStringLiteral(">"), QStringLiteral("Następna strona"), QKeySequence(Qt::Key_PageDown), [this] { nextPage(); });
  addButton(QStringLiteral(">|"), QStringLiteral("Ostatnia strona"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { lastPage(); });
  bar->addSpacing(12);
  addButton(QStringLiteral("-"), QStringLiteral("Pomniejsz"), QKeySequence::ZoomOut, [this] { zoomOut(); });
  zoomBox_ = new QComboBox(toolbar_);
  zoomBox_->setAccessibleName(QStringLiteral("Powiększenie"));
  zoomBox_->setToolTip(QStringLiteral("Powiększenie"));
  zoomBox_->addItem(QStringLiteral("Szerokość strony"), kFitWidth);
  zoomBox_->addItem(QStringLiteral("Cała strona"), kFitPage);
  for (double step : kZoomSteps) zoomBox_->addItem(QStringLiteral("%1%").arg(qRound(step * 100)), step);
  bar->addWidget(zoomBox_);
  addButton(QStringLiteral("+"), QStringLiteral("Powiększ"), QKeySequence::ZoomIn, [this] { zoomIn(); });
  bar->addSpacing(12);
  fullScreenButton_ = addButton(QStringLiteral("Pełny ekran"), QStringLiteral("Pełny ekran"), QKeySequence(Qt::Key_F11),
                                [this] { toggleFullScreen(); });
  fullScreenButton_->setCheckable(true);
  bar->addStretch();
  addButton(QStringLiteral("Zamknij"), QStringLiteral("Zamknij podgląd"), QKeySequence(), [this] { reject(); });

  view_ = new QLabel;
  view_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(view_);
  scroll_->setWidgetResizable(true);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  // The filter lets eventFilter refit whenever the page area changes size.
  scroll_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar_);
  layout->addWidget(scroll_, 1);

  // The spin box is 1-based and the page index 0-based.
  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int value) { setCurrentPage(value - 1); });
  connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
    const double z = zoomBox_->itemData(index).toDouble();
    if (z == kFitWidth) fitWidth();
    else if (z == kFitPage) fitPage();
    else setZoom(z);
  });

  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    // For a 1920 x 1040 available area this gives 1000 x 936.
    resize(std::min(1000, available.width() * 9 / 10), available.height() * 9 / 10);
  }
  updateControls();
  // Fit::Width is the starting mode, so the first page opens fitted to the width; the viewport's
  // final size arrives later as a resize event.
  applyFit();
}

QToolButton* ReportPreview::addButton(const QString& text, const QString& tip, const QKeySequence& key,
                                      const std::function<void()>& action) {
  auto* button = new QToolButton(toolbar_);
  button->setText(text);
  // A tip with a shortcut reads, e.g., "Pierwsza strona (Ctrl+Home)".
  button->setToolTip(key.isEmpty() ? tip : tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
  button->setAccessibleName(tip);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (!key.isEmpty()) button->setShortcut(key);
  connect(button, &QToolButton::clicked, this, action);
  // Relies on the toolbar already having its QHBoxLayout, set before the first button is added.
  static_cast<QHBoxLayout*>(toolbar_->layout())->addWidget(button);
  return button;
}

int ReportPreview::pageCount() const { return report_.pageCount(); }

QString ReportPreview::pageText() const {
  // With no pages this reads "Strona 0 z 0".
  return QStringLiteral("Strona %1 z %2").arg(pageCount() ? page_ + 1 : 0).arg(pageCount());
}

void ReportPreview::setCurrentPage(int page) {
  // Out-of-range requests stick at the ends: nextPage on the last page stays there; with no pages
  // the index is 0.
  page = std::clamp(page, 0, std::max(0, pageCount() - 1));
  // A null image means nothing was rendered yet, so the first call renders even for the same page.
  if (page == page_ && !image_.isNull()) return;
  page_ = page;
  updateControls();
  render();
  // A new page starts at its top.
  scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom) {
  fit_ = Fit::None;
  // A manual zoom leaves any fit mode.
  zoom_ = std::clamp(zoom, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
  updateControls();
  render();
}

void ReportPreview::zoomIn() {
  // Takes the first step above the current zoom; the 1e-6 margin keeps an exact step from matching
  // itself, e.g. 1.23 goes to 1.25 and 1.25 to 1.5; at 4.0 nothing changes.
  for (double step : kZoomSteps)
    if (step > zoom_ + 1e-6) return setZoom(step);
}

void ReportPreview::zoomOut() {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < zoom_ - 1e-6) return setZoom(*it);
}

void ReportPreview::fitWidth() {
  fit_ = Fit::Width;
  applyFit();
}

void ReportPreview::fitPage() {
  fit_ = Fit::Page;
  applyFit();
}

void ReportPreview::applyFit() {
  if (fit_ == Fit::None || pageCount() == 0) {
    updateControls();
    render();
    return;
  }
  // The fit uses the current page's size in millimetres, so pages of different sizes fit
  // differently.
  const QSizeF mm = report_.pages()[page_].size;
  const double dpi = logicalDpiX();
  const QSize area = scroll_->viewport()->size() - QSize(24, 24);
  // Millimetres to inches to pixels at 100 %: an A4 width of 210 mm at 96 dpi is about 794 px, so
  // a 1000 px viewport (976 after the 24 px margin) gives a zoom of about 1.23.
  double z = area.width() / (mm.width() / 25.4 * dpi);
  if (fit_ == Fit::Page) z = std::min(z, area.height() / (mm.height() / 25.4 * dpi));
  // The lower bound 0.1 is below the smallest step, so a fitted page can be smaller than 25 %.
  zoom_ = std::clamp(z, 0.1, kZoomSteps[std::size(kZoomSteps) - 1]);
  updateControls();
  render();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
  // Fitting follows the page area, whose size is known only once the layout has run.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize && fit_ != Fit::None) applyFit();
  return QDialog::eventFilter(watched, event);
}

void ReportPreview::render() {
  if (pageCount() == 0) {
    image_ = QImage();
    view_->setPixmap(QPixmap());
    return;
  }
  const double ratio = devicePixelRatioF();
  // The image is rendered at the screen's pixel density and marked with that ratio so it shows at
  // its logical size but sharp, e.g. twice the pixels at a ratio of 2.
  image_ = report_.pageImage(page_, zoom_ * logicalDpiX() * ratio);
  QPixmap pixmap = QPixmap::fromImage(image_);
  pixmap.setDevicePixelRatio(ratio);
  view_->setPixmap(pixmap);
}

void ReportPreview::updateControls() {
  const int count = pageCount();
  // Without the blocker, setting the value would fire valueChanged and call setCurrentPage again.
  const QSignalBlocker blockPage(pageBox_);
  // With no pages the range is 0 to 0 and the box is disabled.
  pageBox_->setRange(count ? 1 : 0, count);
  pageBox_->setValue(count ? page_ + 1 : 0);
  pageBox_->setEnabled(count > 1);
  pageLabel_->setText(QStringLiteral("z %1").arg(count));
  printButton_->setEnabled(count > 0);
  pdfButton_->setEnabled(count > 0);
  const QSignalBlocker blockZoom(zoomBox_);
  // A zoom that matches no item, such as a fitted 1.23 after leaving fit mode, leaves the combo on
  // its previous item.
  const double wanted = fit_ == Fit::Width ? kFitWidth : fit_ == Fit::Page ? kFitPage : zoom_;
  for (int i = 0; i < zoomBox_->count(); ++i)
    if (qFuzzyCompare(zoomBox_->itemData(i).toDouble(), wanted)) zoomBox_->setCurrentIndex(i);
}

void ReportPreview::print() {
  const int count = pageCount();
  if (count == 0) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setDocName(report_.title());
  // Preselects all pages; the dialog's choice then decides the 0-based range passed to
  // PaintReportPages.
  printer.setFromTo(1, count);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Drukowanie"));
  dialog.setMinMax(1, count);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
  if (dialog.exec() != QDialog::Accepted) return;
  int from = 0, to = count - 1;
  if (printer.printRange() == QPrinter::PageRange) {
    from = printer.fromPage() - 1;
    to = printer.toPage() - 1;
  } else if (printer.printRange() == QPrinter::CurrentPage) {
    // Printing the current page prints the one shown in the preview.
    from = to = page_;
  }
  QString error;
  if (!PaintReportPages(printer, report_.pages(), from, to, &error)) tell(error);
}

void ReportPreview::tell(const QString& text) {
  // Without a dialog service, Qt's own message box is used.
  if (dialogs_) dialogs_->message(text);
  else QMessageBox::information(this, windowTitle(), text);
}

bool ReportPreview::savePdf() {
  if (pageCount() == 0) return false;
  const QString base = QFileInfo(report_.templatePath()).completeBaseName();
  // The suggested name comes from the template's base name, e.g. a template plan.xml gives
  // plan.pdf in the last PDF folder, or raport.pdf when there is none.
  const QString suggested =
      QDir(pdfFolder()).filePath((base.isEmpty() ? QStringLiteral("raport") : base) + QStringLiteral(".pdf"));
  const QString caption = QStringLiteral("Zapisz jako PDF"), filter = QStringLiteral("Pliki PDF (*.pdf)");
  QString path = dialogs_ ? dialogs_->saveFile(caption, filter, suggested)
                          : QFileDialog::getSaveFileName(this, caption, suggested, filter);
  if (path.isEmpty()) return false;
  path = QFileInfo(path).absoluteFilePath();
  // The folder is remembered as soon as a path is chosen, before the export runs.
  if (const QString folder = QFileInfo(path).absolutePath(); QFileInfo(folder).isDir()) setPdfFolder(folder);
  // The extension check ignores case, so plan.PDF is kept as typed.
  if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
    path += QStringLiteral(".pdf");
    // The file box asked about the name as typed, not about this one.
    if (QFileInfo::exists(path)) {
      const QString question = QStringLiteral("Plik „%1” już istnieje. Zastąpić go?").arg(QDir::toNativeSeparators(path));
      QString answer;
      const bool replace = dialogs_ ? dialogs_->input(caption, question, answer)
                                    : QMessageBox::question(this, caption, question) == QMessageBox::Yes;
      if (!replace) return false;
    }
  }
  QString error;
  if (!report_.exportPdf(path, &error)) {
    tell(error);
    return false;
  }
  tell(QStringLiteral("Zapisano plik „%1”.").arg(QDir::toNativeSeparators(path)));
  return true;
}

void ReportPreview::toggleFullScreen() {
  if (isFullScreen()) showNormal();
  else showFullScreen();
  // The button's checked state follows the window's real state, not the click.
  fullScreenButton_->setChecked(isFullScreen());
}

}  // namespace ravelta
