#include "reports/report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPair>
#include <QSet>
#include <algorithm>

#include "reports/report_expression.h"
#include "reports/report_painter.h"
#include "reports/report_text.h"
#include "store/data_files.h"
#include "store/numbers.h"

namespace ravelta {

Q_LOGGING_CATEGORY(lcReports, "ravelta.reports")

QStringList ReportPage::texts() const {
  QVector<const ReportItem*> sorted;
  sorted.reserve(items.size());
  for (const ReportItem& item : items) sorted.append(&item);
  std::stable_sort(sorted.begin(), sorted.end(), [](const ReportItem* a, const ReportItem* b) {
    if (!qFuzzyCompare(a->rect.top() + 1, b->rect.top() + 1)) return a->rect.top() < b->rect.top();
    return a->rect.left() < b->rect.left();
  });
  QStringList out;
  for (const ReportItem* item : sorted) out << item->text;
  return out;
}

namespace {

// A template text with its expressions read once at load.
struct CompiledText {
  const TemplateText* source = nullptr;
  QVector<QVector<TextPart>> runs;  // parts of each run of source->runs
  bool constant = true;             // nothing to evaluate
  bool shifted = false;             // has raised or lowered runs
  bool pageDependent = false;       // prints the page number or the page count
  QString constantText;
};

// A band filled in for one place on a page: its items relative to the band's top left
// corner, and the height it takes once its texts have grown to hold their lines.
struct FilledBand {
  int band = -1;
  int row = -1;  // data bands: the (first) dataset row; otherwise -1
  double height = 0;
  QVector<ReportItem> items;  // the band's texts in template order, then its charts
  QVector<int> pageTexts;     // texts filled in again once the page and page count are known
};

struct Placed {
  int filled;  // index into the filled bands
  double y;
};

// A SUM's outcome, kept for the rest of the run: a SUM in a data band or a page footer is
// evaluated once per row or page, and summing all rows each time made long lists quadratic.
struct SumResult {
  bool ok = false;
  double total = 0;
  QString error;
};

bool DependsOnPage(const ExprNode& node) {
  if (node.kind == ExprNode::Kind::Page) return true;
  for (const auto& arg : node.args)
    if (DependsOnPage(*arg)) return true;
  return false;
}

bool DependsOnPageOrCount(const ExprNode& node) {
  if (node.kind == ExprNode::Kind::Page || node.kind == ExprNode::Kind::TotalPages) return true;
  for (const auto& arg : node.args)
    if (DependsOnPageOrCount(*arg)) return true;
  return false;
}

// An expression as a message quotes it: long ones (generated or hostile) are cut short.
QString Quoted(const QString& source) {
  constexpr int kLongest = 80;
  return source.size() <= kLongest ? source : source.left(kLongest) + QStringLiteral("…");
}

// The lines of a plain text as they break inside its rectangle.
void BreakLines(ReportItem& item) {
  item.lines.clear();
  if (item.runs.isEmpty() && !item.text.isEmpty())
    item.lines = BreakReportText(item.style, item.text, item.rect.width() - 2 * kTextPaddingX);
}

// The height a text needs to show all its lines (mm).
double NeededHeight(const ReportItem& item) {
  if (item.text.isEmpty()) return 0;
  const qsizetype lines = item.runs.isEmpty() ? item.lines.size() : item.text.count(QLatin1Char('\n')) + 1;
  return lines * ReportLineHeight(item.style) + 2 * kTextPaddingY;
}

}  // namespace

struct Report::Private {
  ReportTemplate tmpl;
  bool loaded = false;
  QString path;
  QString label;  // the template's file name in messages
  QVector<QVector<CompiledText>> compiled;  // per band, per text
  QStringList loadProblems;

  QHash<QString, std::shared_ptr<const ReportDataset>> datasets;  // key: lower-case name
  QHash<QString, ChartDescription> charts;
  mutable QHash<QString, const ReportDataset*> datasetByName;  // this run's lookups
  VariableCallback callback;
  QDate date;       // set by setDate
  QDate printDate;  // what [Date] prints in this run

  QVector<ReportPage> pages;
  QVector<FilledBand> filled;  // this run's bands, in the order they are placed
  QStringList problems;
  QSet<QString> problemSet;
  mutable QHash<QString, std::optional<QString>> variableCache;
  // Key: the SUM's node and, when its column expression prints the page number, the page.
  mutable QHash<QPair<const ExprNode*, int>, SumResult> sumCache;

  void report(const QString& message) {
    if (problemSet.contains(message)) return;
    problemSet.insert(message);
    problems << message;
    qCWarning(lcReports, "%s", qUtf8Printable(message));
  }

  QString where(const TemplateText& text) const { return QStringLiteral("%1, wiersz %2").arg(label).arg(text.line); }

  const ReportDataset* dataset(const QString& name) const {
    // Every column of every row asks: the name as the template writes it is remembered.
    auto known = datasetByName.constFind(name);
    if (known != datasetByName.constEnd()) return *known;
    const auto it = datasets.constFind(name.toLower());
    const ReportDataset* ds = it == datasets.constEnd() ? nullptr : it->get();
    datasetByName.insert(name, ds);
    return ds;
  }

  int bandByName(const QString& name) const {
    for (int i = 0; i < tmpl.bands.size(); ++i)
      if (tmpl.bands[i].kind == BandKind::Data && tmpl.bands[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }

  void compile();
  QVector<QVector<Placed>> paginate();
  FilledBand fillBand(int band, int row, int page, int totalPages, bool grow);
  void addCharts(FilledBand& filled);
  ReportItem fill(const CompiledText& text, const ExpressionScope& scope, QPointF origin);
};

void Report::Private::compile() {
  compiled.clear();
  for (const TemplateBand& band : tmpl.bands) {
    QVector<CompiledText> texts;
    for (const TemplateText& t : band.texts) {
      CompiledText c;
      c.source = &t;
      for (const TextRun& run : t.runs) {
        if (run.shift != TextRun::Normal) c.shifted = true;
        QVector<TextPart> parts;
        if (t.expressions) parts = CompileText(run.text);
        else parts.append(TextPart{run.text, nullptr, QString(), QString()});
        for (const TextPart& p : parts) {
          if (p.expr || !p.error.isEmpty()) c.constant = false;
          if (p.expr && DependsOnPageOrCount(*p.expr)) c.pageDependent = true;
        }
        c.runs.append(parts);
        c.constantText += run.text;
      }
      texts.append(c);
    }
    compiled.append(texts);
  }
}

namespace {

// Names an expression meets while a band is being filled.
class BandScope : public ExpressionScope {
 public:
  BandScope(const Report::Private* d, const Report::VariableCallback& callback, int page, int totalPages,
            QString rowDataset, int row)
      : d_(d), callback_(callback), page_(page), total_(totalPages), rowDataset_(std::move(rowDataset)), row_(row) {}

  bool column(const QString& dataset, const QString& column, QString* value, QString* error) const override {
    const ReportDataset* ds = d_->dataset(dataset);
    if (!ds) {
      *error = QStringLiteral("nieznany zbiór danych „%1”").arg(dataset);
      return false;
    }
    const int row = dataset.compare(rowDataset_, Qt::CaseInsensitive) == 0 ? row_ : ds->currentRow();
    if (!ds->lookup(row, column, value)) {
      *error = QStringLiteral("zbiór danych „%1” nie ma kolumny „%2”").arg(dataset, column);
      return false;
    }
    return true;
  }

  bool variable(const QString& name, QString* value, QString* error) const override {
    auto it = d_->variableCache.find(name);
    if (it == d_->variableCache.end()) {
      std::optional<QString> answer;
      QString v;
      if (callback_ && callback_(name, v)) answer = v;
      else if (d_->tmpl.variables.contains(name)) answer = d_->tmpl.variables.value(name);
      it = d_->variableCache.insert(name, answer);
    }
    if (!it.value()) {
      *error = QStringLiteral("nieznana zmienna „%1”").arg(name);
      return false;
    }
    *value = *it.value();
    return true;
  }

  // The total over all rows of the band; what it depends on (datasets, variables, the date)
  // stays the same for the whole run, the page number aside.
  bool sum(const ExprNode& inner, const QString& band, double* total, QString* error) const override {
    const QPair<const ExprNode*, int> key(&inner, DependsOnPage(inner) ? page_ : 0);
    auto it = d_->sumCache.constFind(key);
    if (it == d_->sumCache.constEnd()) it = d_->sumCache.insert(key, computeSum(inner, band));
    *total = it->total;
    if (!it->ok) *error = it->error;
    return it->ok;
  }

  int page() const override { return page_; }
  int totalPages() const override { return total_; }
  QString date() const override { return d_->printDate.toString(QStringLiteral("yyyy-MM-dd")); }

 private:
  SumResult computeSum(const ExprNode& inner, const QString& band) const {
    SumResult result;
    const int b = d_->bandByName(band);
    if (b < 0) {
      result.error = QStringLiteral("nieznane pasmo danych „%1”").arg(band);
      return result;
    }
    const QString& name = d_->tmpl.bands[b].dataset;
    const ReportDataset* ds = d_->dataset(name);
    const int rows = ds ? ds->rowCount() : 0;  // an unbound dataset is reported by its band
    for (int r = 0; r < rows; ++r) {
      const BandScope rowScope(d_, callback_, page_, total_, name, r);
      QString v;
      if (!Evaluate(inner, rowScope, &v, &result.error)) return result;
      result.total += TextToRealOr0(v);
    }
    result.ok = true;
    return result;
  }

  const Report::Private* d_;
  const Report::VariableCallback& callback_;
  int page_, total_;
  QString rowDataset_;
  int row_;
};

}  // namespace

// Fills a band's texts for one place. A text whose lines need more room than its height grows
// by what it lacks: what lies below its bottom edge moves down by as much, and what reaches
// across that edge (its neighbours in the same row, taller cells, everything that ends at the
// band's bottom) stretches with it, so rows of framed cells stay rows. The band grows too.
// Nothing is cut.
FilledBand Report::Private::fillBand(int band, int row, int page, int totalPages, bool grow) {
  const TemplateBand& b = tmpl.bands[band];
  FilledBand out;
  out.band = band;
  out.row = row;
  out.height = b.height;
  const BandScope scope(this, callback, page, totalPages, row >= 0 ? b.dataset : QString(), row);
  const QVector<CompiledText>& texts = compiled[band];
  out.items.reserve(texts.size() + b.charts.size());
  QVector<QPair<double, int>> short_;  // texts that need more height: (their bottom, index)
  QVector<double> needed(texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    ReportItem item = fill(texts[i], scope, QPointF());
    BreakLines(item);
    if (texts[i].pageDependent) out.pageTexts << i;
    if (grow) {
      needed[i] = NeededHeight(item);
      if (needed[i] > item.rect.height() + 1e-6) short_.append({item.rect.bottom(), i});
    }
    out.items << std::move(item);
  }
  std::sort(short_.begin(), short_.end());
  constexpr double kEpsilon = 1e-6;
  for (const auto& [bottom, i] : std::as_const(short_)) {
    const QRectF& r = out.items[i].rect;
    const double lack = needed[i] - r.height();
    if (lack <= kEpsilon) continue;  // grew already with a neighbour
    const double edge = r.bottom();
    for (ReportItem& other : out.items) {
      if (other.rect.top() >= edge - kEpsilon) other.rect.translate(0, lack);
      else if (other.rect.bottom() >= edge - kEpsilon) other.rect.setBottom(other.rect.bottom() + lack);
    }
    out.height = std::max(out.height + lack, edge + lack);
  }
  addCharts(out);
  return out;
}

void Report::Private::addCharts(FilledBand& filled) {
  const TemplateBand& b = tmpl.bands[filled.band];
  for (const TemplateChart& c : b.charts) {
    const auto description = charts.constFind(c.name);
    if (description == charts.constEnd()) {
      report(QStringLiteral("%1, wiersz %2: nieznany wykres „%3”").arg(label).arg(c.line).arg(c.name));
      continue;
    }
    const ReportDataset* ds = dataset(c.dataset);
    if (!ds) {
      report(QStringLiteral("%1, wiersz %2: zbiór danych „%3” wykresu nie jest podłączony").arg(label).arg(c.line).arg(c.dataset));
      continue;
    }
    ReportItem item;
    item.rect = c.rect;
    item.style = c.style;
    // A data band draws the rows it prints, every page with places for as many as the first
    // (a short list spreads over the width); elsewhere a chart shows every row.
    const int places = std::min(b.rowsPerBand, ds->rowCount());
    item.chart = std::make_shared<ChartData>(filled.row >= 0
                                                 ? BuildChartData(*description, *ds, filled.row, b.rowsPerBand, places)
                                                 : BuildChartData(*description, *ds));
    filled.items << std::move(item);
  }
}

// First pass: every band is filled in (the page number aside) and so its height is known;
// then which band goes where, and so the page count.
QVector<QVector<Placed>> Report::Private::paginate() {
  const QVector<TemplateBand>& bands = tmpl.bands;
  filled.clear();
  double footerHeight = 0;
  for (const TemplateBand& b : bands)
    if (b.kind == BandKind::PageFooter) footerHeight += b.height;
  const double top = tmpl.margins.top();
  const double bottom = tmpl.pageSize.height() - tmpl.margins.bottom() - footerHeight;
  const auto add = [&](FilledBand&& band) {
    filled.append(std::move(band));
    return int(filled.size()) - 1;
  };

  QVector<int> headers;  // filled once, placed on every page
  for (int i = 0; i < bands.size(); ++i)
    if (bands[i].kind == BandKind::ColumnHeader) headers << add(fillBand(i, -1, 0, 0, true));

  QVector<QVector<Placed>> layout;
  double y = top;
  bool pageHasBody = false;  // something besides the repeated column header
  auto placeHeaders = [&] {
    for (int h : std::as_const(headers)) {
      layout.last().append(Placed{h, y});
      y += filled[h].height;
    }
  };
  auto newPage = [&] {
    layout.append(QVector<Placed>());
    y = top;
    pageHasBody = false;
    placeHeaders();
  };
  // A band that does not fit goes to the next page, unless the page has nothing else on it
  // (a band taller than a page is printed rather than looping forever).
  auto place = [&](int f) {
    const double height = filled[f].height;
    if (y + height > bottom + 1e-9 && pageHasBody) newPage();
    layout.last().append(Placed{f, y});
    y += height;
    pageHasBody = true;
  };

  layout.append(QVector<Placed>());
  for (int i = 0; i < bands.size(); ++i)
    if (bands[i].kind == BandKind::Title) place(add(fillBand(i, -1, 0, 0, true)));
  placeHeaders();
  for (int i = 0; i < bands.size(); ++i) {
    if (bands[i].kind != BandKind::Data) continue;
    const ReportDataset* ds = dataset(bands[i].dataset);
    if (!ds) {
      report(QStringLiteral("%1: zbiór danych „%2” pasma %3 nie jest podłączony")
                 .arg(label, bands[i].dataset,
                      bands[i].name.isEmpty() ? QStringLiteral("danych") : bands[i].name));
      continue;
    }
    const int rows = ds->rowCount();
    for (int r = 0; r < rows; r += bands[i].rowsPerBand) place(add(fillBand(i, r, 0, 0, true)));
  }
  for (int i = 0; i < bands.size(); ++i)
    if (bands[i].kind == BandKind::Summary) place(add(fillBand(i, -1, 0, 0, true)));
  return layout;
}

ReportItem Report::Private::fill(const CompiledText& text, const ExpressionScope& scope, QPointF origin) {
  const TemplateText& t = *text.source;
  ReportItem item;
  item.rect = t.rect.translated(origin);
  item.style = t.style;
  if (text.constant && !text.shifted) {
    item.text = text.constantText;
    return item;
  }
  for (int r = 0; r < text.runs.size(); ++r) {
    QString out;
    for (const TextPart& part : text.runs[r]) {
      if (!part.error.isEmpty()) {
        report(QStringLiteral("%1: błędne wyrażenie %2: %3").arg(where(t), Quoted(part.source), part.error));
        out += part.source;
      } else if (!part.expr) {
        out += part.literal;
      } else {
        QString value, error;
        if (Evaluate(*part.expr, scope, &value, &error)) {
          out += value;
        } else {
          report(QStringLiteral("%1: %2: %3").arg(where(t), Quoted(part.source), error));
          out += part.source;
        }
      }
    }
    item.text += out;
    if (text.shifted) item.runs.append(TextRun{out, t.runs[r].shift});
  }
  return item;
}

Report::Report() : d(std::make_unique<Private>()) {}
Report::~Report() = default;

QString Report::FindTemplate(const QString& fileName) {
  if (fileName.isEmpty()) return QString();
  const QFileInfo given(fileName);
  if (given.isAbsolute()) return given.isFile() ? given.absoluteFilePath() : QString();
  QStringList folders{QDir::currentPath()};
  for (const QString& data : DataFolders()) folders << data + QStringLiteral("/templates");
  folders << qEnvironmentVariable("RAVELTA_TEMPLATES").split(QDir::listSeparator(), Qt::SkipEmptyParts);
  for (const QString& folder : folders) {
    const QFileInfo candidate(QDir(folder), fileName);
    if (candidate.isFile()) return candidate.absoluteFilePath();
  }
  return QString();
}

void Report::clear() {
  d->tmpl = ReportTemplate();
  d->loaded = false;
  d->path.clear();
  d->label.clear();
  d->compiled.clear();
  d->loadProblems.clear();
  d->pages.clear();
  d->problems.clear();
  d->problemSet.clear();
}

bool Report::load(const QString& fileName) {
  clear();
  const QString path = FindTemplate(fileName);
  if (path.isEmpty()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    d->loadProblems << QStringLiteral("Nie można odczytać szablonu %1: %2").arg(path, file.errorString());
    d->problems = d->loadProblems;
    return false;
  }
  const bool ok = loadXml(file.readAll(), QFileInfo(path).fileName());
  if (ok) d->path = path;
  return ok;
}

bool Report::loadXml(const QByteArray& xml, const QString& name) {
  clear();
  QString error;
  if (!ReadReportTemplate(xml, &d->tmpl, &error)) {
    d->tmpl = ReportTemplate();
    d->loadProblems << (name.isEmpty() ? error : name + QStringLiteral(": ") + error);
    d->problems = d->loadProblems;
    return false;
  }
  if (d->tmpl.name.isEmpty()) d->tmpl.name = name;
  d->label = !name.isEmpty() ? name : !d->tmpl.name.isEmpty() ? d->tmpl.name : QStringLiteral("szablon");
  d->loaded = true;
  d->compile();
  return true;
}

bool Report::isEmpty() const { return !d->loaded; }
QString Report::templatePath() const { return d->path; }
QString Report::title() const { return d->tmpl.name; }

void Report::addDataset(const QString& name, std::shared_ptr<const ReportDataset> dataset) {
  d->datasets.insert(name.toLower(), std::move(dataset));
}

void Report::addDataset(const QString& name, const Dataset* dataset) {
  addDataset(name, std::make_shared<DatasetReportSource>(dataset));
}

void Report::removeDataset(const QString& name) { d->datasets.remove(name.toLower()); }
void Report::addChart(const ChartDescription& chart) { d->charts.insert(chart.name, chart); }
void Report::setVariableCallback(VariableCallback callback) { d->callback = std::move(callback); }
void Report::setDate(const QDate& date) { d->date = date; }

void Report::prepare() {
  d->pages.clear();
  d->filled.clear();
  d->problems = d->loadProblems;
  d->problemSet = QSet<QString>(d->problems.begin(), d->problems.end());
  d->variableCache.clear();
  d->sumCache.clear();
  d->datasetByName.clear();
  if (!d->loaded) return;
  d->printDate = d->date.isValid() ? d->date : QDate::currentDate();

  const QVector<QVector<Placed>> layout = d->paginate();
  const int total = int(layout.size());
  const QVector<TemplateBand>& bands = d->tmpl.bands;
  double footerHeight = 0;
  for (const TemplateBand& b : bands)
    if (b.kind == BandKind::PageFooter) footerHeight += b.height;

  // Second pass: the bands go onto their pages; what prints the page number or the page
  // count is filled in now that both are known.
  d->pages.resize(total);
  for (int p = 0; p < total; ++p) {
    ReportPage& page = d->pages[p];
    page.size = d->tmpl.pageSize;
    const auto put = [&](const FilledBand& band, double y) {
      const QPointF origin(d->tmpl.margins.left(), y);
      const qsizetype first = page.items.size();
      for (const ReportItem& item : band.items) {
        page.items.append(item);
        page.items.last().rect.translate(origin);
      }
      if (band.pageTexts.isEmpty()) return;
      const TemplateBand& b = bands[band.band];
      const BandScope scope(d.get(), d->callback, p + 1, total, band.row >= 0 ? b.dataset : QString(), band.row);
      for (int i : band.pageTexts) {
        ReportItem& item = page.items[first + i];
        const QRectF rect = item.rect;
        item = d->fill(d->compiled[band.band][i], scope, QPointF());
        item.rect = rect;
        BreakLines(item);
      }
    };
    for (const Placed& placed : layout[p]) put(d->filled[placed.filled], placed.y);
    double y = d->tmpl.pageSize.height() - d->tmpl.margins.bottom() - footerHeight;
    for (int i = 0; i < bands.size(); ++i)
      if (bands[i].kind == BandKind::PageFooter) {
        put(d->fillBand(i, -1, p + 1, total, false), y);
        y += bands[i].height;
      }
  }
  d->filled.clear();
}

const QVector<ReportPage>& Report::pages() const { return d->pages; }
QStringList Report::problems() const { return d->problems; }

bool Report::exportPdf(const QString& path, QString* error) const {
  return WriteReportPdf(d->pages, path, title(), error);
}

QImage Report::pageImage(int page, double dpi) const {
  if (page < 0 || page >= d->pages.size()) return QImage();
  return RenderReportPage(d->pages[page], dpi);
}

}  // namespace ravelta
