/*
 * Runs the cleaning tools on small hand-made layers and checks which elements survive and what the
 * user is told. Clean hands a layer to a tool as input, runs it and answers the last message. The
 * last test works on a single line instead and reads the result flag of two boolean tests.
 * Survivors are compared as whole lists of pointers, so their order counts as well.
 */
#include "app/geomtools/cleaning/border_tests.h"
#include "app/geomtools/cleaning/duplicates.h"
#include "app/gis/forest/stands.h"
#include "editing_window.h"
#include "geo/space/area_element.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct Cleaning : testing::Test, EditingWindow {
    Cleaning() { Open(); }

    /// Runs the tool on a layer, and answers what it told the user.
    QString Clean(const Owned<TTool>& cleaner, const QString& layer)
    {
        cleaner->SetInput(&Layer(layer));
        cleaner->DoIt();
        // The prompt must hold a message by now, because last() may not be called on an empty
        // list.
        return prompt.Texts().last();
    }

    TElement* AddShape(const QString& layer, const Owned<TGeometry>& shape, const QString& user = {}) const
    {
        auto* element = Layer(layer).Add<TGeometryElement>();
        element->SetGeometry(shape);
        element->SetUID(user);
        return element;
    }
};

TEST_F(Cleaning, DoubledAndEmptyLinesGo)
{
    // Four entries beside this one have to go: a second element sharing its geometry, a second
    // entry of the element itself, a line of 1e-9 and an element without geometry. A length of
    // 1e-6 is still enough to stay.
    TKavonLineElement& kept = AddLine("LIN_SLU", {{0, 0}, {0, 1e-6}});
    Layer("LIN_SLU").Add<TKavonLineElement>()->SetGeometry(kept.GetGeometry());
    Layer("LIN_SLU").AddElement(&kept);
    AddLine("LIN_SLU", {{0, 0}, {0, 1e-9}});
    Layer("LIN_SLU").Add<TKavonLineElement>();

    EXPECT_EQ(Clean(New<TFreeDuplicateGeometryLines>(), "LIN_SLU"),
              "LIN_SLU Bylo odstraněno 1 duplicit, 1 násobných vlastnictví");
    EXPECT_EQ(Clean(New<TClearNoValidLines>(), "LIN_SLU"), "Bylo odstraněno 2 chybných liní!");
    EXPECT_EQ(Layer("LIN_SLU").Elements(), TSuperList{&kept});
}

TEST_F(Cleaning, OnlyDuplicatesThatAgreeGo)
{
    TSuperList areas;
    for (const char* user : {"a", "a", "b"}) {
        auto area = New<TAreaElement>();
        area->SetCoords(Path{{0, 0}, {9, 0}, {9, 9}, {0, 9}});
        area->CalculateLabelProps();
        areas << AddShape("ARE_PAR", std::move(area), user);
    }
    auto remover = New<TFreeDuplicateGeometryAreas>();
    remover->FParams = "UID";
    Clean(std::move(remover), "ARE_PAR");
    // The three squares have equal corners, and UID is the property compared: the second "a" goes,
    // while "b" stays.
    EXPECT_EQ(Layer("ARE_PAR").Elements(), (TSuperList{areas[0], areas[2]}));

    // Each point has a neighbour 0.5 away, yet just one of the three goes.
    for (const double x : {0.0, 0.5, 1.0}) {
        auto point = New<TPointElement>();
        point->SetXY(x, 0);
        AddShape("PNT_PAR", std::move(point));
    }
    EXPECT_EQ(Clean(New<TFreeDuplicateGeometryPoints>(), "PNT_PAR"),
              "PNT_PAR Bylo odstraněno 1 duplicit - 0 nelze řešit automaticky.");
}

TEST_F(Cleaning, ALineIsJudgedByWhatLiesBesideItAndByItsLayer)
{
    TGeometry* line = AddLine("LIN_DET", {{0, 0}, {0, 9}}).GetGeometry();
    const auto passes = [&](TBooleanTool& test) {
        test.SetInput(line);
        test.DoIt();
        return test.FResult;
    };
    const auto addGroupBeside = [&](Tgis_Porost& stand) {
        const auto area = New<TPolyLineAreaElement>();
        area->AddElement(line);
        stand.Add<Tgis_PorostniSkupina>()->SetGeometry(area);
    };
    const auto border = New<TForestBorderTestTool>();
    const auto stand = New<Tgis_Porost>();
    addGroupBeside(*stand);
    EXPECT_FALSE(passes(*border));
    {
        // A group on each side is not enough when they belong to two stands. This stand ends with
        // the block, so the next check is about two groups of one stand.
        const auto neighbour = New<Tgis_Porost>();
        addGroupBeside(*neighbour);
        EXPECT_FALSE(passes(*border));
    }
    addGroupBeside(*stand);
    EXPECT_TRUE(passes(*border));

    const auto origin = New<TPolyLineISFromLayerTool>();
    origin->SetLayers("LIN_PAR");
    // The line lies in LIN_DET. The test passes while the listed layers do not hold it, and fails
    // once the comma-separated list names its layer.
    EXPECT_TRUE(passes(*origin));
    origin->SetLayers("LIN_PAR, LIN_DET");
    EXPECT_FALSE(passes(*origin));
}

} // namespace
} // namespace kib::test
