#include "app/geomtools/checks/consistency_checks.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/search/line_extractor.h"
#include "app/geomtools/search/spatial_relations.h"
#include "geo/space/area_element.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <algorithm>
#include <cmath>

namespace kib {

namespace {

const char* const kNoLines = ": vrstva Lines není definována nebo je prázdná!";
const char* const kNoAreas = ": Areas není definováno!";

bool IsEmptyLayer(const TEntity* layer)
{
    return !layer || layer->NoElements();
}

/// Whether two areas have the same extent and size, to a micrometre.
bool SameArea(const TAreaElement& one, const TAreaElement& other)
{
    constexpr double kTolerance = 1e-6;
    const TDoubleRect a = one.GetDoubleRect();
    const TDoubleRect b = other.GetDoubleRect();
    return std::abs(a.MinX - b.MinX) <= kTolerance && std::abs(a.MinY - b.MinY) <= kTolerance &&
           std::abs(a.MaxX - b.MaxX) <= kTolerance && std::abs(a.MaxY - b.MaxY) <= kTolerance &&
           std::abs(one.GetArea() - other.GetArea()) <= kTolerance * std::max(1.0, one.GetArea());
}

/// The area itself, or the one it is a hole of.
TAreaElement* AreaOf(TAreaElement& area)
{
    if (!area.FIsHole)
        return &area;
    TAreaElement* holder = area.GetHoleOwnerArea();
    return holder ? holder : &area;
}

/// Whether the shape is that of an element of the layer.
bool ShapeBelongsTo(TElement& shape, const TEntity* layer)
{
    return layer && shape.FindClassWithOwnerInOwners(TGeometryElement::StaticClass(), layer);
}

Owned<TQTree> TreeOf(const TEntity& layer, const QString& name)
{
    Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->SetName(name);
    tree->AddEntriesOf(layer);
    return tree;
}

/// Each part of a multi-area, or the area.
template <class Visit>
void ForEachPart(TGeometry* shape, Visit visit)
{
    auto* area = As<TAreaElement>(shape);
    if (!area)
        return;
    for (TAreaElement* part : area->Parts())
        visit(*part);
}

} // namespace

KIB_PUBLISH(TCheck_LIN_ARE, "T_Chk")
{
    p.Field("Lines", &Self::FLines).NotStored();
    p.Field("Areas", &Self::FAreas).NotStored();
    p.Field("Inside", &Self::FInside);
}

void TCheck_LIN_ARE::DoIt()
{
    FNotChecked.clear();
    FUnlooked = 0;
    StartLayerRun();
    if (Lacks(FLines, "LIN_DET") || Lacks(FAreas, "ARE_DET"))
        return;
    if (IsEmptyLayer(FLines))
        return ShowMessage(GetName() + kNoLines);
    ProgressScope progress(*this, GetName(), FLines->GetLastIndex());
    SetProgressText("Pracovní struktura ploch");
    LetMessagesRun();
    PrepareQTree();
    // A line drawn across a group without a shape is inside no area that the check can see: the run passes it,
    // and tells the group beside its count. (Without Inside such a group lets no line pass.)
    if (FInside) {
        for (const TGeometryElement* group : FAreas->ElementsOf<TGeometryElement>())
            HasShape(*group);
    }
    SetProgressText("Line Checking...");
    WalkUnlessBroken(*FLines, progress, [&](TElement& element) {
        SetInput(&element);
        ProcessLine();
    });
}

void TCheck_LIN_ARE::PrepareQTree()
{
    FreeElement(std::exchange(FLevelQT, nullptr));
    FLevelQT = As<TQTree>(Adopt(TreeOf(*FAreas, "LEVEL QT")));
}

void TCheck_LIN_ARE::ProcessLine()
{
    // A line without a shape, or with a vertex nowhere, lies neither in an area nor outside: it is told apart.
    auto* carrier = As<TGeometryElement>(GetInput());
    if (!carrier || !FLevelQT || !CanLookAt(*carrier))
        return;
    TGeometry* line = carrier->GetGeometry();
    for (TEntity* owner : std::vector<TEntity*>(line->Owners().begin(), line->Owners().end())) {
        if (auto* area = As<TAreaElement>(owner); area && ShapeBelongsTo(*AreaOf(*area), FAreas))
            return;
    }
    const std::vector<TRectEntity*> found = FLevelQT->Find(line->GetDoubleRect().Grown(1));
    if (found.empty()) {
        if (!FInside)
            AddErrorElement();
        return;
    }
    for (TRectEntity* entry : found) {
        TGeometry* area = GeometryOf(entry);
        if (!Is<TGeometryElement>(entry) || !area)
            continue;
        const Owned<TSpatialAnalysisTool> relation = New<TSpatialAnalysisTool>();
        if (relation->Relate(line, area) && relation->FInside) {
            if (FInside)
                AddErrorElement();
            return;
        }
    }
    if (!FInside)
        AddErrorElement();
}

KIB_PUBLISH(TCHeckAreaExists, "T_Chk")
{
    p.Field("Lines", &Self::FLines).NotStored();
    p.Field("Areas", &Self::FAreas).NotStored();
    p.Field("RefAreas", &Self::FRefAreas).NotStored();
    p.Field("MaxArea", &Self::FMaxArea);
    p.Field("RefCompareOnly", &Self::FRefCompareOnly);
    p.Computed("LevelQT", [](Self& check) -> TElement* { return check.FLevelQT; }).Public();
    p.Computed("RefQT", [](Self& check) -> TElement* { return check.FRefQT; }).Public();
    p.Computed("NewAreas", [](Self& check) -> TElement* { return check.FNewAreas; }).Public();
}

QString TCHeckAreaExists::GetErrorMsg()
{
    auto* working = As<TGeometryElement>(GetInput());
    TGeometry* shape = working ? working->GetGeometry() : nullptr;
    if (!shape)
        return "Missing Are";
    return FPrefix + " Are: " + shape->GetPropertyStringByName("Area");
}

void TCHeckAreaExists::SetQTree(Ref<TQTree>& field, Owned<TQTree> tree)
{
    FreeElement(std::exchange(field, nullptr));
    field = As<TQTree>(Adopt(std::move(tree)));
}

void TCHeckAreaExists::DoIt()
{
    FNotChecked.clear();
    FUnlooked = 0;
    StartLayerRun();
    if ((!FRefCompareOnly && Lacks(FLines, "LIN_DET")) ||
        (FRefCompareOnly && Lacks(FRefAreas, "srovnávacích ploch")))
        return;
    if (!FRefCompareOnly && IsEmptyLayer(FLines))
        return ShowMessage(GetName() + kNoLines);
    if (!FAreas && FMaxArea == 0)
        PostProtocolLine(GetName() + kNoAreas);
    if (FRefCompareOnly && !FRefAreas)
        return PostProtocolLine(GetName() + ":Ref.Areas není definováno!");
    if (FRefCompareOnly && !FAreas)
        return;

    ProgressScope progress(*this, GetName(), 0);
    SetProgressText("Pracovní struktura ploch");
    LetMessagesRun();
    PrepareQTree();
    WorkingElement();
    const QString searching = "Hledání chybějících ploch ...";
    if (!FRefCompareOnly) {
        SetProgressText("Pracovní přeplochování...");
        // The areas are those that the lines with a shape enclose: a line without one, or with a vertex
        // nowhere, may leave an area unbuilt, and is told apart.
        for (const TGeometryElement* line : FLines->ElementsOf<TGeometryElement>())
            CanLookAt(*line);
        MakeNewAreas();
        if (!FNewAreas)
            return;
        SetMaxProgress(FNewAreas->GetLastIndex());
        SetProgressText(searching);
        ProgressScope areas(*this, GetName(), FNewAreas->GetLastIndex());
        WalkUnlessBroken<TAreaElement>(*FNewAreas, areas, [&](TAreaElement& area) {
            WorkingElement()->SetGeometry(&area);
            ProcessArea(area);
        });
        return;
    }
    SetProgressText(searching + FRefAreas->GetName());
    FPrefix = FRefAreas->GetName();
    if (!ProcessCompare(true))
        return;
    SetProgressText(searching + FAreas->GetName());
    FPrefix = FAreas->GetName();
    ProcessCompare(false);
}

void TCHeckAreaExists::PrepareQTree()
{
    if (FAreas)
        SetQTree(FLevelQT, TreeOf(*FAreas, "LEVEL QT"));
    if (FRefAreas && !FRefAreas->NoElements())
        SetQTree(FRefQT, TreeOf(*FRefAreas, "Ref QT"));
}

void TCHeckAreaExists::MakeNewAreas()
{
    auto* lines = As<TRectEntity>(FLines.Get());
    // The errors of the last run lie on areas that it built, which are no shape of the map: a rerun builds them
    // anew and finds each missing area again, so that they would be listed twice. The map's layer of errors keeps
    // them until the board publishes the rerun.
    if (FNewAreas && GetHasErrors()) {
        GetErrors()->FreeElementsIf([this](TElement* element) {
            const auto* error = As<TErrorGeometryElement>(element);
            const TGeometry* shape = error ? error->GetGeometry() : nullptr;
            return shape && shape->IsMyOwner(FNewAreas);
        });
    }
    FreeElement(std::exchange(FNewAreas, nullptr));
    if (!lines)
        return;
    const Owned<TAreasFromClearLines> builder = New<TAreasFromClearLines>();
    builder->SetKeepsNodes(false);
    builder->SetInput(lines);
    builder->DoIt();
    FNewAreas = As<TEntity>(Adopt(builder->TakeOutput()));
}

void TCHeckAreaExists::ProcessArea(TAreaElement& area)
{
    FPrefix.clear();
    const TDoubleCoord at = area.GetRefPoint();
    TRectEntity* reference = nullptr;
    if (FLevelQT) {
        if (FindEntryAt(*FLevelQT, at))
            return;
        if (FRefQT && !FindEntryAt(*FRefQT, at))
            return;
    } else if (FRefQT) {
        reference = FindEntryAt(*FRefQT, at);
    }
    if (FMaxArea > 0) {
        if (area.GetArea() > FMaxArea)
            return;
        auto* referenceElement = As<TGeometryElement>(reference);
        if (referenceElement) {
            WorkingElement()->SetGeometry(referenceElement->GetSimpleGeometryByXY(at.X, at.Y));
            FPrefix = "Exists";
        } else {
            FPrefix = "Hole ";
        }
    }
    if (SkipKnownArea())
        return;
    AddErrorElement();
    SetProgressText(QString::number(GetErrors()->Count()));
    LetMessagesRun();
}

bool TCHeckAreaExists::SkipKnownArea()
{
    const auto* working = As<TGeometryElement>(GetInput());
    const auto* area = working ? As<TAreaElement>(working->GetGeometry()) : nullptr;
    if (!area || !FKnownErrors || !FCreateErrorElements)
        return false;
    for (TErrorGeometryElement* known : FKnownErrors->ElementsOf<TErrorGeometryElement>()) {
        const auto* shape = As<TAreaElement>(known->GetGeometry());
        if (known->FErrorCode != FErrorCode || !shape || !SameArea(*shape, *area))
            continue;
        if (!GetSkippedErrors()->Contains(known))
            GetSkippedErrors()->AddAndUpdateRect(known);
        return true;
    }
    return false;
}

bool TCHeckAreaExists::ProcessCompare(bool fromReference)
{
    TQTree* tree = fromReference ? FRefQT.Get() : FLevelQT.Get();
    const TEntity* list = fromReference ? FAreas.Get() : FRefAreas.Get();
    if (!list)
        return true;
    ProgressScope progress(*this, GetName(), list->GetLastIndex());
    return WalkUnlessBroken<TGeometryElement>(*list, progress, [&](TGeometryElement& element) {
        if (CanLookAt(element))
            ForEachPart(element.GetGeometry(), [&](TAreaElement& part) { ProcessCompareArea(part, tree); });
    });
}

void TCHeckAreaExists::ProcessCompareArea(TAreaElement& area, TQTree* tree)
{
    if (tree && FindEntryAt(*tree, area.GetRefPoint()))
        return;
    if (FMaxArea > 0 && area.GetArea() > FMaxArea)
        return;
    ReportShape(&area);
    SetProgressText(FPrefix + " " + QString::number(GetErrors()->Count()));
    LetMessagesRun();
}

KIB_PUBLISH(TCheck_ARE_LIN_LostLines, "T_Chk")
{
    p.Field("Lines", &Self::FLines).NotStored();
    p.Field("Areas", &Self::FAreas).NotStored();
}

KIB_PUBLISH(TCheck_ARE_LIN_SameAre, "T_Chk") {}
KIB_PUBLISH(TCheck_ARE_LIN_TooManyAres, "T_Chk") {}

bool TCheck_ARE_LIN_LostLines::BelongsTo(TElement& shape, const TEntity* layer)
{
    return ShapeBelongsTo(shape, layer);
}

void TCheck_ARE_LIN_LostLines::DoIt()
{
    FNotChecked.clear();
    FEmpty.clear();
    FUnlooked = 0;
    StartLayerRun();
    if (Lacks(FLines, "LIN_DET") || Lacks(FAreas, "ARE_DET"))
        return;
    if (IsEmptyLayer(FLines)) {
        // Without borders every border of the groups would be one without a line: the groups are not looked at,
        // and a map of groups is no clean one.
        if (!FAreas->NoElements())
            CannotCheck("vrstva LIN_DET je prázdná");
        return ShowMessage(GetName() + kNoLines);
    }
    // Without groups there are no borders of groups to look at: the count of errors says nothing of the map.
    IsEmpty(*FAreas, "ARE_DET");
    WorkingElement();
    ProgressScope progress(*this, GetName(), 0);
    SetProgressText("hledání hranic ploch...");
    LetMessagesRun();
    // The borders are those of the groups with a shape: one without has none to look at, and is told apart.
    for (const TGeometryElement* area : FAreas->ElementsOf<TGeometryElement>())
        HasShape(*area);
    const Owned<TLineExtractor> extractor = New<TLineExtractor>();
    extractor->SetInput(FAreas);
    extractor->FNoDuplicates = true;
    extractor->FMaxLevel = 5;
    extractor->DoIt();
    auto* borders = As<TEntity>(Adopt(extractor->TakeLines()));
    if (!borders)
        return;
    borders->SetName("Borders");
    SetMaxProgress(borders->GetLastIndex());
    SetProgressText("Line Checking...");
    ProgressScope lines(*this, GetName(), borders->GetLastIndex());
    WalkUnlessBroken<TPolyLineElement>(*borders, lines,
                                       [&](TPolyLineElement& border) { ProcessLine(border); });
}

void TCheck_ARE_LIN_LostLines::ProcessLine(TPolyLineElement& border)
{
    if (!BelongsTo(border, FLines))
        ReportShape(&border);
}

namespace {

/// The areas of the layer that the line bounds, in the order of its owners; with `holesAsAreas` a hole
/// stands for the area it is a hole of, and a hole without one is passed over, and a part of a multi-area
/// stands for the whole, which is one stand group: a border between two of its parts has it on both sides.
std::vector<TAreaElement*> BorderedAreas(const TPolyLineElement& border, const TEntity* layer, bool holesAsAreas)
{
    std::vector<TAreaElement*> areas;
    for (TEntity* owner : border.Owners()) {
        auto* area = As<TAreaElement>(owner);
        if (!area)
            continue;
        if (holesAsAreas) {
            if (area->FIsHole && !area->GetHoleOwnerArea())
                continue;
            area = AreaOf(*area);
            if (auto* whole = area->FindOwnerClass<TMultiAreaElement>())
                area = whole;
        }
        if (ShapeBelongsTo(*area, layer))
            areas.push_back(area);
    }
    return areas;
}

} // namespace

void TCheck_ARE_LIN_SameAre::ProcessLine(TPolyLineElement& border)
{
    if (border.GetOwnersCount() < 2)
        return;
    const std::vector<TAreaElement*> areas = BorderedAreas(border, FAreas, true);
    for (size_t i = 0; i < areas.size(); ++i) {
        if (std::find(areas.begin() + i + 1, areas.end(), areas[i]) != areas.end())
            return ReportShape(&border);
    }
}

void TCheck_ARE_LIN_TooManyAres::ProcessLine(TPolyLineElement& border)
{
    if (border.GetOwnersCount() >= 3 && BorderedAreas(border, FAreas, false).size() >= 3)
        ReportShape(&border);
}

KIB_PUBLISH(TCheck_ARE_LIN_OpenShape, "T_Chk")
{
    p.Field("Areas", &Self::FAreas).NotStored();
}

void TCheck_ARE_LIN_OpenShape::DoIt()
{
    FNotChecked.clear();
    FEmpty.clear();
    FUnlooked = 0;
    StartLayerRun();
    if (Lacks(FAreas, "ARE_DET"))
        return;
    IsEmpty(*FAreas, "ARE_DET");
    WorkingElement();
    ProgressScope progress(*this, GetName(), FAreas->GetLastIndex());
    SetProgressText("hledání neuzavřených hranic ploch...");
    int index = 0;
    WalkUnlessBroken(*FAreas, progress, [&](TElement& element) {
        try {
            // The ring of a glade closes as the outline does: each hole of a part is a ring of its own. A group
            // without a shape, or with a vertex nowhere, has no ring to follow, and is told apart.
            if (auto* group = As<TGeometryElement>(&element); group && CanLookAt(*group)) {
                ForEachPart(GeometryOf(&element), [&](TAreaElement& part) {
                    ProcessArea(part);
                    for (TAreaElement* hole : part.Holes())
                        ProcessArea(*hole);
                });
            }
        } catch (const std::exception&) {
            ShowMessage("Exception at index " + QString::number(index));
        }
        ++index;
    });
}

void TCheck_ARE_LIN_OpenShape::ProcessArea(TAreaElement& area)
{
    auto* ring = As<TPolyLineAreaElement>(&area);
    if (!ring)
        return;
    const std::vector<OrientedLine> borders = ring->Borders();
    for (size_t q = 0; q < borders.size(); ++q) {
        const OrientedLine& line = borders[q];
        const OrientedLine& next = borders[(q + 1) % borders.size()];
        if (line.line->VertexCount() == 0 || next.line->VertexCount() == 0)
            continue;
        const TDoubleCoord end = line.line->GetOrientedCoord(0, !line.forward);
        const TDoubleCoord start = next.line->GetOrientedCoord(0, next.forward);
        if (end.X == start.X && end.Y == start.Y)
            continue;
        FX = end.X;
        FY = end.Y;
        ReportShape(&area);
    }
}

} // namespace kib
