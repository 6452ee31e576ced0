/*
 * Drives a TUniversalInterpret over a small map and checks what it draws and in which order. Spies
 * entered in the script for a class note the elements they are given in a shared log and fill
 * their rectangles, so a test can compare both names and pixels. Draw() clears the log and runs
 * one drawing; redraws asked for by message bypass it and add to the log. The test device shows
 * 100 by 100 model units with y growing upwards, so model y 12 lies near pixel row 88.
 */
#include "draw/interpret/universal_interpret.h"

#include "draw/device/tile_device.h"
#include "draw/geometry/angles.h"
#include "draw/geometry/rect_elements.h"
#include "draw/interpret/register.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/models/system_register.h"
#include "kernel/values/list_elements.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

using testing::ElementsAre;

/// Notes what it is given, and fills its rectangle with black.
class Spy : public TInterpret {
public:
    Spy(QString tag, QStringList& log) : tag_(std::move(tag)), log_(log) {}

    bool QGoInside(TElement*) override { return false; }
    void Process(TElement* element) override
    {
        log_ << tag_ + element->GetName();
        GetDevice()->SetBrush({clBlack});
        GetDevice()->FillRect(As<TRectEntity>(element)->GetDoubleRect());
        // The hook runs after the note and the filling, so an element whose hook breaks off or
        // throws is still in the log.
        if (onDraw)
            onDraw();
    }

    std::function<void()> onDraw;

private:
    QString tag_;
    QStringList& log_;
};

class Interprets : public testing::Test {
protected:
    Interprets()
    {
        RegisterInterpret();
        universal->SetScript(script);
        universal->SetDevice(device);
        universal->SetInput(map);
    }

    // Enters a spy in the pass last chosen with SetPass. The script keeps the spy alive once the
    // local Owned is gone, so the plain pointer may be handed back.
    Spy* Enter(const ClassInfo& elementClass, const QString& tag)
    {
        const auto spy = New<Spy>(tag, log);
        script->SetNewClassAndInterpret(elementClass, spy);
        return spy;
    }

    template <class T = TText>
    T* Put(TEntity* parent, const QString& name, const TDoubleRect& rect = {10, 10, 20, 20})
    {
        T* element = parent->AddNamed<T>(name);
        element->SetByDoubleRect(rect);
        return element;
    }

    QString Draw()
    {
        log.clear();
        universal->DoIt();
        return log.join(u' ');
    }

    test::TestWorld world;
    QStringList log;
    const Owned<test::TestDevice> device = New<test::TestDevice>();
    const Owned<TInterpretContainer> map = New<TInterpretContainer>();
    const Owned<TInterpretScript> script = New<TInterpretScript>();
    TUniversalInterpret* universal = world.world->GetMainTool()->Add<TUniversalInterpret>();
};

TEST_F(Interprets, TheMostSpecificEntryDrawsInEachPass)
{
    Put(map, "a");
    Put<TTextBlok>(map, "b");
    // An entry for this one element without an interpret keeps it out of the drawing, though its
    // class has an entry.
    script->SetNewElement(Put(map, "hidden"));
    Put(Put<TDrawRectangle>(map, "c"), "inside");
    Enter(TTextBlok::StaticClass(), "block:");
    Enter(TText::StaticClass(), "text:");
    script->SetPassesCount(2);
    script->SetPass(1);
    Enter(TDrawRectangle::StaticClass(), "frame:");

    // In the first pass c has no entry, so the drawing goes on into it and reaches "inside"; the
    // second pass has an entry for TDrawRectangle alone and draws c itself.
    EXPECT_EQ(Draw(), "text:a block:b text:inside frame:c");
    EXPECT_THAT(world.Codes(), ElementsAre(tm_Done, tm_Done));
}

TEST_F(Interprets, TheScriptReportsEditingErrorsAndSurvivesSaving)
{
    // The steps build on one another, so their order counts. The first gives 3 because nothing has
    // been entered yet; 2 answers both an unknown class and TText, which is no interpret; 1 means
    // that no entry was found, and 8 a pass beyond the two.
    const std::tuple<const char*, const char*, int> steps[] = {{"ActualInterpretName", "TInterpret", 3},
                                                               {"NewClassName", "TNothing", 2},
                                                               {"FindClassName", "TText", 1},
                                                               {"NewClassName", "TRectEntity", 0},
                                                               {"ActualInterpretName", "TText", 2},
                                                               {"ActualInterpretName", "TInterpret", 0},
                                                               {"NewClassName", "TText", 0},
                                                               {"ActualElement", "0", 4},
                                                               {"DeleteActualItem", "True", 3},
                                                               {"FindClassName", "TText", 0},
                                                               {"FindInterpretName", "tinterpret", 0},
                                                               {"PassesCount", "2", 0},
                                                               {"Pass", "5", 8}};
    for (const auto& [property, value, error] : steps) {
        script->SetPropertyStringByName(property, value);
        EXPECT_EQ(script->FError, error) << property << " " << value;
    }
    EXPECT_EQ(script->GetActualItem()->GetName(), "(TRectEntity):TInterpret");
    script->SetNewClassName("TText");
    script->SetActualInterpretName("TGeneralInterpret");

    const test::TempFolder folder;
    SaveModel(*script, folder.Path("script.zrn"));
    const auto loaded = OwnedAs<TInterpretScript>(LoadModel(folder.Path("script.zrn")));
    EXPECT_EQ(loaded->GetPassesCount(), 2);
    // The map's own class has no entry, so the one for TRectEntity answers.
    EXPECT_EQ(loaded->InterpretForElement(map)->ClassName(), "TInterpret");
    EXPECT_EQ(loaded->InterpretForElement(Put(map, "a"))->ClassName(), "TGeneralInterpret");
    EXPECT_THAT(world.prompt.Texts(), ElementsAre());
}

TEST_F(Interprets, LayersShowStrictlyBetweenTheirScalesAndMayBringTheirInterpret)
{
    Enter(TText::StaticClass(), "");
    // The view's scale is 1000 and both limits are strict: a minimum of 999 or a maximum of 1001
    // shows the layer, 1000 on either side hides it. Elements are named by their layer's value, so
    // the log tells which settings let them through.
    const std::pair<const char*, const char*> settings[] = {
        {"MinScaleNumber", "999"},  {"MinScaleNumber", "1000"}, {"MaxScaleNumber", "1001"},
        {"MaxScaleNumber", "1000"}, {"SwitchedOff", "True"},    {"Transparency", "100"}};
    for (const auto& [property, value] : settings) {
        auto* layer = map->Add<TInterpretLayer>();
        layer->SetPropertyStringByName(property, value);
        Put(layer, value);
    }
    auto* own = map->Add<TInterpretLayer>();
    own->SetInterpret(New<Spy>("own:", log).Release());
    // The layer's interpret also serves the layer nested in it, and ends with it: "last" goes back
    // to the script's spy, which has an empty tag. "other" is a TText, not a TTextBlok, and is
    // left out.
    own->FLayerClass = &TTextBlok::StaticClass();
    Put(own, "other");
    Put<TTextBlok>(own->Add<TInterpretLayer>(), "nested");
    Put<TTextBlok>(own, "after");
    Put(map, "last");
    EXPECT_EQ(Draw(), "999 1001 own:nested own:after last");

    own->SetInterpretName("TText");
    EXPECT_EQ(own->GetInterpretName(), "");
}

TEST_F(Interprets, ABreakEndsAllPassesRestoresTheLayerAndMayAskForARedraw)
{
    auto* layer = map->Add<TInterpretLayer>();
    layer->FVirtualScale = 25000;
    Put(layer, "a");
    Put(layer, "b");
    Spy* spy = Enter(TText::StaticClass(), "");
    script->SetPassesCount(2);
    script->SetPass(1);
    Enter(TText::StaticClass(), "second:");

    spy->onDraw = [&] {
        EXPECT_EQ(device->GetProjection()->GetVirtualScale(), 25000);
        universal->SetBreak(true);
    };
    EXPECT_EQ(Draw(), "a");
    EXPECT_EQ(device->GetProjection()->GetVirtualScale(), 1000);

    spy->onDraw = [&] { universal->Set(st_BREAK_AND_DOIT, true); };
    EXPECT_EQ(Draw(), "a");
    // The hook is swapped before the waiting redraw is dispatched. That redraw does not go through
    // Draw(), so its names follow the earlier "a"; the throw loses neither b nor the second pass,
    // whose spy has no hook.
    spy->onDraw = [] { throw Error("Only this element fails"); };
    DispatchMessages();
    EXPECT_EQ(log.join(u' '), "a a b second:a second:b");
}

TEST_F(Interprets, RedrawsASubtreeOrTheAreaOfOneElement)
{
    TText* a = Put(map, "a");
    Put(map, "b", {15, 15, 60, 60});
    // A request in the middle of a drawing must not clear what has been drawn.
    Enter(TText::StaticClass(), "")->onDraw = [&] { a->SendMsg(tm_ReView, universal); };

    a->SendMsg(tm_ReView, universal, a);
    EXPECT_THAT(log, ElementsAre("a"));
    EXPECT_EQ(device->At(12, 88), clBlack);
    EXPECT_EQ(universal->GetInput(), map.Get());

    // The red ground shows how far the redraw reaches: the area of the removed element turns white
    // and the red beside it stays. The element is freed after the message, which still needs its
    // rectangle.
    device->GetHandle()->Fill({0, 0, 100, 100}, clRed);
    TText* hole = Put(map, "gone", {70, 70, 80, 80});
    map->RemoveElement(hole);
    a->SendMsg(tm_ReViewByElement, universal, hole);
    hole->Free();
    EXPECT_EQ(device->At(75, 25), clWhite);
    EXPECT_EQ(device->At(85, 25), clRed);
    EXPECT_FALSE(device->GetPage()->FClipping);
}

TEST_F(Interprets, DrawsTileByTileWithTransparentLayers)
{
    const auto large = New<test::TestDevice>(1000, 1000);
    world.world->GetSysReg()->AddNamed<TStringListElement>("RASTER")->SetIntegerByName("MEMORY_TILE",
                                                                                       2'000'000);
    auto* layer = map->Add<TInterpretLayer>();
    layer->FTransparency = 40;
    Put(layer, "a", {100, 100, 900, 900});
    Enter(TText::StaticClass(), "");
    universal->SetDevice(large);
    universal->FTile = true;

    // With this tile memory the 1000 by 1000 drawing is done in four tiles. The element crosses
    // all of them, hence four entries, and black at 40 percent transparency over white leaves 0.4
    // × 255 = 102.
    EXPECT_EQ(Draw(), "a a a a");
    EXPECT_EQ(large->At(120, 120), RgbColor(102, 102, 102));
    EXPECT_EQ(large->At(880, 880), RgbColor(102, 102, 102));
    EXPECT_EQ(universal->GetDevice(), large.Get());
}

TEST_F(Interprets, ARotatedViewIsCoveredToAllFourCorners)
{
    device->GetProjection()->SetAngle(kPi / 4);
    const auto interpret = New<TRectInterpret>();
    interpret->Reset(device);
    // Turned by 45 degrees, the 100-unit square needs half a diagonal, about 70.7, on each side of
    // its centre at 50: from -20.7 to 120.7.
    EXPECT_TRUE(interpret->FRect.Contains(TDoubleRect{-20, -20, 120, 120}));
}

} // namespace
} // namespace kib
