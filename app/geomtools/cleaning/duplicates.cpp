/*
 * Removes repeated entries, shared line shapes, overlapping areas, coinciding points and texts,
 * elements without geometry and lines without length from a layer. The area and point tools share
 * one path: FitLayer accepts the layer, ElementsWith picks the elements of the right shape, and
 * JudgeNeighbours hands near pairs to a judge that notes its findings in Verdicts. Elements are
 * freed after all pairs have been judged, because the list, the tree and the verdicts hold plain
 * pointers to them. An overlap whose properties in Params differ is counted as unsolved and left
 * in place.
 */
#include "app/geomtools/cleaning/duplicates.h"

#include "draw/geometry/segments.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <QSet>

namespace kib {

namespace {

/// What has been decided of the elements of a layer.
struct Verdicts {
    // A decided element, of either kind, is neither judged again nor allowed to judge others.
    bool Has(TElement* element) const { return duplicates.contains(element) || unsolved.contains(element); }
    void Note(TElement* element, bool solvable) { (solvable ? duplicates : unsolved).insert(element); }

    // Those to be freed, found in an element with which they agree.
    QSet<TElement*> duplicates;
    // Those that overlap another but cannot be resolved; they stay in the layer and are counted
    // for the message.
    QSet<TElement*> unsolved;
};

/// Calls `judge(element, other)` for the undecided elements whose rectangles are within `reach` of each
/// other. Every 50th element the host's progress text tells what `counts` answers.
void JudgeNeighbours(const std::vector<TGeometryElement*>& elements, double reach, const Verdicts& verdicts,
                     TTool& host, ProgressScope& progress, const std::function<QString()>& counts,
                     const std::function<void(TGeometryElement&, TGeometryElement&)>& judge)
{
    // The tree takes in all elements before the first is judged, so the judge may note verdicts
    // but must not free an element.
    const auto tree = New<TRectEntityQTree>();
    for (TGeometryElement* element : elements)
        tree->Add(element);
    int walked = 0;
    // The order decides which element survives. If A, B and C coincide and agree, A marks B and C,
    // which are then passed over when their turn comes.
    for (TGeometryElement* element : elements) {
        progress.Step();
        // Counting after the test makes the text appear at the first element, then at the 51st,
        // the 101st and so on.
        if (walked++ % 50 == 0)
            host.SetProgressText(counts());
        if (verdicts.Has(element))
            continue;
        for (TRectEntity* other : tree->Find(element->GetDoubleRect().Grown(reach))) {
            // The verdicts grow during the walk, so they are asked again for each neighbour. The
            // element itself is found in its own rectangle and has to be left out.
            if (other != element && !verdicts.Has(other))
                judge(*element, *As<TGeometryElement>(other));
        }
    }
}

std::vector<TGeometryElement*> ElementsWith(const TEntity& layer, bool (*fits)(const TGeometry*))
{
    std::vector<TGeometryElement*> elements = layer.ElementsOf<TGeometryElement>();
    std::erase_if(elements, [&](auto* element) { return !fits(element->GetGeometry()); });
    return elements;
}

bool IsAreaShape(const TGeometry* shape)
{
    return Is<TAreaElement>(shape);
}

bool IsPointOrText(const TGeometry* shape)
{
    return Is<TPointElement>(shape) || Is<TTextElement>(shape);
}

bool LacksGeometry(const TElement* element)
{
    const auto* carrier = As<TGeometryElement>(element);
    // An element that is no geometry element does not count as lacking one, and so is kept by the
    // tools that use this test.
    return carrier && carrier->GetNoGeometry();
}

/// Frees the parts that lie in an earlier one. Answers how many parts held others.
int FreeCoveredParts(TMultiAreaElement& whole)
{
    int covering = 0;
    // The last index is read anew on each turn, since the parts grow fewer on the way.
    for (int i = 0; i < whole.GetLastIndex(); ++i) {
        const TAreaElement* part = whole.GetAreaElement(i);
        // With four parts, of which the second and the fourth lie in the first, the count falls
        // from 4 to 2, and this adds 1 to the answer, not 2.
        const int before = whole.Count();
        // Runs backwards, so that freeing a part does not shift the indices still to come.
        for (int later = whole.GetLastIndex(); later > i; --later) {
            const TDoubleCoord point = whole.GetAreaElement(later)->GetRefPoint();
            // A part counts as covered if its reference point is inside; its outline is not
            // compared.
            if (part->XYIsInside(point.X, point.Y))
                whole.FreeElementIndex(later);
        }
        covering += whole.Count() < before;
    }
    return covering;
}

bool IsDegenerate(const TPolyLineElement& line)
{
    constexpr double kSamePlace = 1e-8;
    const int count = line.VertexCount();
    if (count < 2)
        return true;
    if (count > 2) {
        // A line has a length as soon as one of its steps has: only one that stays in place is measured
        // whole.
        for (int i = 1; i < count; ++i) {
            if (Distance(line.GetCoord(i - 1), line.GetCoord(i)) != 0)
                return false;
        }
        return line.GetLength() == 0;
    }
    // Two vertices are compared by axis with a small tolerance, whereas longer lines above must
    // have steps of exactly 0.
    const TDoubleCoord span = line.GetCoord(1) - line.GetCoord(0);
    return std::abs(span.X) <= kSamePlace && std::abs(span.Y) <= kSamePlace;
}

} // namespace

KIB_PUBLISH(TFreeDuplicateGeometryLines, "t_FreeDuplicates")
{
    p.Field("WithoutPrompt", &Self::FWithoutPrompt);
}

void TFreeDuplicateGeometryLines::DoIt()
{
    auto* layer = As<TEntity>(GetInput());
    if (!layer || layer->NoElements())
        return;
    int freed = 0;
    int repeated = 0;
    {
        ProgressScope progress(*this, "Odstranění duplicitních linií", layer->GetLastIndex());
        SetProgressText("žádné duplicity...");
        // Finds elements that are entered in the layer more than once. The entries A, B, A give A,
        // B in once and 1 in repeated.
        QSet<TElement*> seen;
        TSuperList once;
        for (TElement* element : layer->Elements()) {
            if (seen.contains(element))
                ++repeated;
            else
                once << element;
            seen << element;
        }
        // The layer is refilled only if something was repeated; each element returns at the place
        // of its first entry.
        if (repeated > 0) {
            layer->Clear();
            for (TElement* element : once)
                layer->AddElement(element);
        }

        // The second pass looks for different elements that share one geometry object. Lines that
        // merely have equal coordinates are not found.
        QSet<const TGeometry*> carried;
        layer->ForEach<TGeometryElement>([&](TGeometryElement& element) {
            const TGeometry* shape = element.GetGeometry();
            // The first carrier of a shape stays. Other kinds of elements are noted as carriers
            // but not freed, and elements without a shape are no duplicates of each other.
            if (shape && carried.contains(shape) && Is<TKavonLineElement>(&element)) {
                element.Free();
                SetProgressText(QString("duplicity: %1").arg(++freed));
            }
            // The shape was read into a local before the element could be freed, so the element is
            // not touched here.
            carried << shape;
            progress.Step();
        });
    }
    if (!FWithoutPrompt) {
        // Shown after the block above has closed, so that the progress has ended by then.
        ShowMessage(
            layer->GetName() +
            QString(" Bylo odstraněno %1 duplicit, %2 násobných vlastnictví").arg(freed).arg(repeated));
    }
}

KIB_PUBLISH(TDuplicateRemover, "t_FreeDuplicates")
{
    p.Field("Params", &Self::FParams);
    p.Field("WithoutPrompt", &Self::FWithoutPrompt);
}

TEntity* TDuplicateRemover::FitLayer(bool (*fits)(const TGeometry*), const QString& complaint) const
{
    auto* layer = As<TEntity>(GetInput());
    if (!layer)
        Tell(GetName() + "Input není nastaven nebo není entitou");
    // An empty layer ends the run without a message.
    if (!layer || layer->NoElements())
        return nullptr;
    // The first element speaks for the layer: if it does not fit, the whole layer is refused.
    // Unfit elements further on are sifted out by ElementsWith.
    if (fits(GeometryOf(As<TGeometryElement>(layer->Get(0)))))
        return layer;
    Tell(GetName() + complaint);
    return nullptr;
}

bool TDuplicateRemover::Agree(TElement& one, TElement& other) const
{
    // Compares the values as text. With empty Params there is nothing to differ, so every pair
    // agrees and each full overlap can be resolved.
    return std::ranges::all_of(FParams.split(',', Qt::SkipEmptyParts), [&](const QString& name) {
        return one.GetPropertyStringByName(name.trimmed()) == other.GetPropertyStringByName(name.trimmed());
    });
}

void TDuplicateRemover::Tell(const QString& text) const
{
    if (!FWithoutPrompt)
        ShowMessage(text);
}

KIB_PUBLISH(TFreeDuplicateGeometryAreas, "t_FreeDuplicates")
{
    p.Field("down", &Self::FDown);
}

void TFreeDuplicateGeometryAreas::DoIt()
{
    TEntity* layer = FitLayer(IsAreaShape, "Vrstva neobsahuje plochy");
    if (!layer)
        return;
    int internal = 0;
    int external = 0;
    Verdicts verdicts;
    {
        ProgressScope progress(*this, "Odstranění duplicitních ploch", layer->GetLastIndex());
        SetProgressText("příprava ...");
        std::vector<TGeometryElement*> elements = ElementsWith(*layer, IsAreaShape);
        SetProgressText("Odstranění interních překryvů...");
        // Done before the areas are compared with each other, so that Parts() below no longer
        // counts the covered parts.
        for (TGeometryElement* element : elements) {
            if (auto* whole = GeometryOf<TMultiAreaElement>(element))
                internal += FreeCoveredParts(*whole);
        }
        // The earlier of two overlapping areas judges the later one; reversing the list makes the
        // later one stay instead.
        if (FDown)
            std::ranges::reverse(elements);
        const auto counts = [&] { return QString("internal: %1/ external: %2").arg(internal).arg(external); };
        JudgeNeighbours(elements, 1, verdicts, *this, progress, counts, [&](auto& element, auto& other) {
            const auto parts = GeometryOf<TAreaElement>(&other)->Parts();
            const auto inside = std::ranges::count_if(parts, [&](const TAreaElement* part) {
                return GeometryOf<TAreaElement>(&element)->XYIsInside(part->GetRefX(), part->GetRefY());
            });
            // An area without a part inside must stay undecided, as a verdict would bar it from
            // judging others.
            if (inside == 0)
                return;
            // All parts must lie inside for the area to be freed. Of three parts, two inside make
            // it unsolved; three inside make it a duplicate if the properties agree as well.
            verdicts.Note(&other, inside == std::ssize(parts) && Agree(element, other));
            external += !GeometryOf<TMultiAreaElement>(&other);
        });

        SetProgressText(QString("Rušení duplicit: %1").arg(external));
        for (TGeometryElement* element : elements) {
            if (!verdicts.duplicates.contains(element))
                continue;
            auto* collection = As<TGeometryElementCollection>(layer);
            // The identifier is handed to the collection before the element is freed, as it cannot
            // be read afterwards.
            if (collection && !element->GetUUID().isEmpty())
                collection->AddDeletedUUID(element->GetUUID());
            element->Free();
        }
    }
    Tell(layer->GetName() +
         QString(" Bylo odstraněno %1 interních a %2 externích překryvů. %3 nelze řešit automaticky.")
             .arg(internal)
             .arg(external)
             .arg(verdicts.unsolved.size()));
}

KIB_PUBLISH(TFreeDuplicateGeometryPoints, "t_FreeDuplicates")
{
    p.Field("Tolerance", &Self::FTolerance);
}

void TFreeDuplicateGeometryPoints::DoIt()
{
    TEntity* layer = FitLayer(IsPointOrText, "Vrstva neobsahuje body nebo texty");
    if (!layer)
        return;
    // A tolerance of 0 would find nothing, since the distance must be smaller than it. The 1 is
    // written to the field and holds for later runs too.
    if (FTolerance == 0)
        FTolerance = 1;
    Verdicts verdicts;
    {
        // The first element decides the wording; points and texts of a mixed layer are handled
        // together.
        const QString what = GeometryOf<TPointElement>(layer->Get(0)) ? "bodů" : "textů";
        ProgressScope progress(*this, "Odstranění duplicitních " + what, layer->GetLastIndex());
        SetProgressText("příprava ...");
        const std::vector<TGeometryElement*> elements = ElementsWith(*layer, IsPointOrText);
        SetProgressText("Odstranění interních překryvů...");
        const auto counts = [&] {
            return QString("nejde: %1/ jde: %2")
                .arg(verdicts.unsolved.size())
                .arg(verdicts.duplicates.size());
        };
        JudgeNeighbours(elements, FTolerance, verdicts, *this, progress, counts,
                        [&](auto& element, auto& other) {
                            // The search by rectangles is coarser than the distance. With a
                            // tolerance of 1, points 0.8 apart on both axes are neighbours, but
                            // their distance of about 1.13 keeps both. A distance of exactly 1 is
                            // no match either.
                            if (Distance(element.GetRefPoint(), other.GetRefPoint()) < FTolerance)
                                verdicts.Note(&other, Agree(element, other));
                        });
        SetProgressText(QString("Rušení duplicit: %1").arg(verdicts.duplicates.size()));
        // The pointers stay in the set after the elements are freed; from here on just its size is
        // used.
        for (TElement* duplicate : std::as_const(verdicts.duplicates))
            duplicate->Free();
    }
    Tell(layer->GetName() + QString(" Bylo odstraněno %1 duplicit - %2 nelze řešit automaticky.")
                                .arg(verdicts.duplicates.size())
                                .arg(verdicts.unsolved.size()));
}

KIB_PUBLISH(TFreeNoGeometryElements, "t_FreeDuplicates") {}

void TFreeNoGeometryElements::DoIt()
{
    if (auto* layer = As<TEntity>(GetInput())) {
        layer->ForEach([](TElement& element) {
            if (LacksGeometry(&element))
                element.Free();
        });
    }
}

KIB_PUBLISH(TRemoveNoGeometryElements, "t_FreeDuplicates") {}

void TRemoveNoGeometryElements::DoIt()
{
    if (auto* layer = As<TEntity>(GetInput()))
        layer->RemoveElementsIf(LacksGeometry);
}

KIB_PUBLISH(TClearNoValidLines, "t_FreeDuplicates")
{
    p.Field("WithoutPrompt", &Self::FWithoutPrompt);
    p.Field("ErrorCount", &Self::FErrorCount).Public();
}

void TClearNoValidLines::DoIt()
{
    // Reset before the input is tested, so that a run without a layer does not show the count of
    // the last one.
    FErrorCount = 0;
    const auto* layer = As<TEntity>(GetInput());
    if (!layer)
        return;
    constexpr int kMostWithoutProgress = 100;
    std::optional<ProgressScope> progress;
    if (layer->Count() > kMostWithoutProgress)
        progress.emplace(*this, GetName(), layer->GetLastIndex());
    int walked = 0;
    layer->ForEach([&](TElement& element) {
        // The count goes on only while progress is shown. It is one ahead after the test, hence
        // the minus 1: the texts begin with 0, 50 and 100.
        if (progress && walked++ % 50 == 0)
            SetProgressText(QString("%1/%2").arg(walked - 1).arg(FErrorCount));
        // The carrier is held by a Ref because it is freed after its line and is not to be reached
        // through a plain reference by then.
        const Ref<TElement> carrier = &element;
        auto* line = GeometryOf<TPolyLineElement>(&element);
        // A polyline is judged by its length, anything else by whether it lacks geometry; an area
        // or a point with a shape therefore stays.
        if (line ? IsDegenerate(*line) : LacksGeometry(&element)) {
            // The line is null here when the element was picked for lacking geometry.
            kib::Free(line);
            kib::Free(carrier);
            ++FErrorCount;
        }
        if (progress)
            progress->Step();
    });
    // Ends the progress before the message box opens.
    progress.reset();
    FResult = QString::number(FErrorCount);
    if (!FWithoutPrompt)
        ShowMessage("Bylo odstraněno " + FResult + " chybných liní!");
}

} // namespace kib
