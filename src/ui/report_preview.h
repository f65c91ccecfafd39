#pragma once
// The modal preview of a prepared report: pages one at a time, zoom, page navigation, print
// through the printer dialog, save as PDF, full screen and close.
//
// Every "Wydruk" ends with, after report.load(...) and report.prepare():
//   ShowReport(report, this, kit_.dialogs);
#include <QDialog>
#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace ravelta {

class DialogService;
class Report;

// Opens the preview of a prepared report modally. File boxes and messages go through
// dialogs; without one the preview uses Qt's own.
void ShowReport(const Report& report, QWidget* parent, DialogService* dialogs);

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  explicit ReportPreview(const Report& report, DialogService* dialogs = nullptr, QWidget* parent = nullptr);

  // Where the next save-PDF box starts: the folder of the last PDF saved in this run, at
  // first the user's documents folder. Setting "" starts over from the documents folder.
  static QString pdfFolder();
  static void setPdfFolder(const QString& folder);

  int currentPage() const { return page_; }  // 0-based
  double zoom() const { return zoom_; }      // 1.0 = 100 %
  QString pageText() const;                  // "Strona 2 z 3"
  const QImage& pageImage() const { return image_; }

 public slots:
  void setCurrentPage(int page);
  void firstPage() { setCurrentPage(0); }
  void previousPage() { setCurrentPage(page_ - 1); }
  void nextPage() { setCurrentPage(page_ + 1); }
  void lastPage() { setCurrentPage(pageCount() - 1); }
  void setZoom(double zoom);
  void zoomIn();
  void zoomOut();
  void fitWidth();
  void fitPage();
  void print();
  bool savePdf();
  void toggleFullScreen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Fit { None, Width, Page };
  int pageCount() const;
  void render();
  void updateControls();
  void applyFit();
  QToolButton* addButton(const QString& text, const QString& tip, const QKeySequence& key,
                         const std::function<void()>& action);

  void tell(const QString& text);

  const Report& report_;
  DialogService* dialogs_;
  int page_ = 0;
  double zoom_ = 1.0;
  Fit fit_ = Fit::Width;
  QImage image_;
  QScrollArea* scroll_ = nullptr;
  QLabel* view_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QWidget* toolbar_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QToolButton* pdfButton_ = nullptr;
  QToolButton* fullScreenButton_ = nullptr;
};

}  // namespace ravelta
