// Tisk > List pod kurzorem in the real program, on the sample project, whose data folder holds no layer files.

#include "tests/support/program_copy.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;

struct Sheets : SampleSuite {
    Sheets() { folder.CopyProjectsOf(*made); }
    ProgramCopy folder;
};

// The sheet is the guide's own, so it has its full name and its neighbours'; its views draw the project's
// stand map, with the crosses that the command file adds, and its title is the plan's.
TEST_F(Sheets, TheSheetUnderTheCursorHasItsNamesAndTheProjectsMap)
{
    const auto outcome = folder.RunInProject(folder.Path("Projekty/Ukazka.ZPR"), R"ryn(
INCLUDE("KIB\Etc\Tisk\Sheets.ryn")
made:TElement = MakeSheetAt("-638097", "-1129252")
InformUser(Cat("sheet [", made.Name, "] list [", made.LIST.Text, "] neighbours [", made.HORNI.Text, "|", made.DOLNI.Text, "|", made.LEVY.Text, "|", made.PRAVY.Text, "]"), "False")
InformUser(Cat("title [", made.NAZEV.Text, "]"), "False")
model:TElement = made.SMO5.Model
InformUser(Cat("map [", model.FINDELEMENTBYCLASS(TThematicMap).Name, "] crosses [", model.FINDELEMENTBYNAME(KRIZE).Name, "]"), "False")
InformUser(Cat("overview [", made.MAIN.Model.FINDELEMENTBYCLASS(TThematicMap).Name, "]"), "False")
// The crosses went into the sheet's own model, not into the project's map.
InformUser(Cat("in the project's map [", World.ObjectModel.MAPS.ActualMap.FINDELEMENTBYNAME(KRIZE), "]"), "False")
)ryn");
    const std::string said = outcome.output.toStdString();
    EXPECT_EQ(outcome.status, 0) << said;
    EXPECT_THAT(said, HasSubstr("sheet [SMO 25-56  5-4] list [SMO 25-56  5-4] neighbours [SMO 25-56    5-3|"
                                "SMO 25-56    5-5|SMO 25-56    6-4|SMO 25-56    4-4]"));
    EXPECT_THAT(said, HasSubstr("title [LHC 123456 Zkušební les]"));
    EXPECT_THAT(said, HasSubstr("map [Porostní mapa] crosses [KRIZE]"));
    EXPECT_THAT(said, HasSubstr("overview [Porostní mapa]"));
    EXPECT_THAT(said, HasSubstr("in the project's map []"));
    EXPECT_THAT(said, Not(HasSubstr("Chyba na řádku")));
    EXPECT_THAT(said, Not(HasSubstr("Neznámé jméno")));
}

// A colleague's template of one view MAIN and a title, without the view SMO5 and the legend of the shipped one: its
// sheet is made, kept among the sheets and shown, and the script does not stop at the legend.
TEST_F(Sheets, ASheetOfATemplateWithoutTheViewSmo5OrALegendIsKept)
{
    const QString colleagues = folder.Write("kolega/list.mst",
                                            "[TMAPA]\r\nMINX=0\r\nMINY=0\r\nWIDTH=0.3\r\nHEIGHT=0.2\r\nEND\r\n"
                                            "[TView]\r\nNAME=MAIN\r\nMINX=0.01\r\nMINY=0.01\r\nWIDTH=0.28\r\n"
                                            "HEIGHT=0.16\r\nLAYER=*.shp\r\nEND\r\n");
    const auto outcome = folder.RunInProject(folder.Path("Projekty/Ukazka.ZPR"), QString(R"ryn(
INCLUDE("KIB\Etc\Tisk\Sheets.ryn")
SheetTemplate = "%1"
made:TElement = MakeSheetAt("-638097", "-1129252")
sheets:TElement = MapSheets()
InformUser(Cat("sheet [", made.Name, "] view [", made.MAIN.Name, "] kept [", sheets.Count, "]"), "False")
)ryn").arg(colleagues));
    const std::string said = outcome.output.toStdString();
    EXPECT_EQ(outcome.status, 0) << said;
    EXPECT_THAT(said, HasSubstr("sheet [SMO 25-56  5-4] view [MAIN] kept [1]"));
    EXPECT_THAT(said, Not(HasSubstr("řádek.č.")));
}

// "Tisk listu" prints the sheet made last; the element that it starts from before it has found one is none,
// not a property of the world read by a name that the world lacks.
TEST_F(Sheets, TheLastSheetMadeIsPrinted)
{
    const auto outcome = folder.RunInProject(folder.Path("Projekty/Ukazka.ZPR"), R"ryn(
INCLUDE("KIB\Etc\Tisk\Sheets.ryn")
made:TElement = MakeSheetAt("-638097", "-1129252")
MainTool.ExecuteScript = "KIB\Etc\Tisk\PrintSheet.ryn"
)ryn");
    const std::string said = outcome.output.toStdString();
    EXPECT_EQ(outcome.status, 0) << said;
    // With nobody at the program, the print is cancelled where it asks: for the file where the machine has no
    // printer, at the print's preparation where a print server offers one.
    EXPECT_THAT(said, AnyOf(HasSubstr("Tisk do souboru PDF"), HasSubstr("Dialog zrušen: Příprava tisku")));
    EXPECT_THAT(said, Not(HasSubstr("Neznámé jméno")));
    EXPECT_THAT(said, Not(HasSubstr("řádek.č.")));
}

} // namespace
} // namespace kib::test
