// The commands of the task Linie that work on whole layers of the sample project.

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/areas/overlay.h"
#include "geo/kavon/elements.h"
#include "geo/space/collections.h"
#include "geo/space/area_element.h"
#include "sample_project.h"

namespace kib::test {
namespace {

using LineToolsTask = SampleProject;

/// The area of each element of the layer, by the element.
std::map<const TElement*, double> AreasOf(const TEntity& layer)
{
    std::map<const TElement*, double> areas;
    for (TGeometryElement* element : layer.ElementsOf<TGeometryElement>()) {
        if (auto* area = GeometryOf<TAreaElement>(element))
            areas[element] = area->GetArea();
    }
    return areas;
}

/// The sample has no cadastre: a grid of parcels of 300 m over the stand groups, a little beyond them.
void AddParcelGrid(const EditingWindow& window)
{
    const TDoubleRect extent = window.Layer("ARE_DET").GetDoubleRect().Grown(50);
    for (double x = extent.MinX; x < extent.MaxX + 300; x += 300)
        window.AddLine("LIN_PAR", {{x, extent.MinY}, {x, extent.MaxY}});
    for (double y = extent.MinY; y < extent.MaxY + 300; y += 300)
        window.AddLine("LIN_PAR", {{extent.MinX, y}, {extent.MaxX, y}});
    window.AddLine("LIN_PAR", {{extent.MaxX, extent.MinY}, {extent.MaxX, extent.MaxY}});
    window.AddLine("LIN_PAR", {{extent.MinX, extent.MaxY}, {extent.MaxX, extent.MaxY}});
    const Owned<TEntity> built = BuildAreasOfLines(window.Layer("LIN_PAR"), true);
    ASSERT_NE(built, nullptr);
    int number = 0;
    for (TAreaElement* area : built->ElementsOf<TAreaElement>()) {
        auto* parcel = window.Layer("ARE_PAR").Add<TKavonAreaElement>();
        parcel->SetGeometry(area);
        parcel->SetName(QString::number(++number));
    }
    window.Layer("ARE_PAR").Update();
}

TEST_F(LineToolsTask, OverlayWithParcelsCutsEachSourceIntoPiecesThatAddUp)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    AddParcelGrid(*this);
    const std::map<const TElement*, double> groups = AreasOf(Layer("ARE_DET"));
    const std::map<const TElement*, double> parcels = AreasOf(Layer("ARE_PAR"));
    ASSERT_FALSE(groups.empty());
    ASSERT_FALSE(parcels.empty());

    Choose("LINES");
    Choose("OVERLAYPARCELS");
    std::map<const TElement*, double> fromGroups;
    std::map<const TElement*, double> fromParcels;
    int full = 0;
    for (auto* piece : Layer("ARE_OVR").ElementsOf<TOverlayGeometryElement>()) {
        fromGroups[piece->GetA1()] += piece->GetArea();
        fromParcels[piece->GetA2()] += piece->GetArea();
        full += piece->GetIsFull();
    }
    ASSERT_GT(full, 0);
    for (const auto& [group, area] : groups)
        EXPECT_NEAR(fromGroups[group], area, 1e-3 * area) << group->GetName().toStdString();
    for (const auto& [parcel, area] : parcels)
        EXPECT_NEAR(fromParcels[parcel], area, 1e-3 * area) << parcel->GetName().toStdString();
    EXPECT_EQ(AreasOf(Layer("ARE_DET")), groups) << "the sources stay";
    EXPECT_THAT(prompt.Texts().last().toStdString(), testing::StartsWith("Překryv s parcelami: dílů "));

    // Borders that close no area, as lines from elsewhere under the names of the borders may, give no piece: the
    // former overlay stays, and the project is as it was.
    const int pieces = Layer("ARE_OVR").Count();
    auto& layers = *As<TEntity>(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers"));
    for (const char* name : {"LIN_DET", "LIN_PAR"}) {
        Layer(name).SetName(QString(name) + "_X");
        layers.FindOrCreateElementName(TPolyLineCollection::StaticClass(), name);
        AddLine(name, {At(0, 0), At(20, 0)});
    }
    Script("World.MainTool.Project.Modified = \"False\"");
    Choose("OVERLAYPARCELS");
    EXPECT_EQ(prompt.Texts().last(),
              u"Překryv s parcelami: z hranic skupin a parcel nevznikl žádný díl; vrstva ARE_OVR zůstala beze změny.");
    EXPECT_EQ(Layer("ARE_OVR").Count(), pieces);
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "False");
}

} // namespace
} // namespace kib::test

namespace kib::test {
namespace {

int VertexCount(const TEntity& layer)
{
    int count = 0;
    for (TGeometryElement* element : layer.ElementsOf<TGeometryElement>()) {
        if (auto* line = As<TPolyLineElement>(element->GetGeometry()))
            count += line->VertexCount();
    }
    return count;
}

TEST_F(LineToolsTask, SimplifyingBordersKeepsTheirEndsAndTheirAreas)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    const int before = VertexCount(Layer("LIN_DET"));
    std::vector<std::pair<TDoubleCoord, TDoubleCoord>> ends;
    for (TElement* element : Layer("LIN_DET").ElementsView()) {
        auto* line = GeometryOf<TPolyLineElement>(element);
        ends.emplace_back(line->GetCoord(0), line->GetCoord(line->VertexCount() - 1));
    }
    const double area = TotalArea();
    Choose("LINES");
    prompt.QueueText("");
    Choose("SIMPLIFYLINES");
    EXPECT_EQ(VertexCount(Layer("LIN_DET")), before) << "a cancelled question changes nothing";
    Script("World.MainTool.Project.Modified = \"False\"");
    prompt.QueueText("0,5");
    Choose("SIMPLIFYLINES");
    const int thinned = VertexCount(Layer("LIN_DET"));
    EXPECT_LT(thinned, before);
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "True");
    // Within a tolerance that no vertex is left within, nothing changes: told so, and the project is not marked.
    Script("World.MainTool.Project.Modified = \"False\"");
    prompt.QueueText("0,000001");
    Choose("SIMPLIFYLINES");
    EXPECT_EQ(VertexCount(Layer("LIN_DET")), thinned);
    EXPECT_EQ(prompt.Texts().last(), u"Zjednodušit linie: žádná hranice nemá lomové body, bez nichž by se odchýlila "
                                     u"nejvýše o zadanou odchylku; nic se nezměnilo.");
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "False");
    int index = 0;
    for (TElement* element : Layer("LIN_DET").ElementsView()) {
        auto* line = GeometryOf<TPolyLineElement>(element);
        EXPECT_EQ(ends[index++], std::pair(line->GetCoord(0), line->GetCoord(line->VertexCount() - 1)));
    }
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    EXPECT_NEAR(TotalArea(), area, 1e-3 * area) << "the areas still close";
}

// Cleaning and joining the borders mark the project where they took a border away, and only there: run again
// on what they left, they change nothing, and closing asks nothing of a change that was never made.
TEST_F(LineToolsTask, CleaningAndJoiningMarkTheProjectOnlyWhereABorderWent)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    const TDoubleRect extent = Layer("LIN_DET").GetDoubleRect();
    const double x = extent.MinX - 500;
    const double y = extent.MinY;
    const struct {
        const char* tool;
        std::vector<Path> planted;
    } cases[] = {
        {"CLEANLINES", {{{x, y}, {x, y}}}},
        {"JOINLINES", {{{x, y + 100}, {x, y + 200}}, {{x, y + 200}, {x + 50, y + 300}}}},
    };
    for (const auto& [tool, planted] : cases) {
        SCOPED_TRACE(tool);
        Choose("LINES");
        Choose(tool);
        const int settled = Layer("LIN_DET").Count();
        Script("World.MainTool.Project.Modified = \"False\"");
        Choose("LINES");
        Choose(tool);
        EXPECT_EQ(Layer("LIN_DET").Count(), settled);
        EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "False");

        for (const Path& line : planted)
            AddLine("LIN_DET", line);
        Choose("LINES");
        Choose(tool);
        EXPECT_EQ(Layer("LIN_DET").Count(), settled + std::ssize(planted) - 1);
        EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "True");
    }
}

TEST_F(LineToolsTask, BordersOfTheSelectedGroupsReplaceThemInTheSelection)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    Tgis_PorostniSkupina* group = Groups().front();
    Selection().AddElement(group);
    Choose("LINES");
    Choose("SELECTEDBORDERS");
    ASSERT_FALSE(Selection().NoElements());
    for (TElement* line : Selection().ElementsView()) {
        EXPECT_TRUE(Layer("LIN_DET").Contains(line));
        EXPECT_TRUE(As<TGeometryElement>(line)->GetDoubleRect().Overlaps(group->GetDoubleRect()));
    }
    EXPECT_THAT(prompt.Texts().last().toStdString(), testing::StartsWith("Hranice vybraných ploch: linií "));
}

TEST_F(LineToolsTask, BordersOfASelectionWithoutGroupsLeaveTheSelection)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    TElement* border = Layer("LIN_DET").Get(0);
    Selection().AddElement(border);
    Choose("LINES");
    Choose("SELECTEDBORDERS");
    EXPECT_EQ(prompt.Texts().last(), "Hranice vybraných ploch: linií 0");
    ASSERT_EQ(Selection().Count(), 1) << "the selected border is kept";
    EXPECT_EQ(Selection().Get(0), border);
}

// The borders take the place of what was selected: an area that only the selection still held, such as one that
// has left its layer, is freed with it rather than left with no holder, while the groups of the layer, and the
// borders of both, stay.
TEST_F(LineToolsTask, BordersOfTheSelectionFreeWhatOnlyTheSelectionHeld)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    const Owned<TEntity> built = BuildAreasOfLines(Layer("LIN_DET"), true);
    ASSERT_NE(built, nullptr);
    const std::vector<TAreaElement*> areas = built->ElementsOf<TAreaElement>();
    ASSERT_FALSE(areas.empty());
    auto* loose = Layer("ARE_PAR").Add<TKavonAreaElement>();
    loose->SetGeometry(areas.back());
    Selection().AddElement(loose);
    Layer("ARE_PAR").RemoveElement(loose);
    const Ref<TElement> looseRef = loose;
    const Ref<TElement> group = Groups().front();
    Selection().AddElement(group);
    const int lines = Layer("LIN_DET").Count();

    Choose("LINES");
    Choose("SELECTEDBORDERS");
    EXPECT_FALSE(looseRef) << "the area that only the selection held is freed";
    ASSERT_TRUE(group);
    EXPECT_TRUE(Layer("ARE_DET").Contains(group));
    EXPECT_NE(GeometryOf<TAreaElement>(group), nullptr);
    EXPECT_EQ(Layer("LIN_DET").Count(), lines);
    ASSERT_FALSE(Selection().NoElements());
    for (TElement* line : Selection().ElementsView())
        EXPECT_TRUE(Layer("LIN_DET").Contains(line));
    EXPECT_EQ(prompt.Texts().last(), "Hranice vybraných ploch: linií " + QString::number(Selection().Count()));
}

// With LIN_DET emptied, or gone as a project from elsewhere may lack it, the borders are refused: the refusal
// is all that is told, with no count of borders after it, and the selection stays.
TEST_F(LineToolsTask, BordersOfTheSelectionWithoutTheLinesSayOnlyTheRefusal)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    Tgis_PorostniSkupina* group = Groups().front();
    Selection().AddElement(group);
    const struct {
        const char* change;
        const char* told;
    } cases[] = {
        {"l:TElement = World.ObjectModel.DATA.Layers.LIN_DET\nl.FreeAll()",
         "Hranice vybraných ploch: Vrstva linií není nastavena nebo je prázdná!"},
        {"l:TElement = World.ObjectModel.DATA.Layers.VAR\nl.ElementToFree = l.LIN_DET.VAR",
         "Hranice vybraných ploch: chybí vrstva LIN_DET; nic se nezměnilo."},
    };
    for (const auto& [change, told] : cases) {
        SCOPED_TRACE(told);
        Script(change);
        const qsizetype before = prompt.Texts().size();
        Choose("LINES");
        Choose("SELECTEDBORDERS");
        EXPECT_EQ(prompt.Texts().mid(before), QStringList{told});
        ASSERT_EQ(Selection().Count(), 1);
        EXPECT_EQ(Selection().Get(0), group);
    }
}

TEST_F(LineToolsTask, LinesCarryingALoopGiveLoopPoints)
{
    TKavonLineElement& line = AddLine("LIN_SLU", {At(0, 0), At(10, 0)});
    line.FExtraZnacka = 1001;
    line.FBarva = 13;
    const int before = Layer("PNT_SLU").Count();
    Choose("LINES");
    Choose("SYMBOLSFROMLINES");
    ASSERT_EQ(Layer("PNT_SLU").Count(), before + 1);
    auto* point = As<TKavonPointElement>(Layer("PNT_SLU").Get(before));
    EXPECT_EQ(point->FDruh, 1001);
    EXPECT_EQ(point->FZnacka, 1001);
    EXPECT_EQ(prompt.Texts().last(), "Symboly z linií: bodů 1");
}

/// On a map without loop points, lines that carry no loop give no layer of them for the next save, and the project
/// stays unchanged; the first loop point makes the layer.
TEST_F(LineToolsTask, LoopPointsMakeTheirLayerOnlyWhenThereIsOne)
{
    auto& layers = *As<TEntity>(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers"));
    Layer("PNT_SLU").Free();
    Layer("LIN_SLU").FreeAll();
    AddLine("LIN_SLU", {At(0, 0), At(10, 0)});
    Script("World.MainTool.Project.Modified = \"False\"");
    Choose("LINES");
    Choose("SYMBOLSFROMLINES");
    EXPECT_EQ(prompt.Texts().last(), "Symboly z linií: bodů 0");
    EXPECT_EQ(layers.FindElementName("PNT_SLU"), nullptr);
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "False");

    Layer("LIN_SLU").Free();
    Choose("SYMBOLSFROMLINES");
    EXPECT_EQ(prompt.Texts().last(), "Symboly z linií: bodů 0");
    EXPECT_EQ(layers.FindElementName("PNT_SLU"), nullptr);
    EXPECT_EQ(layers.FindElementName("LIN_SLU"), nullptr);

    layers.FindOrCreateElementName(TPolyLineCollection::StaticClass(), "LIN_SLU");
    AddLine("LIN_SLU", {At(0, 0), At(10, 0)}).FExtraZnacka = 1001;
    Choose("SYMBOLSFROMLINES");
    EXPECT_EQ(prompt.Texts().last(), "Symboly z linií: bodů 1");
    ASSERT_NE(layers.FindElementName("PNT_SLU"), nullptr);
    EXPECT_EQ(Layer("PNT_SLU").Count(), 1);
    EXPECT_TRUE(Layer("PNT_SLU").GetDoubleRect().IsValid()) << "the new layer knows where its point lies";
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "True");
    // The line editors of the task snap to the loop points, and looked for them while the map had none.
    unresolvedNames.removeIf([](const QString& name) { return name.contains("PNT_SLU"); });
}

} // namespace
} // namespace kib::test

namespace kib::test {
namespace {

TEST_F(LineToolsTask, AttributesOfRoadsPassToTheOtherLinesOnTheirPlace)
{
    TKavonLineElement& road = AddLine("LIN_CELDS", {At(0, 0), At(20, 0)});
    road.FDruh = 12010;
    road.FBarva = 3;
    TKavonLineElement& other = AddLine("LIN_SLU", {At(0, 0.2), At(20, 0.2)});
    TKavonLineElement& away = AddLine("LIN_SLU", {At(0, 30), At(20, 30)});
    Script("World.MainTool.Project.Modified = \"False\"");
    Choose("LINES");
    Choose("TRANSFERATTRIBUTES");
    EXPECT_EQ(other.FDruh, 12010);
    EXPECT_EQ(other.FBarva, 3);
    EXPECT_EQ(away.FDruh, 1);
    EXPECT_EQ(prompt.Texts(), QStringList{"Přenést atributy: linií 1"});
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "True");

    // With no line at a road nothing is given anything: the project is not marked changed.
    const auto awayRoad = NewPolyLine(Path{At(0, 60), At(20, 60)});
    road.SetGeometry(awayRoad);
    Layer("LIN_CELDS").Update();
    Script("World.MainTool.Project.Modified = \"False\"");
    Choose("TRANSFERATTRIBUTES");
    EXPECT_EQ(prompt.Texts().last(), "Přenést atributy: linií 0");
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "False");
}

/// On a map that lacks a layer that a command of the task reads, as a project from elsewhere may, the command is
/// refused with its reason, and the project is given no empty layer for the missing one.
TEST_F(LineToolsTask, ARefusedCommandLeavesNoLayerThatTheMapLacked)
{
    struct Case {
        const char* command;
        QStringList missing;
        const char* kept;
        const char* told;
    };
    const Case cases[] = {
        {"TRANSFERATTRIBUTES", {"LIN_CELDS"}, "LIN_SLU", "Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end"},
        {"TRANSFERATTRIBUTES", {"LIN_SLU"}, "LIN_CELDS", "Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end"},
        {"OVERLAYPARCELS", {"ARE_PAR", "LIN_PAR"}, "LIN_SLU", "Překryv s parcelami:A2_Areas chybí nebo je prázdná!"},
    };
    auto& layers = *As<TEntity>(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers"));
    for (const Case& each : cases) {
        layers.FindOrCreateElementName(TPolyLineCollection::StaticClass(), each.kept);
        AddLine(each.kept, {At(0, 0), At(20, 0)});
        for (const QString& name : each.missing)
            Layer(name).Free();
        const qsizetype before = prompt.Texts().size();
        Choose("LINES");
        Choose(each.command);
        EXPECT_EQ(prompt.Texts().mid(before), QStringList{each.told}) << each.command;
        for (const QString& name : each.missing)
            EXPECT_EQ(layers.FindElementName(name), nullptr) << each.command << " " << name.toStdString();
        EXPECT_NE(layers.FindElementName(each.kept), nullptr) << each.kept;
    }
}

/// "Sjednotit s parcelami" without stand borders, or on a map that lacks the parcel borders, tells which layer is
/// empty, and neither makes a layer nor marks the project changed.
TEST_F(LineToolsTask, SyncWithParcelsOfAnEmptyLayerTellsSoAndChangesNothing)
{
    auto& layers = *As<TEntity>(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers"));
    Layer("LIN_PAR").Free();
    Script("World.MainTool.Project.Modified = \"False\"");
    Choose("LINES");
    prompt.QueueText("0,5");
    Choose("SYNCPARCELS");
    EXPECT_EQ(prompt.Texts().last(), "Sjednotit s parcelami: vrstva parcel LIN_PAR je prázdná.");
    EXPECT_EQ(layers.FindElementName("LIN_PAR"), nullptr);

    layers.FindOrCreateElementName(TPolyLineCollection::StaticClass(), "LIN_PAR");
    AddLine("LIN_PAR", {At(0, 0), At(20, 0)});
    Layer("LIN_DET").FreeAll();
    prompt.QueueText("0,5");
    Choose("SYNCPARCELS");
    EXPECT_EQ(prompt.Texts().last(), "Sjednotit s parcelami: vrstva hranic LIN_DET je prázdná.");
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "False");
}

/// "Sjednotit s parcelami" marks the project changed where it pulled a border, cut a line or put a vertex in,
/// and not where the borders are in step with the parcels already: run again straight after, it leaves the
/// project as it was.
TEST_F(LineToolsTask, SyncWithParcelsMarksTheProjectOnlyWhereItChangedABorder)
{
    Script(R"(CALL(KIB\Etc\Editor\RebuildAreas.ryn))");
    AddParcelGrid(*this);
    const auto lines = [&] {
        std::vector<Path> found;
        for (const char* name : {"LIN_DET", "LIN_PAR"}) {
            for (TElement* element : Layer(name).ElementsView())
                found.push_back(GeometryOf<TPolyLineElement>(element)->Coords());
        }
        return found;
    };
    Choose("LINES");
    for (const char* modified : {"True", "False"}) {
        SCOPED_TRACE(modified);
        const std::vector<Path> before = lines();
        Script("World.MainTool.Project.Modified = \"False\"");
        prompt.QueueText("2");
        Choose("SYNCPARCELS");
        EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), modified);
        EXPECT_EQ(lines() != before, modified == std::string_view("True"));
    }
}

TEST_F(LineToolsTask, FreeingAClassAsksAndAnUnknownClassFreesNothing)
{
    AddLine("LIN_SLU", {At(0, 0), At(20, 0)});
    AddLine("LIN_SLU", {At(0, 5), At(20, 5)});
    const int before = Layer("LIN_SLU").Count();
    Script("World.MainTool.Project.Modified = \"False\"");
    Choose("LINES");
    prompt.QueueText("TNoSuchClass");
    prompt.QueueAnswer(Answer::Yes);
    Choose("FREECLASS");
    EXPECT_EQ(Layer("LIN_SLU").Count(), before);
    DispatchMessages();
    EXPECT_THAT(prompt.ProtocolLines(),
                testing::Contains(QString("ElementKiller - unknown class: TNoSuchClass")));

    prompt.QueueText("TKavonLineElement");
    prompt.QueueAnswer(Answer::No);
    Choose("FREECLASS");
    EXPECT_EQ(Layer("LIN_SLU").Count(), before) << "a refusal frees nothing";
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "False") << "a refusal is a change to save";
    prompt.QueueText("TKavonLineElement");
    prompt.QueueAnswer(Answer::Yes);
    Choose("FREECLASS");
    EXPECT_EQ(Layer("LIN_SLU").Count(), 0);
    EXPECT_EQ(prompt.Texts().last(), "Bylo odstraněno celkem " + QString::number(before) + " elementů");
    EXPECT_EQ(Script("World.MainTool.Project.Modified").toStdString(), "True");
}

} // namespace
} // namespace kib::test
