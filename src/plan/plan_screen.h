#pragma once
// What the plan screens (nitrogen plan, maximum dose, N P K Mg CaO S plan, balance) share:
// they have no selection of their own and show the current field of the field list. Their
// layouts are Designer forms; these bind the forms' widgets.
#include <QList>
#include <QString>
#include <QVector>

#include "plan/plan_reports.h"
#include "store/dataset_model.h"
#include "ui/screen_kit.h"

class QLabel;
class QObject;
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

// Every line edit of the form that names a column of the field list in its "column" property
// shows that column of the current field: nothing can be typed into it and it takes no focus.
void BindShownEntries(QWidget* form, const PlanScreenParts& p);

// The text colour of the natural-N indicator: red (FFFF0000) or black (FF000000), for labels
// and fields alike. The red mark of a planned N dose above the maximum dose is the same red.
void PaintNaturalN(QWidget* widget, bool exceeded);

// Keeps the widgets coloured as the natural-N indicator says, now and on every change.
void FollowNaturalN(const PlanScreenParts& p, const QList<QWidget*>& widgets, QObject* owner);

// Keeps the widgets red while the current field plans more mineral N than its maximum dose
// (FieldAboveMaximum), black otherwise, with the footnote of the printouts as their tooltip.
void FollowAboveMaximum(const PlanScreenParts& p, const QList<QWidget*>& widgets, QObject* owner);

// "Wydruk": asks first about fields whose plan is older than their data or incomplete
// ("Plan nieaktualny lub niepełny dla pól: 2, 7. Przeliczyć?"), then loads the template of
// `kind` into the plan report object, prepares it and shows the preview.
void PreviewPlanReport(const PlanScreenParts& p, PlanReportKind kind, QWidget* parent);

// The field list in a grid of the screen: choosing a row makes it the current field. Columns
// of `dane_wprow` show "*" for a field whose doses the farmer corrected; the planned N dose
// (`nawoz_oblicz_dawka`) of a field above its maximum dose is red.
void BindFieldListGrid(QTableView* grid, const PlanScreenParts& p, QVector<GridColumn> columns);

// The heading of the multi-nutrient screens: "Rolnik" until a field list has been read, then
// "Rok zbioru: <year> / <farm>" whenever it is read again.
void BindFieldListHeading(QLabel* heading, const PlanScreenParts& p);
// The heading "Rok zbioru: <year> / <farm>", following the shared state.
void BindStateHeading(QLabel* heading, const AppState& state);

// After the bindings have given the form's widgets their texts and widths: the layout measures
// them afresh (a form not shown yet keeps the sizes it had when set up).
void SettleLayout(QWidget* screen);

// Enter (or the keypad's Enter) clicks the focused button, else the screen's default button
// (QPushButton::isDefault, visible and enabled); in a field being typed it only ends the field.
void EnterRunsDefault(QWidget* screen);

}  // namespace ravelta
