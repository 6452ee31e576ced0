#include "app/geomtools/search/line_extractor.h"

#include "geo/space/area_element.h"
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
    if (Is<TEntity>(output) && !Contains(output))
        AddElement(output);
}

Owned<TEntity> TLineExtractor::TakeLines()
{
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
        FFirstLines->AddElement(element);
    }
}

std::vector<TPolyLineElement*> TLineExtractor::ListLines()
{
    Listing listing;
    {
        const ScopedValue listingNow(listed_, &listing);
        Inherited::DoIt();
    }
    return std::move(listing.lines);
}

bool TLineExtractor::QGoInside(TElement* element)
{
    const bool isInput = FLevel == 1;
    if (!isInput && !FInHole && FMaxLevel > 0 && FLevel >= FMaxLevel)
        return false;
    if (auto* area = As<TAreaElement>(element); area && !area->NoHoles()) {
        const ScopedValue inHole(FInHole, true);
        GoInside(area->GetHoles());
    }
    return Is<TEntity>(element) && !Is<TPolyLineElement>(element);
}

void ExtractLines(TElement* source, TEntity& target, bool copies)
{
    const Owned<TLineExtractor> extractor = New<TLineExtractor>();
    extractor->SetInput(source);
    extractor->SetOutput(&target);
    extractor->FNoDuplicates = !copies;
    extractor->FCopyLines = copies;
    extractor->DoIt();
}

std::vector<TPolyLineElement*> LinesToCopy(TElement* source)
{
    const Owned<TLineExtractor> extractor = New<TLineExtractor>();
    extractor->SetInput(source);
    return extractor->ListLines();
}

} // namespace kib
