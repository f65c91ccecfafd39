#include "plan/plan_screen.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "reports/report.h"
#include "plan/field_saving.h"
#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "plan/recalc_command.h"
#include "ui/bindings.h"
#include "ui/progress_run.h"
#include "ui/report_preview.h"

namespace ravelta {
namespace {

const QString kMarkColumn = QStringLiteral("dane_wprow");
const QString kPlannedNColumn = QStringLiteral("nawoz_oblicz_dawka");

// The grid of the field list with the farmer's mark shown as "*" and a planned N dose above
// the field's maximum in red.
class FieldListModel : public DatasetModel {
 public:
  using DatasetModel::DatasetModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return DatasetModel::data(index, role);
    const QString& column = gridColumns()[index.column()].column;
    if (column == kMarkColumn) {
      if (role == Qt::DisplayRole)
        return DatasetModel::data(index, role).toString() == QLatin1String("True") ? QStringLiteral("*") : QString();
      if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    }
    if (column == kPlannedNColumn && dataset() && FieldAboveMaximum(*dataset(), index.row())) {
      if (role == Qt::ForegroundRole) return QColor(0xFF, 0, 0);
      if (role == Qt::ToolTipRole) return PlanAboveMaximumFootnote();
    }
    return DatasetModel::data(index, role);
  }
};

// Enter clicks the focused button or the default one; see EnterRunsDefault.
class EnterFilter : public QObject {
 public:
  explicit EnterFilter(QWidget* screen) : QObject(screen), screen_(screen) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != screen_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier) return false;
    // Enter in a field being typed only ends that field.
    if (const auto* edit = qobject_cast<QLineEdit*>(screen_->focusWidget()); edit && !edit->isReadOnly()) return false;
    QPushButton* button = qobject_cast<QPushButton*>(screen_->focusWidget());
    if (!button || !screen_->isAncestorOf(button)) {
      button = nullptr;
      for (QPushButton* b : screen_->findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible() && b->isEnabled()) button = b;
    }
    if (!button) return false;
    button->click();
    return true;
  }

 private:
  QWidget* screen_;
};

}  // namespace

bool SaveField(const PlanScreenParts& p) {
  return p.kit.errors.runAndTell([&p] { return SaveCurrentField(p.session); });
}

void BindShownEntries(QWidget* form, const PlanScreenParts& p) {
  for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
    const QString column = e->property("column").toString();
    if (column.isEmpty()) continue;
    e->setFocusPolicy(Qt::NoFocus);
    BindReadOnly(e, &p.session.fields(), column);
  }
}

void PaintNaturalN(QWidget* widget, bool exceeded) {
  const QColor color = exceeded ? QColor(0xFF, 0, 0) : QColor(0, 0, 0);
  QPalette p = widget->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  widget->setPalette(p);
}

void FollowNaturalN(const PlanScreenParts& p, const QList<QWidget*>& widgets, QObject* owner) {
  auto paint = [widgets](bool red) {
    for (QWidget* w : widgets) PaintNaturalN(w, red);
  };
  paint(p.indicators.naturalNExceeded());
  QObject::connect(&p.indicators, &PlanIndicators::naturalNChanged, owner, paint);
}

void FollowAboveMaximum(const PlanScreenParts& p, const QList<QWidget*>& widgets, QObject* owner) {
  Dataset* fields = &p.session.fields();
  auto paint = [widgets, fields] {
    const bool above = fields->isOpen() && fields->currentRow() >= 0 && FieldAboveMaximum(*fields, fields->currentRow());
    for (QWidget* w : widgets) {
      PaintNaturalN(w, above);
      w->setToolTip(above ? PlanAboveMaximumFootnote() : QString());
    }
  };
  paint();
  QObject::connect(fields, &Dataset::currentRowChanged, owner, paint);
  QObject::connect(fields, &Dataset::rowValuesChanged, owner, paint);
  QObject::connect(fields, &Dataset::reset, owner, paint);
}

namespace {

// Before a plan printout: fields whose stored plan is older than their data, or that cannot
// be computed, are named. "Tak" computes the farm's fields again (a progress dialog that can
// stop it; stopped, nothing is saved and nothing printed), "Nie" prints the plan as stored,
// "Anuluj" prints nothing.
bool PlanReadyForPrinting(const PlanScreenParts& p, QWidget* parent) {
  const QString rolnik = p.kit.state.s_rolnik, rok = p.kit.state.s_rok;
  QStringList stale;
  if (!p.kit.run([&] { stale = OutdatedOrIncompleteFields(rolnik, rok); })) return false;
  if (stale.isEmpty()) return true;
  const DialogService::Reply reply = p.kit.dialogs->question(OutdatedPlanMessage(stale) + QStringLiteral(" Przeliczyć?"));
  if (reply != DialogService::Reply::Yes) return reply == DialogService::Reply::No;
  if (p.session.editing()) {
    p.kit.dialogs->message(QStringLiteral("Najpierw zapisz albo porzuć zmiany bieżącego pola."));
    return false;
  }
  int count = 0;
  bool ran = false;
  RunWithProgress(parent, QStringLiteral("Przelicz wszystkie pola"), QStringLiteral("Przeliczanie pól gospodarstwa…"),
                  [&](const ProgressReport& report) {
                    ran = p.kit.run([&] { count = RecalculateFarm(rolnik, rok, {}, {false, report}); });
                  });
  if (!ran) return false;
  if (count < 0) {
    p.kit.dialogs->message(QStringLiteral("Przeliczanie przerwano, nic nie zapisano."));
    return false;
  }
  return p.kit.run([&p] { p.session.fields().refresh(); });
}

}  // namespace

void PreviewPlanReport(const PlanScreenParts& p, PlanReportKind kind, QWidget* parent) {
  if (!PlanReadyForPrinting(p, parent)) return;
  p.kit.run([&] {
    Report& report = p.report;
    report.load(PlanReportTemplate(kind));
    report.prepare();
    ShowReport(report, parent, p.kit.dialogs);
  });
}

void BindFieldListGrid(QTableView* grid, const PlanScreenParts& p, QVector<GridColumn> columns) {
  BindGrid(grid, new FieldListModel(&p.session.fields(), columns, grid));
  // The given widths are the narrowest; a caption is never cut.
  const QFontMetrics metrics(grid->horizontalHeader()->font());
  int total = 0;
  for (int c = 0; c < columns.size(); ++c) {
    const int width = std::max(columns[c].width, metrics.horizontalAdvance(columns[c].header) + 14);
    grid->setColumnWidth(c, width);
    total += width;
  }
  // Every column in view without scrolling sideways (row numbers, frame and scroll bar beside).
  grid->setMinimumWidth(total + 45);
}

void BindFieldListHeading(QLabel* heading, const PlanScreenParts& p) {
  heading->setText(p.session.fields().isOpen() ? p.kit.state.heading() : QStringLiteral("Rolnik"));
  QObject::connect(&p.kit.state, &AppState::changed, heading, [heading, &p] {
    if (p.session.fields().isOpen()) heading->setText(p.kit.state.heading());
  });
}

void BindStateHeading(QLabel* heading, const AppState& state) {
  heading->setText(state.heading());
  QObject::connect(&state, &AppState::changed, heading, [heading, &state] { heading->setText(state.heading()); });
}

void SettleLayout(QWidget* screen) {
  // Deepest first: each widget's own layout measures again, then the widget drops the sizes
  // its item in the parent's layout remembers; the window's layout last.
  QList<QWidget*> widgets = screen->findChildren<QWidget*>();
  std::reverse(widgets.begin(), widgets.end());
  widgets << screen;
  for (QWidget* w : std::as_const(widgets)) {
    if (QLayout* layout = w->layout()) {
      layout->invalidate();
      layout->activate();
    }
    w->updateGeometry();
  }
}

void EnterRunsDefault(QWidget* screen) { screen->installEventFilter(new EnterFilter(screen)); }

}  // namespace ravelta
