#pragma once
// "Kontakt z Doradcą": one support request by e-mail to the adviser, IT specialist or
// data-protection officer chosen from the list.
#include <QWidget>
#include "ui/screen_kit.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ravelta {


class ContactScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form9";  // the window's object name
  static constexpr ScreenId kId = ScreenId::Contact;
  explicit ContactScreen(const ScreenKit& kit, QWidget* parent = nullptr);

  void send();   // "Wyślij"
  void clear();  // "X": the contact, the sender's name and e-mail; topic and description stay

  QComboBox* contactList() const { return contact_; }
  QLineEdit* nameEntry() const { return name_; }
  QLineEdit* emailEntry() const { return email_; }
  QComboBox* topicList() const { return topic_; }
  QPlainTextEdit* descriptionEntry() const { return description_; }

 private:
  ScreenKit kit_;
  QComboBox* contact_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* email_ = nullptr;
  QComboBox* topic_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
};

}  // namespace ravelta
