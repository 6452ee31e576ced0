/*
 * Runs the editors on a complete sample plan and checks what each edit must leave alone, such as
 * the total area, the groups meeting at a junction and the number of line ends there.
 * SampleEditing adds the probes for this to the opened project, and Exact turns a wished point
 * into the one that a click really reports. Points are compared for exact equality, so expected
 * positions have to come from the map or from Exact, taken after the last change of view. Some
 * tests save, stop and start the program again to check what was stored, after which elements are
 * looked up anew instead of being used through older pointers.
 */
#include "app/editors/finder/finder.h"
#include "app/editors/lines/layer_line_editor.h"
#include "app/editors/measuring/measure_tools.h"
#include "app/editors/stands/stand_dialog.h"
#include "app/mapview/elements/annotations.h"
#include "geo/space/area_element.h"
#include "platform/core/numbers.h"
#include "platform/core/text_file.h"
#include "sample_project.h"

#include <QComboBox>
#include <QProcess>
#include <iomanip>

namespace kib::test {
namespace {

// Returns a copy of the coordinates, so a course kept from before an edit stays as it was.
Path CourseOf(const TElement* line)
{
    return GeometryOf<TPolyElement>(const_cast<TElement*>(line))->Coords();
}

/// Whether the point lies on the segment from a to b, within a centimetre.
bool IsOnSegment(TDoubleCoord point, TDoubleCoord a, TDoubleCoord b)
{
    // Compares the way from a to b through the point with the direct one. On the segment the two
    // are equal, and the detour grows as the point moves away from it or past an end.
    return Distance(a, point) + Distance(point, b) - Distance(a, b) < 0.01;
}

/// The lines of all the group's parts.
std::vector<const TElement*> BordersOf(const Tgis_PorostniSkupina& group)
{
    // The pointers are those of the outline's own elements, not copies, so a caller can tell by
    // identity whether two groups use the same line. Parts that are no polyline area are passed
    // over.
    std::vector<const TElement*> lines;
    for (TAreaElement* part : As<TAreaElement>(group.GetGeometry())->Parts()) {
        if (const auto* outline = As<TPolyLineAreaElement>(part))
            std::ranges::copy(outline->Elements(), std::back_inserter(lines));
    }
    return lines;
}

struct SampleEditing : SampleProject {
    /// How many lines of the layer begin or end at the point.
    int EndsAt(TDoubleCoord point, const QString& layer = "LIN_DET") const
    {
        // A closed line that begins and ends at the point counts twice, once for each end. A line
        // that merely runs through the point counts nothing.
        int ends = 0;
        for (const auto* line : Layer(layer).ElementsOf<TKavonLineElement>()) {
            const Path course = CourseOf(line);
            ends += int(course.front() == point) + int(course.back() == point);
        }
        return ends;
    }

    /// The groups whose outline passes through the point.
    std::set<Tgis_PorostniSkupina*> GroupsThrough(TDoubleCoord point) const
    {
        // A set, as a group may touch the point with several rings and still counts once. The
        // point has to be a vertex of the ring. One lying between two vertices is not found.
        std::set<Tgis_PorostniSkupina*> found;
        for (auto* group : Groups()) {
            for (const Path& ring : As<TAreaElement>(group->GetGeometry())->Rings()) {
                if (std::ranges::count(ring, point) > 0)
                    found.insert(group);
            }
        }
        return found;
    }

    /// The corner of the group where most groups meet, nearest to the middle of the plan.
    TDoubleCoord Junction(const Tgis_PorostniSkupina& group) const
    {
        const TDoubleCoord inwards = Layer("ARE_DET").GetDoubleRect().Center();
        const Path corners = group.GetGeometry()->Coords();
        // The pair is compared by its first part, the number of groups, and by the second only on
        // a tie. The distance is negated so that the nearest corner ranks highest.
        const auto rank = [&](TDoubleCoord point) {
            return std::pair{GroupsThrough(point).size(), -Distance(point, inwards)};
        };
        return *std::ranges::max_element(corners, {}, rank);
    }

    /// Clicks into an area, and fills the stand dialog in with the path of a unit and the name of a group.
    void Describe(TDoubleCoord point, const Tgis_ForestUnit* stand, const QString& name)
    {
        // Has to stand before the click, which opens the dialog, and lives until the function
        // ends.
        const ModalOperator user([&](QDialog& dialog) {
            auto& form = static_cast<TLHCPDIalog_Form&>(dialog);
            form.ShowPath(stand);
            // Follows ShowPath, which fills in the levels of the unit, so that the given name is
            // what remains in the group's field.
            form.Levels[TLHCPDIalog_Form::kSkupina]->setEditText(name);
            Press(dialog, "OK");
        });
        Click(point);
    }

    /// Lays a construction line across the middle of the group, and takes the editor of hatched areas.
    void CutAcrossAndHatch()
    {
        const TDoubleRect bounds = group.GetDoubleRect();
        // Runs 20 beyond the group on both sides, so it parts the group completely. It is laid
        // before the editor is chosen.
        AddLine("LIN_CELDS", {{bounds.MinX - 20, middle.Y}, {bounds.MaxX + 20, middle.Y}});
        Use("AREAS", "HATCHES", middle);
    }

    // Bound once, when the project has been loaded by the base class. Tests that restart the
    // program look the group up again by its names. It must stay declared before middle, which is
    // computed from it.
    Tgis_PorostniSkupina& group = Group("5", "14");
    const TDoubleCoord middle = group.GetDoubleRect().Center();
};

TEST_F(SampleEditing, ADrawnBorderSnapsAndSplitsTheBordersItCrossesAndNoRestoresAnEdit)
{
    // The counts are taken before anything is drawn, as the checks below compare against them.
    const TDoubleCoord corner = Junction(group);
    const int cornerEnds = EndsAt(corner);
    const int lines = Layer("LIN_DET").Count();

    Use("LINES", "DRAWBORDER", middle);
    const TDoubleCoord inside = Exact(middle);
    // Lies 100 beyond the middle, straight away from the corner: the vector from corner to middle
    // is brought to length 100 and added to the middle.
    const TDoubleCoord beyond = Exact(middle + (middle - corner) * (100 / Distance(middle, corner)));
    // Two units off in both directions, so the line can begin at the corner itself only by
    // snapping.
    Click(corner + TDoubleCoord{2, 2});
    Click(inside);
    Click(beyond);
    EXPECT_TRUE(IsFreeOfLitter());
    Answering("Ukončit linii", [&] { Click(beyond, Qt::RightButton); });

    // The new border begins at the corner itself, and it and the borders it crosses meet in pieces.
    EXPECT_GT(EndsAt(corner), cornerEnds);
    // A line stored in one piece would add just one. More than two new lines means that borders
    // were cut into pieces.
    EXPECT_GT(Layer("LIN_DET").Count(), lines + 2);
    std::set<std::pair<double, double>> crossings;
    for (const auto* line : Layer("LIN_DET").ElementsOf<TKavonLineElement>()) {
        for (const TDoubleCoord end : {CourseOf(line).front(), CourseOf(line).back()}) {
            // The clicked points are ends of the drawn line itself and are left out. Other ends on
            // this stretch are places where a border was crossed.
            if (end != beyond && end != inside && IsOnSegment(end, inside, beyond))
                crossings.insert({end.X, end.Y});
        }
    }
    ASSERT_FALSE(crossings.empty());
    // At a crossing both borders are cut, and each leaves two pieces that end there, which makes
    // four ends.
    for (const auto& [x, y] : crossings)
        EXPECT_GE(EndsAt({x, y}), 4) << x << " " << y;
    EXPECT_TRUE(IsFreeOfLitter());

    // A border of the neighbouring group, reshaped and then given up.
    Choose("EDITBORDER");
    const QImage untouched = Picture();
    auto* other = As<TKavonLineElement>(Layer("LIN_DET").Get(0));
    other->FZnacka = 12010;
    const Path course = CourseOf(other);
    const TDoubleCoord vertex = course[course.size() / 2];
    LookAt(vertex);
    const QImage before = Picture();
    Click(vertex);
    // While a line is being edited it is out of its layer. It comes back when the edit is stored
    // or given up.
    ASSERT_FALSE(Layer("LIN_DET").Contains(other));
    // What a script reads of the picked line.
    auto& editor = Tool("EDITBORDER");
    // Reads the value by its public name, as a script does. An unknown name gives a default Value
    // instead of a null pointer being followed.
    const auto backedUp = [&](QStringView name) {
        const auto* property = editor.Class().FindPublicProperty(name);
        return property ? property->Get(editor) : Value();
    };
    EXPECT_EQ(backedUp(u"Backup_Druh").ToInteger(), other->FDruh);
    EXPECT_EQ(backedUp(u"Backup_Znacka").ToInteger(), 12010);
    Drag(vertex, vertex + TDoubleCoord{20, 25});
    Wheel(vertex, -1);
    EXPECT_TRUE(IsFreeOfLitter());
    // The answer has to be queued before Escape, which asks whether to keep the edit. No brings
    // the old course back.
    prompt.QueueAnswer(Answer::No);
    Key(Qt::Key_Escape);
    ASSERT_TRUE(Layer("LIN_DET").Contains(other));
    EXPECT_EQ(CourseOf(other), course);
    EXPECT_TRUE(IsFreeOfLitter());
    // The wheel has changed the scale, so the view is set again before the pictures can be
    // compared.
    LookAt(vertex);
    EXPECT_EQ(Picture(), before);
    EXPECT_NE(before, untouched);
}

TEST_F(SampleEditing, OneRebuildJoinsTheDoubledBordersAndAMovedJunctionTakesAllItsNeighbours)
{
    const double total = TotalArea();
    const TDoubleCoord junction = Junction(group);
    const std::set<Tgis_PorostniSkupina*> neighbours = GroupsThrough(junction);
    // The counts below mean something only where at least three groups meet.
    ASSERT_GE(neighbours.size(), 3u);
    // An imported group has its own outline, which no neighbour shares.
    const auto sharedLines = [&] {
        // Counts for each line how many of the neighbouring outlines use that very object. Two
        // lines with equal coordinates but separate objects are not shared.
        std::map<const TElement*, int> users;
        for (const auto* other : neighbours) {
            for (const TElement* line : As<TPolyLineAreaElement>(other->GetGeometry())->Elements())
                ++users[line];
        }
        return std::ranges::count_if(users, [](const auto& entry) { return entry.second > 1; });
    };
    EXPECT_EQ(sharedLines(), 0);

    Use("AREAS", "GROUPS", middle);
    Choose("REBUILD");
    // Groups around a point have as many common borders as there are groups, or one fewer if the
    // point is open to the outside. Three groups thus share at least two lines.
    EXPECT_GE(sharedLines(), int(neighbours.size()) - 1);
    EXPECT_NEAR(TotalArea(), total, 1e-5);
    EXPECT_EQ(GroupsThrough(junction), neighbours);

    // The junction is picked, the view zoomed and panned, and the junction put down.
    Use("NODES", "MOVENODE", junction);
    // Moves the junction 15 percent of the way towards the middle of the group.
    const TDoubleCoord target = junction + (middle - junction) * 0.15;
    Click(junction);
    MouseMove(target);
    EXPECT_TRUE(IsFreeOfLitter());
    Wheel(target, 1);
    EXPECT_TRUE(IsFreeOfLitter());
    Choose("PAN");
    Drag(target + TDoubleCoord{10, -30}, target + TDoubleCoord{-10, -10});
    // The pan is a passing tool: once the drag is over, the editor from before it is active again,
    // still holding the picked node.
    EXPECT_EQ(Window().GetActiveTool()->GetName(), "MOVENODE");
    EXPECT_TRUE(IsFreeOfLitter());
    // Worked out after the zoom and the pan, as both change which model point the middle of a
    // pixel stands for.
    const TDoubleCoord moved = Exact(target);
    Click(target);

    EXPECT_EQ(GroupsThrough(moved), neighbours);
    EXPECT_TRUE(GroupsThrough(junction).empty());
    EXPECT_NEAR(TotalArea(), total, 1e-5);
    EXPECT_TRUE(IsFreeOfLitter());

    Command(tm_Save);
    Stop();
    Start({folder.Path("Projekty/Ukazka.ZPR")});
    // Just the number is compared, since the pointers gathered earlier belong to the project
    // before the restart.
    EXPECT_EQ(GroupsThrough(moved).size(), neighbours.size());
    EXPECT_NEAR(TotalArea(), total, 1e-5);
}

TEST_F(SampleEditing, AVertexPutInAndTakenOutMarksTheProjectChangedAndCanBeMoved)
{
    auto* border = GeometryOf<TPolyLineElement>(Layer("LIN_DET").Get(0));
    const int vertices = border->VertexCount();
    const TDoubleCoord between = (border->GetCoord(1) + border->GetCoord(2)) * 0.5;
    // Cleared first, so that the flag seen below was set by the insertion. The same is done again
    // before the vertex is removed.
    tool->SetProjectChanged(false);
    Use("NODES", "MOVENODE", between);
    // Taken after Use, which moves the view and so changes what a pixel stands for.
    const TDoubleCoord inserted = Exact(between);
    // Control and click puts a vertex in where there is none, and takes one out where there is
    // one, as the last part of the test does.
    Click(inserted, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(border->VertexCount(), vertices + 1);
    EXPECT_TRUE(tool->GetProject()->GetModified());
    EXPECT_TRUE(IsFreeOfLitter());

    // The new vertex is found where it is, and taken along by a move.
    const TDoubleCoord aside = Exact(between + TDoubleCoord{12, 9});
    Click(inserted);
    Click(aside);
    // Exactly one vertex at the new place: the inserted one was moved, not doubled.
    EXPECT_EQ(std::ranges::count(border->Coords(), aside), 1);
    // The bounds of the line must have followed the moved vertex.
    EXPECT_TRUE(border->GetDoubleRect().Contains(aside));

    tool->SetProjectChanged(false);
    Click(aside, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(border->VertexCount(), vertices);
    EXPECT_TRUE(tool->GetProject()->GetModified());
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(SampleEditing, AGroupIsDividedFiledMergedByRenamingAndSavedWithTheSameTotal)
{
    const double total = TotalArea();
    const double whole = group.GetPlocha();
    const int groups = int(Groups().size());
    const TDoubleRect bounds = group.GetDoubleRect();
    Use("LINES", "DRAWBORDER", middle);
    // The cut runs upright at 20 to the right of the middle and reaches 15 beyond the group at
    // both ends, so it parts the group completely.
    Click({middle.X + 20, bounds.MinY - 15});
    Click({middle.X + 20, bounds.MaxY + 15});
    Key(Qt::Key_Return, Qt::ControlModifier);

    Use("AREAS", "GROUPS", middle);
    Choose("REBUILD");
    // The group keeps its name on the larger piece and has lost more than 0.1 ha to the other.
    EXPECT_LT(group.GetPlocha(), whole - 0.1);
    Choose("GROUPS");
    // With the cut at 20, a point at 35 lies 15 inside the piece cut off.
    const TDoubleCoord cutOff = middle + TDoubleCoord{35, 0};
    Tgis_Porost* stand = group.Get_Porost();
    Describe(cutOff, stand, "7z");
    const Ref<Tgis_PorostniSkupina> added = As<Tgis_PorostniSkupina>(stand->GetItemName("7z"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(Layer("ARE_DET").Contains(added));
    // The two pieces together have the area of the undivided group, so nothing was lost along the
    // cut.
    EXPECT_NEAR(group.GetPlocha() + added->GetPlocha(), whole, 1e-5);
    EXPECT_TRUE(IsFreeOfLitter());

    // Another group of the stand is named as the first: the two become one.
    Describe(cutOff, stand, group.GetName());
    EXPECT_NEAR(group.GetPlocha(), whole, 1e-5);
    EXPECT_TRUE(IsFreeOfLitter());
    // Copied before the program stops, because the group itself belongs to the project that is
    // then closed.
    const QString name = group.GetName();

    // The renamed group is left without ground.
    Command(tm_Save);
    Stop();
    Start({folder.Path("Projekty/Ukazka.ZPR")});
    EXPECT_NEAR(TotalArea(), total, 1e-5);
    EXPECT_NEAR(Group("5", name).GetPlocha(), whole, 1e-5);
    // The group emptied by the merge stays in the plan, without a geometry. So the groups that do
    // have ground are as many as at the start.
    EXPECT_TRUE(Group("5", "7z").GetNoGeometry());
    EXPECT_EQ(std::ranges::count_if(Groups(), [](auto* each) { return !each->GetNoGeometry(); }), groups);
}

TEST_F(SampleEditing, ADividedGroupIsExportedWithItsNewPartAndTheProtocolSaysWhatThePlanLacks)
{
    // Group 7 of stand 1Aa, which lies on the outer edge of its compartment.
    Tgis_PorostniSkupina& group = Group("1", "7");
    const TDoubleCoord middle = group.GetDoubleRect().Center();
    // The length of each kind of division border, and the part of it that runs on the new border.
    const double cut = middle.X + 20;
    // Gives two lengths: that of all the lines of the layer, and that of the pieces running along
    // the cut. A piece counts for the second if both its ends lie within 1 of the cut.
    const auto borders = [&](const QString& layer) {
        double total = 0, onCut = 0;
        for (const auto* line : Layer(layer).ElementsOf<TKavonLineElement>()) {
            const Path course = CourseOf(line);
            total += PathLength(course);
            for (size_t i = 1; i < course.size(); ++i) {
                if (std::abs(course[i - 1].X - cut) < 1 && std::abs(course[i].X - cut) < 1)
                    onCut += Distance(course[i - 1], course[i]);
            }
        }
        return std::pair(total, onCut);
    };
    Choose("AREAS");
    // The layers are written afresh before they are measured, so the lengths compared later all
    // come from the same command.
    Choose("RELABEL");
    const auto compartments = borders("LIN_ODD");
    const auto stands = borders("LIN_POR");
    // The new border ends on the group's outline, as a planner draws it.
    std::vector<double> crossings;
    for (const Path& ring : As<TAreaElement>(group.GetGeometry())->Rings()) {
        for (size_t i = 1; i < ring.size(); ++i) {
            // Takes the pieces of the outline whose ends lie on opposite sides of the cut, which
            // also rules out a division by zero. The height is interpolated: from (0, 0) to (10,
            // 20) with the cut at 4 it is 20 × 4 / 10 = 8.
            const TDoubleCoord a = ring[i - 1], b = ring[i];
            if ((a.X - cut) * (b.X - cut) < 0)
                crossings.push_back(a.Y + (b.Y - a.Y) * (cut - a.X) / (b.X - a.X));
        }
    }
    ASSERT_GE(crossings.size(), 2u);
    Use("LINES", "DRAWBORDER", middle);
    // From the lowest crossing to the highest, so the border spans the group even where the cut
    // meets its outline more than twice.
    Click({cut, std::ranges::min(crossings)});
    Click({cut, std::ranges::max(crossings)});
    Key(Qt::Key_Return, Qt::ControlModifier);
    Use("AREAS", "GROUPS", middle);
    Choose("REBUILD");
    Choose("GROUPS");
    Describe(middle + TDoubleCoord{35, 0}, group.Get_Porost(), "20");
    ASSERT_TRUE(group.Get_Porost()->GetItemName("20"));
    Choose("RELABEL");
    // The second pass measures after one more rebuild and relabelling, to show that the result
    // does not drift when the commands are repeated.
    for (const int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        // A border between two groups of one stand is no border of the stand, nor of the compartment.
        EXPECT_NEAR(borders("LIN_ODD").first, compartments.first, 0.01);
        EXPECT_NEAR(borders("LIN_ODD").second, 0, 0.01);
        EXPECT_NEAR(borders("LIN_POR").first, stands.first, 0.01);
        Choose("REBUILD");
        Choose("RELABEL");
    }
    Command(tm_Save);

    const QString file = folder.Path("Projekty/export.xml");
    // The script asks for the file, so the answer has to be waiting before it is run.
    prompt.QueueText(file);
    tool->ExecuteScript("KIB\\Export\\10_Plan.ryn");
    Settle();
    const QStringList lines = ReadLines(file);
    EXPECT_EQ(lines.filter(R"(PSK="20")").size(), 1);
    // The new part carries the area of its outline, as the plan would have it.
    const auto* part = As<Tgis_PorostniSkupina>(group.Get_Porost()->GetItemName("20"));
    // The area is rounded to two decimals. Two attributes carry it with two zeros added, so an
    // area of 0.85 is expected as 0.8500 there and as 0.85 in the third.
    const QString outline = QString::number(part->GetPlocha(), 'f', 2);
    EXPECT_EQ(lines.filter(QString(R"(<PSK PSK="20" PSK_P0="%1" PSK_V="%1" PSK_P="%2")").arg(outline + "00", outline))
                  .size(),
              1)
        << lines.filter(R"(PSK="20")").join(u'\n').toStdString();
    // Checks the file against its document type. The program xmllint has to be installed: if it
    // cannot be started, the result is not 0 and the test fails.
    EXPECT_EQ(QProcess::execute("xmllint", {"--valid", "--noout", file}), 0);
    const QStringList protocol = prompt.ProtocolLines();
    // The new group is missing from the plan and is written from the map alone, and the protocol
    // has to say so exactly once. Group 7 is reported once as well, with its area in the plan.
    EXPECT_EQ(protocol.filter("Skupina mapy chybí v plánu, zapsána jen z mapy: 1Aa 20").size(), 1);
    EXPECT_EQ(protocol.filter("Plocha skupiny 1Aa 7 je v plánu 1,73 ha").size(), 1)
        << protocol.join(u'\n').toStdString();
}

TEST_F(SampleEditing, SelectorsTakeClicksAndFramesAndMeasuringShowsLengthAndArea)
{
    Use("SELECTION", "SELECTGROUPS", middle);
    Click(middle);
    EXPECT_EQ(Selection().Elements(), TSuperList{&group});
    EXPECT_TRUE(IsFreeOfLitter());
    // A frame drawn up and to the left around the middle of the group takes every group it meets.
    Drag(middle + TDoubleCoord{5, -5}, middle + TDoubleCoord{-5, 5});
    EXPECT_EQ(Selection().Elements(), TSuperList{&group});
    const TDoubleRect bounds = group.GetDoubleRect();
    // Goes from the lower right corner of the bounds to the upper left one. The frame also meets
    // the neighbours, so more than four groups are taken.
    Drag({bounds.MaxX, bounds.MinY}, {bounds.MinX, bounds.MaxY});
    EXPECT_GT(Selection().Count(), 4);
    for (auto* element : Selection().Elements())
        EXPECT_TRUE(Layer("ARE_DET").Contains(element));
    EXPECT_TRUE(IsFreeOfLitter());
    // With Shift, a click on a selected group takes it out of the selection.
    Click(middle, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(Selection().Contains(&group));

    Choose("SELECTBORDERS");
    const auto* border = As<TKavonLineElement>(Layer("LIN_DET").Get(0));
    const TDoubleCoord onBorder = CourseOf(border)[1];
    LookAt(onBorder);
    Click(onBorder);
    EXPECT_TRUE(Selection().Contains(border));
    EXPECT_TRUE(IsFreeOfLitter());

    Use("MEASURE", "LENGTH", middle);
    const auto shown = [&] { return Tool<TMeasureMonitorFrame>("MEASURED").MeasureFrame()->l_Text->text(); };
    // At a metre a pixel, whole steps from the middle of one pixel lead to the middle of another,
    // so the measured figures come out even.
    const TDoubleCoord origin = Exact(middle);
    const auto clickCorners = [&] {
        // The path is 60 + 40 = 100 m long. As an area it closes to a triangle of 60 × 40 / 2 =
        // 1200 m², which is 0,1200 ha.
        for (const TDoubleCoord step : {TDoubleCoord{-30, -20}, {30, -20}, {30, 20}})
            Click(origin + step);
    };
    clickCorners();
    EXPECT_EQ(shown(), "Délka 100,0 m");
    Wheel(middle, 1);
    EXPECT_TRUE(IsFreeOfLitter());
    // Undoes the zoom, so that the same steps again fall on the middles of pixels.
    LookAt(middle);
    Choose("AREA");
    // Taken after the tool is chosen and before the first click. The right click must bring back
    // exactly this picture.
    const QImage plain = Picture();
    clickCorners();
    EXPECT_EQ(shown(), "Plocha 0,1200 ha");
    Click(middle, Qt::RightButton);
    EXPECT_EQ(Picture(), plain);

    // Beside two corners of the group, the measurement takes the corners themselves.
    Choose("LENGTH");
    const Path corners = group.GetGeometry()->Coords();
    const TDoubleCoord from = corners[0];
    // The corner farthest from the first keeps the two clicks well apart. Both are a little off
    // their corners, and the length shown must still be the exact one between the corners.
    const TDoubleCoord to = *std::ranges::max_element(corners, {}, [&](auto c) { return Distance(c, from); });
    Click(from + TDoubleCoord{2, -1});
    Click(to + TDoubleCoord{-1, 2});
    EXPECT_EQ(shown(), "Délka " + FormatFloat(u"0.0", Distance(from, to)) + " m");
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(SampleEditing, AHatchedPartGivesItsBordersBackToTheConstructionLayerWhenDeleted)
{
    CutAcrossAndHatch();
    // Lies 20 above the construction line, so the click hatches the upper part of the group.
    const TDoubleCoord north = Exact(middle + TDoubleCoord{0, 20});
    Answering("OK", [&] { Click(north); });
    const Ref<TGeometryElement> hatched = As<TGeometryElement>(Layer("ARE_SRF").Get(0));
    ASSERT_TRUE(hatched);
    // Kept as a number, because the area is gone by the time it is compared.
    const double perimeter = GeometryOf<TAreaElement>(hatched.Get())->GetLength();
    // The area of the group is in hectares and that of the hatched part in square metres, hence
    // the factor 10000. Less than nine tenths shows that the construction line did bound the part.
    EXPECT_LT(GeometryOf<TAreaElement>(hatched.Get())->GetArea(), group.GetPlocha() * 10000 * 0.9);
    // Counted after hatching, so the lines from this index on are those that the deletion gives
    // back.
    const int construction = Layer("LIN_CELDS").Count();

    const ModalOperator user([&](QDialog& dialog) {
        Button(dialog, "Po zrušení vrátit linie").click();
        Press(dialog, "Zrušit plochu");
    });
    Click(north);
    // The Ref turns false when the element is destroyed, so the area was deleted and not just
    // taken out of the layer.
    EXPECT_FALSE(hatched);
    EXPECT_EQ(Layer("ARE_SRF").Count(), 0);
    double returned = 0;
    for (int index = construction; index < Layer("LIN_CELDS").Count(); ++index) {
        auto* line = GeometryOf<TPolyLineElement>(Layer("LIN_CELDS").Get(index));
        ASSERT_TRUE(line) << index;
        returned += line->GetLength();
    }
    // The outline may come back in several pieces, so the sum of their lengths is compared with
    // the perimeter.
    EXPECT_NEAR(returned, perimeter, 0.01);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(SampleEditing, AMergeOfHatchedPartsSurvivesZoomingAndPanningBeforeItsDialog)
{
    CutAcrossAndHatch();
    const TDoubleCoord north = Exact(middle + TDoubleCoord{0, 20});
    const TDoubleCoord south = Exact(middle - TDoubleCoord{0, 20});
    // Clicks with Shift gather the parts without opening the dialog. The plain click further down
    // ends the gathering and brings it up.
    Click(north, Qt::LeftButton, Qt::ShiftModifier);
    Click(south, Qt::LeftButton, Qt::ShiftModifier);
    Wheel(middle, 1);
    EXPECT_TRUE(IsFreeOfLitter());
    Choose("PAN");
    Drag(middle + TDoubleCoord{5, 5}, middle + TDoubleCoord{-10, 15});
    EXPECT_EQ(Window().GetActiveTool()->GetName(), "HATCHES");
    EXPECT_TRUE(IsFreeOfLitter());

    Answering("OK", [&] { Click(south); });
    const auto* hatched = GeometryOf<TAreaElement>(Layer("ARE_SRF").Get(0));
    ASSERT_TRUE(hatched);
    // The two halves must make up the whole group, with hectares turned into square metres.
    EXPECT_NEAR(hatched->GetArea(), group.GetPlocha() * 10000, 0.1);
    EXPECT_TRUE(IsFreeOfLitter());
}

TEST_F(SampleEditing, FindZoomsToAStand)
{
    Choose("FIND");
    auto& form = *Tool<TLHCFinderFrame>("FINDER").Form();
    const auto pick = [](QComboBox* list, const QString& entry) {
        ASSERT_GE(list->findText(entry), 0) << entry.toStdString();
        list->setCurrentIndex(list->findText(entry));
        // Setting the index from code does not emit activated, which Qt sends for a choice made by
        // the user, so it is emitted by hand.
        Q_EMIT list->activated(list->currentIndex());
    };
    // Chosen from the compartment down to the group, each list after the one above it.
    pick(form.ed_Oddeleni, "5");
    pick(form.ed_Dilec, group.Get_Dilec()->GetName());
    pick(form.ed_Porost, group.Get_Porost()->GetName());
    pick(form.ed_Skupina, group.GetName());
    // Makes sure that the group is not in the middle of the window to begin with. Otherwise the
    // check after the search would pass without any movement.
    ASSERT_GT((Pixel(middle) - Image().rect().center()).manhattanLength(), 50);
    Press(*form.PageControl1->currentWidget(), "Najdi");
    Settle();
    EXPECT_LT((Pixel(middle) - Image().rect().center()).manhattanLength(), 6);
    EXPECT_EQ(unresolvedNames, QStringList());
}

TEST_F(SampleEditing, TheGuideOfTheSheetsIsSavedAndTheUserToldWhere)
{
    Choose("GUIDE");
    const QString file = Script("World.MainTool.ProjectDataDirectoryEx") + "/Pruvodce.zrn";
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // Guards the call of last below, which needs a list that is not empty.
    ASSERT_FALSE(prompt.Texts().isEmpty());
    EXPECT_EQ(prompt.Texts().last(), "Průvodce listů SMO je uložen v souboru " + file);
}

/// Where four groups meet in the middle of compartment 5, one of them in two parts.
constexpr TDoubleCoord kFourGroupJunction{-637648.8, -1129365.14};

TEST_F(SampleEditing, AfterOneRebuildEveryJunctionIsOneNodeAndTakesAllItsGroupsAlong)
{
    Use("AREAS", "GROUPS", middle);
    Choose("REBUILD");
    // Saved and loaded again, so that the checks apply to the stored project and not just to the
    // state in memory.
    Command(tm_Save);
    Stop();
    Start({folder.Path("Projekty/Ukazka.ZPR")});
    WaitForResize();

    // Every group is bounded by lines of the layer, and every line that reaches a junction ends there.
    std::set<const TElement*> borders;
    for (auto* line : Layer("LIN_DET").ElementsOf<TKavonLineElement>())
        borders.insert(GeometryOf<TPolyElement>(line));
    std::map<std::pair<double, double>, int> meeting;
    for (auto* group : Groups()) {
        // Compares by identity: a border has to be the very line of the layer, not another with
        // the same coordinates.
        for (const TElement* line : BordersOf(*group))
            EXPECT_TRUE(borders.contains(line)) << group->GetName().toStdString();
        // Collects the corners of one group first, so that a point repeated in its rings counts
        // the group once.
        std::set<std::pair<double, double>> corners;
        for (const Path& ring : As<TAreaElement>(group->GetGeometry())->Rings()) {
            for (const TDoubleCoord corner : ring)
                corners.insert({corner.X, corner.Y});
        }
        for (const auto& corner : corners)
            ++meeting[corner];
    }
    const TDoubleRect plan = Layer("ARE_DET").GetDoubleRect();
    std::vector<TDoubleCoord> inner;
    for (const auto& [at, groups] : meeting) {
        if (groups < 3)
            continue;
        const TDoubleCoord junction{at.first, at.second};
        int through = 0;
        for (const auto* line : Layer("LIN_DET").ElementsOf<TKavonLineElement>()) {
            const Path course = CourseOf(line);
            const int ends = int(course.front() == junction) + int(course.back() == junction);
            // Wherever the junction occurs in a line it must be one of its ends. A line running
            // through would count 1 against 0 ends, while a closed line starting there counts 2
            // against 2.
            EXPECT_EQ(std::ranges::count(course, junction), ends) << junction.X << " " << junction.Y;
            through += ends;
        }
        EXPECT_GE(through, groups) << junction.X << " " << junction.Y;
        // Keeps the junctions that lie more than 50 inside the bounds of the plan.
        if (junction.X > plan.MinX + 50 && junction.X < plan.MaxX - 50 && junction.Y > plan.MinY + 50 &&
            junction.Y < plan.MaxY - 50)
            inner.push_back(junction);
    }
    ASSERT_GT(inner.size(), 200u);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces for the
    // end of a macro argument.
    EXPECT_EQ((meeting[{kFourGroupJunction.X, kFourGroupJunction.Y}]), 4);

    // Junctions moved one after another take every line end and every group along, and no area is lost.
    std::vector<TDoubleCoord> tried{kFourGroupJunction, Junction(Group("5", "14"))};
    // Every fortieth junction. With more than 200 of them this adds at least six to the two named
    // ones.
    for (size_t i = 0; i < inner.size(); i += 40)
        tried.push_back(inner[i]);
    const double total = TotalArea();
    for (const TDoubleCoord junction : tried) {
        // The default precision of six digits would round coordinates of this size, and different
        // junctions could look alike in a failure message.
        SCOPED_TRACE(testing::Message() << std::setprecision(12) << junction.X << " " << junction.Y);
        const std::set<Tgis_PorostniSkupina*> neighbours = GroupsThrough(junction);
        ASSERT_GE(neighbours.size(), 3u);
        const int ends = EndsAt(junction);
        std::map<Tgis_PorostniSkupina*, double> areas;
        for (auto* neighbour : neighbours)
            areas[neighbour] = neighbour->GetPlocha();

        Use("NODES", "MOVENODE", junction);
        // Taken after Use has centred the view on the junction. The node moves about 5 units.
        const TDoubleCoord moved = Exact(junction + TDoubleCoord{4, -3});
        Click(junction);
        MouseMove(moved);
        Click(moved);

        EXPECT_EQ(EndsAt(junction), 0);
        EXPECT_EQ(EndsAt(moved), ends);
        EXPECT_EQ(GroupsThrough(moved), neighbours);
        EXPECT_TRUE(GroupsThrough(junction).empty());
        double change = 0;
        for (auto* neighbour : neighbours) {
            EXPECT_GT(neighbour->GetPlocha(), areas[neighbour] - 0.01);
            EXPECT_LT(neighbour->GetPlocha(), areas[neighbour] + 0.01);
            change += neighbour->GetPlocha() - areas[neighbour];
        }
        // What one group loses its neighbours gain. This holds for a junction with groups all
        // round it, while one on the outer edge would change the total when moved.
        EXPECT_NEAR(change, 0, 1e-6);
        EXPECT_NEAR(TotalArea(), total, 1e-5);
    }
    EXPECT_TRUE(IsFreeOfLitter());
}

// As driven by hand: the rebuild from the side bar, a switch of task, a wheel zoom, a click a little off the
// junction and a move far beyond the next bends of its borders.
TEST_F(SampleEditing, AJunctionPickedOffItsPointAfterAWheelZoomTakesEveryGroupAlongAFarMove)
{
    Use("AREAS", "GROUPS", kFourGroupJunction);
    Choose("REBUILD");
    Choose("NODES");
    Wheel(kFourGroupJunction, 3);
    const std::set<Tgis_PorostniSkupina*> neighbours = GroupsThrough(kFourGroupJunction);
    ASSERT_EQ(neighbours.size(), 4u);
    const int ends = EndsAt(kFourGroupJunction);
    Choose("MOVENODE");

    // Off the junction by about two units, so the node must be found by nearness and then moved as
    // if it had been hit exactly.
    Click(Exact(kFourGroupJunction + TDoubleCoord{1.5, 1.2}));
    const TDoubleCoord moved = Exact(kFourGroupJunction + TDoubleCoord{36, -36});
    // A stop on the way, so that the node is dragged through a nearer position before it reaches
    // the far one.
    MouseMove(Exact(kFourGroupJunction + TDoubleCoord{12, -12}));
    MouseMove(moved);
    Click(moved);

    EXPECT_EQ(EndsAt(kFourGroupJunction), 0);
    EXPECT_EQ(EndsAt(moved), ends);
    EXPECT_EQ(GroupsThrough(moved), neighbours);
    EXPECT_TRUE(GroupsThrough(kFourGroupJunction).empty());
}

TEST_F(SampleEditing, TheLabelsAreWrittenAsTextsAtTheirPlaces)
{
    Use("TEXTS", "EDITTEXT", middle);
    Choose("LABELSTOTEXTS");
    Choose("LABELSTOTEXTS");
    const auto& labels = Layer("TXT_PSK");
    const auto visible = std::ranges::count_if(labels.ElementsOf<TGeometryTextAnnotation>(),
                                               [](auto* label) { return label->FVisible; });
    ASSERT_GT(visible, 0);
    const auto written = Layer("TXT_POPISY").ElementsOf<TKavonTextElement>();
    const auto others = Layer("TXT_POR").Count() + Layer("TXT_DIL").Count() + Layer("TXT_ODD").Count();
    // A second run replaces the first.
    EXPECT_GE(int(written.size()), int(visible));
    // At most one text for each visible label of this layer and one for each label of the other
    // three, whether visible or not.
    EXPECT_LE(int(written.size()), int(visible + others));
    auto* first = As<TGeometryTextAnnotation>(labels.Get(0));
    // Text and position both have to agree, and the position exactly.
    const auto same = std::ranges::find_if(written, [&](auto* text) {
        return text->GetStartPoint()->GetCoord() == first->GetRefPoint() && text->GetText() == first->GetText();
    });
    EXPECT_NE(same, written.end());

    // And back: the same texts in the same places.
    const int labelled = Layer("TXT_PSK").Count();
    QStringList before;
    for (auto* label : Layer("TXT_PSK").ElementsOf<TGeometryTextAnnotation>()) {
        if (label->FVisible)
            before << label->GetText() + QString::number(label->GetRefX()) + QString::number(label->GetRefY());
    }
    Choose("TEXTSTOLABELS");
    QStringList after;
    for (auto* label : Layer("TXT_PSK").ElementsOf<TGeometryTextAnnotation>()) {
        if (label->FVisible)
            after << label->GetText() + QString::number(label->GetRefX()) + QString::number(label->GetRefY());
    }
    // Sorted, because the labels may come back in another order.
    before.sort();
    after.sort();
    EXPECT_EQ(after, before);
    // The hidden labels count here too, so the way there and back neither adds nor loses one.
    EXPECT_EQ(Layer("TXT_PSK").Count(), labelled);

    // The command that tidies the stand labels runs through; run again, it finds every stand with one visible
    // label, says so, and leaves the project unchanged.
    Choose("ONESTANDLABEL");
    // The command is not an editor that stays: the one used before it is active again afterwards.
    EXPECT_EQ(Window().GetActiveTool()->GetName(), "EDITTEXT");
    // Cleared by script after the first run, so that the flag read at the end tells about the
    // second run alone.
    Script("World.MainTool.Project.Modified = \"False\"");
    Choose("ONESTANDLABEL");
    EXPECT_EQ(prompt.Texts().last(), u"Jeden popis porostu: žádný porost nemá víc viditelných popisů; nic se nezměnilo.");
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "False");

}

} // namespace
} // namespace kib::test
