/*
 * Three search tools that walk parcel elements and collect their finds in a list entity owned by
 * the tool and made when first needed. The island search first takes parts into the plan, then
 * spreads from each small part across shared lines to its neighbours, and only when the whole
 * group stays small does it clear the plan flag and list the members. The other two go through
 * their input once, picking areas by the accuracy code of a bounding line or by the number of
 * areas in the shape. No run empties its list, so finds of earlier runs stay in it.
 */
#include "app/geomtools/parcels/parcel_search.h"

#include "app/geomtools/cleaning/border_tests.h"
#include "app/geomtools/parcels/model_walk.h"
#include "app/geomtools/search/line_extractor.h"
#include "geo/kavon/elements.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

/// A result list of the tool, made on first use and owned by it.
TRectEntity* ResultList(TTool& tool, Ref<TRectEntity>& list, const QString& name)
{
    // Later calls return the list already held, with its contents and the name it was given at the
    // start.
    if (!list) {
        list = tool.Add<TRectEntity>();
        list->SetName(name);
    }
    return list;
}

/// The parcel part that carries the area, or that of the area a hole belongs to.
Tgis_ParcelaCast* PartOf(TAreaElement& area)
{
    TAreaElement* holder = area.GetHoleOwnerArea() ? area.GetHoleOwnerArea() : &area;
    return holder->FindClassInOwners<Tgis_ParcelaCast>();
}

/// The lines of a line-bounded area, those of its holes after them.
std::vector<TPolyLineElement*> LinesAround(TPolyLineAreaElement& area)
{
    // The order matters to the walk, which meets neighbours across the outer lines before those
    // across the holes.
    std::vector<TPolyLineElement*> lines = area.ElementsOf<TPolyLineElement>();
    for (TAreaElement* hole : area.Holes()) {
        for (TPolyLineElement* line : hole->ElementsOf<TPolyLineElement>())
            lines.push_back(line);
    }
    return lines;
}

/// How far an island has grown: its recorded and drawn area in m², and whether every part so far has a
/// recorded area, without which it is judged by the drawing alone.
struct IslandSize {
    double recorded = 0;
    double drawn = 0;
    bool byRecord = true;

    // One of the two areas below the minimum is enough. With a minimum of 50, recorded 30 and
    // drawn 60 count as small; once a part without a recorded area joins, byRecord is false and
    // the drawn 60 alone decides, so the group is no longer small.
    bool IsSmall(double minimum) const { return (byRecord && recorded < minimum) || drawn < minimum; }
};

} // namespace

KIB_PUBLISH(TFindParcelyNoParZar, "t_ParcelyUtils")
{
    p.Field("Test", &Self::FTest);
    p.Field("MinArea", &Self::FMinArea);
    p.Field("Comment", &Self::FComment);
    p.Field("Moved", &Self::FMoved).Public();
    p.Computed("Parcely", &Self::GetParcely).Public();
    p.Property("OE", &Self::GetOE, &Self::SetOE).NotStored().Public();
    p.Method("IsIslandArea", &Self::IsIslandArea, {"P"});
}

TRectEntity* TFindParcelyNoParZar::GetOE()
{
    return ResultList(*this, FOE, "PARZAR-");
}

void TFindParcelyNoParZar::SetOE(TRectEntity* list)
{
    // Setting the list already held must do nothing, as the code below frees the old list before
    // it stores the new one.
    if (list == FOE.Get())
        return;
    kib::Free(FOE.Get());
    FOE = list;
    if (!list)
        return;
    list->SetName("PARZAR-");
    if (!Contains(list))
        AddElement(list);
    SetOutput(list);
}

void TFindParcelyNoParZar::DoIt()
{
    SetOutput(GetOE());
    FMoved = 0;
    TEntity* parts = GetParcely();
    if (!parts)
        return;
    // The default is written into the field itself, so it is still 50 after the run.
    if (FMinArea == 0)
        FMinArea = 50;
    StartProgress(FComment, 0, parts->GetLastIndex());
    int index = 0;
    for (TElement* element : parts->Elements()) {
        if (index % 50 == 0) {
            SetProgress(index);
            LetMessagesRun();
        }
        ++index;
        auto* part = As<Tgis_ParcelaCast>(element);
        // A listed part was excluded as a member of an earlier island. Going on would set its plan
        // flag again and walk the same island once more.
        if (!part || FOE->Contains(part))
            continue;
        if (!FTest && !part->FParZar) {
            part->FParZar = true;
            ++FMoved;
        }
        TestParcast(part);
    }
    EndProgress();
}

void TFindParcelyNoParZar::TestParcast(Tgis_ParcelaCast* part)
{
    // FVymera times 10000 gives the m² that MinArea uses: 0.004 becomes 40. A part that is too big
    // alone ends here, before any border test is made.
    IslandSize size{part->FVymera * 10000, part->GetPlocha(), part->FVymera > 0};
    if (!size.IsSmall(FMinArea))
        return;

    const Owned<THraniceSKPTestTool> border = New<THraniceSKPTestTool>();
    // Starts from zero again because the first part is taken from the waiting list and added like
    // the others.
    size = {};
    std::vector<Tgis_ParcelaCast*> island;
    std::vector<Tgis_ParcelaCast*> waiting{part};
    while (!waiting.empty()) {
        Tgis_ParcelaCast* visited = waiting.back();
        waiting.pop_back();
        // A part can wait several times, once for each line it shares with visited parts; without
        // this test its area would be added again.
        if (std::ranges::find(island, visited) != island.end())
            continue;
        size.recorded += visited->FVymera * 10000;
        size.drawn += visited->GetPlocha();
        if (visited->FVymera == 0)
            size.byRecord = false;
        // Nothing has been changed up to here, as flags and list are touched only after the loop,
        // so leaving early needs no undoing.
        if (!size.IsSmall(FMinArea))
            return;  // it has grown too big to be an island
        if (visited->GetNoGeometry())
            continue;
        island.push_back(visited);
        const std::vector<TAreaElement*> areas = AreasOf(visited->GetGeometry());
        auto* first = areas.empty() ? nullptr : As<TPolyLineAreaElement>(areas.front());
        if (!first)
            continue;
        // Depth first: the neighbours found last are visited next.
        std::vector<Tgis_ParcelaCast*> next;
        for (TPolyLineElement* line : LinesAround(*first)) {
            border->SetInput(line);
            border->DoIt();
            // Only a line for which the border test gives true is crossed; the others end the
            // island on that side.
            if (!border->FResult)
                continue;
            for (TEntity* owner : line->Owners()) {
                auto* area = As<TAreaElement>(owner);
                Tgis_ParcelaCast* neighbour = area ? PartOf(*area) : nullptr;
                if (neighbour && std::ranges::find(island, neighbour) == island.end())
                    next.push_back(neighbour);
            }
        }
        // Put in backwards so that they are taken from the end in the order found: A, B, C are
        // stored as C, B, A, and A is visited next.
        waiting.insert(waiting.end(), next.rbegin(), next.rend());
    }
    for (Tgis_ParcelaCast* member : island) {
        // Counted before the flag is cleared, so members that were out of the plan already do not
        // raise Moved.
        if (member->FParZar)
            ++FMoved;
        member->FParZar = false;
        if (!FOE->Contains(member))
            FOE->AddAndUpdateRect(member);
    }
}

bool TFindParcelyNoParZar::IsIslandArea(TGeometryElement* element)
{
    if (!element || element->GetNoGeometry())
        return true;
    const Owned<THraniceSKPTestTool> border = New<THraniceSKPTestTool>();
    for (TAreaElement* area : AreasOf(element->GetGeometry())) {
        auto* bounded = As<TPolyLineAreaElement>(area);
        if (!bounded)
            continue;
        for (TPolyLineElement* line : bounded->ElementsOf<TPolyLineElement>()) {
            border->SetInput(line);
            border->DoIt();
            // The first line that fails the test settles the answer; areas not bounded by lines
            // have no say in it.
            if (!border->FResult)
                return false;
        }
    }
    return true;
}

KIB_PUBLISH(TFindAreasWithLinePresnost, "t_ParcelyUtils")
{
    p.Field("Areas", &Self::FAreas);
    p.Field("Lines", &Self::FLines);
    p.Field("Presnost", &Self::FPresnost);
    p.Field("Comment", &Self::FComment);
    p.Computed("OE", &Self::GetOE).Public();
}

TRectEntity* TFindAreasWithLinePresnost::GetOE()
{
    return ResultList(*this, FOE, "ATR_PUV " + QString::number(FPresnost));
}

void TFindAreasWithLinePresnost::DoIt()
{
    if (!FAreas || !FLines)
        return;
    // A scratch list used again for each area, so it has to be emptied before each extraction.
    auto* lines = Add<TQuickEntity>();
    StartProgress(FComment, 0, FAreas->GetLastIndex());
    int index = 0;
    for (TElement* element : FAreas->Elements()) {
        if (index % 50 == 0) {
            SetProgress(index);
            // A break leaves only the loop, so the scratch list is still freed and the progress
            // ended below.
            if (StopsAtBreak(FComment + ": přerušeno, výběr zůstal, jak byl."))
                break;
        }
        ++index;
        auto* area = As<TGeometryElement>(element);
        if (!area || area->GetNoGeometry())
            continue;
        lines->Clear();
        ExtractLines(area->GetGeometry(), *lines, false);
        // One and the same owner of a line must be in Lines and carry the code; two owners that
        // meet one condition each do not match.
        const bool matches = std::ranges::any_of(lines->ElementsView(), [&](TElement* line) {
            return std::ranges::any_of(line->Owners(), [&](TEntity* owner) {
                auto* carrier = As<TKavonLineElement>(owner);
                return carrier && FLines->Contains(carrier) && carrier->FPresnost == FPresnost;
            });
        });
        if (!matches)
            continue;
        GetOE()->AddAndUpdateRect(area);
        SetProgressText(QString("%1/%2").arg(FOE->Count()).arg(FAreas->Count()));
        LetMessagesRun();
    }
    lines->Clear();
    kib::Free(lines);
    EndProgress();
}

KIB_PUBLISH(TFindMultiAreas, "t_ParcelyUtils")
{
    p.Field("Comment", &Self::FComment);
    p.Computed("OE", &Self::GetOE).Public();
}

TRectEntity* TFindMultiAreas::GetOE()
{
    return ResultList(*this, FOE, "Multi-Areas ");
}

void TFindMultiAreas::DoIt()
{
    auto* input = As<TEntity>(GetInput());
    if (!input)
        return;
    for (auto* element : input->ElementsOf<TGeometryElement>()) {
        auto* shape = As<TMultiAreaElement>(element->GetGeometry());
        // A multi-area shape that holds a single area is not listed.
        if (shape && shape->Count() > 1)
            GetOE()->AddAndUpdateRect(element);
    }
}

} // namespace kib
