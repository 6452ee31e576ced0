/*
 * Builds areas from a set of lines in two stages: the first joins lines within a snap distance,
 * the second finds closed rings, assigns holes to them and places reference points.
 * BuildAreasOfLines is the entry that runs both stages or the second alone, and hands the result
 * to its caller. The joining stage reports exceptions as messages and passes its input on as its
 * output if all went well.
 */
#include "app/geomtools/areas/areas_from_lines.h"

#include "app/geomtools/areas/hole_assignment.h"
#include "geo/network/finders.h"
#include "geo/network/join_lines.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

constexpr double kDefaultSnapDistance = 0.01;

/// Answers whether the work ended without an error.
template <class Work>
bool TryOrShow(const QString& complaint, Work work)
{
    // Catches exceptions derived from std::exception; the false result lets the caller skip the
    // steps that depend on this one.
    try {
        work();
        return true;
    } catch (const std::exception&) {
        ShowMessage(complaint);
        return false;
    }
}

} // namespace

KIB_PUBLISH(TClearLines, "T_AreasFromLines")
{
    p.Property("SnapDistance", &Self::GetSnapDistance, &Self::SetSnapDistance);
    p.Field("SelfTest", &Self::FSelfTest);
    p.Field("OnlyEnds", &Self::FOnlyEnds);
    p.Field("FixedLines", &Self::FFixedLines).NotStored();
}

void TClearLines::SetSnapDistance(double distance)
{
    // Zero and negative distances fall back to the default: -1 becomes 0.01, while 0.5 stays.
    FSnapDistance = distance > 0 ? distance : kDefaultSnapDistance;
}

void TClearLines::DoIt()
{
    if (!Is<TRectEntity>(GetInput()))
        return;
    Owned<TRectEntity> lines;
    Owned<TRectEntity> fixedLines;
    const auto extract = [&] {
        // Without fixed lines the pointer stays null, and Join passes that on to the joiner.
        if (FFixedLines && !FFixedLines->NoElements())
            fixedLines = ExtractLines(FFixedLines, "Extrakce Geom. linií FIX");
        lines = ExtractLines(GetInput(), "Extrakce Geom. linií");
    };
    // The second step runs only if the first succeeded, because it dereferences the extracted
    // lines. After a failure in either, the output is not set.
    if (TryOrShow("Chyba při hledání linií", extract) &&
        TryOrShow("Chyba při spojování linií", [&] { Join(*lines, fixedLines); }))
        SetOutput(GetInput());
}

void TClearLines::AddJoinedCopies(std::span<const std::vector<TPolyLineElement*>> lists, TEntity& target)
{
    // Passing the field through its own setter replaces a value that is not positive before it is
    // used.
    SetSnapDistance(FSnapDistance);
    // The qualifier is needed: without it the name would find this method and not the free
    // function.
    const auto join = [&] { kib::AddJoinedCopies(lists, {FSnapDistance, FSelfTest, FOnlyEnds}, target); };
    if (TryOrShow("Chyba při spojování linií", join))
        return;
    // If joining fails, the lines are still delivered, as plain copies that are not joined.
    for (const std::vector<TPolyLineElement*>& list : lists) {
        for (TPolyLineElement* line : list)
            target.Adopt(CopyWithVertices(*line));
    }
}

Owned<TRectEntity> TClearLines::ExtractLines(TElement* source, const QString& stepName)
{
    Owned<TRectEntity> lines = New<TRectEntity>();
    const Owned<THledacLinii> finder = New<THledacLinii>();
    // The collection is set as output before the run, so the finder fills it and it outlives the
    // finder.
    finder->SetOutput(lines);
    RunStep(*this, *finder, source, stepName, 0);
    return lines;
}

void TClearLines::Join(TRectEntity& lines, TRectEntity* fixedLines)
{
    SetSnapDistance(FSnapDistance);
    const Owned<TJoinLines> joiner = New<TJoinLines>();
    joiner->Set(st_NoProgress, Has(st_NoProgress));
    joiner->SetInput(&lines);
    joiner->SetFixedLines(fixedLines);
    joiner->FSnapDistance = FSnapDistance;
    joiner->FSelfTest = FSelfTest;
    joiner->FOnlyEnds = FOnlyEnds;
    joiner->DoIt();
    // The caller goes on with its own lines, so what the joiner made as output is freed here.
    kib::Free(joiner->GetOutput());
}

KIB_PUBLISH(TAreasFromClearLines, "T_AreasFromLines")
{
    p.Computed("QTree", &Self::GetQTree).Public();
}

void TAreasFromClearLines::DoIt()
{
    const Ref<TRectEntity> lines = As<TRectEntity>(GetInput());
    if (!lines)
        return;
    std::optional<ProgressScope> progress;
    // Small jobs show no progress: 100 lines run without it, 101 with it.
    if (lines->Count() > 100)
        progress.emplace(*this, "Tvorba ploch", 7);

    // Drops the tree of an earlier run; it stays null if the nodes are not kept.
    FQTree = nullptr;
    Owned<TElement> rings;
    if (keepsNodes_) {
        FQTree = BuildNodeTree(*this, lines);
        RunStep(*this, *New<TRemoveSingleLinesInQTree>(), FQTree, "Zapojování uzlů v QTree", 3);
        RunStep(*this, *New<TDeleteDirectRelationsToLinesInQTree>(), FQTree, "Rušení QTree vazeb na linie", 4);
        const Owned<TCreateAreasForQTree> ringFinder = New<TCreateAreasForQTree>();
        RunStep(*this, *ringFinder, FQTree, "Tvorba ploch v QTree", 5);
        rings = ringFinder->TakeOutput();
    } else {
        SetProgressText("Tvorba ploch v QTree");
        rings = RingsOfLines(lines);
        // Brings the progress to where the other branch ends, so that steps 6 and 7 follow alike.
        SetProgress(5);
    }

    const Owned<TSubAreasLinear> holeFinder = New<TSubAreasLinear>();
    RunStep(*this, *holeFinder, rings, "Tvorba Enkláv v QTree", 6);
    Owned<TElement> areas = holeFinder->TakeOutput();

    // Points come after the holes, when the areas have their final shape; callers look elements up
    // by these points.
    RunStep(*this, *New<TMultiAreaPointPlacer>(), areas, "Tvorba popisových bodů ploch", 7);
    SetOutput(areas.Release());
    SetProgressText("OK.");
}

KIB_PUBLISH(TCreateAreasFromLinesTool, "T_AreasFromLines") {}

void TCreateAreasFromLinesTool::Create()
{
    Inherited::Create();
    // The order matters: the clearing tool comes first, so that areas are built from lines already
    // joined.
    AddTool(New<TClearLines>().Get());
    AddTool(New<TAreasFromClearLines>().Get());
}

Owned<TEntity> BuildAreasOfLines(TRectEntity& lines, bool clean)
{
    Owned<TTool> builder;
    if (clean) {
        builder = New<TCreateAreasFromLinesTool>();
    } else {
        // The tool goes with its nodes: they need not be made.
        Owned<TAreasFromClearLines> areas = New<TAreasFromClearLines>();
        areas->SetKeepsNodes(false);
        builder = std::move(areas);
    }
    builder->SetInput(&lines);
    builder->DoIt();
    // The output is taken out of the builder, which ends with this function. Callers must expect
    // null.
    return OwnedAs<TEntity>(builder->TakeOutput());
}

} // namespace kib
