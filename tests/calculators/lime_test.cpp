// The liming dose and cost as the farmer gets them: the reference lookups with their clamps,
// the fertiliser doses, the cost steps with their rounding and stops, the parameter set, the
// two printouts and "ravelta calc lime" / "lime-cost".
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "calculators/calc_command.h"
#include "calculators/lime.h"
#include "calculators/lime_cost.h"
#include "common/command_output.h"
#include "common/test_db.h"
#include "reports/report.h"
#include "store/database.h"
#include "store/app_state.h"

using namespace ravelta;
using ravelta::test::PdfText;
using ravelta::test::RowCount;
using ravelta::test::TempDatabase;

namespace {

// Puts the eight result texts in the order that the expected lists below use: arable first (CaO
// dose, dose I, dose II, fertiliser t/ha, fertiliser t/field), then grassland (CaO dose, t/ha,
// t/field). A text that the calculation leaves empty stays an empty string, so a skipped lookup
// shows as "" in its own place and the other entries keep their positions.
QStringList Texts(const LimeResult& r) {
  return {r.x_dawka_cao,         r.x_dawka_cao1,      r.x_dawka_cao2,       r.x_dawka_nawozu,
          r.x_dawka_nawozu_pole, r.x_dawka_wapna_tuz, r.x_dawka_nawozu_tuz, r.x_dawka_nawozu_pole_tuz};
}

}  // namespace

// Each case fills only some inputs and leaves the rest default-constructed, which is how missing
// pH, category, area or content are tested. The fertiliser dose is the CaO dose over the content:
// 4,5 t CaO/ha at 50 % gives 9 t/ha, and 18 t on 2 ha. At 80 % on 3 ha the values are 5,625 and
// 16,875, printed as "5,62" and "16,88" because a half goes to the even neighbour.
TEST(Lime, DoseFromTheReferenceTables) {
  // CalculateLime runs with this temporary database open, and the database is removed when the
  // test ends.
  TempDatabase db;
  struct Case {
    const char* what;
    LimeInputs in;
    QStringList expected;  // CaO, I, II, t/ha, t/pole; grassland CaO, t/ha, t/pole
  };
  const QString lekka = QStringLiteral("2 - lekka");
  const QString lowC = QStringLiteral("< 2,5");
  const Case cases[] = {
      {"category 2, pH 4,3, 50 %, 2 ha",
       {.x_powierzchnia = "2", .x_zawartosc_cao = "50", .x_kat_gleby = lekka, .x_odczyn = "4,3"},
       {"4,5", "3,5", "1", "9", "18", "", "", ""}},
      {"pH above the category's table: no liming",
       {.x_powierzchnia = "2", .x_zawartosc_cao = "50", .x_kat_gleby = "1 - bardzo lekka", .x_odczyn = "5,5"},
       {"", "", "", "", "", "", "", ""}},
      {"<=3,8 on a heavy soil is looked up as 3,9",
       {.x_kat_gleby = "4 - ciężka", .x_odczyn = "<=3,8"}, {"10,8", "6", "4,8", "", "", "", "", ""}},
      {"no pH on a light soil: the lowest pH of the table",
       {.x_kat_gleby = lekka}, {"6,5", "3,5", "3", "", "", "", "", ""}},
      {"no category: no lookup", {.x_odczyn = "4,3"}, {"", "", "", "", "", "", "", ""}},
      {"grassland: the first of two rows of pH 4,6",
       {.x_powierzchnia = "2", .x_zawartosc_cao = "50", .x_odczyn_tuz = "4,6", .x_zawartosc_C_tuz = lowC},
       {"", "", "", "", "", "1,5", "3", "6"}},
      {"no CaO content: the CaO doses only",
       {.x_powierzchnia = "2", .x_kat_gleby = lekka, .x_odczyn = "4,3", .x_odczyn_tuz = "4,6", .x_zawartosc_C_tuz = lowC},
       {"4,5", "3,5", "1", "", "", "1,5", "", ""}},
      {"no area: per field 0",
       {.x_zawartosc_cao = "50", .x_kat_gleby = lekka, .x_odczyn = "4,3"}, {"4,5", "3,5", "1", "9", "0", "", "", ""}},
      {"halves to the even neighbour: 5,625 and 16,875",
       {.x_powierzchnia = "3", .x_zawartosc_cao = "80", .x_kat_gleby = lekka, .x_odczyn = "4,3"},
       {"4,5", "3,5", "1", "5,62", "16,88", "", "", ""}},
      {"text and a negative number are not numbers",
       {.x_powierzchnia = "-2", .x_zawartosc_cao = "50.0", .x_kat_gleby = lekka, .x_odczyn = "4,3", .x_odczyn_tuz = "4,6",
        .x_zawartosc_C_tuz = lowC},
       {"4,5", "3,5", "1", "9", "0", "1,5", "3", "0"}},
      {"content not a number",
       {.x_powierzchnia = "2", .x_zawartosc_cao = "pięćdziesiąt", .x_kat_gleby = lekka, .x_odczyn = "4,3"},
       {"4,5", "3,5", "1", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the negative-area case, "50.0" written with a point is still read as 50 and gives 9 t/ha.
    // The area -2 gives "0" per field on both the arable and the grassland side, while the
    // per-hectare doses stay.
    EXPECT_EQ(Texts(CalculateLime(c.in)), c.expected);
  }
}

// A CaO content that is not a number, or so small that the doses are not finite numbers, names
// its field; an empty one is no fault.
TEST(Lime, AWrongContentNamesItsField) {
  // The expected message joins the fixed prefix with the content field's caption, and
  // CalculateLime writes it through the optional pointer.
  TempDatabase db;
  const QString named = QStringLiteral("Nieprawidłowa wartość w polu: Zawartość CaO w nawozie (%)");
  const struct {
    const char* content;
    QString message;
  } cases[] = {{"abc", named}, {"4e-320", named}, {"-5", named}, {"", QString()}, {"50", QString()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    // The message starts as a non-empty text, so the checks below show that CalculateLime also
    // clears it when the content is acceptable or empty.
    QString message = QStringLiteral("stara");
    const LimeResult r = CalculateLime(
        {.x_powierzchnia = "2", .x_zawartosc_cao = c.content, .x_kat_gleby = "2 - lekka", .x_odczyn = "4,3"}, &message);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(r.x_dawka_cao, QStringLiteral("4,5"));
    // The fertiliser dose is empty exactly when a message was set or the content was empty. The
    // CaO dose of 4,5 comes from the tables whatever the content is, so "-5", "abc" and "4e-320"
    // still keep it.
    EXPECT_EQ(r.x_dawka_nawozu.isEmpty(), !c.message.isEmpty() || QString::fromUtf8(c.content).isEmpty());
  }
}

TEST(Lime, TheDropDownsOfferTheirEntries) {
  const QStringList& ph = LimeArablePh();
  // There are 26 entries: the open-ended "<=3,8", then 3,9 up to 6,2 in steps of 0,1 (24 values,
  // at indexes 1 to 24), then the open-ended ">=6,3".
  ASSERT_EQ(ph.size(), 26);
  EXPECT_EQ(ph.first(), QStringLiteral("<=3,8"));
  EXPECT_EQ(ph[1], QStringLiteral("3,9"));
  EXPECT_EQ(ph[2], QStringLiteral("4"));
  EXPECT_EQ(ph[24], QStringLiteral("6,2"));
  EXPECT_EQ(ph.last(), QStringLiteral(">=6,3"));
  // The key uses a decimal point, and each open end maps to a concrete table row. "<=3,8" on a
  // medium soil becomes "3.9", the same row that the heavy-soil case above reads, and ">=6,3"
  // becomes "6.3".
  EXPECT_EQ(LimeArablePhKey(QStringLiteral("3 - średnia"), QStringLiteral("<=3,8")), QStringLiteral("3.9"));
  EXPECT_EQ(LimeArablePhKey(QStringLiteral("1 - bardzo lekka"), QStringLiteral(">=6,3")), QStringLiteral("6.3"));
}

namespace {

// The screen as it opens, filled with the parameter set's defaults.
LimeCostInputs Defaults() {
  // The values are typed with points as a user could type them. The normalisation at the end
  // rewrites them the way "Oblicz" does before computing.
  LimeCostInputs in;
  in.dawka = "1";
  in.cao = "47.9";
  in.cena = "150";
  in.lata = "4";
  in.kosztUslugi = "150";
  in.cenaOleju = "6.52";
  in.moc = "86";
  in.czasRozsiewu = "0.7";
  in.cenaRozsiewacza = "59180";
  in.cenaCiagnika = "301961";
  in.cenaSprzedazy = "829";
  return NormalizedLimeCostInputs(in);
}

// "-" stands for a result that the calculation left unset, a step it did not reach. This keeps it
// apart from a result that is present but empty.
QStringList Shown(const LimeCostResult& r) {
  QStringList l{r.ilosc.value_or("-"), r.mocKw.value_or("-"), r.kosztRozsiewacza.value_or("-"),
                r.kosztCiagnika.value_or("-")};
  for (const auto& k : r.koszt) l << k.value_or("-");
  return l;
}

}  // namespace

// With the defaults, 1 t CaO at 47,9 % is 2,0877 t, shown as "2,1". Times the price of 150 this
// gives 313,152400835073, printed at full precision. Over 4 years it is 78,29 a year. Divided by
// the selling price of 829 it gives 0,094. A contractor adds 150 / 4 = 37,5 a year, which gives
// 115,79 and 0,14, and on 2 ha every per-field value doubles.
TEST(LimeCost, StepsRoundingAndTheChosenTreatment) {
  struct Case {
    const char* what;
    std::function<void(LimeCostInputs&)> change;
    QStringList expected;  // Ilość, kW, spreader, tractor, x_koszt1..8 ("-" not reached)
    // An empty stoppedAt means the case expects no stop, so the message must be empty too.
    QString stoppedAt = QString();
  };
  // The expected lists show the rule for a stop. Results computed before the stopping field keep
  // their values, and everything after it stays unset. For example, years 0 keeps the quantity and
  // the total cost but leaves the yearly costs and the yield equivalent unset.
  const Case cases[] = {
      {"the defaults, spreading not counted, no area", [](LimeCostInputs&) {},
       {"2,1", "63,3", "148", "117", "313,152400835073", "0", "78,29", "0", "78,29", "0", "0,094", "0"}},
      {"by a contractor on 2 ha",
       [](LimeCostInputs& in) { in.kosztyRozsiewu = true; in.powierzchnia = "2"; },
       {"2,1", "63,3", "148", "117", "313,152400835073", "626,304801670146", "78,29", "156,58", "115,79", "231,58",
        "0,14", "0,28"}},
      {"own machines, fuel only",
       [](LimeCostInputs& in) { in.kosztyRozsiewu = true; in.uslugowo = false; },
       {"2,1", "63,3", "148", "117", "313,152400835073", "0", "78,29", "0", "88,2", "0", "0,106", "0"}},
      {"own machines, full costs: 124,665 to the even 124,66",
       [](LimeCostInputs& in) { in.kosztyRozsiewu = true; in.uslugowo = false; in.tylkoPaliwo = false; },
       {"2,1", "63,3", "148", "117", "313,152400835073", "0", "78,29", "0", "124,66", "0", "0,15", "0"}},
      {"power given in kW, fuel known: 5 l/ha over 0,5 h/ha",
       [](LimeCostInputs& in) { in.mocWKm = false; in.nieZnam = false; in.zuzyciePaliwa = "5"; in.czasRozsiewu = "0,5"; },
       {"2,1", "86", "148", "126", "313,152400835073", "0", "78,29", "0", "78,29", "0", "0,094", "0"}},
      {"CaO content 0", [](LimeCostInputs& in) { in.cao = "0"; },
       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}, "Zawartość CaO"},
      {"years 0", [](LimeCostInputs& in) { in.lata = "0"; },
       {"2,1", "-", "-", "-", "313,152400835073", "0", "-", "-", "-", "-", "-", "-"}, "Liczba lat"},
      {"spreading time 0 with a known consumption, own machines",
       [](LimeCostInputs& in) { in.kosztyRozsiewu = true; in.uslugowo = false; in.nieZnam = false; in.czasRozsiewu = "0"; },
       {"2,1", "63,3", "148", "-", "313,152400835073", "0", "78,29", "0", "-", "-", "-", "-"}, "Czas rozsiewu wapna"},
      {"spreading time 0 is no divisor while the consumption is computed",
       [](LimeCostInputs& in) { in.czasRozsiewu = "0"; },
       {"2,1", "63,3", "148", "117", "313,152400835073", "0", "78,29", "0", "78,29", "0", "0,094", "0"}},
      {"an emptied selling price is 0", [](LimeCostInputs& in) { in = NormalizedLimeCostInputs(in); in.cenaSprzedazy = "0"; },
       {"2,1", "63,3", "148", "117", "313,152400835073", "0", "78,29", "0", "78,29", "0", "-", "-"}, "Cena sprzedaży"},
      {"power not a number, own machines",
       [](LimeCostInputs& in) { in.kosztyRozsiewu = true; in.uslugowo = false; in.moc = "dużo"; },
       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}, "Moc zastosowanego ciągnika"},
      {"service cost not a number, by a contractor",
       [](LimeCostInputs& in) { in.kosztyRozsiewu = true; in.kosztUslugi = "x"; },
       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}, "Koszt usługi wapnowania"},
      {"the CaO dose names the field by its caption", [](LimeCostInputs& in) { in.dawka = "abc"; },
       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}, "Zalecana przez Ravelta dawka tlenku wapnia (CaO)"},
      {"a CaO content so small that the quantity is not a finite number",
       [](LimeCostInputs& in) { in.cao = "4e-320"; },
       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}, "Zawartość CaO"},
      {"a selling price so small that the yield equivalent is not a finite number",
       [](LimeCostInputs& in) { in.cenaSprzedazy = "1e-320"; },
       {"2,1", "63,3", "148", "117", "313,152400835073", "0", "78,29", "0", "78,29", "0", "-", "-"}, "Cena sprzedaży"},
      // Without spreading costs the machines and the service are not read: their results stay
      // empty where their data is missing, and nothing stops.
      {"no spreading costs, machine data missing or wrong",
       [](LimeCostInputs& in) {
         // These values include a negative tractor price of -1. It stops nothing here, while a
         // negative fertiliser price in the last case stops at "Cena".
         in.moc.clear(); in.czasRozsiewu = "dużo"; in.cenaRozsiewacza.clear(); in.cenaCiagnika = "-1";
         in.kosztUslugi = "x"; in.cenaOleju.clear();
       },
       {"2,1", "-", "-", "-", "313,152400835073", "0", "78,29", "0", "78,29", "0", "0,094", "0"}},
      {"by a contractor, machine data missing",
       [](LimeCostInputs& in) { in.kosztyRozsiewu = true; in.moc.clear(); in.cenaCiagnika.clear(); },
       {"2,1", "-", "148", "-", "313,152400835073", "0", "78,29", "0", "115,79", "0", "0,14", "0"}},
      {"a negative price", [](LimeCostInputs& in) { in.cena = "-150"; },
       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}, "Cena"},
  };
  // Each case starts from fresh defaults, so one case's change never carries into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LimeCostInputs in = Defaults();
    c.change(in);
    const LimeCostResult r = CalculateLimeCost(in);
    EXPECT_EQ(Shown(r), c.expected);
    EXPECT_EQ(r.stoppedAt, c.stoppedAt);
    // The message is the fixed prefix followed by the caption of the field where the calculation
    // stopped, or empty when it did not stop.
    EXPECT_EQ(r.message(), c.stoppedAt.isEmpty() ? QString() : QStringLiteral("Nieprawidłowa wartość w polu: ") + c.stoppedAt);
  }
}

TEST(LimeCost, ObliczRewritesPointsAndEmptyAmounts) {
  LimeCostInputs in;
  in.dawka = "1.5";
  in.cao = "47.9";
  in.moc = "86.5";  // read as typed
  in.czasRozsiewu = "0.7";
  // Normalisation writes points as commas in the dose, the content and the spreading time. It
  // leaves the power exactly as typed, turns an empty selling price into "0", and leaves the fuel
  // consumption empty.
  const LimeCostInputs n = NormalizedLimeCostInputs(in);
  EXPECT_EQ(n.dawka, QStringLiteral("1,5"));
  EXPECT_EQ(n.cao, QStringLiteral("47,9"));
  EXPECT_EQ(n.moc, QStringLiteral("86.5"));
  EXPECT_EQ(n.czasRozsiewu, QStringLiteral("0,7"));
  // An emptied selling price becomes "0", which the cost cases show then stops at "Cena
  // sprzedaży".
  EXPECT_EQ(n.cenaSprzedazy, QStringLiteral("0"));
  EXPECT_EQ(n.zuzyciePaliwa, QString());
  // An amount that takes no part keeps its text: without spreading costs the service and the
  // diesel price, with a contractor the diesel price, with own machines the service.
  EXPECT_EQ(n.kosztUslugi, QString());
  EXPECT_EQ(n.cenaOleju, QString());
  in.kosztyRozsiewu = true;
  // The spreading method defaults to a contractor, as the cost cases show, so the service cost
  // takes part here and an empty one is written as "0".
  EXPECT_EQ(NormalizedLimeCostInputs(in).kosztUslugi, QStringLiteral("0"));
  EXPECT_EQ(NormalizedLimeCostInputs(in).cenaOleju, QString());
  in.uslugowo = false;
  EXPECT_EQ(NormalizedLimeCostInputs(in).kosztUslugi, QString());
  // Once spreading is done with own machines, the diesel price takes part and becomes "0", while
  // the service cost is left empty.
  EXPECT_EQ(NormalizedLimeCostInputs(in).cenaOleju, QStringLiteral("0"));
}

// A contractor's price stored in the set survives "samodzielnie", "Oblicz" and "Zapisz dane
// wejściowe": the field takes no part, so it is neither rewritten nor stored.
TEST(LimeCost, AStoredContractorPriceIsKept) {
  TempDatabase db;
  // The stored service cost of 175 is what the rest of the test checks survives.
  SaveLimeCostParameters(QStringLiteral("Kowalski"), {{QStringLiteral("koszt usługi wap."), QStringLiteral("175")}});
  LimeCostInputs in = Defaults();
  in.kosztyRozsiewu = true;
  in.uslugowo = false;
  in.kosztUslugi.clear();  // the field is locked for own spreading
  in = NormalizedLimeCostInputs(in);
  EXPECT_TRUE(CalculateLimeCost(in).stoppedAt.isEmpty());
  // The empty service text is passed to the save together with the price. An empty text leaves the
  // stored value as it is, as the parameter-set test shows.
  SaveLimeCostParameters(QStringLiteral("Kowalski"), {{QStringLiteral("koszt usługi wap."), in.kosztUslugi},
                                                      {QStringLiteral("cena"), in.cena}});
  // Index 5 of the loaded list is the service-cost entry.
  EXPECT_EQ(LoadLimeCostParameters(QStringLiteral("Kowalski"))[5].second, QStringLiteral("175"));
}

// The printout with costs computes them for the figures on its page: the dose, CaO content and
// area of the liming result with the cost screen's prices; without a dose the cost rows say so.
TEST(LimeCost, CostsOfThePageFigures) {
  TempDatabase db;
  LimeInputs page{.x_powierzchnia = "2", .x_zawartosc_cao = "50", .x_kat_gleby = "2 - lekka", .x_odczyn = "4,3"};
  LimeCostInputs screen = Defaults();  // dose 1, content 47,9: an older result than the page
  screen.kosztyRozsiewu = true;
  // The costs use the page's dose and content (4,5 t CaO at 50 %) and its area of 2 ha. From the
  // screen they take only the prices and choices, not its dose of 1 or content of 47,9.
  LimePrintoutCosts costs = LimeCostsOfPage(page, CalculateLime(page), screen);
  // 4,5 t CaO/ha at 50 %: 9 t/ha × 150 zł = 1350 zł/ha, a quarter of it yearly; with the service.
  EXPECT_EQ(costs.koszt, QStringList({"1350", "2700", "337,5", "675", "375", "750", "0,452", "0,904"}));
  EXPECT_EQ(costs.cenaSprzedazy, QStringLiteral("829"));
  EXPECT_EQ(costs.message, QString());

  // The category changed: the page's new dose has its own costs.
  page.x_kat_gleby = QStringLiteral("4 - ciężka");
  costs = LimeCostsOfPage(page, CalculateLime(page), screen);
  EXPECT_EQ(costs.koszt.value(0), QStringLiteral("2250"));  // 7,5 t CaO/ha at pH 4,3

  // No dose on the page, or a stop: every cost row says so, and why is kept.
  page.x_kat_gleby = QStringLiteral("1 - bardzo lekka");
  page.x_odczyn = QStringLiteral("5,5");  // above the category's table: no liming
  costs = LimeCostsOfPage(page, CalculateLime(page), screen);
  // With no dose on the page, all eight cost rows hold the not-computed text instead of numbers.
  EXPECT_EQ(costs.koszt, QStringList(8, kLimeCostNotComputedText));
  page.x_odczyn = QStringLiteral("4,3");
  // Years 0 stops the cost calculation. The stop's message is kept in the result while the rows
  // get the not-computed text.
  screen.lata = QStringLiteral("0");
  costs = LimeCostsOfPage(page, CalculateLime(page), screen);
  EXPECT_EQ(costs.koszt, QStringList(8, kLimeCostNotComputedText));
  EXPECT_EQ(costs.message, QStringLiteral("Nieprawidłowa wartość w polu: Liczba lat"));

  // The report variables carry the not-computed text into the last cost row and the screen's
  // selling price of 829 into its own variable.
  const QHash<QString, QString> vars = LimeReportVariables(page, CalculateLime(page), costs);
  EXPECT_EQ(vars.value(QStringLiteral("x_koszt8")), kLimeCostNotComputedText);
  EXPECT_EQ(vars.value(QStringLiteral("x_cena_sprzedazy")), QStringLiteral("829"));
}

TEST(LimeCost, OneParameterSetWhoeverReadsOrSavesIt) {
  TempDatabase db;
  // The table starts empty. The first load creates the set with its defaults: 14 rows stored under
  // the name of the farmer who loaded it.
  ASSERT_EQ(RowCount(QStringLiteral("vesk_koszty_wapn")), 0);
  const auto first = LoadLimeCostParameters(QStringLiteral("Kowalski"));
  ASSERT_EQ(first.size(), 14);
  EXPECT_EQ(first[1], std::make_pair(QStringLiteral("forma"), QStringLiteral("wapno węglanowe")));
  EXPECT_EQ(first[6], std::make_pair(QStringLiteral("zużycie paliwa"), QString()));
  EXPECT_EQ(first[13], std::make_pair(QStringLiteral("cena sprzedaży"), QStringLiteral("829")));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_koszty_wapn WHERE rolnik='Kowalski'")).toInt(), 14);

  // Another farmer reads the same set, and his save overwrites it; empty texts keep the value.
  EXPECT_EQ(LoadLimeCostParameters(QStringLiteral("Nowak")), first);
  // The price is overwritten with 180. The empty content text keeps the stored 47.9. The unknown
  // name "nieznany" adds no row, since the count stays 14.
  SaveLimeCostParameters(QStringLiteral("Nowak"), {{QStringLiteral("cena"), QStringLiteral("180")},
                                                   {QStringLiteral("zawartość CaO"), QString()},
                                                   {QStringLiteral("nieznany"), QStringLiteral("1")}});
  const auto after = LoadLimeCostParameters(QStringLiteral("Nowak"));
  EXPECT_EQ(after[3], std::make_pair(QStringLiteral("cena"), QStringLiteral("180")));
  EXPECT_EQ(after[2], std::make_pair(QStringLiteral("zawartość CaO"), QStringLiteral("47.9")));
  EXPECT_EQ(RowCount(QStringLiteral("vesk_koszty_wapn")), 14);
  // All 14 rows still carry the first farmer's name, so the second farmer's save updates the
  // existing rows without moving or duplicating them.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM vesk_koszty_wapn WHERE rolnik='Kowalski'")).toInt(), 14);

  // A value with an apostrophe is stored as typed.
  SaveLimeCostParameters(QStringLiteral("Nowak"), {{QStringLiteral("forma"), QStringLiteral("wapno 'x')--")}});
  // Even a load with an empty farmer name reads the same set, and the apostrophe, parenthesis and
  // dashes come back unchanged.
  EXPECT_EQ(LoadLimeCostParameters(QString())[1].second, QStringLiteral("wapno 'x')--"));
}

namespace {

// Every line of the text with its runs of blanks made one.
QStringList Lines(const QString& text) {
  QStringList lines;
  // Empty lines are kept, so line positions stay as they are in the text. simplified() also trims
  // the ends of each line.
  for (const QString& l : text.split(QLatin1Char('\n'))) lines << l.simplified();
  return lines;
}

}  // namespace

TEST(LimePrintout, BothTemplatesPrintTheirValues) {
  TempDatabase db;
  QTemporaryDir dir;
  AppState state;
  state.s_rok = QStringLiteral("2025");
  state.s_rolnik = QStringLiteral("Jan Kowalski");
  // The positional values follow the struct's member order: plot number, field number, area, CaO
  // content, category, arable pH, grassland pH and grassland C content. The printed lines below
  // confirm each one.
  const LimeInputs in{"123/4", "7", "2", "50", "2 - lekka", "4,3", "4,6", "< 2,5"};
  const LimeResult shown = CalculateLime(in);
  // The callback answers only the names that LimeReportVariables produces and returns false for
  // the rest. Those are left to StateVariables, which supplies values such as the farm name from
  // the state.
  const auto print = [&](const QString& name, const QStringList& costs) {
    Report r;
    r.setVariableCallback(StateVariables(state, [&](const QString& n, QString& value) {
      const auto vars = LimeReportVariables(in, shown, costs);
      if (!vars.contains(n)) return false;
      value = vars.value(n);
      return true;
    }));
    EXPECT_TRUE(r.load(name));
    r.prepare();
    // prepare() must report no template problems; any problems are joined into the failure text.
    EXPECT_TRUE(r.problems().isEmpty()) << r.problems().join('\n').toStdString();
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    EXPECT_TRUE(r.exportPdf(pdf));
    return Lines(PdfText(pdf));
  };

  // The plain template is given no costs and prints no cost section at all, as the check on "Koszt
  // zabiegu" confirms.
  const QStringList plain = print(kLimeTemplate, {});
  for (const char* line : {"WAPNOWANIE", "Gospodarstwo: Jan Kowalski", "Nr działki 123/4", "Nr pola 7",
                           "Powierzchnia pola (ha) 2", "Kat. agron. gleby 2 - lekka", "Odczyn gleby (pH KCl) 4,3",
                           "Zalecana dawka CaO t/ha 4,5 Zawartość CaO w nawozie (%) 50",
                           "Dawka I 3,5 Dawka nawozu (t/ha) 9", "Dawka II 1 Dawka nawozu (t/pole) 18",
                           "TUZ - trwałe użytki zielone:", "Odczyn gleby (pH KCl) 4,6 Zawartość CaO w nawozie (%) 50",
                           "Zawartość C w glebie (%) < 2,5 Dawka nawozu (t/ha) 3",
                           "Zalecana dawka wapna t CaO/ha 1,5 Dawka nawozu (t/pole) 6", "Strona: 1 / 1"})
    EXPECT_TRUE(plain.contains(QString::fromUtf8(line))) << line << "\n" << plain.join('\n').toStdString();
  EXPECT_FALSE(plain.join('\n').contains(QStringLiteral("Koszt zabiegu")));

  // Before the cost screen computed anything every cost prints 0,00.
  const QStringList before = print(kLimeCostTemplate, {});
  for (const char* line : {"Całkowity koszt zastosowanego nawozu 0,00 zł/ha 0,00 zł/pole",
                           "Przyrost plonu pszenicy/innej uprawy* 0,00 t/ha 0,00 t/pole"})
    EXPECT_TRUE(before.contains(QString::fromUtf8(line))) << line << "\n" << before.join('\n').toStdString();

  // These are the contractor-on-2-ha results from the cost cases, and the template prints them
  // exactly as given, including the unrounded total.
  const QStringList costs{"313,152400835073", "626,304801670146", "78,29", "156,58", "115,79", "231,58", "0,14", "0,28"};
  const QStringList with = print(kLimeCostTemplate, costs);
  for (const char* line : {"Dawka I 3,5 Dawka nawozu (t/ha) 9", "Koszt zabiegu wapnowania:",
                           "Całkowity koszt zastosowanego nawozu 313,152400835073 zł/ha 626,304801670146 zł/pole",
                           "Roczny koszt zastosowanego nawozu wapniowego 78,29 zł/ha 156,58 zł/pole",
                           "rozliczony na 1/2/3/4 i więcej* lat",
                           "Roczny koszt zastosowanego nawozu wapniowego 115,79 zł/ha 231,58 zł/pole",
                           "Przyrost plonu pszenicy/innej uprawy* 0,14 t/ha 0,28 t/pole",
                           "* - w zależności od deklaracji rolnika"})
    EXPECT_TRUE(with.contains(QString::fromUtf8(line))) << line << "\n" << with.join('\n').toStdString();
}

namespace {

using Outcome = ravelta::test::CommandOutcome;
// Runs the calc command with the given arguments and returns its exit status with the captured
// standard output and error text.
Outcome Calc(const QStringList& args) { return ravelta::test::RunCaptured(RunCalcCommand, args); }

}  // namespace

TEST(LimeCommand, PrintsWhatTheScreensShow) {
  TempDatabase db;
  CloseDatabase();
  const QString dbArg = QStringLiteral("--db=") + db.path();

  Outcome r = Calc({"lime", dbArg, "x_kat_gleby=2 - lekka", "x_odczyn=4,3", "x_zawartosc_cao=50", "x_powierzchnia=2",
                    "x_odczyn_tuz=4,6", "x_zawartosc_C_tuz=< 2,5", "x_nr_pola=7"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // Each result is printed as a "name;value" line, in the same order as the result fields and the
  // Texts helper above.
  EXPECT_EQ(r.out, QStringLiteral("x_dawka_cao;4,5\nx_dawka_cao1;3,5\nx_dawka_cao2;1\nx_dawka_nawozu;9\n"
                                  "x_dawka_nawozu_pole;18\nx_dawka_wapna_tuz;1,5\nx_dawka_nawozu_tuz;3\n"
                                  "x_dawka_nawozu_pole_tuz;6\n"));

  // lime-cost is given no database argument and works from its defaults. Adding spreading costs
  // with the default contractor reproduces the contractor-on-2-ha results.
  r = Calc({"lime-cost", "x_powierzchnia=2", "koszty_rozsiewu=tak"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("ilosc;2,1\nmoc_kw;63,3\nkoszt_rozsiewacza;148\nkoszt_ciagnika;117\n"
                                  "x_koszt1;313,152400835073\nx_koszt2;626,304801670146\nx_koszt3;78,29\n"
                                  "x_koszt4;156,58\nx_koszt5;115,79\nx_koszt6;231,58\nx_koszt7;0,14\nx_koszt8;0,28\n"));

  // The crop sets the selling price unless one is given; own spreading leaves the service out.
  const auto line = [](const Outcome& o, const QString& name) {
    // Returns the text after "name;" on the first matching line, or a marker when the output has
    // no such line.
    for (const QString& l : o.out.split('\n'))
      if (l.startsWith(name + ';')) return l.mid(name.size() + 1);
    return QStringLiteral("<brak>");
  };
  // Choosing rapeseed sets the selling price, so the yearly 78,29 over 1975 gives 0,04.
  EXPECT_EQ(line(Calc({"lime-cost", "uprawiana_roslina=rzepak"}), "x_koszt7"), QStringLiteral("0,04"));  // 78,29 / 1975
  // A selling price given explicitly wins over the crop's price: 78,29 / 782,9 = 0,1.
  EXPECT_EQ(line(Calc({"lime-cost", "uprawiana_roslina=rzepak", "cena_sprzedazy=782.9"}), "x_koszt7"),
            QStringLiteral("0,1"));
  // Own machines with full costs and a power of 63,3 kW given directly give the same 124,66 as the
  // screen case, where 86 was entered in the other unit.
  EXPECT_EQ(line(Calc({"lime-cost", "koszty_rozsiewu=tak", "sposob_rozsiewu=samodzielnie",
                       "koszty_amortyzacji=całkowite koszty amortyzacji", "jednostka_mocy=kW", "moc_ciagnika=63,3"}),
                 "x_koszt5"),
            QStringLiteral("124,66"));

  // Stops and values the screen does not offer: exit 1 with a reason.
  struct Refused {
    QStringList args;
    QString err;
  };
  // A value outside a screen list is refused. A name the command does not take as input is refused
  // too: this includes "forma", even though it is in the parameter set, and a result name such as
  // x_dawka_cao.
  const Refused refused[] = {
      {{"lime-cost", "liczba_lat=0"}, "Nieprawidłowa wartość w polu: Liczba lat"},
      {{"lime-cost", "cena_sprzedazy="}, "Nieprawidłowa wartość w polu: Cena sprzedaży"},
      {{"lime-cost", "sposob_rozsiewu=sam"}, "wartość „sam” spoza listy „sposob_rozsiewu”"},
      {{"lime-cost", "nie_znam=True"}, "spoza listy „nie_znam”"},
      {{"lime-cost", "uprawiana_roslina=owies"}, "spoza listy „uprawiana_roslina”"},
      {{"lime-cost", "forma=wapno tlenkowe"}, "nieznana dana „forma”"},
      {{"lime", dbArg, "x_odczyn=4,35"}, "spoza listy „x_odczyn”"},
      {{"lime", dbArg, "x_kat_gleby=2"}, "spoza listy „x_kat_gleby”"},
      {{"lime", dbArg, "x_odczyn_tuz=9"}, "spoza listy „x_odczyn_tuz”"},
      {{"lime", dbArg, "x_dawka_cao=4"}, "nieznana dana „x_dawka_cao”"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    r = Calc(c.args);
    // Every refusal exits with status 1, and the reason appears in the error text.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
  }
  // A refusal prints no result lines: a stop, a result that is not a finite number, a wrong
  // CaO content.
  const Refused stops[] = {
      {{"lime-cost", "liczba_lat=0"}, "Nieprawidłowa wartość w polu: Liczba lat"},
      {{"lime-cost", "zawartosc_cao=4e-320"}, "Nieprawidłowa wartość w polu: Zawartość CaO"},
      {{"lime-cost", "dawka_nawozu=abc"}, "Nieprawidłowa wartość w polu: Zalecana przez Ravelta dawka tlenku wapnia (CaO)"},
      {{"lime", dbArg, "x_kat_gleby=2 - lekka", "x_odczyn=4,3", "x_zawartosc_cao=4e-320"},
       "Nieprawidłowa wartość w polu: Zawartość CaO w nawozie (%)"},
      {{"lime", dbArg, "x_kat_gleby=2 - lekka", "x_odczyn=4,3", "x_zawartosc_cao=abc"},
       "Nieprawidłowa wartość w polu: Zawartość CaO w nawozie (%)"},
  };
  for (const Refused& c : stops) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    r = Calc(c.args);
    EXPECT_EQ(r.status, 1);
    // A refused run prints no result lines at all, not even the results computed before the stop.
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("inf"))) << r.out.toStdString();
  }

  // Without spreading costs a missing machine datum stops nothing.
  r = Calc({"lime-cost", "moc_ciagnika=", "cena_ciagnika="});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("moc_kw;\n"))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("x_koszt5;78,29\n"))) << r.out.toStdString();
}

// "--db PATH" takes the path that follows whatever it holds, an "=" included.
TEST(LimeCommand, ADatabasePathMayHoldAnEqualsSign) {
  TempDatabase source;
  CloseDatabase();
  QTemporaryDir dir;
  // The file name holds an "=", which the separate "--db PATH" form must pass through whole.
  const QString path = dir.filePath(QStringLiteral("baza=2025.db"));
  ASSERT_TRUE(QFile::copy(source.path(), path));
  const Outcome r = Calc({"lime", "--db", path, "x_kat_gleby=2 - lekka", "x_odczyn=4,3"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("x_dawka_cao;4,5\n"))) << r.out.toStdString();
  // The database that the command opened is closed again before the temporary directory holding
  // the copy is removed at the end of the test.
  CloseDatabase();
}
