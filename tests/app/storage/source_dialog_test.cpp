#include "app/storage/sources/new_plans.h"
#include "app/storage/sources/source_dialog.h"
#include "app/storage/sources/source_list.h"
#include "platform/widgets/input_form.h"
#include "platform/widgets/modal.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"
#include "tests/support/window_support.h"

#include <QPushButton>

namespace kib::test {
namespace {

class SourceDialog : public testing::Test, public TestWorld {
protected:
    const PlanProgramFolder program;
};

TEST_F(SourceDialog, MakesANewPlanInEitherFormWhichThenOpens)
{
    for (const TTypDatLHP kind : {TTypDatLHP::DBlite, TTypDatLHP::voq98}) {
        const TempFolder root;
        prompt.QueueAnswer(kind == TTypDatLHP::DBlite ? Answer::Yes : Answer::No);
        const ModalOperator user([&](QDialog& dialog) {
            if (auto* name = dynamic_cast<TFdotazZad*>(&dialog))
                return name->OKBtn->click();
            if (dialog.windowTitle() == "Obecné hledání") {
                static_cast<TS_VyhlSoub1&>(dialog).SetFolder(root.Path());
                Press(dialog, "Vytvoř nový adresář");
            }
            Press(dialog, "Vybrat");
        });
        const Owned<TLesniCelek> unit = New<TLesniCelek>();
        unit->NajdiTypDatLHP(true, {}, false, false, false, false);
        ASSERT_EQ(unit->GetTypDatLHP(), kind);
        EXPECT_EQ(unit->FAdresarObecnychDatLHP, root.Path("zdroj"));

        FillPlan(root.Path("zdroj"), {3});
        unit->nactiPrvniOddeleni();
        unit->LoadCodeBooks(false);
        EXPECT_EQ(unit->LHC()->Oddeleni()->FODD, 3);
        EXPECT_NE(TZdrojeMN::LoadList()->PrvekPodleHodnotyProperty("ZDROJ_ADR", root.Path("zdroj")), nullptr);
    }
    EXPECT_THAT(prompt.Texts(), testing::SizeIs(2));
    EXPECT_EQ(VyhledejAdresarDB(false, {}, {}, TUkazstGrmZdr::ukazZdroje), kNothingChosen);
}

TEST_F(SourceDialog, AnExistingPlanIsReplacedOnlyWhenTheUserSaysSo)
{
    for (const PlanForm form : {PlanForm::Paradox, PlanForm::Sqlite}) {
        const auto create = form == PlanForm::Paradox ? ZalozZdrojParadox : ZalozZdrojSQLite;
        const EmptyPlan plan(form);
        FillPlan(plan.Folder(), {3});
        EXPECT_FALSE(create(plan.Folder()));
        EXPECT_FALSE(UnitOn(plan.Folder())->KonecOddeleni());

        prompt.QueueAnswer(Answer::Yes);
        EXPECT_TRUE(create(plan.Folder()));
        EXPECT_TRUE(UnitOn(plan.Folder())->KonecOddeleni());
        EXPECT_THROW(create(plan.root.Write("a file", "")), FileError);
    }
}

TEST_F(SourceDialog, TheTenthSourceReplacesTheOneUsedLongestAgo)
{
    const Owned<TZdrojeMN> sources = New<TZdrojeMN>();
    for (const int day : {5, 6, 7, 1, 8, 9, 2, 3, 4, 10, 5})
        sources->EntryOf(QString::number(day)).FMDateTime = day;
    sources->SaveList();
    EXPECT_EQ(TZdrojeMN::LoadList()->ZaSebouStr("ZDROJ_ADR", ","), "5,6,7,10,8,9,2,3,4");
}

} // namespace
} // namespace kib::test
