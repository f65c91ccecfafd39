#pragma once
// Every message box, confirmation/input box and file box of the program goes through this.
#include <QString>
#include <QStringList>

namespace ravelta {

class DialogService {
 public:
  virtual ~DialogService() = default;
  // A plain message box with an OK button.
  virtual void message(const QString& text) = 0;
  // A question with the buttons Tak, Nie and Anuluj (closing the box is Anuluj).
  enum class Reply { Yes, No, Cancel };
  virtual Reply question(const QString& text) = 0;
  // An input box with a caption, a prompt and a prefilled text. Returns true for OK and
  // leaves the typed text in `text`; false for anything else.
  virtual bool input(const QString& caption, const QString& prompt, QString& text, bool password = false) = 0;
  // Open-file and save-file boxes; filter as in Qt ("Pliki CSV (*.csv)"). Empty when cancelled.
  virtual QString openFile(const QString& caption, const QString& filter) = 0;
  virtual QString saveFile(const QString& caption, const QString& filter, const QString& suggested = QString()) = 0;
  // A folder box. Empty when cancelled.
  virtual QString chooseFolder(const QString& caption) = 0;
};

// For tests: records every message and answers boxes from a script, in order.
class ScriptedDialogService : public DialogService {
 public:
  struct Answer {
    bool ok = true;
    QString text;
  };
  void message(const QString& text) override { messages << text; }
  Reply question(const QString& text) override {
    questions << text;
    return replies.isEmpty() ? Reply::No : replies.takeFirst();
  }
  bool input(const QString& caption, const QString& prompt, QString& text, bool = false) override {
    inputs << caption + QStringLiteral(" | ") + prompt + QStringLiteral(" | ") + text;
    if (answers.isEmpty()) return false;
    const Answer a = answers.takeFirst();
    if (a.ok) text = a.text;
    return a.ok;
  }
  QString openFile(const QString&, const QString&) override { return files.isEmpty() ? QString() : files.takeFirst(); }
  QString saveFile(const QString&, const QString&, const QString&) override {
    return files.isEmpty() ? QString() : files.takeFirst();
  }
  QString chooseFolder(const QString&) override { return files.isEmpty() ? QString() : files.takeFirst(); }

  QStringList messages;      // every message shown, in order
  QStringList questions;     // every question asked, in order
  QList<Reply> replies;      // replies to questions, in order (none left: Nie)
  QStringList inputs;        // "caption | prompt | prefilled" of every input box
  QList<Answer> answers;     // answers to input boxes, in order (none left: Cancel)
  QStringList files;         // answers to file boxes, in order (none left: cancelled)
};

}  // namespace ravelta
