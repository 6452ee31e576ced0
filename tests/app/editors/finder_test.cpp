/*
 * Drives the finder as a user does: the mouse over the map fills its labels, and its lists and
 * buttons highlight a place or zoom to it. The fixture imports a plan, picks one stand group and
 * gives a new parcel the geometry of that group. One check, ShowsTheGroup, therefore serves for
 * groups, parcels and cadastral units alike.
 */
#include "app/editors/finder/finder.h"
#include "editing_window.h"
#include "tests/support/made_up_plan.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// An imported plan with one parcel, and the finder opened from the menu.
struct Finder : testing::Test, EditingWindow {
    Finder()
    {
        Open();
        TEntity& data = *FindZarnoEntity(world, "World.ObjectModel.DATA");
        ImportMadeUpPlan(data, 2);
        // Index 50 has to exist in the imported plan, as the next line already uses the group.
        group = As<Tgis_PorostniSkupina>(Layer("ARE_DET").Get(50));
        middle = group->GetDoubleRect().Center();

        auto* land = data.FindElementClass<Tgis_ParcelModel>();
        land->CreateKatastrCislo(600001)->FNazev = "Lhota";
        land->CreateSkupinaParcelCislo(7);
        // The finder writes this number as 15/2, in its label and in its list.
        land->CreateParcelaCislo(15, 2, 0);
        land->CreateParCast()->SetGeometry(group->GetGeometry());
        ShowAll();
        // Chosen last, so that the plan and the parcel are there when the finder opens.
        Choose("FIND");
    }

    TLHCFinderFrame& FinderTool() const { return Tool<TLHCFinderFrame>("FINDER"); }
    TLHCFinder_Form& Form() const { return *FinderTool().Form(); }
    // The zoom may miss the centre of the image by a few pixels, counted as horizontal plus
    // vertical distance.
    bool ShowsTheGroup() const { return (Pixel(middle) - Image().rect().center()).manhattanLength() < 6; }

    void PressOnPage(const QString& caption) const
    {
        Press(*Form().PageControl1->currentWidget(), caption);
        Settle();
    }

    static void Pick(QComboBox* list, const QString& entry)
    {
        ASSERT_GE(list->findText(entry), 0) << entry.toStdString();
        list->setCurrentIndex(list->findText(entry));
        // setCurrentIndex does not emit activated, which stands for a choice by the user, so it is
        // emitted here.
        Q_EMIT list->activated(list->currentIndex());
    }

    Tgis_PorostniSkupina* group;
    TDoubleCoord middle;
};

TEST_F(Finder, NamesHighlightsAndZoomsToAStandGroup)
{
    ASSERT_TRUE(FinderTool().IsOpen());
    MouseMove(middle);
    EXPECT_EQ(Form().l_Oddeleni->text(), group->Get_Oddeleni()->GetName());
    EXPECT_EQ(Form().l_Skupina->text(), group->GetName());

    Pick(Form().ed_Oddeleni, group->Get_Oddeleni()->GetName());
    Pick(Form().ed_Dilec, group->Get_Dilec()->GetName());
    Pick(Form().ed_Porost, group->Get_Porost()->GetName());
    Pick(Form().ed_Skupina, group->GetName());
    // Taken after the lists are set, so that a difference can come from the highlight alone.
    const QImage plain = Picture();
    PressOnPage("Zvýrazni");
    EXPECT_NE(Picture(), plain);
    // Highlighting leaves the view where it was; the zoom is a step of its own.
    EXPECT_FALSE(ShowsTheGroup());
    PressOnPage("Najdi");
    EXPECT_TRUE(ShowsTheGroup());
    EXPECT_FALSE(IsFreeOfLitter()) << "the highlight outlasts the zoom";

    Form().close();
    Settle();
    EXPECT_FALSE(FinderTool().IsOpen());
    EXPECT_EQ(unresolvedNames, QStringList());
}

TEST_F(Finder, EscapeInAListClosesItAndLeavesTheMap)
{
    const QImage before = Picture();
    // The key goes to the list, not to the form, which has to close all the same.
    QTest::keyClick(Form().ed_Oddeleni, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(FinderTool().IsOpen()) << "the finder stays at Escape";
    EXPECT_EQ(Picture(), before);
}

TEST_F(Finder, NamesAndZoomsToAParcel)
{
    ASSERT_TRUE(FinderTool().IsOpen());
    // The parcel lists and labels are on the second page, and PressOnPage looks for its button on
    // the current one.
    Form().PageControl1->setCurrentIndex(1);
    MouseMove(middle);
    EXPECT_EQ(Form().l_SKP->text(), "7");
    EXPECT_EQ(Form().l_PAR->text(), "15/2");
    MouseMove(At(-50, -50));
    // Off the parcel the label falls back to a question mark and does not keep the last number.
    EXPECT_EQ(Form().l_PAR->text(), "?");

    Pick(Form().ed_KUNazev, "Lhota");
    Pick(Form().ed_SkParc, "7");
    Pick(Form().ed_ParcelaSK, "15/2");
    PressOnPage("Najdi");
    EXPECT_TRUE(ShowsTheGroup());
}

// A unit has no shape of its own: the map shows its parcels.
TEST_F(Finder, ZoomsToACadastralUnitAlone)
{
    Form().PageControl1->setCurrentIndex(1);
    // The unit is chosen by its number and no parcel is picked. Its one parcel has the shape of
    // the group, so the zoom must end there.
    Pick(Form().ed_KU, "600001");
    PressOnPage("Najdi");
    EXPECT_TRUE(ShowsTheGroup());
}

} // namespace
} // namespace kib::test
