/*
 * Drives the export dialog against a small forest and checks which scripts it asks for, and with
 * which district number set. The scripts don't run: a substitute main tool catches each run
 * message, reads the number back from the dialog that sent it, and notes both as one string. The
 * tests compare those notes in order, so they pin down the sequence as well as the choice. Another
 * test reads the block paths that the dialog offers to scripts as properties.
 */
#include "app/exchange/plan/kzl_dialog.h"
#include "app/exchange/register.h"
#include "app/gis/forest/forest_model.h"
#include "kernel/message_codes.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace kib::test {
namespace {

/// Keeps each script that the dialog runs, with the district number that it then reads.
class Scripts : public TTechnology {
public:
    void HandleMessage(TZarnoMessage& message, bool& handled) override
    {
        // Messages other than a run request keep the behaviour of the base class.
        if (message.FMessage != tm_Run)
            return TTechnology::HandleMessage(message, handled);
        handled = true;
        // The number is read while the message is being handled, because the dialog moves on to
        // another district between runs. The folder is cut off, so a note reads like "PSK2.ryn 3".
        ran << message.GetText().section(u'\\', -1) + " " +
                   message.FSender->GetPropertyByName("CisloReviru").ToText();
    }

    QStringList ran;
};

class KZLDialog : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterExchange();
        world.world->SetMainTool(scripts);
        auto* data = world.world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
        auto* forest = data->Add<Tgis_ForestModel>();
        forest->SetActualLHC(forest->CreateLHCCislo(1));
        // The gap between 3 and 7 tells a walk over existing districts from plain counting.
        for (const int number : {3, 7})
            forest->CreateLSCislo(number);
        dialog->Create();
    }

    // Declared first, so it is built before the tool and the dialog and destroyed after them.
    TestWorld world;
    const Owned<Scripts> scripts = New<Scripts>();
    const Owned<TExportKZLDialog> dialog = New<TExportKZLDialog>();
};

TEST_F(KZLDialog, RunsTheScriptsOfALevelDistrictByDistrict)
{
    dialog->Form()->cb_AllInOne->setChecked(true);
    dialog->ExportLevel("PSK");
    // The opening script runs once with number 0, then the second script once for each district of
    // the forest.
    EXPECT_EQ(scripts->ran, (QStringList{"PSK1.ryn 0", "PSK2.ryn 3", "PSK2.ryn 7"}));
    scripts->ran.clear();
    dialog->ExportLevel("DIL");
    // DIL1 still sees 7, the number left by the PSK walk. ZRO2 gets 1, which is neither of the
    // forest's districts.
    EXPECT_EQ(scripts->ran, (QStringList{"DIL1.ryn 7", "ZRO2.ryn 1", "DIL2.ryn 3", "DIL2.ryn 7"}));

    scripts->ran.clear();
    // Unchecked, each export runs one script for the current district, still 7 from the last walk.
    dialog->Form()->cb_AllInOne->setChecked(false);
    dialog->ExportLevel("REV");
    dialog->ExportWholeDistrict();
    EXPECT_EQ(scripts->ran, (QStringList{"REG.ryn 7", "CelejRevir.ryn 7"}));
}

TEST_F(KZLDialog, GivesTheScriptsTheBlockNamesOfTheDistrict)
{
    TExportKZLDialog_Form& form = *dialog->Form();
    form.ed_KZL->setText("C:\\GIS");
    form.ed_Cislo->setValue(5);
    dialog->SetPropertyByName("BlockName", "ODD.BLK");
    // The number is padded to two digits in the folder and before the block name, so 5 gives "05",
    // while the condition keeps the plain 5.
    EXPECT_EQ(form.l_KZLRevirPath->text(), "C:\\GIS\\05\\");
    EXPECT_EQ(dialog->GetPropertyByName("FullBlockName").ToText(), "C:\\GIS\\05\\05ODD.BLK");
    EXPECT_EQ(dialog->GetPropertyByName("LHCBlockName").ToText(), "C:\\GIS\\ODD.BLK");
    EXPECT_EQ(dialog->GetPropertyByName("Condition").ToText(), "LS_KOD=5");

    form.ed_Revir->setText("D:\\LHP\\12Revir");
    EXPECT_EQ(form.ed_Cislo->value(), 12);
    form.ed_Revir->setText("D:\\LHP\\Revir12");
    EXPECT_EQ(form.ed_Cislo->value(), 12);
}

TEST_F(KZLDialog, TheUnitLevelVisitsTheDistrictFoldersWithABlock)
{
    const TempFolder folder;
    // Districts 3 and 7 hold the wanted block and 4 holds another, so 4 is passed over. The
    // opening script runs with the first match and the closing one with the last.
    folder.Write("03/DET.BLK", "");
    folder.Write("04/OTHER.BLK", "");
    folder.Write("07/DET.BLK", "");
    dialog->Form()->ed_Revir->setText(folder.Path("03"));
    dialog->ExportUnitLevel("LHC2", "ZRO_START", "ZRO_WORK", "ZRO_Finish");
    EXPECT_EQ(scripts->ran,
              (QStringList{"ZRO_START.ryn 3", "ZRO_WORK.ryn 3", "ZRO_WORK.ryn 7", "ZRO_Finish.ryn 7"}));

    // The enterprise folder is the parent of the district folder, so the message names "missing"
    // and not "missing/05".
    dialog->Form()->ed_Revir->setText(folder.Path("missing/05"));
    dialog->ExportUnitLevel("LHC2", "ZRO_START", "ZRO_WORK", "ZRO_Finish");
    EXPECT_EQ(world.prompt.Texts().last(), "Adresář LHC " + folder.Path("missing") + " neexistuje");
}

} // namespace
} // namespace kib::test
