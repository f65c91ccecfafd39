#include "help/knowledge_screen.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "store/data_files.h"
#include "store/app_state.h"
#include "ui/bindings.h"

namespace ravelta {
namespace {

const char* const kTopics[] = {
    "1. Plan nawożenia azotem.", "2. Maksymalna dawka azotu", "3. Ewidencja Zabiegów Agrotechnicznych",
    "4. Nawożenie",              "5. Bilans N, P, K, Mg, CaO, S", "6. Wapnowanie",
    "7. Nawożenie mikroelementami", "8. Dobór nawozów",       "9. Produkcja zwierzęca",
    "10. Nawożenie siarką"};

const char kObligations[] =
    "1. Plan nawożenia azotem\n"
    "\n"
    "Plan nawożenia azotem obowiązuje gospodarstwa:\n"
    "· ≥100 ha\n"
    "· ≥50 ha upraw intensywnych\n"
    "· ≥60 DJP\n"
    "· nabywcy nawozów naturalnych od podmiotów importujących,\n"
    "· nabywcy nawozów naturalnych od podmiotów prowadzących chów lub hodowlę drobiu powyżej 40 000 "
    "stanowisk lub świń powyżej 2000 stanowisk dla świń o wadze ponad 30 kg lub 750 stanowisk dla macior,\n"
    "· prowadzący chów lub hodowlę drobiu powyżej 40 000 stanowisk lub świń powyżej 2000 stanowisk "
    "dla świń o wadze ponad 30 kg lub 750 stanowisk dla macior.\n"
    "\n"
    "2. Maksymalna dawka azotu\n"
    "\n"
    "Maksymalne dawki N (opcjonalnie plan nawożenia azotem) obowiązuje gospodarstwa:\n"
    "·  10-100 ha\n"
    "·  10-60 DJP\n"
    "\n"
    "3. Ewidencja Zabiegów Agrotechnicznych\n"
    "\n"
    "  Obowiązuje gospodarstwa powyżej 10 ha i powyżej 10 DJP.\n"
    "  Ewidencja zawiera: datę zastosowania nawozu, gatunek rośliny i powierzchnię uprawy,\n"
    "  rodzaj nawozu, dawki nawozu i azotu (kg N/ha),\n"
    "  daty przyorania nawozów naturalnych na gruntach o nachyleniu powyżej 10%.\n"
    "\n"
    "7. Nawożenie mikroelementami TUZ (trwałych użytków zielonych)\n"
    "\n"
    "https://dpr.iung.pl/";

}  // namespace

KnowledgeScreen::KnowledgeScreen(const ScreenKit&, QWidget* parent)
    : QWidget(parent), opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  setObjectName(QLatin1String(kForm));
  setWindowTitle(kScreenTitle);
  auto* root = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("<b>Wiedza</b>")));
  top->addStretch();
  auto* back = ScreenButton(QStringLiteral("←"), QStringLiteral("Zamknij"));
  top->addWidget(back);
  root->addLayout(top);

  // The topics are captions only; the document below covers them.
  auto* topics = new QGridLayout;
  for (int i = 0; i < 10; ++i) {
    const QString caption = QString::fromUtf8(kTopics[i]);
    topics->addWidget(ScreenButton(caption, caption), i % 5, i / 5);
  }
  root->addLayout(topics);

  auto* document = ScreenButton(QStringLiteral("Interpretacja planu nawożenia"),
                                QStringLiteral("Interpretacja planu nawożenia"),
                                QStringLiteral("Otwiera dokument „Interpretacja planu nawożenia” (PDF)."));
  root->addWidget(document);

  text_ = new QPlainTextEdit(QString::fromUtf8(kObligations));
  text_->setReadOnly(true);
  text_->setAccessibleName(QStringLiteral("Obowiązki gospodarstw"));
  text_->setMinimumSize(620, 340);  // the obligations read without scrolling sideways
  root->addWidget(text_, 1);

  connect(document, &QPushButton::clicked, this, &KnowledgeScreen::openDocument);
  connect(back, &QPushButton::clicked, this, &QWidget::close);
}

void KnowledgeScreen::openDocument() {
  const QString path = FindDataFile(kHelpDocument);
  if (!path.isEmpty()) opener_(QUrl::fromLocalFile(path));
}

void KnowledgeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) openDocument();
}

}  // namespace ravelta
