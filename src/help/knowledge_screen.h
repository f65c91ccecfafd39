#pragma once
// "Wiedza": which farms are bound by which obligation, and the help document
// "Interpretacja planu nawożenia", opened in the desktop's viewer whenever the screen shows.
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/screen_kit.h"

class QLabel;
class QPlainTextEdit;

namespace Ui {
class KnowledgeScreenForm;
}

namespace ravelta {

// The help document's file name, beside the program (see store/data_files.h).
inline const QString kHelpDocument = QStringLiteral("Interpretacja_planu_nawożenia.pdf");

class KnowledgeScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form10";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Knowledge;
  explicit KnowledgeScreen(const ScreenKit& kit, QWidget* parent = nullptr);
  ~KnowledgeScreen() override;

  // "Interpretacja planu nawożenia". When the document is missing or no viewer opens it, the
  // screen says where the file is (or where it was looked for) under the button.
  void openDocument();
  // The desktop's opening of a file (tests give their own).
  void setOpener(std::function<bool(const QUrl&)> opener) { opener_ = std::move(opener); }

  QPlainTextEdit* text() const;
  QLabel* documentStatus() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::KnowledgeScreenForm> ui_;
  std::function<bool(const QUrl&)> opener_;
};

}  // namespace ravelta
