#pragma once
// What the plan screens (nitrogen plan, maximum dose, N P K Mg CaO S plan, balance) share:
// they have no selection of their own and show the current field of the field list.
#include <QString>
#include <initializer_list>
#include <QVector>

#include "plan/plan_reports.h"
#include "store/dataset_model.h"
#include "ui/screen_kit.h"

class QGridLayout;
class QHBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

namespace ravelta {

class FieldSession;
class PlanIndicators;
class Report;

// What the plan screens are given: the screen toolkit, the current field's session, its
// indicators and the report object of the plan printouts.
struct PlanScreenParts {
  ScreenKit kit;
  FieldSession& session;
  PlanIndicators& indicators;
  Report& report;
};

// "Zapisz" of the current field: stores it, computes its plan and tells what the computation
// says. False when the row could not be stored.
bool SaveField(const PlanScreenParts& p);

// The top line of a plan screen: its title (and subtitle), the heading and "←" closing it.
QHBoxLayout* ScreenTop(QWidget* screen, const QString& title, QWidget* heading, const QString& subtitle = QString());

// "Nr działki / nr pola" of the current field, shown, as row `row` of `grid`.
void AddFieldNumbers(QGridLayout* grid, int row, const PlanScreenParts& p);

// A row of the screen's buttons, from the left.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> widgets);

// The text colour of the natural-N indicator: red (FFFF0000) or black (FF000000), for labels
// and fields alike.
void PaintNaturalN(QWidget* widget, bool exceeded);

// The group "Nawozy naturalne / organiczne " of the nitrogen screens: the two natural
// fertilisers with dose and term, "Suma N w nawozach" "naturalnych" and the organic fertiliser,
// all shown, none typed.
struct NaturalFertiliserGroup {
  QGroupBox* box = nullptr;
  QLabel* sumCaption = nullptr;    // "Suma N w nawozach"
  QLabel* sumCaption2 = nullptr;   // "naturalnych"
  QLineEdit* sum = nullptr;        // `pobr_natb_n`
};
NaturalFertiliserGroup BuildNaturalFertiliserGroup(const PlanScreenParts& p);

// Keeps the widgets coloured as the natural-N indicator says, now and on every change.
void FollowNaturalN(const PlanScreenParts& p, const QList<QWidget*>& widgets, QObject* owner);

// "Wydruk": loads the template of `kind` into the plan report object, prepares it and shows the
// preview.
void PreviewPlanReport(const PlanScreenParts& p, PlanReportKind kind, QWidget* parent);

// A field showing a column of the current field; nothing can be typed into it.
QLineEdit* ShownEntry(const QString& caption, const PlanScreenParts& p, const QString& column, int maxWidth = 90);

// The field list as a grid of the screen: choosing a row makes it the current field. Columns
// of `dane_wprow` show "*" for a field whose doses the farmer corrected.
QTableView* FieldListGrid(const PlanScreenParts& p, QVector<GridColumn> columns, QWidget* owner);

// The heading of the multi-nutrient screens: "Rolnik" until a field list has been read, then
// "Rok zbioru: <year> / <farm>" whenever it is read again.
QLabel* FieldListHeading(const PlanScreenParts& p);

}  // namespace ravelta
