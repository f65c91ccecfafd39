// "Zalecenia ogrodnicze" as the user works it: a group choice enables its inputs and
// sets its units, "Oblicz" shows the doses or says why not, the "X" buttons clear, the printout
// carries the four doses, and the screen opens only behind its password or from the menu.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/main_screen.h"
#include "calculators/horti_screen.h"
#include "common/command_output.h"
#include "calculators/typing.h"
#include "common/screen_test.h"
#include "common/settings_file.h"
#include "reports/report.h"
#include "store/database.h"

using namespace ravelta;
using namespace ravelta::test;

namespace {

// Every test of this fixture starts with the horticulture screen already opened and shown, through
// the context inherited from ScreenTest.
class HortiScreenTest : public ScreenTest {
 protected:
  // showScreen hands back the screen from the context, and the extra show() makes sure it is
  // visible before any clicks.
  HortiScreen* Open() {
    auto* s = ctx.showScreen<HortiScreen>();
    s->show();
    return s;
  }
  // A click on the round mark of the choice.
  void Pick(const QString& caption) {
    // The click lands 6 pixels from the left edge and halfway down, on the mark rather than the
    // caption text, as a user's click would.
    QRadioButton* choice = screen->groupChoice(caption);
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
  }
  // Reads the current text of the entry found by that name, whether it is an input or a computed
  // dose.
  QString Shown(const QString& name) const { return Entry(screen, name)->text(); }
  // A caption counts as greyed only when its window-text colour is exactly RGB 192,192,192; any
  // other shade counts as active.
  static bool Grey(const QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(192, 192, 192); }

  // Initialised at construction, after the ScreenTest base and so after its ctx, so the member can
  // already call showScreen.
  HortiScreen* screen = Open();
};

}  // namespace

TEST_F(HortiScreenTest, AGroupChoiceEnablesItsInputsAndSetsItsUnits) {
  // With no group chosen the crop list stays disabled. The date entry starts at today in
  // year-month-day form.
  EXPECT_FALSE(DropDown(screen, QStringLiteral("Gatunek rośliny"))->isEnabled());  // no group yet
  EXPECT_EQ(Shown(QStringLiteral("Data:")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  struct Case {
    const char* caption;
    bool soil, som, nitrogen, requirements;
    const char* contentUnit;  // of P
    const char* nitrogenUnit;
  };
  // Flowers are the only group that enables the nitrogen content, and orchards the only one that
  // enables SOM. "Inne gatunki ozdobne" is the only one that enables the requirements list. The
  // phosphorus content is enabled for every group.
  const Case cases[] = {
      {"Kwiaty", false, false, true, false, "P (mg/l)", "N (kg/ha)"},
      {"Rośliny sadownicze", true, true, false, false, "P (mg/kg)", "N (g/m2)"},
      {"Warzywa", false, false, false, false, "P (mg/l)", "N (kg/ha)"},
      {"Szkółki ozdobne", true, false, false, false, "P (mg/kg)", "N (kg/ha)"},
      {"Inne gatunki ozdobne", true, false, false, true, "P (mg/kg)", "N (kg/ha)"},
  };
  for (const Case& c : cases) {
    // Whatever the previous group left is cleared by the choice.
    for (const char* name : {"SOM", "Zawartość azotu", "Zawartość fosforu"}) Entry(screen, QString::fromUtf8(name))->setText("7");
    Entry(screen, QStringLiteral("Dawka fosforu"))->setText(QStringLiteral("99"));
    Pick(QString::fromUtf8(c.caption));
    const std::pair<QWidget*, bool> inputs[] = {
        {DropDown(screen, QStringLiteral("Kategoria agron. gleby")), c.soil},
        {Entry(screen, QStringLiteral("SOM")), c.som},
        {Entry(screen, QStringLiteral("Zawartość azotu")), c.nitrogen},
        {DropDown(screen, QStringLiteral("Wymagania")), c.requirements},
        {Entry(screen, QStringLiteral("Zawartość fosforu")), true},
    };
    // Each input must be enabled exactly when the case says so, and its caption must be grey
    // exactly when it is not.
    for (const auto& [input, on] : inputs) {
      EXPECT_EQ(input->isEnabled(), on) << c.caption << " " << input->accessibleName().toStdString();
      EXPECT_EQ(Grey(screen->caption(input)), !on) << c.caption << " " << input->accessibleName().toStdString();
    }
    EXPECT_EQ(Shown(QStringLiteral("SOM")), QString()) << c.caption;
    EXPECT_EQ(Shown(QStringLiteral("Zawartość azotu")), QString()) << c.caption;
    EXPECT_EQ(Shown(QStringLiteral("Zawartość fosforu")), QString()) << c.caption;
    EXPECT_EQ(Shown(QStringLiteral("Dawka fosforu")), QString()) << c.caption;
    // The content unit of P is mg/l for flowers and vegetables and mg/kg for the other three
    // groups. The nitrogen dose unit is g/m2 only for orchards while no crop is chosen.
    EXPECT_EQ(screen->contentUnit(kHortiP)->text(), QString::fromUtf8(c.contentUnit)) << c.caption;
    EXPECT_EQ(screen->doseUnit(kHortiN)->text(), QString::fromUtf8(c.nitrogenUnit)) << c.caption;
    // The crop list holds one blank first entry plus one entry per table row of the group. The
    // count query needs the group's key, which can differ from its caption, as for orchards at the
    // end of the next test.
    QComboBox* crops = DropDown(screen, QStringLiteral("Gatunek rośliny"));
    EXPECT_TRUE(crops->isEnabled());
    EXPECT_EQ(crops->itemText(0), QString());
    EXPECT_EQ(crops->count(), Scalar(QStringLiteral("SELECT count(*) FROM vesk_ogrodnictwo WHERE rodzaj=?"),
                                     {HortiGroupByCaption(QString::fromUtf8(c.caption))->key})
                                      .toInt() + 1);
  }
}

TEST_F(HortiScreenTest, ObliczShowsTheDosesOrSaysWhyAndKeepsOrEmptiesThemAsFitting) {
  Pick(QStringLiteral("Rośliny sadownicze"));
  // The crop text must match the list entry exactly, including the run of inner blanks and the
  // trailing blank the table holds.
  Choose(DropDown(screen, QStringLiteral("Gatunek rośliny")), QStringLiteral("Jabłoń       -  przed założeniem sadu "));
  Choose(DropDown(screen, QStringLiteral("Kategoria agron. gleby")), QStringLiteral("ciężka"));
  Fill(Entry(screen, QStringLiteral("SOM")), QStringLiteral("2"));
  Fill(Entry(screen, QStringLiteral("Zawartość fosforu")), QStringLiteral("60"));
  Fill(Entry(screen, QStringLiteral("Zawartość potasu")), QStringLiteral("150"));
  Fill(Entry(screen, QStringLiteral("Zawartość magnezu")), QStringLiteral("60"));
  // No message may appear; the four doses below are that crop's values on heavy soil with SOM 2.
  Click(screen, QStringLiteral("Oblicz"));
  EXPECT_EQ(dialogs.messages, QStringList());
  const QStringList doses{QStringLiteral("Dawka azotu"), QStringLiteral("Dawka fosforu"), QStringLiteral("Dawka potasu"),
                          QStringLiteral("Dawka magnezu")};
  const auto shownDoses = [&] {
    QStringList shown;
    for (const QString& d : doses) shown << Shown(d);
    return shown;
  };
  // The doses are read in the order N, P, K, Mg, and nitrogen comes out as "0" for this crop.
  EXPECT_EQ(shownDoses(), (QStringList{"0", "50 - 100", "200 - 250", "80 - 100"}));
  EXPECT_EQ(screen->doseUnit(kHortiN)->text(), QStringLiteral("N (kg/ha)"));

  // A check keeps what is shown; a content that is no number empties it.
  Entry(screen, QStringLiteral("SOM"))->clear();
  // A failed check, here the missing SOM, leaves the previous doses on screen. A content that is
  // no number, a few lines down, empties all four.
  Click(screen, QStringLiteral("Oblicz"));
  EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Nie wybrano SOM")});
  EXPECT_EQ(shownDoses(), (QStringList{"0", "50 - 100", "200 - 250", "80 - 100"}));
  Fill(Entry(screen, QStringLiteral("SOM")), QStringLiteral("dwa"));
  Click(screen, QStringLiteral("Oblicz"));
  EXPECT_EQ(dialogs.messages.last(), QStringLiteral("„dwa” nie jest poprawną wartością (pole SOM)."));
  EXPECT_EQ(shownDoses(), (QStringList{"", "", "", ""}));

  // A category typed by hand, and an SOM between two classes: "-", not what was shown before.
  Fill(Entry(screen, QStringLiteral("SOM")), QStringLiteral("2"));
  Click(screen, QStringLiteral("Oblicz"));
  // setEditText types a soil category that is not in the list. SOM 2,55 lies in the gap between
  // the second and third nitrogen classes, so N, K and Mg show "-". P depends on neither of them
  // and keeps "50 - 100".
  DropDown(screen, QStringLiteral("Kategoria agron. gleby"))->setEditText(QStringLiteral("gliniasta"));
  Fill(Entry(screen, QStringLiteral("SOM")), QStringLiteral("2,55"));
  Click(screen, QStringLiteral("Oblicz"));
  EXPECT_EQ(shownDoses(), (QStringList{"-", "50 - 100", "-", "-"}));

  // "X" beside the groups clears the inputs and doses, the red "X" the plot numbers too.
  Fill(Entry(screen, QStringLiteral("Nr działki")), QStringLiteral("12/3"));
  // "Wyczyść dane" clears the inputs, the crop and the doses but keeps the plot number. "Wyczyść
  // wszystko" clears the plot number too, and the chosen group survives both.
  Click(screen, QStringLiteral("Wyczyść dane"));
  EXPECT_EQ(shownDoses(), (QStringList{"", "", "", ""}));
  EXPECT_EQ(DropDown(screen, QStringLiteral("Gatunek rośliny"))->currentText(), QString());
  EXPECT_EQ(Shown(QStringLiteral("Zawartość potasu")), QString());
  EXPECT_EQ(Shown(QStringLiteral("Nr działki")), QStringLiteral("12/3"));
  Click(screen, QStringLiteral("Wyczyść wszystko"));
  EXPECT_EQ(Shown(QStringLiteral("Nr działki")), QString());
  // The group's key is "Sady" while its caption is "Rośliny sadownicze".
  EXPECT_EQ(screen->group()->key, QStringLiteral("Sady"));  // the group stays chosen
}

TEST_F(HortiScreenTest, ThePrintoutCarriesTheCropTheSoilAndTheFourDoses) {
  // The template directory is pointed at the source tree only for the click and restored right
  // after it, before any ASSERT could end the test and leave it changed.
  const QByteArray savedTemplates = qgetenv("RAVELTA_TEMPLATES");
  qputenv("RAVELTA_TEMPLATES", RAVELTA_SOURCE_DIR "/src/reports/templates");
  ctx.state.s_rolnik = QStringLiteral("Ogrody Nowak");
  Fill(Entry(screen, QStringLiteral("Nr działki")), QStringLiteral("145/2"));
  Pick(QStringLiteral("Kwiaty"));
  Choose(DropDown(screen, QStringLiteral("Gatunek rośliny")), QStringLiteral("Tulipan"));
  for (const auto& [name, typed] : {std::pair{"Zawartość azotu", "120"}, {"Zawartość fosforu", "60"},
                                   {"Zawartość potasu", "180"}, {"Zawartość magnezu", "95"}})
    Fill(Entry(screen, QString::fromUtf8(name)), QString::fromUtf8(typed));
  // The zero-delay timer fires once the print's modal window runs its event loop. Closing that
  // window lets Click return, and without it the test would wait there.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  Click(screen, QStringLiteral("Wydruk"));
  qputenv("RAVELTA_TEMPLATES", savedTemplates);
  // The screen keeps the report it built after the window closes, so its problems, pages and PDF
  // can be checked.
  const Report& report = screen->report();
  EXPECT_TRUE(report.problems().isEmpty()) << report.problems().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(report.pageCount(), 1);

  // The PDF goes into the temporary database directory, and its extracted text is split into
  // lines.
  const QString pdf = db.dir() + QStringLiteral("/zalecenie.pdf");
  ASSERT_TRUE(report.exportPdf(pdf));
  const QStringList lines = PdfText(pdf).split(QLatin1Char('\n'));
  // Gives the first extracted line containing the label, with its whitespace simplified, or an
  // empty string if none contains it. Labels must therefore not occur in any earlier line.
  const auto line = [&](const QString& label) {
    for (const QString& l : lines)
      if (l.contains(label)) return l.simplified();
    return QString();
  };
  const QStringList doses{Shown(QStringLiteral("Dawka azotu")), Shown(QStringLiteral("Dawka fosforu")),
                          Shown(QStringLiteral("Dawka potasu")), Shown(QStringLiteral("Dawka magnezu"))};
  // The doses must be non-empty, so the lines below prove that computed values were printed rather
  // than blanks.
  for (const QString& d : doses) EXPECT_FALSE(d.isEmpty());
  EXPECT_EQ(line(QStringLiteral("Opracowano")), QStringLiteral("Opracowano w RAVELTA wer. 1.330 Rok zbioru: 2025"));
  EXPECT_EQ(line(QStringLiteral("ZALECENIE")), QStringLiteral("ZALECENIE OGRODNICZE"));
  EXPECT_EQ(line(QStringLiteral("Gospodarstwo")), QStringLiteral("Gospodarstwo: Ogrody Nowak"));
  EXPECT_EQ(line(QStringLiteral("Nr działki")), QStringLiteral("Nr działki 145/2"));
  EXPECT_EQ(line(QStringLiteral("Kategoria roślin")), QStringLiteral("Kategoria roślin Kwiaty"));
  EXPECT_EQ(line(QStringLiteral("Gatunek rośliny")), QStringLiteral("Gatunek rośliny Tulipan"));
  // Flowers use neither requirements nor SOM, so both print "-". Their contents print in mg/l.
  EXPECT_EQ(line(QStringLiteral("Wymagania")), QStringLiteral("Wymagania -"));
  EXPECT_EQ(line(QStringLiteral("SOM")), QStringLiteral("SOM - %"));
  EXPECT_EQ(line(QStringLiteral("Zawartość azotu")), QStringLiteral("Zawartość azotu 120 mg/l"));
  EXPECT_EQ(line(QStringLiteral("Zawartość fosforu")), QStringLiteral("Zawartość fosforu 60 mg/l"));
  EXPECT_EQ(line(QStringLiteral("Dawka azotu")), QStringLiteral("Dawka azotu ") + doses[0] + QStringLiteral(" N (kg/ha)"));
  EXPECT_EQ(line(QStringLiteral("Dawka fosforu")), QStringLiteral("Dawka fosforu ") + doses[1] + QStringLiteral(" P2O5 (kg/ha)"));
  EXPECT_EQ(line(QStringLiteral("Dawka potasu")), QStringLiteral("Dawka potasu ") + doses[2] + QStringLiteral(" K2O (kg/ha)"));
  EXPECT_EQ(line(QStringLiteral("Dawka magnezu")), QStringLiteral("Dawka magnezu ") + doses[3] + QStringLiteral(" MgO (kg/ha)"));
  EXPECT_EQ(line(QStringLiteral("Strona")), QStringLiteral("Strona: 1 / 1"));
}

// The icon beside "Zalecenia ogrodnicze" asks for its password before the login; only the right
// one opens the screen. After the login the menu button opens it without asking.
TEST(HortiAccess, TheIconOpensTheScreenOnlyForItsPasswordAndTheMenuWithoutOne) {
  TempSettingsFile settings;
  TempDatabase db;
  ScriptedDialogService dialogs;
  // TempSettingsFile and TempDatabase give this context its own settings file and database, and
  // the scripted service answers the password prompt.
  AppContext ctx(&dialogs);
  MainScreen main(ctx);
  main.show();
  main.initialize();
  // The icon is found by its object name, and the test stops here if it is absent.
  auto* icon = main.findChild<QToolButton*>(QStringLiteral("horticultureIcon"));
  ASSERT_NE(icon, nullptr);
  // Counts as opened only when the horticulture screen both exists in the registry and is visible.
  const auto opened = [&] {
    QWidget* w = ctx.screens.existingScreen(ScreenId::Horticulture);
    return w && w->isVisible();
  };
  // Three wrong answers: the right word in another letter case, an empty text, and the right text
  // with a false first field. None of them may open the screen.
  for (const ScriptedDialogService::Answer& wrong :
       {ScriptedDialogService::Answer{true, QStringLiteral("kwiatostany")}, ScriptedDialogService::Answer{true, QString()},
        ScriptedDialogService::Answer{false, QStringLiteral("Kwiatostany")}}) {
    dialogs.answers = {wrong};
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_FALSE(opened()) << wrong.text.toStdString();
  }
  // The first prompt recorded joins its title, label and default text with " | ".
  EXPECT_EQ(dialogs.inputs.first(), QStringLiteral("Hasło | Podaj hasło dostępu:  | "));
  dialogs.answers = {{true, QStringLiteral("Kwiatostany")}};
  QTest::mouseClick(icon, Qt::LeftButton);
  ASSERT_TRUE(opened());
  EXPECT_NE(qobject_cast<HortiScreen*>(ctx.screens.existingScreen(ScreenId::Horticulture)), nullptr);
  ctx.screens.existingScreen(ScreenId::Horticulture)->close();

  // With the password field emptied, the login button logs in and enables the menu.
  main.passwordEdit()->clear();
  QTest::mouseClick(main.findChild<QPushButton*>(QStringLiteral("loginButton")), Qt::LeftButton);
  ASSERT_TRUE(main.loggedIn());
  QPushButton* menu = main.menuButton(QStringLiteral("Zalecenia ogrodnicze"));
  ASSERT_TRUE(menu->isEnabled());
  // Counts the prompts shown so far, so the menu click can be shown to ask for nothing more.
  const int asked = dialogs.inputs.size();
  QTest::mouseClick(menu, Qt::LeftButton);
  EXPECT_TRUE(opened());
  EXPECT_EQ(dialogs.inputs.size(), asked);
}

// Enter computes; Tab goes from the plot numbers through the groups to what is typed.
TEST_F(HortiScreenTest, EnterComputesAndTabFollowsTheTypedFields) {
  Pick(QStringLiteral("Warzywa"));
  Choose(DropDown(screen, QStringLiteral("Gatunek rośliny")), QStringLiteral("Cebula"));
  Fill(Entry(screen, QStringLiteral("Zawartość fosforu")), QStringLiteral("60"));
  Fill(Entry(screen, QStringLiteral("Zawartość potasu")), QStringLiteral("150"));
  Fill(Entry(screen, QStringLiteral("Zawartość magnezu")), QStringLiteral("60"));
  // Return in the last content entry runs the same calculation as "Oblicz". Vegetables need no
  // soil category, SOM or requirements, so no message may appear.
  QTest::keyClick(Entry(screen, QStringLiteral("Zawartość magnezu")), Qt::Key_Return);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Shown(QStringLiteral("Dawka azotu")), QStringLiteral("100 - 150"));
  ExpectComputedFieldsTakeNoFocus(screen);
  // Four Tab stops from the plot number: the field number, then the first two group choices, in
  // that order.
  EXPECT_EQ(TabChain(Entry(screen, QStringLiteral("Nr działki")), 4),
            (QStringList{"Nr działki", "Nr pola", "Kwiaty", "Rośliny sadownicze"}));
}
