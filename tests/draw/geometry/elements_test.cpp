/*
 * Checks the drawing elements, from single vertices and rectangles up to grouping, the shared
 * palette and the coordinate systems. The rectangle tests start from a known rectangle, change one
 * thing by a setter or a named property, and read back both the edges and the reference point,
 * since a setter may move either. Copies and reloaded records are compared with their source by
 * exact equality. Tests that change the system palette use the Palette fixture, which restores it.
 */
#include "draw/geometry/groupper.h"
#include "draw/geometry/rect_elements.h"
#include "draw/geometry/register.h"
#include "draw/geometry/wcs_world.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/value_stream.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

template <class T = TRectEntity>
Owned<T> EntityOver(const TDoubleRect& rect)
{
    Owned<T> entity = New<T>();
    entity->SetByDoubleRect(rect);
    return entity;
}

/// What the element's own record in an older model file gives back.
template <class T>
Owned<T> Reloaded(T& element)
{
    ValueWriter writer;
    element.Save(writer);
    ValueReader reader(writer.TakeBytes(), "record");
    // Save puts the class name first and Load does not read it, so it is taken off here.
    EXPECT_EQ(reader.ReadString(), element.ClassName());
    Owned<T> loaded = New<T>();
    loaded->Load(reader, {});
    // Load has to consume exactly the bytes that Save wrote; a field added to just one of them
    // shows up here.
    EXPECT_EQ(reader.Position(), reader.Size());
    return loaded;
}

// Room for three doubles beyond the base; a larger vertex class stops the build.
static_assert(sizeof(T2DCoordinate) <= sizeof(TElement) + 24);

TEST(Coordinate, VerticesKeepTheirPlacesThroughBulkMakingAndFreeing)
{
    std::vector<Owned<TCoordinate>> vertices;
    for (int i = 0; i < 20000; ++i) {
        // Every fifth vertex has a Z of its own, so objects of two classes are made in turn.
        if (i % 5 == 0)
            vertices.push_back(New<T3DCoordinate>(i, -i, 2.0 * i));
        else
            vertices.push_back(New<T2DCoordinate>(i, -i));
    }
    for (size_t i = 0; i < vertices.size(); i += 2)
        vertices[i] = nullptr;
    // Refills the gaps below 10000 with flat vertices, also where one with Z was: 10 now reads Z
    // as -1, while 15 still reads 30.
    for (int i = 0; i < 10000; i += 2)
        vertices[i] = New<T2DCoordinate>(i, -i);
    for (int i = 0; i < 20000; ++i) {
        // Even places from 10000 up were freed and not refilled.
        if (!vertices[i])
            continue;
        ASSERT_EQ(vertices[i]->GetCoord(), (TDoubleCoord{double(i), double(-i)})) << i;
        ASSERT_EQ(vertices[i]->GetZ(), i % 5 == 0 && i % 2 ? 2.0 * i : -1) << i;
    }
}

TEST(Rectangle, GrowsAndFollowsItsCorners)
{
    const auto rectangle = New<TRectangle>(TDoubleRect{0, 0, 20, 8});
    // The width goes from 20 to 25 and the height from 8 to 10, half of the gain on each side.
    rectangle->GrowbyKoef(1.5);
    EXPECT_EQ(rectangle->GetDoubleRect(), (TDoubleRect{-2.5, -1, 22.5, 9}));
    rectangle->GetMin()->SetX(30);
    // X now runs from 30 down to 22.5, and sorting swaps the two; Y is in order and stays.
    rectangle->Sort();
    EXPECT_EQ(rectangle->GetMax()->GetCoord(), (TDoubleCoord{30, 9}));
    // Half the amount goes to each side, so the minimum moves to 22.5 + 15 = 37.5. The maximum
    // would pass it at 30 - 15 = 15; instead both end on 37.5.
    rectangle->Grow(-30, 0);
    EXPECT_EQ(rectangle->GetDoubleRect(), (TDoubleRect{37.5, -1, 37.5, 9}));
}

TEST(RectEntity, EachWayOfSettingTheReferencePointMovesSomethingElse)
{
    // The start is 0 to 10 with the reference on the right edge. X carries the rectangle along
    // with the reference, and AbsRefX moves the reference alone. RelRefX, DeltaRefX, HorizAllign
    // and RefPosition hold the reference at 10 and shift the rectangle, so DeltaRefX 2 puts the
    // left edge at 10 - 2 = 8. The word middle changes nothing.
    const struct {
        const char *property, *value;
        // Decides what a new width holds in place: the left edge without it, the reference's
        // relative place with it. From the right edge all growth then goes left, to -10.
        bool strict;
        double minX, maxX, refX;
    } cases[] = {{"X", "15", false, 5, 15, 15},
                 {"AbsRefX", "15", false, 0, 10, 15},
                 {"RelRefX", "0", false, 10, 20, 10},
                 {"DeltaRefX", "2", false, 8, 18, 10},
                 {"HorizAllign", "center", false, 5, 15, 10},
                 {"HorizAllign", "middle", false, 0, 10, 10},
                 {"RefPosition", "6", false, 5, 15, 10},
                 {"Width", "20", false, 0, 20, 10},
                 {"Width", "20", true, -10, 10, 10}};
    for (const auto& c : cases) {
        const auto entity = EntityOver({0, 0, 10, 10});
        entity->SetAbsRefX(10);
        entity->SetStrictPos(c.strict);
        entity->SetPropertyStringByName(c.property, c.value);
        EXPECT_EQ(std::tuple(entity->GetMinX(), entity->GetMaxX(), entity->GetRefX()),
                  std::tuple(c.minX, c.maxX, c.refX))
            << c.property << '=' << c.value;
    }
}

TEST(RectEntity, FollowsItsChildrenOnlyWhenAsked)
{
    const auto entity = New<TRectEntity>();
    entity->SetRefPosition(5);
    // A reference position alone gives no valid rectangle; the coordinates set below place one of
    // no size.
    EXPECT_FALSE(entity->GetIsValid());
    entity->SetRefX(5);
    entity->SetRefY(7);
    EXPECT_EQ(entity->GetDoubleRect(), (TDoubleRect{5, 7, 5, 7}));
    EXPECT_EQ(entity->GetWidth(), 1e-5);

    entity->Add<TRectEntity>();
    entity->Add<T2DCoordinate>(0, 0);
    entity->Adopt(EntityOver({1, 1, 2, 10}));
    // Widens the present rectangle, so the old point still counts: X reaches 5, although the
    // children end at 2.
    entity->Update();
    EXPECT_EQ(entity->GetDoubleRect(), (TDoubleRect{0, 0, 5, 10}));
    // Starts afresh from the children, which gives 0 to 2 in X and 0 to 10 in Y.
    entity->ResetAndUpdate();
    EXPECT_EQ(entity->InterSectByRect({1, 5, 20, 20}), (TDoubleRect{1, 5, 2, 10}));
    // The two share just the line X = 2, and contact without area gives the empty rectangle.
    EXPECT_EQ(entity->InterSectByRect({2, 0, 20, 10}), TDoubleRect{});
}

TEST(RectEntity, CopiesKeepTheReferencePointAndTheSizesAsTheyRead)
{
    const struct {
        TDoubleRect rect;
        TDoubleCoord reference;
        bool strict;
        TDoubleRect copied;
        // Where the reference lies within the copy, as a share of its size: 2.5 / 10 = 0.25 and 3
        // / 4 = 0.75.
        double relX, relY;
    } cases[] = {{{0, 0, 10, 4}, {2.5, 3}, false, {0, 0, 10, 4}, 0.25, 0.75},
                 {{-3, 1, 5, 9}, {5, 5}, true, {-3, 1, 5, 9}, 1, 0.5},
                 // A size of 0 reads, and so is copied, as 0.00001.
                 {{5, 2, 5, 8}, {5, 5}, false, {5, 2, 5 + 1e-5, 8}, 0, 0.5}};
    for (const auto& c : cases) {
        const auto entity = EntityOver(c.rect);
        entity->SetAbsRefX(c.reference.X);
        entity->SetAbsRefY(c.reference.Y);
        entity->SetStrictPos(c.strict);
        const auto copy = OwnedAs<TRectEntity>(CreateElementCopy(entity));
        EXPECT_EQ(copy->GetDoubleRect(), c.copied) << c.relX;
        EXPECT_EQ(copy->GetRefPoint(), entity->GetRefPoint()) << c.relX;
        EXPECT_EQ(std::pair(copy->GetRelRefX(), copy->GetRelRefY()), std::pair(c.relX, c.relY));
    }
}

TEST(RectEntity, SurvivesCopyingAndBothKindsOfStoring)
{
    // Only 40 by 10 in size at coordinates up to a million, so a loss of precision on the way
    // would show.
    const auto text = EntityOver<TText>({-700'000, -1'100'000, -699'960, -1'099'990});
    text->SetRefPosition(8);
    text->FText = "Žďár";
    text->FFontStyle.Set(TFontStyle::fsItalic);
    const auto copy = OwnedAs<TText>(CreateElementCopy(text));
    EXPECT_EQ(copy->GetDoubleRect(), text->GetDoubleRect());
    EXPECT_EQ(copy->GetRefPosition(), 8);
    EXPECT_EQ(copy->FFontStyle, text->FFontStyle);
    EXPECT_EQ(OwnedAs<TText>(text->CreateEnvelope())->FText, "Žďár");
    EXPECT_EQ(Reloaded(*text)->GetDoubleRect(), text->GetDoubleRect());

    const auto point = Reloaded(*New<T3DCoordinate>(1.5, -2, 3));
    EXPECT_EQ(std::tuple(point->GetX(), point->GetY(), point->GetZ()), std::tuple(1.5, -2, 3));
}

TEST(Groupper, FilesElementsByTheirValues)
{
    RegisterOstin();
    const auto output = New<TRectEntity>();
    const auto tool = New<TGroupper>();
    const auto criterion = New<TOwnerEntity>();
    // The first level groups by text, and the one added next divides such a group by colour.
    criterion->Add<TPropertyList>()->AddName("Text");
    auto* second = criterion->Add<TPropsAndClass>();
    second->AddName("Color");
    second->FSocketName = "Members";
    second->FSocketClassName = "TRectEntity";
    tool->SetCriterion(criterion);
    tool->SetOwnerClassName("TRectEntity");
    tool->SetNextAssigment("Index=Color");
    tool->SetOutput(output);

    double x = 0;
    for (const char* species : {"smrk", "SMRK", ""}) {
        const auto text = EntityOver<TText>({x, 0, x + 1, 1});
        text->FText = species;
        text->FColor = 7;
        tool->SetInput(text);
        tool->DoIt();
        x += 10;
    }
    // Case is ignored, so smrk and SMRK share a group; the empty text goes to one named ___.
    ASSERT_EQ(output->Count(), 2);
    EXPECT_EQ(output->Get(1)->GetName(), "___");
    auto* members =
        As<TRectEntity>(As<TEntity>(output->GetElement("smrk"))->ElementsOf<TEntity>()[0]->Get(0));
    // Two texts, the index assigned from colour 7, and a right edge that follows the second text
    // to 10 + 1.
    EXPECT_EQ(std::tuple(members->Count(), members->FIndex, members->GetMaxX()), std::tuple(2, 7, 11));
    EXPECT_EQ(output->GetMaxX(), 21);
}

class Palette : public testing::Test {
protected:
    // Runs after a failed assertion too, so the next test still starts from the default palette.
    ~Palette() override { SystemColorPalette()->SetEntries(DefaultPalette()); }

    const test::TempFolder folder;
};

TEST_F(Palette, CodesAreIndexesOrPackedColours)
{
    EXPECT_EQ(DejBarvicku(3), clTeal);
    EXPECT_EQ(DejBarvicku(99), clBlack);
    // Packing keeps five bits of a part: 130 becomes 16 and returns as 128, 7 becomes 0, and 31
    // returns as 255.
    EXPECT_EQ(DejBarvicku(WinColorToKavonW(RgbColor(255, 130, 7))), RgbColor(255, 128, 0));
    EXPECT_EQ(DejBarvickuKavonW(11), -31 * 1024);
    // Appends an entry at index 16 under the name Color; its blue is then set through the entry.
    SystemColorPalette()->SetPropertyStringByName("NextRGBColor", "1, 2");
    SystemColorPalette()->Get(16)->SetPropertyIntByName("B", 3);
    EXPECT_EQ(SystemColorPalette()->Entries().back(), (PaletteEntry{RgbColor(1, 2, 3), "Color"}));
}

TEST_F(Palette, FilesOfBothKindsAreRead)
{
    WritePaletteFile(folder.Path("a.opl"), {{clNavy, "Modrá 1"}, {clRed, ""}});
    // The accented letter is the single byte E1. For a colour without a name the text 1 255 is
    // written, and it reads back as the name.
    EXPECT_EQ(test::ReadBytes(folder.Path("a.opl")),
              "ZARNO Palette\r\ntyp: RGB\r\n#\r\n  0   0 128 Modr\xE1 1\r\n255   0   0 1 255\r\n");
    NactiBarvickuZeSouboru(folder.Path("a.opl"));
    EXPECT_EQ(SystemColorPalette()->Entries(),
              (std::vector<PaletteEntry>{{clNavy, "Modrá 1"}, {clRed, "1 255"}}));
    // A colour's numbers may run over a line end: 63, 32 and 33 give 255, 128 and 135. The line
    // with x is skipped, and an entry without a name is called by its colour value, 124.
    EXPECT_EQ(ReadPaletteFile(folder.Write("b.TXT", "63 32\r\n33 a\r\n1 x 2 b\r\n31 0 0\r\n")),
              (std::vector<PaletteEntry>{{RgbColor(255, 128, 135), "a"}, {124, "124"}}));
}

TEST_F(Palette, AFileThatIsNoPaletteChangesNothing)
{
    const ScriptedPrompt prompt;
    NactiBarvickuZeSouboru(folder.Write("a.opl", "1 2 3 x"));
    NactiBarvickuZeSouboru(folder.Path("missing.opl"));
    EXPECT_EQ(SystemColorPalette()->Entries(), DefaultPalette());
    // One message for two attempts: the malformed file is reported, the missing one passes in
    // silence.
    EXPECT_EQ(prompt.Texts(), QStringList{"Sorry jako, ale tohle není TA paleta!"});
}

TEST(WCSWorld, CarriesPaletteGridAndCoordinateSystems)
{
    const auto world = New<TWCSWorld>();
    EXPECT_EQ(world->FColorPalette, SystemColorPalette());
    EXPECT_EQ(world->FindElementName("GRID"), SpaceGrid);
    EXPECT_EQ(world->GetGrid()->FdY, 100);
    EXPECT_EQ(world->GetIDWCS(1), world->GetIDWCS(1));
    EXPECT_EQ(world->GetIDWCS(3), nullptr);
    const auto point = New<T2DCoordinate>(700'000, 1'100'000);
    // The conversion changes the point in place and also returns it, so calls can be chained;
    // together these two turn both signs.
    world->GetIDWCS(2)->RecalculateToICS(world->GetIDWCS(1)->RecalculateToICS(point));
    EXPECT_EQ(point->GetCoord(), (TDoubleCoord{-700'000, -1'100'000}));
}

} // namespace
} // namespace kib
