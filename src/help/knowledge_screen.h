#pragma once
// "Wiedza": which farms are bound by which obligation, and the help document
// "Interpretacja planu nawożenia", opened in the desktop's viewer whenever the screen shows.
#include <QUrl>
#include <QWidget>
#include <functional>
#include "ui/screen_kit.h"

class QPlainTextEdit;

namespace ravelta {

struct ScreenKit;

// The help document's file name, beside the program (see store/data_files.h).
inline const QString kHelpDocument = QStringLiteral("Interpretacja_planu_nawożenia.pdf");

class KnowledgeScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form10";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Knowledge;
  explicit KnowledgeScreen(const ScreenKit& kit, QWidget* parent = nullptr);

  // "Interpretacja planu nawożenia": a missing document or viewer is ignored.
  void openDocument();
  // The desktop's opening of a file (tests give their own).
  void setOpener(std::function<bool(const QUrl&)> opener) { opener_ = std::move(opener); }

  QPlainTextEdit* text() const { return text_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPlainTextEdit* text_ = nullptr;
  std::function<bool(const QUrl&)> opener_;
};

}  // namespace ravelta
