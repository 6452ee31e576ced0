/*
 * Drives the explorer tool through the widgets of its form: a tree of elements, a list with
 * configurable columns and a watch table. The fixture builds a small forest of entities, and
 * Browse hands an element to the tool, runs it and returns the form. Some tests free an element
 * while the form still shows it, to check that the widgets let go of it.
 */
#include "kernel/message_codes.h"
#include "kernel/models/system_register.h"
#include "scripteditor/browser/explorer.h"
#include "scripteditor/browser/explorer_form.h"
#include "tests/support/script_fixture.h"
#include "tests/support/window_support.h"

#include <QAction>

namespace kib::test {
namespace {

// Members are initialized in the order they are declared, so `forest` must stay ahead of `oak` and
// `fir`, which are added to it. `tool` reads as null once the tool is gone, which the last test
// relies on.
class Browser : public testing::Test, public ScriptFixture {
protected:
    Browser()
    {
        // Oak gets a value and a child while Fir stays bare, so the tests can tell a node that can
        // be expanded from one that cannot.
        oak->FValue = "120";
        oak->AddNamed<TOwnerElement>("Acorn");
    }
    TExplorerForm& Browse(TElement* element)
    {
        tool->SetInput(element);
        tool->DoIt();
        return *tool->GetForm();
    }

    const Owned<TOwnerEntity> forest = New<TOwnerEntity>();
    TStringEntity* oak = forest->AddNamed<TStringEntity>("Oak");
    TStringEntity* fir = forest->AddNamed<TStringEntity>("Fir");
    Ref<TExplorer> tool = As<TExplorer>(world->GetMainTool()->AddTool(New<TExplorer>().Release()));
};

TEST_F(Browser, NodesAreMadeOnExpansionAndForgetFreedElements)
{
    ElementTree& tree = *Browse(forest).TreeView;
    QTreeWidgetItem& root = *tree.topLevelItem(0);
    EXPECT_EQ(root.childCount(), 0);
    root.setExpanded(true);
    ASSERT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_NE(root.child(1)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    // The same action is triggered before and after Fir is freed. The first time it sends one
    // message, and the count staying at 1 shows that the second sends none.
    tree.setCurrentItem(root.child(1));
    tree.actions()[1]->trigger();
    EXPECT_EQ(Codes(), std::vector<int>{tm_EditElement});
    fir->Free();
    tree.actions()[1]->trigger();
    EXPECT_EQ(Codes().size(), 1u);

    // Synchronize removes the node of the freed Fir but keeps Oak's expanded node with its Acorn.
    root.child(0)->setExpanded(true);
    tree.Synchronize();
    ASSERT_EQ(root.childCount(), 1);
    EXPECT_EQ(root.child(0)->childCount(), 1);
}

TEST_F(Browser, TheListHasTheColumnsOfTheClassModel)
{
    TRegisterClassModels& models = *world->GetSysReg()->GetClassModels();
    const auto modelOf = [&](const ClassInfo& c) {
        models.SetNewClassName(c.Name());
        return models.ModelFor(c);
    };
    // The list of the forest takes its columns from the model of the class named here: the alias
    // heads column 1, and Oak's Value fills it with 120.
    modelOf(TOwnerEntity::StaticClass())->FSubClass = "TStringEntity";
    modelOf(TStringEntity::StaticClass())
        ->GetPropertyModels()
        ->AddNamed<TRegisterPropertyModel>("Value")
        ->FAlias = "Věk";
    const ElementRows& rows = Browse(forest).ListView->Model();
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal), "Věk");
    EXPECT_EQ(rows.Rows().at(0).cells, QStringList({"Oak", "120"}));
}

TEST_F(Browser, OwnersAreListedWithTheirCounts)
{
    // Oak now has two owners, the forest and Fir, hence two rows.
    fir->AddElement(oak);
    tool->FShowOwners = true;
    const auto& rows = Browse(oak).ListView->Model().Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].cells, QStringList({"Fir", "1", "1"}));
}

TEST_F(Browser, TheWatchFollowsTheSelectionAndClosingEndsTheTool)
{
    TExplorerForm& form = Browse(forest);
    Press(form, "Zobrazí separátní okénko pro sledování vlastností vybraného elementu");
    form.W->item(0, 0)->setText("Value");
    form.TreeView->topLevelItem(0)->setExpanded(true);
    form.TreeView->setCurrentItem(form.TreeView->topLevelItem(0)->child(0));
    EXPECT_EQ(form.W->item(0, 1)->text(), "120");
    EXPECT_THAT(LabelTexts(form), testing::Contains("Oak (TStringEntity) R+"));
    oak->Free();
    // The cell is read after a run of the watch, which has to cope with the selected element being
    // gone.
    form.W->Run();
    EXPECT_EQ(form.W->item(0, 1)->text(), "");

    form.close();
    // The tool is looked at only after the messages that the closing left have been dispatched.
    DispatchMessages();
    EXPECT_FALSE(tool);
}

} // namespace
} // namespace kib::test
