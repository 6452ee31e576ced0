#include "geo/space/attachments.h"
#include "geo/space/line_replacement.h"
#include "geo/space/plane/shapes.h"
#include "geo/space/properties.h"
#include "geo/space/quad_tree.h"
#include "geo/space/register.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/recursor.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <numbers>
#include <random>

namespace kib::test {
namespace {

using ::testing::ElementsAre;

/// Two 10 m squares side by side. Their common border is also drawn in a line layer. The east one has a hole,
/// and the island in it is the third area.
struct Neighbours {
    Neighbours()
    {
        const Owned<TPolyLineElement> shore = NewPolyLine(Square(14, 4, 2));
        AddShape(*lines, *border);
        west->AddBorder(border);
        west->Adopt(NewPolyLine(Path{{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
        east->Adopt(NewPolyLine(Path{{10, 0}, {20, 0}, {20, 10}, {10, 10}}));
        east->AddBorder(border, false);
        const Owned<TPolyLineAreaElement> hole = New<TPolyLineAreaElement>();
        hole->AddBorder(shore, false);
        east->AddHole(hole);
        island->AddBorder(shore);
        for (TAreaElement* area : {west.Get(), east.Get(), island.Get()}) {
            area->CalculateLabelProps();
            AddShape(*areas, *area);
        }
    }

    Owned<TOwnerEntity> root = New<TOwnerEntity>();
    TAreaCollection* areas = root->Add<TAreaCollection>();
    TPolyLineCollection* lines = root->Add<TPolyLineCollection>();
    Owned<TPolyLineElement> border = NewPolyLine(Path{{10, 0}, {10, 5}, {10, 10}});
    Owned<TPolyLineAreaElement> west = New<TPolyLineAreaElement>();
    Owned<TPolyLineAreaElement> east = New<TPolyLineAreaElement>();
    Owned<TPolyLineAreaElement> island = New<TPolyLineAreaElement>();
};

TEST(Areas, ShowTheirBordersAsOneRing)
{
    const Neighbours map;
    const Path ring = {{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 5}};
    EXPECT_EQ(map.east->Coords(), ring);
    ASSERT_EQ(map.east->VertexCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(map.east->GetCoord(i), ring[i]);
    EXPECT_THROW(map.east->GetX(5), Error);
    EXPECT_THROW(map.east->AddXY(0, 0), Error);
    EXPECT_EQ(RingArea(Square(0, 0, 1))->VertexCount(), 4);

    EXPECT_EQ(map.east->GetArea(), 96);
    EXPECT_EQ(map.east->Holes()[0]->GetHoleOwnerArea(), map.east.Get());
    EXPECT_FALSE(map.east->IsHitByXY(15, 5, 0.5));
    EXPECT_TRUE(map.east->IsHitByXY(15, 5, 1));
    EXPECT_FALSE(map.east->IsIsolatedFrom(map.west));
    EXPECT_TRUE(map.east->IsIsolatedFrom(map.island));

    const Owned<TAreaElement> plain = map.east->CreateAreaElement();
    EXPECT_EQ(plain->Rings(), map.east->Rings());
}

TEST(Areas, KeepOriginsWithTheirLines)
{
    const Neighbours map;
    const Path before = map.east->Coords();
    map.east->InsertElement(0, NewPolyLine(Path{{0, 0}, {1, 1}}).Get());
    EXPECT_FALSE(map.east->GetOrigin(2));
    map.east->ExchangeElementsIndex(0, 2);
    EXPECT_FALSE(map.east->GetOrigin(0));
    map.east->ExchangeElementsIndex(0, 2);
    map.east->Get(0)->Free();
    map.border->Reverse();
    EXPECT_EQ(map.east->Coords(), before);

    map.east->Orient(true);
    EXPECT_EQ(map.east->GetRealWholeArea(), -100);
    EXPECT_EQ(map.west->GetRealWholeArea(), 100);
}

TEST(Labels, LieOnTheLineAndStrictlyInsideTheArea)
{
    const Owned<TPolyLineElement> line = NewPolyLine(Path{{0, 0}, {2, 0}, {2, 6}});
    EXPECT_TRUE(line->IsHitByXY(line->GetRefX(), line->GetRefY(), 0));
    EXPECT_NEAR(line->GetRefY(), 2, 1e-9);

    const std::vector<std::vector<Path>> cases = {
        {Square(0, 0, 10), Square(0.1, 0.1, 9.8)},
        {{{0, 0}, {10, 0}, {10, 10}, {9, 10}, {9, 1}, {1, 1}, {1, 10}, {0, 10}}},
        {{{0, 0}, {100, 0}, {100, 5}, {101, 5}, {101, 10}, {99, 10}, {99, 5}, {0, 5}}},
        {{{-640000, -1130000}, {-639000, -1129000}, {-639000, -1128999.999}}},
    };
    for (const std::vector<Path>& rings : cases) {
        const Owned<TPolyLineAreaElement> area = RingArea(rings[0]);
        if (rings.size() > 1)
            area->AddHole(RingArea(rings[1]).Get());
        area->CalculateLabelProps();
        EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY())) << rings[0][1].X;
    }
}

TEST(Labels, OfALineGivenItsVerticesAreThoseThatItsVerticesGive)
{
    // A line without vertices places its label on the points given; one with vertices reads them back. Either
    // way the label, the angle and the rectangle are those of the vertices, to the last digit.
    const std::vector<Path> cases = {
        {{0, 0}, {2, 0}, {2, 6}},
        {{-640000.123456789, -1130000.5},
         {-639999.1, -1129999.3},
         {-639998.7, -1130001.9},
         {-640003, -1130000}},
        {{1, 1}, {1, 1}},
        {{3, 4}},
        {},
    };
    for (const Path& points : cases) {
        const Owned<TPolyLineElement> read = New<TPolyLineElement>();
        read->SetCoords(points);
        read->CalculateLabelProps();
        const Owned<TPolyLineElement> given = New<TPolyLineElement>();
        given->SetCoordsAndLabel(points);
        const Owned<TPolyLineElement> again = NewPolyLine(Path{{5, 5}, {6, 7}, {9, 9}, {9, 12}, {4, 4}});
        again->SetCoordsAndLabel(points);
        // A line left without vertices keeps the label it had.
        for (const TPolyLineElement* line :
             points.empty() ? std::vector{given.Get()} : std::vector{given.Get(), again.Get()}) {
            EXPECT_EQ(line->Coords(), points);
            EXPECT_EQ(line->GetRefPoint(), read->GetRefPoint()) << points.size() << " points";
            EXPECT_EQ(line->GetAngle(), read->GetAngle()) << points.size() << " points";
            EXPECT_EQ(line->GetDoubleRect(), read->GetDoubleRect()) << points.size() << " points";
        }
    }
}

TEST(Labels, GoToTheLevelWithTheMostRoom)
{
    struct Case {
        Path ring;
        TDoubleCoord label;
    };
    // A ring of many vertices, whose crossings do not fit the room kept for a small area.
    Path round;
    for (int k = 0; k < 400; ++k)
        round.push_back({50 * std::cos(k * std::numbers::pi / 200), 50 * std::sin(k * std::numbers::pi / 200)});
    const Case cases[] = {
        {Square(0, 0, 10), {5, 5}},
        {round, {0, 0}},
        {{{0, 0}, {100, 0}, {100, 10}, {0, 10}}, {50, 5}},
        {{{0, 0}, {10, 0}, {10, 100}, {0, 100}}, {5, 50}},
        // An upturned T: its foot, at a fifth of the height, has more room than its stem.
        {{{0, 0}, {100, 0}, {100, 6}, {52, 6}, {52, 20}, {48, 20}, {48, 6}, {0, 6}}, {50, 4}},
        // A T: its bar, at four fifths.
        {{{48, 0}, {52, 0}, {52, 14}, {100, 14}, {100, 20}, {0, 20}, {0, 14}, {48, 14}}, {50, 16}},
    };
    for (const Case& shape : cases) {
        const std::vector<Path> rings = {ClosedRing(shape.ring)};
        const std::optional<TDoubleCoord> label = FindLabelPoint(rings);
        ASSERT_TRUE(label);
        EXPECT_NEAR(Distance(*label, shape.label), 0, 1e-9) << shape.ring[1].X << ' ' << shape.ring[2].Y;
        // The ring as it comes, not closed, gives the same point.
        const PathView unclosed[] = {shape.ring};
        EXPECT_EQ(FindLabelPoint(std::span<const PathView>(unclosed)), label) << shape.ring[1].X;
    }
    // An area of borders reads its kept ring, which leaves out the closing point, and has a hole.
    const Neighbours map;
    EXPECT_EQ(map.east->GetRefPoint(), FindLabelPoint(map.east->Rings()));
}

/// The label point found the long way: every level measured against every border. The levels and the
/// choice among them are those that FindLabelPoint promises.
std::optional<TDoubleCoord> LabelPointOfAllLevels(const std::vector<Path>& rings)
{
    const auto [bottom, top] = std::ranges::minmax(rings.front(), {}, &TDoubleCoord::Y);
    std::vector<double> levels;
    for (const double share : {0.5, 0.35, 0.65, 0.2, 0.8})
        levels.push_back(PointAtShare(bottom, top, share).Y);
    double below = -std::numeric_limits<double>::infinity();
    double above = std::numeric_limits<double>::infinity();
    for (const Path& ring : rings) {
        for (const TDoubleCoord& point : ring)
            (point.Y <= levels.front() ? below : above) =
                point.Y <= levels.front() ? std::max(below, point.Y) : std::min(above, point.Y);
    }
    levels.push_back((below + above) / 2);
    std::optional<TDoubleCoord> best;
    double mostRoom = 0;
    for (const double y : levels) {
        std::vector<double> crossings;
        for (const Path& ring : rings) {
            const Path closed = ClosedRing(ring);
            for (size_t i = 1; i < closed.size(); ++i) {
                const TDoubleCoord a = closed[i - 1], b = closed[i];
                if ((a.Y > y) != (b.Y > y))
                    crossings.push_back(a.X + (y - a.Y) / (b.Y - a.Y) * (b.X - a.X));
            }
        }
        std::ranges::sort(crossings);
        std::optional<TDoubleCoord> middle;
        double widest = 0;
        for (size_t i = 1; i < crossings.size(); i += 2) {
            if (crossings[i] - crossings[i - 1] > widest) {
                widest = crossings[i] - crossings[i - 1];
                middle = TDoubleCoord{crossings[i - 1] + widest / 2, y};
            }
        }
        if (!middle)
            continue;
        double room = std::numeric_limits<double>::infinity();
        for (const Path& ring : rings)
            room = std::min(room, DistanceToPath(*middle, ClosedRing(ring)));
        if (room > mostRoom) {
            mostRoom = room;
            best = middle;
        }
    }
    return best;
}

TEST(Labels, AreThePointOfTheLevelWithTheMostRoomOfAnyShape)
{
    // Stars about a national-grid place, some with a star-shaped hole, closed or not.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> spread(0.2, 1);
    const TDoubleCoord centre{-745123.25, -1043210.5};
    const auto star = [&](double size, int tips) {
        Path ring;
        for (int k = 0; k < tips; ++k) {
            const double angle = 2 * std::numbers::pi * k / tips;
            const double reach = size * spread(random);
            ring.push_back({centre.X + reach * std::cos(angle), centre.Y + reach * std::sin(angle)});
        }
        return ring;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<Path> rings = {star(100, 3 + round % 40)};
        if (round % 3 == 0)
            rings.push_back(star(15, 3 + round % 7));
        if (round % 2 == 0) {
            for (Path& ring : rings)
                ring = ClosedRing(ring);
        }
        EXPECT_EQ(FindLabelPoint(rings), LabelPointOfAllLevels(rings)) << round;
    }
}

TEST(Paths, AreHitWhereTheirNearestSegmentLiesWithinTheTolerance)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> offset(-20, 20);
    const TDoubleCoord origin{-745000, -1043000};
    for (int round = 0; round < 200; ++round) {
        Path path;
        for (int k = 0, count = 1 + round % 12; k < count; ++k)
            path.push_back({origin.X + offset(random), origin.Y + offset(random)});
        // A point on the last segment, and one anywhere about.
        const TDoubleCoord onIt =
            path.size() > 1 ? PointAtShare(path[path.size() - 2], path.back(), 0.3) : path.back();
        const TDoubleCoord about{origin.X + offset(random), origin.Y + offset(random)};
        for (const TDoubleCoord point : {onIt, about}) {
            const double distance = DistanceToPath(point, path);
            for (const double tolerance : {0.0, distance, distance / 2, distance * 2, distance - 1e-8}) {
                EXPECT_EQ(PathIsHit(path, point, tolerance), distance <= tolerance + 2e-9)
                    << round << ' ' << tolerance;
            }
        }
        EXPECT_TRUE(PathIsHit(path, onIt, 0)) << round;
    }
    EXPECT_FALSE(PathIsHit(Path(), origin, 1e9));
}

TEST(GeometryElements, AnswerForTheirShapeWhileItLives)
{
    const Owned<TGeometryElement> element = New<TGeometryElement>();
    const Owned<TTextElement> text = New<TTextElement>();
    text->SetByDoubleRect({1, 2, 5, 4});
    element->SetGeometry(text);
    element->SetPropertyStringByName("Text", "Paseka");
    element->SetPropertyFloatByName("Angle", 0.5);
    EXPECT_EQ(text->GetText(), "Paseka");
    EXPECT_EQ(text->GetAngle(), 0.5);
    EXPECT_EQ(element->GetMaxX(), 5);
    EXPECT_TRUE(element->IsHitByXY(6, 3, 1));

    text->Free();
    EXPECT_TRUE(element->GetNoGeometry());
    EXPECT_FALSE(element->GetIsValid());
}

TEST(GeometryElements, AddAreasUp)
{
    const Owned<TGeometryElement> element = New<TGeometryElement>();
    for (const Path& ring : {Square(0, 0, 10), Square(20, 0, 20), Square(50, 0, 10)})
        element->AddGeometry(RingArea(ring).Get());
    auto* multi = As<TMultiAreaElement>(element->GetGeometry());
    ASSERT_TRUE(multi);
    EXPECT_EQ(element->GetPropertyFloatByName("Area"), 600);
    EXPECT_EQ(element->GetDoubleRect(), (TDoubleRect{0, 0, 60, 20}));
    EXPECT_EQ(element->GetSimpleGeometryByXY(25, 5), multi->GetAreaElement(1));
    EXPECT_FALSE(element->IsHitByXY(15, 5, 1));

    element->SetPropertyFloatByName("FixedArea", 0.06);
    EXPECT_NEAR(multi->GetAreaElement(1)->GetFixedArea(), 0.04, 1e-12);
    multi->GetAreaElement(2)->SetFixedAreaIndex(2);
    EXPECT_FALSE(multi->SameFixedAreaIndex());

    element->SetGeometry(multi->GetAreaElement(1));
    EXPECT_EQ(element->GetPropertyFloatByName("Area"), 400);
}

TEST(GeometryElements, AreCopiedWithNewIdentityAndValuesOfTheirOwn)
{
    const Neighbours map;
    auto* source = As<TPropertyGeometryElement>(map.areas->Get(1));
    source->CreateUUID();
    source->SetGroup(110);
    source->SetPropertyStringByName("Majitel", "dropped: there is nowhere to keep it");
    source->GetPropertiesAnyway();
    source->SetPropertyStringByName("Majitel", "obec");

    const Owned<TPropertyGeometryElement> copy = OwnedAs<TPropertyGeometryElement>(CreateElementCopy(source));
    EXPECT_THAT(copy->GetUUID(), ::testing::AllOf(::testing::Ne(""), ::testing::Ne(source->GetUUID())));
    EXPECT_EQ(copy->GetGroup(), 110);
    EXPECT_TRUE(copy->GetNoGeometry());
    EXPECT_EQ(copy->GetPropertyStringByName("MAJITEL"), "obec");
    // Its own published properties come before those of its record, in any case; what neither knows is none.
    EXPECT_EQ(copy->GetPropertyLongIntByName("gROUP"), 110);
    EXPECT_TRUE(copy->GetPropertyByName("Nikde").IsNone());

    const auto differ = [&] {
        return DynamicPropertiesDifference(As<TDynamicProperties>(source->GetProperties()),
                                           As<TDynamicProperties>(copy->GetProperties()));
    };
    EXPECT_FALSE(differ());
    copy->SetPropertyStringByName("Majitel", "stát");
    EXPECT_TRUE(differ());

    EXPECT_TRUE(OwnedAs<TAreaElement>(CreateElementCopy(map.east))->NoHoles());
    EXPECT_EQ(OwnedAs<TPolyElement>(CreateElementCopy(map.border))->VertexCount(), 0);
}

/// A refused value leaves the one held before: a field that named an element it does not hold would later
/// free that element.
TEST(GeometryElements, KeepNoOwnerOfTheirsAsProperties)
{
    const Neighbours map;
    auto* area = As<TPropertyGeometryElement>(map.areas->Get(1));
    TElement* properties = area->GetPropertiesAnyway();
    EXPECT_THROW(area->SetProperties(map.areas), Error);
    EXPECT_THROW(area->SetProperties(map.root), Error);
    EXPECT_EQ(area->GetProperties(), properties);
    EXPECT_TRUE(area->Contains(properties));
}

TEST(DividedLine, ReachesLayersTreesAndAreas)
{
    const TestWorld world;
    for (const bool byMessage : {false, true}) {
        const Neighbours map;
        const Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
        tree->AddEntriesOf(*map.lines);
        const Owned<TPolyLineString> bare = New<TPolyLineString>();
        bare->AddElement(map.border);
        As<TGeometryElement>(map.lines->Get(0))->SetGroup(7);
        const std::vector<Path> outlines = {map.west->Coords(), map.east->Coords()};

        const Path first = {{10, 0}, {10, 5}};
        const Path rest = {{10, 5}, {10, 10}};
        if (byMessage) {
            const Owned<TPolyLineElement> part = NewPolyLine(first);
            map.border->SetCoords(rest);
            map.border->PostMsgToOwners(tm_DivideGeometry, part);
            DispatchMessages();
        } else {
            DivideLine(*map.border, 1);
        }

        ASSERT_THAT(PathsOf(*map.lines), ElementsAre(rest, first));
        EXPECT_EQ(map.lines->Get(1)->GetPropertyLongIntByName("Group"), 7);
        EXPECT_THAT(PathsOf(*bare), ElementsAre(first, rest));
        EXPECT_THAT(tree->Find({9, 1, 11, 2}), ElementsAre(map.lines->Get(1)));
        EXPECT_THAT(outlines, ElementsAre(map.west->Coords(), map.east->Coords()));
        EXPECT_EQ(map.east->GetLine(2), map.west->GetLine(0));
    }
}

// A selection or a tool holds a line for a purpose of its own and takes no part of it: cutting a line that
// nothing else holds would lose its front, so the line stays whole, in the quad tree too.
TEST(DividedLine, StaysWholeWhereNobodyKeepsTheFront)
{
    const TestWorld world;
    const Path whole = {{0, 0}, {5, 0}, {10, 0}};
    const Owned<TPolyLineElement> line = NewPolyLine(whole);
    const Owned<TQuickEntity> picked = New<TQuickEntity>();
    picked->AddElement(line.Get());
    const Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->Add(line.Get());

    EXPECT_EQ(DivideLine(*line, 1), nullptr);
    EXPECT_EQ(line->Coords(), whole);
    EXPECT_THAT(tree->Find({1, -1, 2, 1}), ElementsAre(line.Get()));
    EXPECT_THAT(tree->Find({8, -1, 9, 1}), ElementsAre(line.Get()));
    EXPECT_EQ(picked->Count(), 1);
    picked->Clear();
}

[[noreturn]] void SaveNeighbours(const QString& fileName)
{
    const Neighbours map;
    map.east->SetFixedArea(0.01);
    map.areas->AddDeletedUUID("A1");
    As<TPropertyGeometryElement>(map.lines->Get(0))
        ->GetPropertiesAnyway()
        ->SetPropertyStringByName("ID", "9");
    const Owned<TPointElement> point = New<TPointElement>();
    point->SetXY(-640000.25, -1130000.5);
    AddShape(*map.lines, *point);
    SaveModel(*map.root, fileName);
    std::_Exit(0);
}

TEST(ModelFile, KeepsBordersSharedInAnotherProcess)
{
    RegisterSpace();
    const TestWorld world;
    // The child process runs this test from its start, and must use the parent's file.
    std::optional<TempFolder> folder;
    if (!qEnvironmentVariableIsSet("KIB_TEST_MAP"))
        qputenv("KIB_TEST_MAP", folder.emplace().Path("map.zrn").toUtf8());
    const QString fileName = qEnvironmentVariable("KIB_TEST_MAP");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SaveNeighbours(fileName), ::testing::ExitedWithCode(0), "");
    qunsetenv("KIB_TEST_MAP");

    const Owned<TEntity> root = OwnedAs<TEntity>(LoadModel(fileName));
    const auto& areas = *As<TAreaCollection>(root->Get(0));
    const auto& lines = *As<TEntity>(root->Get(1));
    const auto area = [&](int index) { return GeometryOf<TPolyLineAreaElement>(areas.Get(index)); };
    const Neighbours saved;
    EXPECT_EQ(area(1)->Rings(), saved.east->Rings());
    EXPECT_NEAR(Distance(area(1)->GetRefPoint(), saved.east->GetRefPoint()), 0, 1e-9);
    EXPECT_EQ(area(1)->GetFixedArea(), 0.01);
    EXPECT_EQ(area(1)->Holes()[0]->GetHoleOwnerArea(), area(1));
    EXPECT_EQ(areas.GetDeletedUUIDs(), QStringList{"A1"});
    auto* line = As<TPropertyGeometryElement>(lines.Get(0));
    EXPECT_EQ(line->Count(), 2);
    EXPECT_EQ(line->GetProperties()->GetPropertyStringByName("ID"), "9");
    EXPECT_EQ(GeometryOf(lines.Get(1))->GetDoubleRect(),
              (TDoubleRect{-640000.25, -1130000.5, -640000.25, -1130000.5}));

    LineAt(lines, 0)->SetX(1, 12);
    EXPECT_EQ(area(0)->GetArea(), 110);
    EXPECT_EQ(area(1)->GetArea(), 86);
    area(2)->GetLine(0)->SetX(1, 17);
    EXPECT_EQ(area(1)->GetArea(), 85);
}

/// A walk over a layer of areas that, at each area it visits, frees the area two ahead, the shape of the next
/// one and the rectangle of the shape of the one after that: parts of elements that the walk has begun to fetch.
class TFreeingWalk : public TRecursor {
    KIB_CLASS(TFreeingWalk, TRecursor)

public:
    bool QProcessBefore(TElement* element) override
    {
        auto* area = As<TGeometryElement>(element);
        if (!area)
            return false;
        visited.push_back(area->FIndex);
        const auto ahead = [&](int steps) {
            const int index = layer->IndexOf(area) + steps;
            return index < layer->Count() ? static_cast<TGeometryElement*>(layer->Get(index)) : nullptr;
        };
        if (TGeometryElement* next = ahead(1))
            kib::Free(next->GetGeometry());
        if (TGeometryElement* after = ahead(2); after && after->GetGeometry())
            kib::Free(after->GetGeometry()->GetRect());
        kib::Free(ahead(2));
        return false;
    }

    TEntity* layer = nullptr;
    std::vector<int> visited;
};

KIB_PUBLISH(TFreeingWalk, "Tests") {}

TEST(Walks, VisitWhatIsLeftOfTheElementsAheadThatTheyFree)
{
    RegisterSpace();
    const TestWorld world;
    const Owned<TAreaCollection> layer = New<TAreaCollection>();
    for (int i = 0; i < 12; ++i)
        AddShape(*layer, *RingArea(Square(10 * i, 0, 5)))->FIndex = i;
    const Owned<TFreeingWalk> walk = New<TFreeingWalk>();
    walk->layer = layer;
    walk->SetInput(layer);
    walk->DoIt();
    EXPECT_THAT(walk->visited, ElementsAre(0, 1, 3, 5, 7, 9, 11));
    EXPECT_EQ(layer->Count(), 7);
    EXPECT_EQ(GeometryOf<TAreaElement>(layer->Get(6)), nullptr);
}

/// What a kept edit drops goes with the project's next save; a project given up keeps it.
TEST(Attachments, AreDeletedOnlyWhenTheEditEndsAndWhatIsDroppedOnlyWithTheSave)
{
    const TempFolder folder;
    const QString old = folder.Write("img/old.jpg", "x");
    const QString outside = folder.Write("outside.jpg", "x");
    const Owned<TMultiMediaProperties> media = New<TMultiMediaProperties>();
    media->CheckImages()->AddNameString("old.jpg", "foto");
    media->CheckImages()->AddNameString("..\\outside.jpg", "foto");
    const Owned<TMultimediaFilesLog> log = New<TMultimediaFilesLog>();
    log->SetIMGPath(folder.Path("img"));

    for (const bool keep : {false, true}) {
        const QString added = folder.Write("img/new.jpg", "x");
        log->GetFiles_New()->AddString(added);
        log->DelImages(media->MakeSelfCopy()->GetImages());
        keep ? log->CHangesToGLobal() : log->StornoChanges();
        EXPECT_EQ(FileExists(added), keep);
        EXPECT_TRUE(FileExists(old));
    }
    DroppedAttachments::Forget();
    EXPECT_TRUE(FileExists(old));

    log->DelImages(media->GetImages());
    log->CHangesToGLobal();
    EXPECT_TRUE(FileExists(old));
    DroppedAttachments::DeleteAll();
    EXPECT_FALSE(FileExists(old));
    EXPECT_TRUE(FileExists(outside));
}

/// A copy that a kept edit added is named only by the data in memory: it stays with a save, and goes when the
/// project is given up unsaved, unless this program did not make it.
TEST(Attachments, AddedByKeptEditsGoWithTheProjectGivenUpUnsaved)
{
    const TempFolder folder;
    const QString old = folder.Write("img/old.jpg", "x");
    const Owned<TMultiMediaProperties> media = New<TMultiMediaProperties>();
    media->CheckImages()->AddNameString("old.jpg", "foto");
    const Owned<TMultimediaFilesLog> log = New<TMultimediaFilesLog>();
    log->SetIMGPath(folder.Path("img"));
    const auto keepCopy = [&](const QString& name, bool copied) {
        const QString path = folder.Write("img/" + name, "x");
        if (copied)
            AddedAttachments::NoteCopy(path);
        log->GetFiles_New()->AddString(path);
        log->CHangesToGLobal();
        return path;
    };

    const QString saved = keepCopy("saved.jpg", true);
    SettleSavedAttachments();
    const QString unsaved = keepCopy("unsaved.jpg", true);
    const QString byHand = keepCopy("by_hand.jpg", false);
    log->DelImages(media->GetImages());
    log->CHangesToGLobal();
    GiveUpUnsavedAttachments();
    EXPECT_TRUE(FileExists(saved));
    EXPECT_FALSE(FileExists(unsaved));
    EXPECT_TRUE(FileExists(byHand));
    EXPECT_TRUE(FileExists(old));

    // Nothing is left over for a later project.
    SettleSavedAttachments();
    EXPECT_TRUE(FileExists(old));
}

/// A project saved as another in another folder takes the copies along: those in the folder left behind,
/// which its project does not name, go; none goes where the two folders are one, nor one in the new folder.
TEST(Attachments, AddedCopiesLeftBehindBySaveAsGoOnlyFromTheFolderLeftBehind)
{
    const TempFolder folder;
    std::filesystem::create_directory_symlink(folder.Path("Les_DATAEX").toStdString(),
                                              folder.Path("Odkaz").toStdString());
    const struct {
        const char* what;
        QString copy;
        QString kept;
        bool gone;
    } cases[] = {
        {"another folder", "Les_DATAEX/img/a.jpg", "Bor_DATAEX", true},
        {"the same folder by a link", "Les_DATAEX/img/b.jpg", "Odkaz", false},
        {"a copy in the new folder", "Les_DATAEX/Bor_DATAEX/img/c.jpg", "Les_DATAEX/Bor_DATAEX", false},
    };
    for (const auto& c : cases) {
        const QString path = folder.Write(c.copy, "x");
        const QString byHand = folder.Write("Les_DATAEX/img/by_hand.jpg", "x");
        AddedAttachments::NoteCopy(path);
        AddedAttachments::Add({path, byHand});
        AddedAttachments::DeleteLeftBehind(folder.Path("Les_DATAEX"), folder.Path(c.kept));
        EXPECT_EQ(FileExists(path), !c.gone) << c.what;
        EXPECT_TRUE(FileExists(byHand)) << c.what;
        // Nothing is left over for a later project.
        AddedAttachments::DeleteAll();
        EXPECT_EQ(FileExists(path), !c.gone) << c.what;
    }
}

TEST(Paths, ThinToTheirEndsAndWhatStraysBeyondTheTolerance)
{
    struct Case {
        Path path;
        Path thinned;
    };
    const Case cases[] = {
        {{}, {}},
        {{{0, 0}}, {{0, 0}}},
        {{{0, 0}, {5, 0.5}}, {{0, 0}, {5, 0.5}}},
        // A run that wobbles within the tolerance, however it is cut into chords.
        {{{0, 0}, {1, 0.5}, {2, -0.5}, {3, 0}}, {{0, 0}, {3, 0}}},
        {{{0, 0}, {5, 0}, {5, 5}}, {{0, 0}, {5, 0}, {5, 5}}},
        {{{0, 0}, {5, 0}, {5, 5}, {5, 10}}, {{0, 0}, {5, 0}, {5, 10}}},
        // Where the ends meet, the points are measured from them.
        {{{0, 0}, {0.5, 0.5}, {0, 0}}, {{0, 0}, {0, 0}}},
        {{{0, 0}, {4, 3}, {0, 0}}, {{0, 0}, {4, 3}, {0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThinnedPath(c.path, 1), c.thinned) << c.path.size() << " points";
}

TEST(Paths, JoinRunsIntoOneRingInTheirDirections)
{
    const Path south = {{0, 0}, {10, 0}};
    const Path east = {{10, 0}, {10, 10}};
    const Path north = {{0, 10}, {10, 10}};
    const Path west = {{0, 10}, {0, 0}};
    const Path loop = {{0, 0}, {5, 0}, {5, 5}, {0, 0}};
    struct Case {
        std::vector<RingRun> runs;
        Path ring;
    };
    const Case cases[] = {
        {{}, {}},
        {{{south}, {east}, {north, false}, {west}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        // Backwards from the first run, and with empty runs between.
        {{{west, false}, {Path()}, {north}, {east, false}, {south, false}},
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        // A closed line alone, and runs whose ends do not meet keep every point.
        {{{loop}}, {{0, 0}, {5, 0}, {5, 5}}},
        {{{south}, {north}}, {{0, 0}, {10, 0}, {0, 10}, {10, 10}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RingOfRuns(c.runs), c.ring) << c.runs.size() << " runs";
}

} // namespace
} // namespace kib::test
