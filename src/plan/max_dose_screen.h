#pragma once
// Form4 "Maksymalna dawka azotu": the highest mineral nitrogen dose of the current field, per
// hectare and for the field, beside the natural and organic fertilisers that lower it.
#include <QWidget>

class QPushButton;

namespace ravelta {

class AppContext;

class MaxDoseScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr char kForm[] = "Form4";
  explicit MaxDoseScreen(AppContext& ctx, QWidget* parent = nullptr);

  void calculate();  // "Oblicz"
  void print();      // "Wydruk"

  QPushButton* button(const QString& accessibleName) const;
  QList<QWidget*> naturalNWidgets() const { return naturalN_; }

 private:
  AppContext& ctx_;
  QList<QWidget*> naturalN_;
};

}  // namespace ravelta
