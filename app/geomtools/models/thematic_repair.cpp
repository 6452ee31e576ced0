/*
 * Rebuilds an area layer from its own border lines in two passes. The borders are pulled out as
 * copies, cleaned against reference lines and turned into trial areas; borders that a test then
 * finds needless are freed, and the areas are built again from what is left. Both passes tie a new
 * area to an old one by a point lookup in a quad tree over the layer, whose contents are exchanged
 * only at the very end. The steps share the line sets and error lists, so they depend on the order
 * that DoIt gives them.
 */
#include "app/geomtools/models/thematic_repair.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/cleaning/border_tests.h"
#include "app/geomtools/network/simple_joining.h"
#include "app/geomtools/repairs/simple_repairs.h"
#include "app/geomtools/search/line_extractor.h"
#include "app/mapview/elements/forest_areas.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QSet>

namespace kib {

namespace {

// Area limit for the lists of small areas that MakeClearAreas fills: 49.9 is small, 50 is not.
constexpr double kSmall = 50;

void JoinSimple(TEntity& lines)
{
    Owned<TJoinSimpleLines> joiner = New<TJoinSimpleLines>();
    joiner->Set(st_NoProgress, true);
    joiner->SetInput(&lines);
    joiner->DoIt();
}

// ClearLines runs this in two ways: first against the fixed lines with the self-test on, then with
// no fixed lines and for the line ends only.
void Clean(TRectEntity& lines, TEntity* fixed, bool selfTest, bool onlyEnds, double distance)
{
    Owned<TClearLines> cleaner = New<TClearLines>();
    cleaner->SetInput(&lines);
    cleaner->FFixedLines = fixed;
    cleaner->FSelfTest = selfTest;
    cleaner->FOnlyEnds = onlyEnds;
    cleaner->SetSnapDistance(distance);
    cleaner->Set(st_NoProgress, true);
    cleaner->DoIt();
}

// An element without polyline geometry has length 0 here and 0 vertices below, which is enough for
// ClearLines to drop it.
double LengthOf(TElement* element)
{
    const auto* line = GeometryOf<TPolyLineElement>(element);
    return line ? line->GetLength() : 0;
}

int VerticesOf(TElement* element)
{
    const auto* line = GeometryOf<TPolyLineElement>(element);
    return line ? line->VertexCount() : 0;
}

} // namespace

KIB_PUBLISH(TRepairSRF, "t_RepairSRF")
{
    p.Field("DETLines", &Self::FDETLines);
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("RefAreas", &Self::FRefAreas);
    p.Field("Errors", &Self::FErrors);
    p.Computed("SRFAre", &Self::GetSRFAre).Public();
    p.Computed("Kept", &Self::GetKept).Public();
    p.Field("TEZ", &Self::FTEZ).NotStored().Public();
}

void TRepairSRF::Step(const QString& text)
{
    SetProgressText(text);
    ProcessMessages();
}

// Null or empty areas still give a named, empty collection, so ClearLines can dereference the
// result without a test. This is what makes the reference layer optional.
Ref<TRectEntity> TRepairSRF::LinesOf(TEntity* areas, const QString& name)
{
    auto* lines = Add<TPolyLineCollection>();
    lines->SetName(name);
    if (areas && !areas->NoElements()) {
        Owned<TLineExtractor> extractor = New<TLineExtractor>();
        // The later steps join, snap and free these lines, so they must not be the ones that the
        // source areas are still built on.
        extractor->FCopyLines = true;
        extractor->FNoDuplicates = true;
        extractor->SetInput(areas);
        extractor->DoIt();
        if (Owned<TEntity> found = extractor->TakeLines())
            lines->AddAllFrom(found);
    }
    lines->ResetAndUpdate();
    return lines;
}

void TRepairSRF::DoIt()
{
    // Zero stands for unset. The default is written into the field, so the next run starts with
    // it.
    if (FTolerance == 0)
        FTolerance = 0.001;
    TEntity* layer = GetSRFAre();
    if (!layer || layer->NoElements())
        return;
    // The first element alone decides the kind for the whole layer; any other class ends the run
    // before anything is touched.
    FTEZ = Is<TTEZPlocha>(layer->Get(0));
    if (!FTEZ && !Is<TSRFPlocha>(layer->Get(0)))
        return;
    StartProgress("Oprava " + layer->GetName(), 0, 0);
    Step("Hledání ref. linií");
    FindRefLinesCopy();
    Step("Hledání hranic ploch...");
    FindLinesCopy();
    Step("přerovnání linií...");
    ClearLines();
    Step("první přeplochování z kapsy vyhání...");
    // Creates the error lists as well, which MakeClearAreas goes on filling, so it cannot be moved
    // behind that step.
    MakeNewAreas();
    Step("Odstranění pseudohranic...");
    RemovePseudoBorders();
    Step("Konečná tvorba ploch...");
    MakeClearAreas();
    ConnectTEZ();
    EndProgress();
    if (FKept)
        ShowMessage("Oprava " + layer->GetName() + ": z hranic nevznikla žádná plocha, vrstva zůstala beze změny.");
}

void TRepairSRF::FindRefLinesCopy()
{
    // LinesOf adds a new collection on each call, so the one from an earlier run has to go first.
    kib::Free(FRefLines.Get());
    FRefLines = LinesOf(FDETLines, "RefLines");
}

void TRepairSRF::FindLinesCopy()
{
    kib::Free(FLines.Get());
    FLines = LinesOf(GetSRFAre(), "Lines");
}

void TRepairSRF::ClearLines()
{
    // Each line is put right by itself here, before the lines are joined and compared with one
    // another below.
    Owned<TSolveCriticalLinePointDistances> repair = New<TSolveCriticalLinePointDistances>();
    repair->FTolerance = FTolerance;
    for (TElement* element : FLines->Elements()) {
        repair->SetInput(GeometryOf<TPolyLineElement>(element));
        repair->DoIt();
    }
    const TSuperList references = FRefLines->Elements();
    // Walks a list of its own from the back, so that freeing an element does not disturb the loop.
    for (auto it = references.rbegin(); it != references.rend(); ++it) {
        if (VerticesOf(*it) < 2 || LengthOf(*it) <= 0)
            kib::Free(*it);
        Pump();
    }
    JoinSimple(*FRefLines);
    JoinSimple(*FLines);
    FLines->ResetAndUpdate();
    Clean(*FLines, FRefLines, true, false, FTolerance);
    Clean(*FLines, nullptr, false, true, FTolerance);
    // Each line once.
    QSet<TElement*> seen;
    TSuperList unique;
    for (TElement* line : FLines->Elements()) {
        if (!seen.contains(line)) {
            seen.insert(line);
            unique << line;
        }
    }
    // Clear drops the entries without deleting the lines, which are put back from the list of
    // unique ones in order of first appearance: a, b, a becomes a, b.
    if (unique.size() != FLines->Count()) {
        FLines->Clear();
        for (TElement* line : unique)
            FLines->AddElement(line);
    }
    const TSuperList lines = FLines->Elements();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const int vertices = VerticesOf(*it);
        const double length = LengthOf(*it);
        // With a tolerance of 0.001, a two-vertex line shorter than 0.0005 goes, while a line with
        // three or more vertices stays however short, as long as its length is above 0.
        if (vertices < 2 || length <= 0 || (vertices == 2 && length < FTolerance / 2))
            kib::Free(*it);
    }
    JoinSimple(*FLines);
    FLines->ResetAndUpdate();
}

Owned<TEntity> TRepairSRF::BuildAreas()
{
    // The areas are built on copies of the lines' places, so the layer's lines keep no owners of a pass.
    return BuildAreasOfLines(*FLines);
}

void TRepairSRF::MakeNewAreas()
{
    // The three lists below live inside this entity, so FErr1, FErr2 and FErr3 are renewed
    // together with it on each run.
    kib::Free(FErrors.Get());
    FErrors = Add<TOwnerEntity>();
    FErrors->SetName("Chyby");
    const std::pair<Ref<TEntity>*, const char*> lists[] = {
        {&FErr1, "Malé plochy"}, {&FErr3, "Malé neplochy"}, {&FErr2, "Ztracené plochy"}};
    for (const auto& [field, name] : lists) {
        *field = FErrors->Add<TAreaCollection>();
        (*field)->SetName(name);
    }
    Owned<TEntity> areas = BuildAreas();
    Owned<TRectEntityQTree> tree = QTreeOf(*GetSRFAre(), "SRF QT");
    kib::Free(FNewAreas1.Get());
    FNewAreas1 = Add<TAreaCollection>();
    QSet<TElement*> marked;
    if (areas) {
        for (TAreaElement* area : areas->ElementsOf<TAreaElement>()) {
            // Only the old area under the label point counts. If a new area covers old areas A and
            // B and its point lies in A, it takes A's attributes, and B ends up among the lost
            // ones unless another new area's point hits it.
            TRectEntity* old = FindEntryAt(*tree, area->GetRefPoint(), 0);
            if (!old)
                continue;
            marked.insert(old);
            Owned<TElement> copy = CreateElementCopy(old);
            if (auto* element = As<TGeometryElement>(copy.Get())) {
                // The copy keeps the old attributes and takes the new shape; the old element stays
                // in the layer unchanged, since MakeClearAreas looks it up again.
                element->SetGeometry(area);
                FNewAreas1->AddElement(copy.Release());
            }
        }
        // The new areas stay with their elements; the list of the pass goes.
        areas->Clear();
    }
    for (TElement* old : GetSRFAre()->Elements()) {
        if (!marked.contains(old))
            FErr2->AddElement(old);
    }
}

void TRepairSRF::RemovePseudoBorders()
{
    Owned<TSRFBorderTestTool> test = New<TSRFBorderTestTool>();
    test->FTEZ = FTEZ;
    const TSuperList lines = FLines->Elements();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        auto* line = GeometryOf<TPolyLineElement>(*it);
        // A line that also belongs to the reference lines stays whatever the areas beside it are,
        // so it is not even tested.
        if (!line || (FRefLines && line->FindClassWithOwnerInOwners(TPolyLineElement::StaticClass(), FRefLines)))
            continue;
        test->SetInput(line);
        test->DoIt();
        if (test->FResult)
            FLines->FreeElement(*it);
    }
}

void TRepairSRF::MakeClearAreas()
{
    Owned<TEntity> areas = BuildAreas();
    Owned<TRectEntityQTree> tree = QTreeOf(*GetSRFAre(), "SRF QT");
    Owned<TAreaCollection> scratch = New<TAreaCollection>();
    if (areas) {
        for (TAreaElement* area : areas->ElementsOf<TAreaElement>()) {
            TRectEntity* old = FindEntryAt(*tree, area->GetRefPoint(), 0);
            const double size = area->GetArea();
            // Written as a negation so that a size that is not a number counts as small too.
            const bool small = !(size >= kSmall);
            if (old) {
                Owned<TElement> copy = CreateElementCopy(old);
                auto* element = As<TGeometryElement>(copy.Get());
                if (!element)
                    continue;
                element->SetGeometry(area);
                // A small area is only listed here; it still goes into the rebuilt layer with the
                // others.
                if (small)
                    FErr1->AddElement(element);
                scratch->AddElement(copy.Release());
            } else if (small) {
                FErr3->AddElement(area);
            }
        }
        areas->Clear();
    }
    // Nothing rebuilt: the old areas are worth more than an empty layer.
    if (scratch->NoElements()) {
        // DoIt reads this after the progress has ended and tells the user that the layer was left
        // as it was.
        FKept = true;
        return;
    }
    TEntity* layer = GetSRFAre();
    // The layer object itself stays and only its contents change. This must wait until the copies
    // are complete, as they are made from the elements being dropped here.
    layer->Clear();
    for (TElement* element : scratch->Elements())
        layer->AddElement(element);
    if (auto* rect = As<TRectEntity>(layer))
        rect->ResetAndUpdate();
}

} // namespace kib
