/*
 * Checks two cleaning tools, one that removes overlapping duplicate areas and one that removes
 * lines without extent. Each test builds a small layer, hands it to the tool as input and runs it.
 * The tools work on that layer in place, so the survivors are read from the same layer afterwards.
 * For the areas, the scripted prompt also captures the message in which the tool reports its
 * counts.
 */
#include "app/geomtools/cleaning/duplicates.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_shapes.h"

#include <gmock/gmock.h>

namespace kib::test {
namespace {

/// A square area, or with `inner` a multi-area of the square and a small square inside it.
struct Shape {
    // Becomes the element's UID, the property that has to agree before an overlapping area may go.
    const char* user;
    double x;
    double side;
    bool inner = false;
};

TEST(DuplicateAreas, TheFirstInTheWalkStaysAndOnlyAgreeingOnesGo)
{
    struct Case {
        const char* name;
        std::vector<Shape> shapes;
        bool down;
        QStringList survivors;
        const char* report;
    };
    // In the case from the end, the walk starts at the last b, which stays. It overlaps the other
    // b, which agrees and goes, and a, which differs and stays: 2 external overlaps, of which 1
    // could not be removed.
    const Case cases[] = {
        {"twins", {{"a", 0, 9}, {"a", 0, 9}}, false, {"a"}, "0 interních a 1 externích překryvů. 0 nelze"},
        {"twins, from the end",
         {{"a", 0, 9}, {"b", 0, 9}, {"b", 0, 9}},
         true,
         {"a", "b"},
         "0 interních a 2 externích překryvů. 1 nelze"},
        {"twins of other values",
         {{"a", 0, 9}, {"b", 0, 9}},
         false,
         {"a", "b"},
         "1 externích překryvů. 1 nelze"},
        {"a small one inside",
         {{"big", 0, 9}, {"big", 2, 3}, {"apart", 20, 3}},
         false,
         {"big", "apart"},
         "1 externích překryvů. 0 nelze"},
        {"a part inside another part",
         {{"whole", 0, 9, true}},
         false,
         {"whole"},
         "1 interních a 0 externích"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptedPrompt prompt;
        const Owned<TAreaCollection> layer = New<TAreaCollection>();
        layer->SetName("ARE");
        std::vector<Owned<TAreaElement>> shapes;
        for (const Shape& shape : c.shapes) {
            auto* element = layer->Add<TPropertyGeometryElement>();
            element->SetUID(shape.user);
            for (const Path& outline :
                 shape.inner ? std::vector<Path>{Square(shape.x, 0, shape.side), Square(shape.x + 1, 1, 2)}
                             : std::vector<Path>{Square(shape.x, 0, shape.side)}) {
                // The reference is used only within this pass, because the next emplace_back may
                // move the vector's contents.
                Owned<TAreaElement>& area = shapes.emplace_back(New<TAreaElement>());
                area->SetCoords(outline);
                area->CalculateLabelProps();
                element->AddGeometry(area);
            }
            // The element joined the layer while still empty, so its rectangle is brought up to
            // date once its shapes are in.
            layer->UpdateRect(element);
        }
        const Owned<TFreeDuplicateGeometryAreas> remover = New<TFreeDuplicateGeometryAreas>();
        remover->SetPropertyNumber(0, QString("UID"));
        remover->SetPropertyNumber(2, c.down);
        remover->SetInput(layer);
        remover->DoIt();

        QStringList survivors;
        for (const TGeometryElement* element : layer->ElementsOf<TGeometryElement>())
            survivors << element->GetUID();
        EXPECT_EQ(survivors, c.survivors);
        ASSERT_EQ(prompt.Texts().size(), 1);
        EXPECT_THAT(prompt.Texts()[0].toStdString(), ::testing::HasSubstr(c.report));
        // An internal overlap costs the element its inner part, not its place in the layer: one of
        // the two parts is left.
        if (c.shapes[0].inner) {
            EXPECT_EQ(GeometryOf<TAreaElement>(layer->Get(0))->Parts().size(), 1);
        }
    }
}

TEST(DuplicateAreas, ALayerOfLinesIsLeftAlone)
{
    const ScriptedPrompt prompt;
    const Owned<TPolyLineCollection> layer = LineLayer({{{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}});
    const Owned<TFreeDuplicateGeometryAreas> remover = New<TFreeDuplicateGeometryAreas>();
    // The name is put in front of the message as it stands, which is why it ends in a colon and a
    // space.
    remover->SetName("Plochy: ");
    remover->SetInput(layer);
    remover->DoIt();
    EXPECT_EQ(layer->Count(), 2);
    EXPECT_EQ(prompt.Texts(), QStringList{"Plochy: Vrstva neobsahuje plochy"});
}

TEST(InvalidLines, OnlyLinesThatStayInPlaceGo)
{
    const Path once{{0, 0}};
    // A step of 1e-9 still counts as staying in place, so the points need not be exactly equal.
    const Path nearlyOnce{{0, 0}, {1e-9, 0}};
    const Path thriceInPlace{{5, 5}, {5, 5}, {5, 5}};
    const Path startingInPlace{{0, 0}, {0, 0}, {2, 0}};
    // Ends where it starts but has length, so comparing the two ends alone would not be enough to
    // condemn a line.
    const Path outAndBack{{0, 0}, {1, 0}, {0, 0}};
    const Path step{{0, 0}, {0, 1}};
    // Lines to remove stand between lines to keep, so a removal that skipped the following line or
    // disturbed the order would show.
    const Owned<TPolyLineCollection> layer =
        LineLayer({once, startingInPlace, nearlyOnce, outAndBack, thriceInPlace, step});
    const Owned<TClearNoValidLines> cleaner = New<TClearNoValidLines>();
    cleaner->FWithoutPrompt = true;
    cleaner->SetInput(layer);
    cleaner->DoIt();
    EXPECT_EQ(cleaner->FErrorCount, 3);
    EXPECT_EQ(PathsOf(*layer), (std::vector<Path>{startingInPlace, outAndBack, step}));
}

} // namespace
} // namespace kib::test
