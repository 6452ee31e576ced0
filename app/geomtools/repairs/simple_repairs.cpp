/*
 * Mends single faults in geometry: inner vertices that crowd a line are taken out, a line without
 * length is freed, and a missing kind is worked out from colour and symbol. Each tool reads its
 * subject from the input and returns without a change when that does not qualify. The two line
 * tools can then clear the line's error elements through FreeErrorElementsOf.
 * TSolveDruhBarvaZnacka works through a whole list instead and frees an error element once
 * SolveOneError has fixed what it shows.
 */
#include "app/geomtools/repairs/simple_repairs.h"

#include "app/geomtools/checks/check_tool.h"
#include "draw/geometry/segments.h"
#include "geo/kavon/elements.h"
#include "geo/kavon/kinds.h"
#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <ranges>

namespace kib {

KIB_PUBLISH(TSolveErrors, "T_ChkS") {}

void FreeErrorElementsOf(TGeometry& shape)
{
    // The owners are copied into a vector first, so that the loop does not walk a list that Free
    // may change under it.
    const auto owners = shape.Owners();
    for (TEntity* owner : std::vector<TEntity*>(owners.rbegin(), owners.rend())) {
        if (Is<TErrorGeometryElement>(owner))
            owner->Free();
    }
}

KIB_PUBLISH(TSolveCriticalLinePointDistances, "T_ChkS")
{
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("RefLines", &Self::FRefLines).NotStored();
    p.Field("KillErrorElements", &Self::FKillErrorElements);
    p.Field("ShowMessages", &Self::FShowMessages);
}

void TSolveCriticalLinePointDistances::DoIt()
{
    auto* line = As<TPolyLineElement>(GetInput());
    // A tolerance of 0 turns the tool off, so even vertices that coincide stay.
    if (!line || FTolerance <= 0)
        return;
    if (line->VertexCount() <= 2) {
        if (FShowMessages)
            ShowMessage("Nelze opravit ... Krátká linie !");
        return;
    }
    if (FRefLines && line->FindClassWithOwnerInOwners(TKavonLineElement::StaticClass(), FRefLines)) {
        if (FShowMessages)
            ShowMessage("Nelze opravit ... je součástí ref.vrstvy: " + FRefLines->GetName());
        return;
    }
    // Going down from the last inner vertex keeps the indices still to come valid, and makes n + 1
    // a vertex that stayed. With x at 0, 0.4, 5 and 5.4 and a tolerance of 0.5, n = 2 frees 5,
    // which is 0.4 from the end; n = 1 keeps 0.4, whose next neighbour is now 5.4.
    for (int n = line->VertexCount() - 2; n >= 1; --n) {
        if (InTolerance(line->GetCoord(n), line->GetCoord(n + 1), FTolerance))
            line->FreeElementIndex(n);
    }
    // The loop never compares vertices 0 and 1. In the example above 0.4 goes here, which leaves 0
    // and 5.4. The count is checked again because index 1 may by now be the end vertex, which has
    // to stay.
    if (line->VertexCount() > 2 && InTolerance(line->GetCoord(0), line->GetCoord(1), FTolerance))
        line->FreeElementIndex(1);
    line->CalculateLabelProps();
    if (FKillErrorElements)
        FreeErrorElementsOf(*line);
}

KIB_PUBLISH(TSolveZeroLine, "T_ChkS")
{
    p.Field("ShowMessages", &Self::FShowMessages);
    p.Field("KillErrorElements", &Self::FKillErrorElements);
}

void TSolveZeroLine::DoIt()
{
    TElement* input = GetInput();
    auto* error = As<TErrorGeometryElement>(input);
    auto* line = As<TPolyLineElement>(error ? error->GetGeometry() : input);
    if (!line)
        return;
    // The length is compared with exactly 0, so a line of length 0.001 is refused. A line of fewer
    // than two vertices is freed without asking for its length.
    if (line->VertexCount() >= 2 && line->GetLength() != 0) {
        if (FShowMessages)
            ShowMessage("Rušit je možné jen linie s nulovou délkou a podobnými úchylkami!");
        return;
    }
    // Every error element of the line goes with it, not only the one given: none would show anything.
    if (FKillErrorElements && error)
        FreeErrorElementsOf(*line);
    line->Free();
}

KIB_PUBLISH(TSolveDruhBarvaZnacka, "T_ChkS")
{
    p.Field("ByDruh", &Self::FByDruh);
    p.Field("Layer", &Self::FLayer).NotStored();
    p.Field("Druhy", &Self::FDruhy).NotStored();
    p.Field("KillErrorElements", &Self::FKillErrorElements);
    p.Field("Fixed", &Self::FFixed).Public().NotStored();
    p.Field("NotFixed", &Self::FNotFixed).Public().NotStored();
}

// Changes nothing unless the match is unique. If kind 10 has colour 1 and symbol 5, and kinds 11
// and 12 both have colour 1 and symbol 6, an element with 1 and 5 becomes 10, while one with 1 and
// 6 is left alone.
bool TSolveDruhBarvaZnacka::SolveOneError(TElement* element)
{
    auto* error = As<TErrorGeometryElement>(element);
    TGeometry* shape = error ? error->GetGeometry() : nullptr;
    auto* kinds = As<TKavonDruhCollection>(FDruhy.Get());
    if (!shape || !kinds)
        return false;
    // The shape can have several owners, so the element to change is looked up by its layer.
    TElement* faulty = shape->FindClassWithOwnerInOwners(TGeometryElement::StaticClass(), FLayer);
    if (!faulty)
        return false;
    const int colour = faulty->GetPropertyIntByName("Barva");
    const int symbol = faulty->GetPropertyIntByName("Znacka");
    const TKavonDruh* match = nullptr;
    for (TElement* item : kinds->Elements()) {
        auto* kind = As<TKavonDruh>(item);
        if (!kind)
            return false;
        if (kind->FBarva != colour || kind->FZnacka != symbol)
            continue;
        // The scan goes on after the first match just to find a second one, which makes the answer
        // ambiguous.
        if (match)
            return false;
        match = kind;
    }
    if (!match)
        return false;
    faulty->SetPropertyIntByName("Druh", match->FDruh);
    // The error is not null here, because a shape could come from nowhere else.
    error->Free();
    return true;
}

void TSolveDruhBarvaZnacka::DoIt()
{
    // Reset ahead of the checks, so that a run with unusable input reports 0 and 0 and not the
    // counts of the run before.
    FFixed = FNotFixed = 0;
    auto* errors = As<TEntity>(GetInput());
    if (!errors || errors->NoElements() || !FDruhy || !FLayer)
        return;
    ProgressScope progress(*this, "Oprava Druhu podle barvy a Značky...", errors->GetLastIndex());
    const TSuperList listed = errors->Elements();
    // SolveOneError frees error elements while the loop runs, so the loop works on its own list,
    // whose references keep each entry valid until its turn.
    const std::vector<Ref<TElement>> elements(listed.begin(), listed.end());
    for (int index = int(elements.size()) - 1; index >= 0; --index) {
        if (!Is<TErrorGeometryElement>(elements[index].Get()))
            continue;
        (SolveOneError(elements[index]) ? FFixed : FNotFixed) += 1;
        progress.MoveTo(index);
        SetProgressText(QString::number(FFixed) + " objektů opraveno, " + QString::number(FNotFixed) +
                        " nelze opravit automaticky");
    }
}

} // namespace kib
