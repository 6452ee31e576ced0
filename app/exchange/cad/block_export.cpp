/*
 * Gets map layers ready and passes them to writers that fill a block folder. A DoIt first asks
 * HasBlock and looks at its input, and returns with nothing written when either leaves it no work.
 * The line and area exports hand their data from step to step in FLinesEntity: a step that makes a
 * new layer keeps it in a field of the tool and points FLinesEntity at it, while joining and
 * thinning edit the lines in place. preparing_ is true during these steps, with BrokenOff asked
 * between them, and turns false just before the writer starts.
 */
#include "app/exchange/cad/block_export.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/network/connections.h"
#include "app/geomtools/search/line_extractor.h"
#include "draw/symbol/settings.h"
#include "geo/kavon/blocks.h"
#include "geo/kavon/elements.h"
#include "geo/network/node.h"
#include "geo/network/node_tree.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/plane/shapes.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/world.h"
#include "platform/core/code_page.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"

#include <algorithm>
#include <set>

namespace kib {

KIB_PUBLISH(TExportLHCBasic, "t_ExportLHC")
{
    p.Field("BlockName", &Self::FBlockName);
    // Goes through the setter, so that a folder given under this name becomes absolute too.
    p.Property("ControlDIR", &Self::FControlDIR, &Self::SetControlDIR);
    p.Field("Comment", &Self::FComment);
    p.Field("DBFromSource", &Self::FDBFromSource);
    p.Field("AllInOriginal", &Self::FAllInOriginal);
    p.Field("FreeRegisterIfPossible", &Self::FFreeRegisterIfPossible);
    p.Computed("Errors", &Self::GetErrors);
}

KIB_PUBLISH(TExportLHCLines, "t_ExportLHC")
{
    p.Field("LinesEntity", &Self::FLinesEntity);
    p.Field("CreateTopology", &Self::FCreateTopology);
    p.Field("CreateLinesCopy", &Self::FCreateLinesCopy);
    p.Field("ChangeLinesCopy", &Self::FChangeLinesCopy);
    p.Field("LineCopyGroup", &Self::FLineCopyGroup);
    p.Field("LineCopyColor", &Self::FLineCopyColor);
    p.Field("LineCopySymbol", &Self::FLineCopySymbol);
    p.Field("JoinLines", &Self::FJoinLines);
    p.Field("Join_IgnorePresnost", &Self::FJoin_IgnorePresnost);
    p.Field("Join_SameDirection", &Self::FJoin_SameDirection);
    p.Field("GeneralizeLines", &Self::FGeneralizeLines);
    p.Field("GenerTolerance", &Self::FGenerTolerance);
}

KIB_PUBLISH(TExportLHCLinesAndAreas, "t_ExportLHC")
{
    p.Field("AreasEntity", &Self::FAreasEntity);
    p.Field("FindLinesInAreas", &Self::FFindLinesInAreas);
    p.Field("MaxLineLevel", &Self::FMaxLineLevel);
    p.Field("LineGroup", &Self::FLineGroup);
    p.Field("LineColor", &Self::FLineColor);
    p.Field("LineSymbol", &Self::FLineSymbol);
    p.Field("AreaGroup", &Self::FAreaGroup);
    p.Field("ChangeAreaColorAndSymbol", &Self::FChangeAreaColorAndSymbol);
    p.Field("AreaColor", &Self::FAreaColor);
    p.Field("AreaSymbol", &Self::FAreaSymbol);
    p.Field("AreaColorPropertyName", &Self::FAreaColorPropertyName);
    p.Field("AreaSymbolPropertyName", &Self::FAreaSymbolPropertyName);
    p.Field("HolesGroup", &Self::FHolesGroup);
    p.Field("HolesColor", &Self::FHolesColor);
    p.Field("HolesSymbol", &Self::FHolesSymbol);
    p.Field("AreaInHa", &Self::FAreaInHa);
    p.Field("RoundArea", &Self::FRoundArea);
    // Read and set as the name of the class, while the field holds its ClassInfo; an empty name
    // clears the field.
    p.Property("AreaElementClassName", &Self::GetAreaElementClassName, &Self::SetAreaElementClassName);
    p.Property("ExportAreas", &Self::GetExportAreas, &Self::SetExportAreas).Public();
    p.Property("ExportLines", &Self::GetExportLines, &Self::SetExportLines).Public();
    p.Property("NewAreasString", &Self::GetNewAreasString, &Self::SetNewAreasString).Public();
}

KIB_PUBLISH(TExportLHCPoints, "t_ExportLHC")
{
    p.Field("PointsEntity", &Self::FPointsEntity);
}

KIB_PUBLISH(TExportLHCTexts, "t_ExportLHC")
{
    p.Field("CodePageStr", &Self::FCodePageStr);
}

// The shared base.

TEntity* TExportLHCBasic::GetErrors()
{
    // Made at the first request and handed out again later, so reading Errors makes an empty list
    // when no area differed.
    if (!FErrors)
        FErrors = AddNamed<TOwnerEntity>("Errors");
    return FErrors;
}

bool TExportLHCBasic::HasBlock() const
{
    if (FBlockName.isEmpty() || FBlockName == "0")
        return false;
    if (FileExists(FBlockName) && !DirectoryExists(FBlockName)) {
        ShowMessage("Blok \"" + FBlockName + "\" není složka, ale soubor; nic se nezapsalo.");
        // The script goes on past a block that it asked for and did not get: an unattended run ends as failed.
        ReportUnwritten();
        return false;
    }
    return true;
}

// The path is resolved when it is set, not when the writer runs. An empty name stays empty instead
// of becoming the path of some folder.
void TExportLHCBasic::SetControlDIR(const QString& folder)
{
    FControlDIR = folder.isEmpty() ? folder : GetAbsolutePath(folder);
}

bool TExportLHCBasic::BrokenOff()
{
    return StopsAtBreak("Export do bloku " + FBlockName + " byl přerušen, blok zůstal, jak byl.");
}

// What is particular to one kind of writer, such as its topology or holes, must be set before this
// call, since it ends by running the writer. The caller's Owned keeps the writer alive meanwhile.
void TExportLHCBasic::RunWriter(TExportKavonElements& writer, TElement* layer, const QString& name)
{
    writer.SetName(name);
    writer.SetInput(layer);
    writer.SetBlockName(FBlockName);
    writer.FControlDir = FControlDIR;
    writer.FDBFromSource = FDBFromSource;
    writer.FReplaceTables = true;
    writer.FNumberElements = true;
    writer.DoIt();
}

// Called last, once the writer is done; an export that returns early or is broken off leaves the
// register where it is.
void TExportLHCBasic::FreeRegister()
{
    if (!FFreeRegisterIfPossible)
        return;
    if (TWorld* world = WorldOf(this); world && world->GetObjectModel()) {
        if (TElement* reg = world->GetObjectModel()->FindElementName("TRegister"))
            world->GetObjectModel()->FreeElement(reg);
    }
}

// Lines.

void TExportLHCLines::DoIt()
{
    Inherited::DoIt();
    if (!HasBlock() || !FLinesEntity || FLinesEntity->NoElements())
        return;
    // Holds for the whole scope, so the early returns below need not clear it.
    const ScopedValue preparing(preparing_, true);
    const ProgressScope progress(*this, FComment, 4);
    WorkOnLines();
    if (BrokenOff())
        return;
    SetProgressText("Tvorba Topologie");
    PrepareLines();
    if (BrokenOff())
        return;
    // From here HeedsBreak says no, since a break in the middle of writing would leave half a
    // block.
    preparing_ = false;
    ExportLines();
    FreeRegister();
}

// The order matters. Copying comes first because joining and thinning edit the lines they find,
// which without FCreateLinesCopy are those of the source layer. Thinning comes last, so that the
// vertex where two lines were joined is an inner one by then and may be dropped too.
void TExportLHCLines::WorkOnLines()
{
    if (FAllInOriginal)
        return;
    if (FCreateLinesCopy)
        CopyLines();
    if (FJoinLines)
        Join();
    if (FGeneralizeLines)
        Generalize();
}

void TExportLHCLines::ExportLines()
{
    SetProgressText("... a vlastní export");
    const Owned<TExportLinesToKavon> writer = New<TExportLinesToKavon>();
    writer->SetNoTopology(!FCreateTopology);
    RunWriter(*writer, FLinesEntity, "Export linií do bloku " + FBlockName);
}

void TExportLHCLines::PrepareLines()
{
    if (!FCreateTopology || !FLinesEntity)
        return;
    Owned<TQTreeTopLin> tree = BuildNodeTree(*this, FLinesEntity);
    RunStep(*this, *New<TDeleteDirectRelationsToLinesInQTree>(), tree, "Rušení QTree vazeb na linie", 4);
    if (FLineTree)
        FreeElement(FLineTree);
    // The pointer is noted before the move empties the Owned. The tool then owns the tree, and
    // FLineTree lets the next run free it.
    FLineTree = tree.Get();
    Adopt(std::move(tree));
}

void TExportLHCLines::CopyLines()
{
    SetProgressText("Kopírování linií");
    if (FCopy)
        FreeElement(FCopy);
    FCopy = AddNamed<TPolyLineCollection>("Lines copy");
    for (TKavonLineElement* source : FLinesEntity->ElementsOf<TKavonLineElement>()) {
        if (source->GetNoGeometry())
            continue;
        Owned<TElement> made = CreateElementCopy(source);
        auto* copy = As<TKavonLineElement>(made.Get());
        if (!copy)
            continue;
        source->AfterCopy(copy);
        // The copy gets a line object of its own, of the same class and with the same vertices, so
        // that later edits in place do not reach the source's line.
        if (const auto* line = As<TPolyLineElement>(source->GetGeometry())) {
            Owned<TElement> shape = line->Class().New();
            if (auto* copied = As<TPolyLineElement>(shape.Get())) {
                copied->SetCoords(line->Coords());
                copied->RecalculateRect();
                copy->SetGeometry(As<TGeometry>(shape.Release()));
            }
        }
        if (FChangeLinesCopy) {
            // All three values are written, zeros included. quint16 keeps the low 16 bits: 65535
            // stays as it is, 65536 becomes 0.
            copy->FDruh = quint16(FLineCopyGroup);
            copy->FBarva = quint16(FLineCopyColor);
            copy->FZnacka = quint16(FLineCopySymbol);
        }
        FCopy->UpdateRect(FCopy->Adopt(std::move(made)));
    }
    FLinesEntity = FCopy.Get();
}

namespace {

/// The vertices of a line, starting from the end that is not at the node.
Path AwayFrom(const TPolyLineElement& line, bool startsAtNode)
{
    Path points = line.Coords();
    if (!startsAtNode)
        std::reverse(points.begin(), points.end());
    return points;
}

/// The line element of the layer whose shape the line is, or null. A line is held by its element and by
/// little else, so its holders are few.
TKavonLineElement* LayerElementOf(const TPolyLineElement& line, const TEntity& layer)
{
    for (TEntity* holder : line.Holders()) {
        auto* element = As<TKavonLineElement>(holder);
        // A holder counts only if the line is its own geometry, and if it belongs to this layer:
        // an element of another layer may hold the same line and must not be joined or freed here.
        if (element && element->GetGeometry() == &line && layer.Contains(element))
            return element;
    }
    return nullptr;
}

/// The first two branches of the node, or nulls when it has fewer.
std::pair<TNodeBranch*, TNodeBranch*> FirstTwoBranches(const TNode& node)
{
    TNodeBranch* first = nullptr;
    for (TElement* element : node.ElementsView()) {
        if (auto* branch = As<TNodeBranch>(element)) {
            if (first)
                return {first, branch};
            first = branch;
        }
    }
    return {};
}

} // namespace

void TExportLHCLines::Join()
{
    SetProgressText("Spojení linií...");
    const Ref<TEntity> layer = FLinesEntity;
    const Owned<TFindBreakLineConnections> finder = New<TFindBreakLineConnections>();
    finder->FConnectionsNumber = 2;
    finder->SetInput(layer);
    finder->DoIt();
    const Owned<TElement> found = finder->TakeOutput();
    auto* nodes = As<TEntity>(found.Get());
    if (!nodes || nodes->NoElements()) {
        // Without nodes the user is told, and the export goes on with the lines unjoined.
        ShowMessage("Spojení linií se z nějakého důvodu nepodařilo, asi bude pršet");
        return;
    }
    for (TNode* node : nodes->ElementsOf<TNode>()) {
        auto [kept, other] = FirstTwoBranches(*node);
        if (!other)
            continue;
        TPolyLineElement* keptLine = kept->FLine;
        TPolyLineElement* otherLine = other->FLine;
        // Both branches are the two ends of one closed line; joining it to itself would double its
        // course.
        if (!keptLine || !otherLine || keptLine == otherLine)
            continue;
        TKavonLineElement* keptElement = LayerElementOf(*keptLine, *layer);
        TKavonLineElement* otherElement = LayerElementOf(*otherLine, *layer);
        if (!keptElement || !otherElement)
            continue;
        if (keptElement->FDruh != otherElement->FDruh)
            continue;
        if (keptElement->FPresnost != otherElement->FPresnost && !FJoin_IgnorePresnost)
            continue;
        // Equal FOrigin means that both lines start at the node or both end there, so they run
        // against each other. With FJoin_SameDirection a pair joins only where one ends and the
        // other starts.
        if (kept->FOrigin == other->FOrigin && FJoin_SameDirection)
            continue;
        // The joined line keeps the attributes of one element, so of two extra symbols one would
        // be lost; such a pair stays apart.
        if (keptElement->FExtraZnacka > 0 && otherElement->FExtraZnacka > 0)
            continue;
        if (keptElement->FExtraZnacka <= 0 && otherElement->FExtraZnacka > 0) {
            // The element with the extra symbol must be the one that survives. Branch, line and
            // element change places together, because the steps below take them as belonging to
            // each other.
            std::swap(kept, other);
            std::swap(keptLine, otherLine);
            std::swap(keptElement, otherElement);
        }
        // Noted before the branches are disconnected; the relinking at the far node still needs
        // both values afterwards.
        const bool keptStarts = kept->FOrigin;
        const bool otherStarts = other->FOrigin;
        // The reference point is read before the line grows and set again after it, so that
        // joining does not move it.
        const TDoubleCoord reference = keptElement->GetRefPoint();
        const Path added = AwayFrom(*otherLine, otherStarts);
        // Starts at 1 because vertex 0 is the node, which the kept line already has. A kept line
        // (0,0), (1,0) that ends at the node and another (1,0), (2,0) give (0,0), (1,0), (2,0).
        for (size_t i = 1; i < added.size(); ++i) {
            // Putting vertex after vertex in front turns their order round, which is what a line
            // that starts at the node needs: (1,0), (0,0) with the added (2,0), (3,0) becomes
            // (3,0), (2,0), (1,0), (0,0). The kept line's direction does not change.
            if (keptStarts)
                keptLine->InsertXY(0, added[i].X, added[i].Y);
            else
                keptLine->AddXY(added[i].X, added[i].Y);
        }
        keptLine->RecalculateRect();
        keptElement->SetAbsRefX(reference.X);
        keptElement->SetAbsRefY(reference.Y);

        node->Disconnect(*other);
        node->Disconnect(*kept);
        // The node at the other line's far end still refers to that line, which is about to lose
        // its element. Its branch is replaced by one for the kept line, so that in a chain A, B, C
        // the node between B and C later joins C to A. The kept line's new end there is the same
        // end that was at this node, hence keptStarts.
        const LineEnd far = GiveNodeBranchForLine(otherLine, !otherStarts);
        if (far.node && far.branch) {
            TNode* farNode = far.node;
            farNode->Disconnect(*far.branch);
            farNode->Connect(*keptLine, keptStarts);
        }
        layer->FreeElement(otherElement);
    }
    // Elements were freed and lines grew, so the layer's rectangle is worked out anew.
    if (auto* lines = As<TRectEntity>(layer.Get()))
        lines->ResetAndUpdate();
}

void TExportLHCLines::Generalize()
{
    SetProgressText("Generalizace...");
    // Zero, which is the field's default, and negative values give 0.001; thinning is turned off
    // by FGeneralizeLines, not by the tolerance.
    const double tolerance = FGenerTolerance > 0 ? FGenerTolerance : 0.001;
    for (TGeometryElement* element : FLinesEntity->ElementsOf<TGeometryElement>()) {
        auto* line = As<TPolyLineElement>(element->GetGeometry());
        // A line of two vertices has no inner vertex to drop.
        if (!line || line->Count() <= 2)
            continue;
        const Path thinned = ThinnedPath(line->Coords(), tolerance);
        // Thinning shows in the number of vertices: with an equal number the line and its
        // rectangle are left alone.
        if (int(thinned.size()) != line->Count()) {
            line->SetCoords(thinned);
            line->RecalculateRect();
        }
    }
}

// Lines and areas.

void TExportLHCLinesAndAreas::SetExportAreas(TAreaCollection* areas)
{
    ExchangeFieldElement(FExportAreas, areas);
}

void TExportLHCLinesAndAreas::SetExportLines(TEntity* lines)
{
    ExchangeFieldElement(FExportLines, lines);
}

void TExportLHCLinesAndAreas::SetNewAreasString(TEntity* areas)
{
    ExchangeFieldElement(FNewAreasString, areas);
}

void TExportLHCLinesAndAreas::SetAreaElementClassName(const QString& name)
{
    FAreaElementClass = name.isEmpty() ? nullptr : GetZarnoClass(name);
}

QString TExportLHCLinesAndAreas::GetAreaElementClassName() const
{
    return FAreaElementClass ? FAreaElementClass->Name() : QString();
}

void TExportLHCLinesAndAreas::DoIt()
{
    // Calls the base directly, past TExportLHCLines::DoIt, which would run a line export of its
    // own into the same block.
    TExportLHCBasic::DoIt();
    FError = 0;
    // Lines may be missing here if they are to be found in the areas, as ExtractLines then
    // supplies them.
    if (!HasBlock() || !FAreasEntity || FAreasEntity->NoElements() || (!FLinesEntity && !FFindLinesInAreas))
        return;
    const ScopedValue preparing(preparing_, true);
    const ProgressScope progress(*this, "Export do bloku: " + FBlockName, 6);
    if (FFindLinesInAreas)
        ExtractLines();
    if (!FLinesEntity || BrokenOff())
        return;
    if (FAllInOriginal) {
        // PrepareLines returns at once without this flag, and the original layers are to go out
        // with their topology.
        FCreateTopology = true;
        PrepareLines();
    } else {
        WorkOnLines();
        if (BrokenOff())
            return;
        // Comes after joining and thinning, so that the courses are compared as they will be
        // written, and before the areas are rebuilt, so that these come from lines without
        // doubles.
        MergeDuplicateLines();
        if (BrokenOff())
            return;
        RebuildAreas();
        if (BrokenOff())
            return;
        PrepareExportAreas();
    }
    if (BrokenOff())
        return;
    preparing_ = false;
    SetProgressText("Vlastní export...");
    const Owned<TExportAreasToKavon> writer = New<TExportAreasToKavon>();
    writer->SetLines(FLinesEntity);
    writer->FAreaInHa = FAreaInHa;
    writer->SetRoundArea(FRoundArea);
    writer->FWithHoles = true;
    // The original areas, or those that PrepareExportAreas made. The cast gives both arms of the
    // choice one type.
    TElement* areas = FAllInOriginal ? FAreasEntity.Get() : static_cast<TElement*>(FExportAreas.Get());
    RunWriter(*writer, areas, "Export ploch a tak do bloku " + FBlockName);
    SetProgressText("Hotovo!");
    FreeRegister();
}

void TExportLHCLinesAndAreas::ExtractLines()
{
    SetProgressText("Extrakce linií");
    const Owned<TLineExtractor> extractor = New<TLineExtractor>();
    extractor->FNoDuplicates = true;
    extractor->FCopyLines = true;
    extractor->FMaxLevel = FMaxLineLevel;
    extractor->SetInput(FAreasEntity);
    extractor->DoIt();
    const Owned<TEntity> lines = extractor->TakeLines();
    Owned<TPolyLineCollection> made = New<TPolyLineCollection>();
    made->SetName("ExportLines");
    // Without a result the collection is still made, only empty, so FLinesEntity is not null
    // afterwards.
    if (lines) {
        for (TPolyLineElement* line : lines->ElementsOf<TPolyLineElement>()) {
            TKavonLineElement* element = made->Add<TKavonLineElement>();
            element->FDruh = quint16(FLineGroup);
            element->FBarva = quint16(FLineColor);
            element->FZnacka = quint16(FLineSymbol);
            element->SetGeometry(line);
            made->UpdateRect(element);
        }
    }
    SetExportLines(made.Release());
    // The Owned has given the collection up, so it is read back from the field. Lines that the
    // caller had set in FLinesEntity are replaced by it.
    FLinesEntity = FExportLines.Get();
}

namespace {

/// The vertices of a line in an order that does not depend on its direction nor, for a closed line, on where
/// it starts: two lines that run the same course have the same key.
std::vector<std::pair<double, double>> CourseKey(const Path& points)
{
    std::vector<std::pair<double, double>> key;
    key.reserve(points.size());
    for (const TDoubleCoord point : points)
        key.emplace_back(point.X, point.Y);
    const bool closed = key.size() > 2 && key.front() == key.back();
    if (closed) {
        // The last vertex repeats the first and would sit doubled inside the list after the
        // rotation. The list then begins at its smallest vertex: (2,0), (0,0), (1,1), (2,0)
        // becomes (0,0), (1,1), (2,0).
        key.pop_back();
        std::ranges::rotate(key, std::ranges::min_element(key));
    }
    auto reversed = key;
    if (closed)
        std::reverse(reversed.begin() + 1, reversed.end());
    else
        std::ranges::reverse(reversed);
    return std::min(key, reversed);
}

} // namespace

void TExportLHCLinesAndAreas::MergeDuplicateLines()
{
    std::set<std::vector<std::pair<double, double>>> courses;
    std::vector<TElement*> once;
    int merged = 0;
    for (TElement* element : FLinesEntity->Elements()) {
        auto* line = As<TGeometryElement>(element);
        auto* shape = line ? As<TPolyLineElement>(line->GetGeometry()) : nullptr;
        // What has no polyline, or fewer than two vertices, has no course to compare and is passed
        // on as it is.
        if (!shape || shape->Count() < 2) {
            once.push_back(element);
            continue;
        }
        // The first line of a course stays, with its attributes; a later one with the same key is
        // left out and goes into the protocol.
        if (courses.insert(CourseKey(shape->Coords())).second) {
            once.push_back(element);
            continue;
        }
        ++merged;
        const TDoubleCoord at = shape->Coords().front();
        PostProtocolLine(QString("Linie u %1, %2 je v bloku jen jednou: ve vrstvě běží dvakrát")
                             .arg(FloatToStr(at.X), FloatToStr(at.Y)));
    }
    // Without doubles FLinesEntity goes on pointing at the same layer.
    if (merged == 0)
        return;
    PostProtocolLine(QString("Dvojitých linií sloučeno: %1").arg(merged));
    if (FLinesOnce)
        FreeElement(FLinesOnce);
    FLinesOnce = AddNamed<TPolyLineCollection>("Lines once");
    for (TElement* element : once)
        FLinesOnce->AddAndUpdateRect(element);
    FLinesEntity = FLinesOnce.Get();
}

void TExportLHCLinesAndAreas::RebuildAreas()
{
    SetProgressText("Tvorba neploch");
    auto* lines = As<TRectEntity>(FLinesEntity.Get());
    // Declared outside the branch, because the gathered list must outlive it until the areas are
    // built.
    Owned<TRectEntity> gathered;
    if (!lines) {
        gathered = New<TRectEntity>();
        for (TElement* line : FLinesEntity->Elements())
            gathered->AddElement(line);
        lines = gathered;
    }
    SetNewAreasString(BuildAreasOfLines(*lines).Release());
}

void TExportLHCLinesAndAreas::PrepareExportAreas()
{
    SetProgressText("Příprava ploch na export");
    if (!FNewAreasString || FNewAreasString->NoElements())
        return;
    // The source areas go into a spatial tree, so that the loop below can look one up by a point
    // for each rebuilt area.
    const Owned<TAddEntityToQTree> indexer = New<TAddEntityToQTree>();
    indexer->SetInput(FAreasEntity);
    indexer->DoIt();
    if (FAreaTree)
        FreeElement(FAreaTree);
    FAreaTree = As<TQTree>(Adopt(indexer->TakeOutput()));
    SetExportAreas(New<TAreaCollection>().Release());

    const std::vector<TAreaElement*> rebuilt = FNewAreasString->ElementsOf<TAreaElement>();
    const bool counted = rebuilt.size() > 50;
    if (counted)
        SetMaxProgress(int(rebuilt.size()));
    int index = 0;
    for (TAreaElement* area : rebuilt) {
        // The index moves only when progress is shown, that is for more than 50 areas.
        if (counted && ++index % 50 == 0) {
            SetProgress(index);
            LetMessagesRun();
        }
        Owned<TKavonExportAreaElement> exported = New<TKavonExportAreaElement>();
        const TDoubleCoord at = area->GetRefPoint();
        // The source is the area found under the rebuilt area's reference point; from a source
        // with several parts, the part at that point is taken for comparison.
        auto* source = FAreaTree ? As<TGeometryElement>(FindEntryAt(*FAreaTree, at)) : nullptr;
        auto* sourceArea = source ? As<TAreaElement>(source->GetSimpleGeometryByXY(at.X, at.Y)) : nullptr;
        exported->SetGeometry(area);
        // No source area lies there, so the rebuilt area is a gap between the source areas, such
        // as a glade left out of a group, and gets the attributes for holes.
        if (!source || !sourceArea) {
            exported->FDruh = quint16(FHolesGroup);
            exported->FBarva = quint16(FHolesColor);
            exported->FZnacka = quint16(FHolesSymbol);
        } else {
            // A difference is reported, not refused: 100.5 m² against 100.4 m² puts both areas
            // into Errors, and the rebuilt one is still exported. The small margin lets rounding
            // in the sums pass.
            if (std::abs(area->GetArea() - sourceArea->GetArea()) > 0.00001) {
                auto* error = GetErrors()->AddNamed<TOwnerEntity>("Area");
                error->AddElement(area);
                error->AddElement(sourceArea);
                FError = 1;
                PostProtocolLine(QString("Plocha u %1, %2: nově %3 m², ve zdroji %4 m²")
                                     .arg(FloatToStr(at.X), FloatToStr(at.Y), FloatToStr(area->GetArea()),
                                          FloatToStr(sourceArea->GetArea())));
            }
            // The element already holds this area as its geometry, so the declared area set here
            // goes out with it.
            area->SetFixedArea(sourceArea->GetFixedArea());
            area->SetFixedAreaIndex(sourceArea->GetFixedAreaIndex());
            exported->SetExportProperties(source);
            // Group 0 means that none was given, and the source's group is kept.
            exported->FDruh = quint16(FAreaGroup != 0 ? FAreaGroup : source->GetGroup());
            if (FChangeAreaColorAndSymbol) {
                exported->FBarva = quint16(FAreaColor);
                exported->FZnacka = quint16(FAreaSymbol);
            } else {
                // A property that is empty or not a whole number gives 0, as toInt does on
                // failure.
                exported->FBarva = quint16(source->GetPropertyStringByName(FAreaColorPropertyName).toInt());
                exported->FZnacka = quint16(source->GetPropertyStringByName(FAreaSymbolPropertyName).toInt());
            }
        }
        FExportAreas->UpdateRect(FExportAreas->Adopt(std::move(exported)));
    }
}

// Points and texts.

void TExportLHCPoints::DoIt()
{
    Inherited::DoIt();
    // Points need no preparation, so preparing_ stays false and this export does not heed a break.
    if (!HasBlock() || !FPointsEntity || FPointsEntity->NoElements())
        return;
    const ProgressScope progress(*this, FComment, 1);
    const Owned<TExportPointsToKavon> writer = New<TExportPointsToKavon>();
    RunWriter(*writer, FPointsEntity, "Export bodů do bloku " + FBlockName);
    FreeRegister();
}

QString BlockCodePage(const QString& given)
{
    if (!given.isEmpty())
        return given;
    // A page given by the caller goes before the default and is passed on unchecked.
    switch (DefaultCodePage) {
    case cpLatin2:
        return "852";
    case cpWindows:
        return "1250";
    default:
        return "HOGOFOGO";
    }
}

void TExportLHCTexts::DoIt()
{
    Inherited::DoIt();
    auto* texts = As<TEntity>(GetInput());
    if (!HasBlock() || !texts || texts->NoElements())
        return;
    TKavonTextWriter writer(FBlockName, nullptr);
    writer.WriteText(nullptr);
    const ProgressScope progress(*this, FComment, texts->GetLastIndex());
    SetProgressText(FBlockName);
    int position = 0;
    for (TElement* element : texts->Elements()) {
        // Counts elements of other kinds too, so the identifiers follow the place in the layer and
        // may have gaps: with a third element that is no text they run 1, 2, 4.
        ++position;
        if (position % 50 == 0) {
            SetProgress(position);
            LetMessagesRun();
        }
        if (auto* text = As<TKavonTextElement>(element)) {
            // The identifier is set on the input's own element, not on a copy.
            text->FIdentifier = position;
            writer.WriteText(text);
        }
    }
    writer.Close();
    // The file is written in Windows-1250 whatever page it names. With no page given and Latin 2
    // as the default, its second line is CODEPAGE=852.
    const QString info = "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=" + BlockCodePage(FCodePageStr) + "\r\n";
    WriteFileSafely(WithTrailingSeparator(FBlockName) + "INFO.TXT", ToWindows1250(info));
}

} // namespace kib
