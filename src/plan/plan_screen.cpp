#include "plan/plan_screen.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "reports/report.h"
#include "plan/field_saving.h"
#include "plan/field_session.h"
#include "plan/plan_indicators.h"
#include "ui/bindings.h"
#include "ui/report_preview.h"

namespace ravelta {
namespace {

const QString kMarkColumn = QStringLiteral("dane_wprow");

// The grid of the field list with the farmer's mark shown as "*".
class FieldListModel : public DatasetModel {
 public:
  using DatasetModel::DatasetModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && gridColumns()[index.column()].column == kMarkColumn) {
      if (role == Qt::DisplayRole)
        return DatasetModel::data(index, role).toString() == QLatin1String("True") ? QStringLiteral("*") : QString();
      if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    }
    return DatasetModel::data(index, role);
  }
};

}  // namespace

QHBoxLayout* ScreenTop(QWidget* screen, const QString& title, QWidget* heading, const QString& subtitle) {
  auto* top = new QHBoxLayout;
  auto* titleLabel = new QLabel(title);
  titleLabel->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
  top->addWidget(titleLabel);
  if (!subtitle.isEmpty()) {
    auto* subtitleLabel = new QLabel(subtitle);
    subtitleLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    top->addWidget(subtitleLabel);
  }
  top->addSpacing(20);
  top->addWidget(heading, 1);
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  QObject::connect(back, &QPushButton::clicked, screen, &QWidget::close);
  top->addWidget(back);
  return top;
}

bool SaveField(const PlanScreenParts& p) {
  return p.kit.errors.runAndTell([&p] { return SaveCurrentField(p.session); });
}

void AddFieldNumbers(QGridLayout* grid, int row, const PlanScreenParts& p) {
  auto* parcel = ShownEntry(QStringLiteral("Nr działki"), p, QStringLiteral("nr_dzialki"), 160);
  parcel->setAlignment(Qt::AlignLeft);
  auto* number = ShownEntry(QStringLiteral("Nr pola"), p, QStringLiteral("nr_pola"), 70);
  number->setAlignment(Qt::AlignLeft);
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(parcel);
  numbers->addWidget(new QLabel(QStringLiteral("/")));
  numbers->addWidget(number);
  numbers->addStretch();
  grid->addWidget(new QLabel(QStringLiteral("Nr działki / nr pola")), row, 0);
  grid->addLayout(numbers, row, 1, 1, 3);
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch();
  return row;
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

void PreviewPlanReport(const PlanScreenParts& p, PlanReportKind kind, QWidget* parent) {
  p.kit.run([&] {
    Report& report = p.report;
    report.load(PlanReportTemplate(kind));
    report.prepare();
    ShowReport(report, parent, p.kit.dialogs);
  });
}

QLineEdit* ShownEntry(const QString& caption, const PlanScreenParts& p, const QString& column, int maxWidth) {
  QLineEdit* e = NumberEntry(caption);
  e->setObjectName(column);
  e->setMaximumWidth(maxWidth);
  BindReadOnly(e, &p.session.fields(), column);
  return e;
}

NaturalFertiliserGroup BuildNaturalFertiliserGroup(const PlanScreenParts& p) {
  NaturalFertiliserGroup g;
  g.box = new QGroupBox(QStringLiteral("Nawozy naturalne / organiczne "));
  auto* grid = new QGridLayout(g.box);
  int row = 0;
  auto text = [&p](const QString& caption, const QString& column, int width) {
    auto* e = new QLineEdit;
    e->setAccessibleName(caption);
    e->setObjectName(column);
    e->setMinimumWidth(width);
    BindReadOnly(e, &p.session.fields(), column);
    return e;
  };
  for (const char* number : {"1", "2"}) {
    const QString n = QLatin1String(number);
    const QString prefix = QStringLiteral("nawoz_nat") + n + QLatin1Char('_');
    grid->addWidget(new QLabel(QStringLiteral("Rodzaj nawozu ") + n), row, 0);
    grid->addWidget(text(QStringLiteral("Rodzaj nawozu ") + n, prefix + QStringLiteral("system"), 200), row, 1, 1, 2);
    grid->addWidget(text(QStringLiteral("Grupa zwierząt ") + n, prefix + QStringLiteral("zwierze"), 120), row++, 3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Dawka / termin")), row, 0);
    grid->addWidget(ShownEntry(QStringLiteral("Dawka nawozu ") + n, p, prefix + QStringLiteral("dawka")), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("t/ha")), row, 2);
    grid->addWidget(text(QStringLiteral("Termin nawozu ") + n, prefix + QStringLiteral("termin"), 80), row++, 3);
  }
  g.sumCaption = new QLabel(QStringLiteral("Suma N w nawozach"));
  g.sumCaption2 = new QLabel(QStringLiteral("naturalnych"));
  auto* captions = new QVBoxLayout;
  captions->setSpacing(0);
  captions->addWidget(g.sumCaption);
  captions->addWidget(g.sumCaption2);
  g.sum = ShownEntry(QStringLiteral("Suma N w nawozach naturalnych"), p, QStringLiteral("pobr_natb_n"));
  grid->addLayout(captions, row, 0);
  grid->addWidget(g.sum, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("Kg/ha")), row++, 2);
  grid->addWidget(new QLabel(QStringLiteral("Nawóz organiczny")), row, 0);
  grid->addWidget(text(QStringLiteral("Nawóz organiczny"), QStringLiteral("nawoz_org"), 200), row, 1, 1, 3);
  grid->addWidget(ShownEntry(QStringLiteral("Dawka nawozu organicznego"), p, QStringLiteral("nawoz_org_dawka")), row, 4);
  grid->addWidget(new QLabel(QStringLiteral("t/ha")), row++, 5);
  grid->setColumnStretch(3, 1);
  return g;
}

QTableView* FieldListGrid(const PlanScreenParts& p, QVector<GridColumn> columns, QWidget* owner) {
  auto* grid = new QTableView;
  grid->setObjectName(QStringLiteral("fieldGrid"));
  BindGrid(grid, new FieldListModel(&p.session.fields(), columns, owner));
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
  return grid;
}

QLabel* FieldListHeading(const PlanScreenParts& p) {
  auto* heading = new QLabel(p.session.fields().isOpen() ? p.kit.state.heading() : QStringLiteral("Rolnik"));
  heading->setObjectName(QStringLiteral("heading"));
  heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
  QObject::connect(&p.kit.state, &AppState::changed, heading, [heading, &p] {
    if (p.session.fields().isOpen()) heading->setText(p.kit.state.heading());
  });
  return heading;
}

}  // namespace ravelta
