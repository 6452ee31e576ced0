// The small tools that scripts call around the batch tools.

#include "app/geomtools/batch/script_helpers.h"
#include "app/geomtools/register.h"
#include "geo/kavon/elements.h"
#include "kernel/global_settings.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_shapes.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace kib::test {
namespace {

class ScriptHelpers : public testing::Test, public ScriptFixture {
protected:
    // The classes are registered first, because the killer looks its class up by name. The layer's
    // own name, "Vrstva", is the path that the tools and the script use to reach it.
    ScriptHelpers()
    {
        RegisterGeomTools();
        layer = world->Add<TOwnerEntity>();
        layer->SetName("Vrstva");
    }

    // Pending messages are delivered before the list is read, otherwise the latest lines would be
    // missing. The received messages are not cleared, so a second call in one test returns the
    // earlier lines again.
    QStringList Protocol()
    {
        DispatchMessages();
        QStringList lines;
        for (const Received& message : received) {
            if (message.code == tm_AddToProtocol)
                lines << message.text;
        }
        return lines;
    }

    TOwnerEntity* layer = nullptr;
};

// A polyline is a descendant of TGeometry and the TOwnerEntity is not, so two of the three
// elements go. The model change is announced after the deletion.
TEST_F(ScriptHelpers, KillerFreesTheClassAndItsDescendantsAfterAYes)
{
    layer->Add<TPolyLineElement>();
    layer->Add<TOwnerEntity>();
    layer->Add<TPolyLineElement>();
    // Remembered by identity, so that the test can tell the surviving element from a new one.
    const Ref<TElement> kept = layer->Get(1);
    const Owned<TAllElementKiller> killer = New<TAllElementKiller>();
    killer->SetGlobalPath("Vrstva");
    killer->SetElementClassName("TGeometry");
    killer->FConfirmText = "Smazat?";
    prompt.QueueAnswer(Answer::Yes);
    killer->DoIt();
    EXPECT_EQ(layer->Count(), 1);
    EXPECT_EQ(layer->Get(0), kept.Get());
    EXPECT_EQ(prompt.Texts(), (QStringList{"Smazat?", "Bylo odstraněno celkem 2 elementů"}));
    EXPECT_THAT(Codes(), testing::Contains(int(tm_ModelChanged)));
}

// One killer goes through a refusal, an unknown class and a bad path. Each step starts from the
// state that the step before it left.
TEST_F(ScriptHelpers, KillerChangesNothingWhenRefusedOrUnsure)
{
    layer->Add<TPolyLineElement>();
    const Owned<TAllElementKiller> killer = New<TAllElementKiller>();
    killer->SetGlobalPath("Vrstva");
    killer->SetElementClassName("TPolyLineElement");
    prompt.QueueAnswer(Answer::No);
    killer->DoIt();
    EXPECT_EQ(layer->Count(), 1);
    EXPECT_EQ(prompt.Texts().size(), 1) << "a refusal ends without a message";

    // An unknown name does not leave the previous class in force: the name is emptied, the
    // protocol gets a line, and a run confirmed with Yes removes 0 elements.
    killer->SetElementClassName("TNoSuchThing");
    EXPECT_EQ(killer->GetElementClassName(), "");
    EXPECT_EQ(Protocol(), QStringList{"ElementKiller - unknown class: TNoSuchThing"});
    prompt.QueueAnswer(Answer::Yes);
    killer->DoIt();
    EXPECT_EQ(layer->Count(), 1) << "an unknown class frees nothing";
    EXPECT_EQ(prompt.Texts().last(), "Bylo odstraněno celkem 0 elementů");

    // The path leads to a property and not to an element, so the run ends with a message before it
    // frees anything.
    killer->SetGlobalPath("Vrstva.Name");
    killer->DoIt();
    EXPECT_EQ(prompt.Texts().last(), "Nemohu nalézt cestu: Vrstva.Name");
}

TEST_F(ScriptHelpers, ShowMessageShowsEvenAnEmptyText)
{
    const Owned<TShowMessage> tool = New<TShowMessage>();
    tool->DoIt();
    EXPECT_EQ(prompt.Texts(), QStringList{""});
}

// The deletion waits for the event loop, so a script can still use the element after DoIt returns.
// The Ref shows both moments: set before processEvents, empty after it.
TEST_F(ScriptHelpers, FreeWorksOnceTheCallerHasGoneOn)
{
    const Ref<TElement> line = layer->Add<TPolyLineElement>();
    const Owned<TFree_> tool = New<TFree_>();
    tool->SetInput(line);
    tool->DoIt();
    EXPECT_TRUE(line) << "DoIt returns at once";
    QCoreApplication::processEvents();
    EXPECT_FALSE(line);
    EXPECT_EQ(layer->Count(), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{" Thread end!"});
}

TEST_F(ScriptHelpers, RynRunsARelativeScriptOnTheMainThreadAndEndsOnce)
{
    QTemporaryDir folder;
    // A relative script name is looked up under this global folder. The old value is kept and put
    // back at the end, since other tests share it.
    const QString previousRoot = std::exchange(RootDirectory, folder.path());
    QFile file(folder.filePath("made.ryn"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Vrstva.Name = \"Hotovo\"\n");
    file.close();

    const Owned<TRYN_> tool = New<TRYN_>();
    // Property number 0 takes the script's file name.
    tool->SetPropertyNumber(0, QStringLiteral("made.ryn"));
    tool->DoIt();
    EXPECT_EQ(layer->GetName(), "Vrstva") << "DoIt returns at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(layer->GetName(), "Hotovo");
    // A single text shows that the end is reported once.
    EXPECT_EQ(prompt.Texts(), QStringList{" Thread end!"});
    RootDirectory = previousRoot;
}

} // namespace
} // namespace kib::test
