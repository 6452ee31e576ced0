/*
 * Writes INI files into a temporary program folder, loads them and compares values, defaults and
 * messages to the user. LoadDecreeSettings gives its result in two places, the returned
 * PlanEdition and the program-wide PhsSwitches, so the fixture resets the latter after a test.
 */
#include "app/codelists/settings/data_settings.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/codelists/settings/print_settings.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

class Settings : public testing::Test {
protected:
    Settings() { SetProgramFolder(folder.Path()); }
    ~Settings() override
    {
        SetProgramFolder({});
        PhsSwitches = {};
    }

    test::TempFolder folder;
    ScriptedPrompt prompt;
};

TEST_F(Settings, DecreeDefaultsDependOnTheForm)
{
    const PlanEdition edition = LoadDecreeSettings(folder.Path("PHS"), TableSetForm::Sqlite);
    EXPECT_EQ(edition.ZpusobVyplneniPovinnehoMZD, TZpusobVyplneniPovinnehoMZD::dleDranky2011);
    EXPECT_EQ(PhsSwitches.Katastr6mist9Mist, "dleDat");
    EXPECT_FALSE(PhsSwitches.MZDNeniTreba);
    EXPECT_TRUE(PhsSwitches.CiselnikZvlStBezOchrPrir);

    // There is still no PHS.INI, so the form of the tables alone turns both defaults round.
    LoadDecreeSettings(folder.Path("PHS"), TableSetForm::Paradox);
    EXPECT_TRUE(PhsSwitches.MZDNeniTreba);
    EXPECT_FALSE(PhsSwitches.CiselnikZvlStBezOchrPrir);

    // An empty file is enough: the default follows from its presence, not its content.
    folder.Write("ciselnik/ZVL_STBzOchr.db", "");
    LoadDecreeSettings(folder.Path("PHS"), TableSetForm::Paradox);
    EXPECT_TRUE(PhsSwitches.CiselnikZvlStBezOchrPrir);
}

TEST_F(Settings, DecreeValuesAreReadByTheirKind)
{
    // Blanks inside a value are ignored, so "a no" counts as ANO, while a bare A does not. An
    // empty value reads as false.
    folder.Write("PHS/PHS.INI",
                 "[ObecneParametry]\nVerzeProNarodniPark= a no\nVerzeProTOVAL=A\nVerzeProBukvin=ANO\n"
                 "ReviryOd1VKazdeSprave=True\nZpusobVyplneniPovinnehoMZD=DLECVIKLY\n"
                 "PocitatHSdleBeraWinPostaru=\n");
    const PlanEdition edition = LoadDecreeSettings(folder.Path("PHS"), TableSetForm::Sqlite);
    EXPECT_TRUE(edition.VerzeProPark);
    EXPECT_FALSE(edition.VerzeProToval);
    EXPECT_TRUE(edition.VerzeProBukvin);
    // The key is present with another value and gives normalne; with the key missing, the test
    // above got dleDranky2011.
    EXPECT_EQ(edition.ZpusobVyplneniPovinnehoMZD, TZpusobVyplneniPovinnehoMZD::normalne);
    EXPECT_TRUE(PhsSwitches.ReviryOd1VKazdeSprave);
    EXPECT_FALSE(PhsSwitches.PocitatHSdleBeraWinPostaru);
    EXPECT_FALSE(LoadDecreeSettings(folder.Path("PHS"), TableSetForm::Paradox).VerzeProBukvin);
}

TEST_F(Settings, TheLastPageLayoutOfTheBookWins)
{
    // The columns are the lines added to the INI, the expected FlevaPrava and the number of
    // messages. Jednostr_jako_leve=NE alone gives 4, but with Oboustranne=True after it the result
    // is 3.
    const std::tuple<const char*, int, int> cases[] = {{"", 0, 0},
                                                       {"Jen_leve_stranky=ANO", 1, 1},
                                                       {"Jednostr_jako_leve=NE\nOboustranne=True", 3, 0},
                                                       {"Jednostr_jako_leve=NE", 4, 0}};
    for (const auto& [lines, layout, complaints] : cases) {
        const ScriptedPrompt user;
        folder.Write("phs.ini", QByteArray("[Hosp_Kniha]\nCislovat_od_strany=s.12\nJazyk=nemecky\n") + lines);
        const Owned<TObsahPhsIni> book = New<TObsahPhsIni>();
        book->LoadFrom(folder.Path());
        EXPECT_EQ(book->FlevaPrava, layout);
        EXPECT_EQ(user.Texts().size(), complaints);
        // The page number comes from the digits of "s.12"; the last two values have no key in the
        // file and are defaults.
        EXPECT_EQ(std::tuple(book->FStrana1, book->Fjazyk, book->FZhustene, book->Fvymeru),
                  std::tuple(12, TJazyk::nemecky, true, false));
    }
}

TEST_F(Settings, DataFoldersAreRemembered)
{
    using enum DataSettings::Key;
    // The keys are out of numeric order because the drives are expected in file order, D before C.
    folder.Write("qvk.ini", "[ProhledavaneDisky]\n2=D\n1=C\n");
    EXPECT_EQ(DataSettings::Read(PlanFolder), R"(\qvl\data\zdroj)");
    EXPECT_TRUE(DataSettings::AsksForFolder());

    // The folder name contains an equals sign, so reading has to keep everything after PATH=
    // whole.
    DataSettings::Write(PlanFolder, "/plans/a=b");
    DataSettings::SetAsksForFolder(false);
    EXPECT_TRUE(test::ReadBytes(folder.Path("qvk.ini")).contains("DATA=PATH=/plans/a=b"));
    EXPECT_EQ(DataSettings::Read(PlanFolder), "/plans/a=b");
    // PHS is taken beside the plan folder, not inside it: /plans/a=b gives /plans/PHS.
    EXPECT_EQ(DataSettings::DecreeFolder(), "/plans/PHS");
    EXPECT_FALSE(DataSettings::AsksForFolder());

    EXPECT_EQ(DataSettings::SearchedDrives(), (QStringList{"D", "C"}));
    EXPECT_TRUE(DataSettings::LoadedFormats().isEmpty());
    EXPECT_EQ(prompt.Texts(), QStringList{"Chybí soubor \"" + DataSettings::Path() +
                                          "\" nebo v něm sekce \"NacitaneFormaty\"."});
}

} // namespace
} // namespace kib
