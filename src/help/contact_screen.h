#pragma once
// "Kontakt z Doradcą": one support request by e-mail to the adviser, IT specialist or
// data-protection officer chosen from the list, and the mail account it is sent through.
#include <QWidget>
#include <memory>

#include "ui/screen_kit.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace Ui {
class ContactScreenForm;
}

namespace ravelta {

class ContactScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form9";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Contact;
  explicit ContactScreen(const ScreenKit& kit, QWidget* parent = nullptr);
  ~ContactScreen() override;

  // "Wyślij": sent beside the window under a progress dialog whose "Anuluj" stops it.
  void send();
  void clear();             // "X": the contact, the sender's name and e-mail; topic and description stay
  void openMailSettings();  // "Ustawienia poczty"

  QComboBox* contactList() const;
  QLineEdit* nameEntry() const;
  QLineEdit* emailEntry() const;
  QComboBox* topicList() const;
  QPlainTextEdit* descriptionEntry() const;

 private:
  ScreenKit kit_;
  std::unique_ptr<Ui::ContactScreenForm> ui_;
};

}  // namespace ravelta
