/*
 * Gathers the polylines below an element, either into an output entity with DoIt or into a plain
 * vector with ListLines. Both walks use the same QProcessBefore, QGoInside and Process, and
 * listed_ tells Process which of the two is running. FLevel and FInHole are the state that steers
 * how deep QGoInside lets the walk go. The two functions at the end set up an extractor for a
 * single use.
 */
#include "app/geomtools/search/line_extractor.h"

#include "geo/space/area_element.h"
#include "kernel/prefetch_ahead.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/scoped_value.h"

#include <utility>

namespace kib {

KIB_PUBLISH(TLineExtractor, "T_LineExtractor")
{
    p.Field("CopyLines", &Self::FCopyLines);
    p.Field("NoDuplicates", &Self::FNoDuplicates);
    p.Field("MaxLevel", &Self::FMaxLevel);
    p.Computed("Lines", &Self::GetLines).Public();
    p.Computed("FirstLines", &Self::FFirstLines).Public();
    p.Computed("InHole", &Self::FInHole).Public();
}

void TLineExtractor::SetOutput(TElement* output)
{
    Inherited::SetOutput(output);
    // The Contains test keeps an output that is set twice from being entered twice.
    if (Is<TEntity>(output) && !Contains(output))
        AddElement(output);
}

Owned<TEntity> TLineExtractor::TakeLines()
{
    // Fetched first, since GetLines reads the output that the next line clears.
    TEntity* lines = GetLines();
    SetOutput(nullptr);
    RemoveElement(lines);
    return Owned<TEntity>(lines);
}

void TLineExtractor::DoIt()
{
    if (!GetOutput())
        SetOutput(Add<TOwnerEntity>());
    TEntity* lines = GetLines();
    if (!lines)
        return PostTextMsg(tm_AddToProtocol, "ERROR: LineExtractor expected TEntity at output!");

    // The walk fills a collection of its own and the output gets its lines afterwards, so an
    // output that lies below the input does not grow while it is being walked.
    const Owned<TOwnerEntity> collected = New<TOwnerEntity>();
    FFirstLines = collected.Get();
    Inherited::DoIt();
    for (TPolyLineElement* line : collected->ElementsOf<TPolyLineElement>()) {
        if (FCopyLines)
            lines->Adopt(CopyWithVertices(*line));
        else
            lines->AddElement(line);
    }
    collected->Clear();
}

bool TLineExtractor::QProcessBefore(TElement* element)
{
    return Is<TPolyLineElement>(element);
}

void TLineExtractor::Process(TElement* element)
{
    if (listed_) {
        // QProcessBefore lets lines alone through.
        if (!FNoDuplicates || listed_->seen.insert(element).second)
            listed_->lines.push_back(static_cast<TPolyLineElement*>(element));
    } else if (!FNoDuplicates || !FFirstLines->Contains(element)) {
        // Duplicates are looked for among the lines of this run, not among those that the output
        // already held.
        FFirstLines->AddElement(element);
    }
}

std::vector<TPolyLineElement*> TLineExtractor::ListLines()
{
    Listing listing;
    FLevel = 1;
    if (TElement* input = GetInput()) {
        // Set for this block alone: listed_ points at a local, and a later DoIt must find it null
        // again to collect into FFirstLines.
        const ScopedValue listingNow(listed_, &listing);
        PrepareOutPut();
        List(input);
    }
    // The move is spelled out because returning a member of a local would copy the vector.
    return std::move(listing.lines);
}

// The walk of DoIt, in its order. Listing frees and adds nothing, so an element cannot go while it is
// visited, and the walk keeps no reference to each one as DoIt's must, whose steps may run anything.
void TLineExtractor::List(TElement* element)
{
    if (QProcessBefore(element))
        Process(element);
    // QGoInside is asked before FNotInside on purpose of order: it also walks the holes of an
    // area, which a swapped test would skip.
    auto* entity = QGoInside(element) && !FNotInside ? As<TEntity>(element) : nullptr;
    if (entity && !entity->NoElements()) {
        const ScopedValue level(FLevel, FLevel + 1);
        const std::span<TElement* const> elements = entity->ElementsView();
        for (size_t i = 0; i < elements.size(); ++i) {
            PrefetchAhead(elements, i);
            List(elements[i]);
        }
    }
    if (QProcessAfter(element))
        Process(element);
}

bool TLineExtractor::QGoInside(TElement* element)
{
    const bool isInput = FLevel == 1;
    // With FMaxLevel 3, elements at level 2 are entered and those at level 3 are looked at but not
    // entered. Limits of 1 and 2 come to the same, as the input is entered regardless.
    if (!isInput && !FInHole && FMaxLevel > 0 && FLevel >= FMaxLevel)
        return false;
    if (auto* area = As<TAreaElement>(element); area && !area->NoHoles()) {
        const ScopedValue inHole(FInHole, true);
        GoInside(area->GetHoles());
    }
    // A polyline is taken whole, so the walk does not go into it.
    return Is<TEntity>(element) && !Is<TPolyLineElement>(element);
}

void ExtractLines(TElement* source, TEntity& target, bool copies)
{
    const Owned<TLineExtractor> extractor = New<TLineExtractor>();
    extractor->SetInput(source);
    extractor->SetOutput(&target);
    // A border that two areas share is met twice: it gives two copies, or a single entry when the
    // lines themselves are added.
    extractor->FNoDuplicates = !copies;
    extractor->FCopyLines = copies;
    extractor->DoIt();
}

// Leaves FNoDuplicates off, as ExtractLines does for copies, so a line met twice is listed twice.
// The pointers own nothing and last no longer than the lines.
std::vector<TPolyLineElement*> LinesToCopy(TElement* source)
{
    const Owned<TLineExtractor> extractor = New<TLineExtractor>();
    extractor->SetInput(source);
    return extractor->ListLines();
}

} // namespace kib
