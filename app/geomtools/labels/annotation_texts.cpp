/*
 * Converts between map labels and drawings of texts and lines, and thins out labels that share a
 * stand. The first tool writes each visible label as a text element and its leaders as line
 * elements. The second goes the other way: it measures texts, indexes the layer's elements, finds
 * for each text an element that shows the same wording, and hands the labels made to the inherited
 * KeepInStep, with a record of those needing no second look. Its steps share the index, the used
 * lines and that record, so they must run in the order that DoIt gives. The third groups labels by
 * stand and leaves one visible.
 */
#include "app/geomtools/labels/annotation_texts.h"

#include "app/geomtools/labels/cell_index.h"
#include "app/geomtools/labels/fetch_ahead.h"

#include "app/gis/forest/stands.h"
#include "app/mapview/elements/annotations.h"
#include "geo/space/area_element.h"
#include "draw/geometry/segments.h"
#include "geo/space/quad_tree_tools.h"
#include "platform/core/collation.h"
#include "geo/kavon/interprets.h"
#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

#include <QApplication>

#include <unordered_set>

namespace kib {

KIB_PUBLISH(TCreateTextsAndLinesFromTextAnnotation, "t_Annotation")
{
    // Reading either property creates its collection on first use, because both go through the
    // getters below.
    p.Computed("Texts", [](Self& tool) { return static_cast<TElement*>(tool.GetTexts()); });
    p.Computed("Lines", [](Self& tool) { return static_cast<TElement*>(tool.GetLines()); });
    p.Field("LineGroup", &Self::FLineGroup);
    p.Field("LineColor", &Self::FLineColor);
    p.Field("LineSymbol", &Self::FLineSymbol);
}

// Makes the collection once and returns the same one afterwards. It also becomes the tool's
// output, which the collection of lines does not.
TGeometryElementCollection* TCreateTextsAndLinesFromTextAnnotation::GetTexts()
{
    if (!FTexts) {
        FTexts = Add<TTextCollection>();
        FTexts->SetName("T");
        SetOutput(FTexts);
    }
    return FTexts;
}

TGeometryElementCollection* TCreateTextsAndLinesFromTextAnnotation::GetLines()
{
    if (!FLines) {
        FLines = Add<TPolyLineCollection>();
        FLines->SetName("L");
    }
    return FLines;
}

void TCreateTextsAndLinesFromTextAnnotation::DoIt()
{
    const Ref<TEntity> labels = As<TEntity>(GetInput());
    if (!labels)
        return;
    if (!GetDevice())
        return ShowMessage("Create Annotation: No Device!");
    if (labels->NoElements())
        return;
    // Both collections are made up front, so they exist even when no label is visible or none has
    // a leader.
    GetTexts();
    GetLines();
    ProgressScope progress(*this, FComment, labels->GetLastIndex());
    for (int index = 0; index < labels->Count(); ++index) {
        progress.MoveTo(index);
        QApplication::processEvents();
        // Handling events can run other code in the middle of the loop, so the reference is tested
        // again before use, and the loop asks for the count anew at each step.
        if (!labels)
            return;
        Process(labels->Get(index));
    }
}

// Writes one label if it is an annotation, visible and still in a collection. A font error or a
// lost collection goes to the protocol instead of a message box, so the walk over the other labels
// goes on.
void TCreateTextsAndLinesFromTextAnnotation::Process(TElement* element)
{
    auto* annotation = As<TGeometryTextAnnotation>(element);
    if (!annotation)
        return;
    TBGIFont& font = *GetBGIF();
    if (font.FChybaFontu && !font.OuKej())
        return PostTextMsg(tm_AddToProtocol, "Create Annotation Text - FontError !");
    if (!annotation->FVisible)
        return;
    const TGeometryAnnotationCollection* collection = annotation->GetGACollection();
    if (!collection)
        return PostTextMsg(tm_AddToProtocol, "Create Annotation Text - Lost collection !");
    WriteText(*annotation);
    // A collection without geometry still gives its text, but no leader lines.
    if (collection->FNoGeometry)
        return;
    annotation->ForEach<TAnnotationAbscissa>([&](const TAnnotationAbscissa& leader) {
        // Exactly this class is wanted: an object of a class derived from it is passed over.
        if (&leader.Class() != &TAnnotationAbscissa::StaticClass())
            return;
        auto* line = GetLines()->Add<TKavonLineElement>();
        const auto shape = NewPolyLine(Path{leader.Start(), leader.End()});
        line->SetGeometry(shape);
        // The casts keep the low 16 bits of each number, so a group of 65537 would be stored as 1.
        line->FDruh = quint16(FLineGroup);
        line->FBarva = quint16(FLineColor);
        line->FZnacka = quint16(FLineSymbol);
        GetLines()->Update();
    });
}

// Lays the label's text out in the tool's shared text info and font, then copies the outcome into
// a new text element. The info is overwritten for each label, so everything needed from it must be
// taken before the next one.
void TCreateTextsAndLinesFromTextAnnotation::WriteText(TGeometryTextAnnotation& annotation)
{
    TBGIText& info = *GetTextInfo();
    TBGIFont& font = *GetBGIF();
    annotation.CopyLayout(info);
    // A style that does not fit leaves the layout as far as it got.
    try {
        font.NastavInfoPodleDruhu(info.FDruh);
        font.CalculateOpsanyObdelnik();
    } catch (const Error&) {
    }
    auto text = New<TKavonTextElement>();
    auto shape = New<TTextElement>();
    shape->SetText(info.FVeta);
    // The font's box is a parallelogram that follows the slant of the text; the shape takes the
    // upright rectangle around it.
    shape->SetByDoubleRect(font.OpsanyKosodelnik().Bounds());
    text->SetGeometry(shape);
    TakeLayout(info, *text);
    text->SetStartPoint(info.StartPoint());
    text->SetCodePage(cpLatin2);
    shape->PlaceRefPoint(info.StartPoint());
    text->Update();
    GetTexts()->AddAndUpdateRect(text);
}

// Labels from a drawing of texts and lines.

namespace {

/// The layer, the lines and the linked labels keep still during the run, so the trees keep their rectangles.
Owned<TRectEntityQTree> NamedQTree(const QString& name)
{
    Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->SetName(name);
    tree->SetKeepsRectangles(true);
    return tree;
}

/// The part of a shape at the point. A shape of one piece that the point is known to hit is that part: only
/// the pieces of a multi-point or multi-area are searched, and a shape not yet tested is tested.
TGeometry* PartAt(TGeometry& shape, TDoubleCoord point, bool hit)
{
    if (hit && !Is<TMultiPointElement>(&shape) && !Is<TMultiAreaElement>(&shape))
        return &shape;
    return shape.GetSimpleGeometryByXY(point.X, point.Y);
}

} // namespace

KIB_PUBLISH(TCreateTextAnnotationFromTextsAndLines, "t_Annotation")
{
    p.Field("Texts", &Self::FTexts);
    p.Field("LinSnapDistance", &Self::FLinSnapDistance);
    p.Field("LinkTolerance", &Self::FLinkTolerance);
    p.Field("NoFous", &Self::FNoFous);
    p.Field("FreeFous", &Self::FFreeFous);
    p.Field("TXT", &Self::FTXT).Public();
    p.Field("LIN", &Self::FLIN).Public();
    p.Field("NSL", &Self::FNSL).Public();
}

void TCreateTextAnnotationFromTextsAndLines::DoIt()
{
    FChanged = 0;
    // Drops what an earlier run recorded before any early return, so that its pointers to labels
    // cannot reach a later run.
    made_.reset();
    const Ref<TEntity> layer = As<TEntity>(GetInput());
    if (!layer)
        return;
    if (!FTexts || FTexts->NoElements())
        return ShowMessage("Create Annotation: No Texts!");
    if (!GetDevice())
        return ShowMessage("Create Annotation: No Device!");
    if (!GetOutput())
        SetOutput(Add<TGeometryAnnotationCollection>());
    labels_ = As<TGeometryAnnotationCollection>(GetOutput());
    if (!labels_)
        return;
    // A distance below 1 counts as not set: both 0 and 0.5 become 30. The field itself is
    // overwritten, so the new value stays after the run. The link tolerance is treated likewise,
    // with 2.
    if (FLinSnapDistance < 1)
        FLinSnapDistance = 30;
    if (FLinkTolerance < 1)
        FLinkTolerance = 2;
    // The collection must know its element class before the first label is made, because Made asks
    // it for that class when deciding whether to record a label.
    labels_->SetElementClassName(FElementClassName);
    labels_->FPropertyName = FPropertyName;
    labels_->FAltPropertyName = FAltPropertyName;
    labels_->FStyle = FStyle;
    labels_->FNoGeometry = FNoGeometry;
    labels_->FByText = FByText;
    {
        ProgressScope progress(*this, FComment, 0);
        // The lists of the previous run go before new ones are made; on a first run both are null
        // and skipped.
        for (auto* list : {FTXT.Get(), FLIN.Get()}) {
            if (list)
                FreeElement(list);
        }
        FTXT = AddNamed<TGeometryElementCollection>("TXT");
        FLIN = AddNamed<TGeometryElementCollection>("LIN");
        // The run keeps the texts still to place in a list of its own, and TXT gets those that are left: each
        // text that joined TXT would only leave it again, at two changes of its owners.
        SetProgressText("Selekce a kontrola textů...");
        std::vector<TKavonTextElement*> texts = MeasuredTexts();
        SetProgressText("Příprava hyperprostoru...");
        PrepareQTree();
        // The base steps learn what the placing knows of the labels that it makes.
        made_.emplace();
        made_->sound.reserve(texts.size());
        made_->texts.reserve(texts.size());
        // Positions in levelEntries_ match those in the layer only if PrepareQTree skipped
        // nothing. With 5 elements of which the third has no rectangle there are 4 entries, and
        // the fourth element would stand at position 2 instead of 3; the marks then stay empty,
        // which means that positions are unknown.
        if (levelEntries_.size() == size_t(layer->Count()))
            made_->labelled.assign(levelEntries_.size(), 0);
        SetProgressText("Anna a Lýza textů ...");
        for (TKavonTextElement* text : PlaceTexts(std::move(texts)))
            FTXT->AddElement(text);
    }
    // FLIN can go only now, since PlaceTexts reads it to the end to collect the unused lines in
    // NSL. The indexes hold pointers into the layers as they were during placing, so they are
    // dropped before KeepInStep changes anything.
    FreeElement(FLIN);
    FLevelQT = {};
    levelCells_.reset();
    levelIndex_.reset();
    levelEntries_.clear();
    FLinQT = {};
    FLinkQT = {};
    // This concerns the labels that the next step adds by itself; those made from texts were set
    // visible in NewAnnotation.
    FNewIsInvisible = true;
    // KeepInStep is called rather than the inherited DoIt, which would lose the count that
    // NewAnnotation has raised.
    KeepInStep();
}

bool TCreateTextAnnotationFromTextsAndLines::CHeckTextRectangle(TKavonTextElement* text)
{
    // One measurer for the run, so that its font is read once.
    if (!measure_)
        measure_ = New<TCheckKavonTextRectangle>();
    if (measure_->GetDevice() != GetDevice())
        measure_->SetDevice(GetDevice());
    return measure_->CHeckRectangle(text);
}

// The first half of the run as a step of its own: it fills TXT with the texts to place and LIN
// with the lines, and ProcessTexts then works on TXT. Both lists must exist already.
void TCreateTextAnnotationFromTextsAndLines::FindTextAndLines()
{
    for (TKavonTextElement* text : MeasuredTexts())
        FTXT->AddElement(text);
}

// Sorts the drawing in one walk. Texts of one of the four styles that can be measured are returned
// in drawing order, and lines go to FLIN whatever their style. A text of another style, or one
// that fails to measure, ends up in neither.
std::vector<TKavonTextElement*> TCreateTextAnnotationFromTextsAndLines::MeasuredTexts()
{
    const std::array kinds = {FStyle, FAltStyle, FStyle1, FAltStyle1};
    std::vector<TKavonTextElement*> texts;
    // An entity that lists its elements by other means is walked without asking ahead.
    const std::span<TElement* const> listed = FTexts->ElementsView();
    const bool ahead = int(listed.size()) == FTexts->Count();
    ShapesAhead<TElement> textsAhead(listed);
    for (int index = 0; index < FTexts->Count(); ++index) {
        if (ahead)
            textsAhead.At(size_t(index));
        TElement* element = FTexts->Get(index);
        if (auto* text = As<TKavonTextElement>(element)) {
            // The style is compared first, so that texts of other styles are not measured at all.
            if (std::ranges::find(kinds, int(text->FDruh)) != kinds.end() && CHeckTextRectangle(text))
                texts.push_back(text);
        } else if (As<TKavonLineElement>(element)) {
            FLIN->AddElement(element);
        }
    }
    return texts;
}

// Prepares the searches by position: an index over the layer's rectangles, a tree of the linked
// labels if there are any, and a tree of the lines unless leaders are switched off. A tree that is
// not built stays null, and the methods that use it then return early.
void TCreateTextAnnotationFromTextsAndLines::PrepareQTree()
{
    FLevelQT = {};
    levelCells_.reset();
    levelIndex_.reset();
    // The foreseen positions count entries of the former list, so they must go together with it.
    foreseen_ = {};
    // The first walk of the run over the layer's elements asks ahead for what it reads of them.
    const std::span<TElement* const> listed = As<TEntity>(GetInput())->ElementsView();
    levelEntries_.clear();
    levelEntries_.reserve(listed.size());
    std::vector<TDoubleRect> boxes;
    boxes.reserve(listed.size());
    bool valid = true;
    ShapesAhead<TElement> elementsAhead(listed);
    for (size_t index = 0; index < listed.size(); ++index) {
        elementsAhead.At(index);
        auto* entry = As<TRectEntity>(listed[index]);
        if (!entry)
            continue;
        levelEntries_.push_back(entry);
        // One invalid entry rules the index out for the whole layer, as its rectangle cannot be
        // relied on. Boxes stop growing from there and are not used; while all are valid, box i
        // belongs to levelEntries_[i], which lets the index answer with positions. Without an
        // index HitAt asks the tree.
        valid = valid && entry->GetIsValid();
        if (valid)
            boxes.push_back(entry->GetDoubleRect());
    }
    if (valid) {
        // The cell index is tried first; where it cannot be made for these boxes, the other index
        // takes its place, so at most one of the two exists.
        levelCells_ = CellIndex::Of(boxes);
        if (!levelCells_)
            levelIndex_.emplace(boxes);
    }
    if (auto* linked = As<TGeometryAnnotationCollection>(FLinkToCollection.Get()); linked && !linked->NoElements()) {
        FLinkQT = NamedQTree("LINK QT");
        FLinkQT->AddEntriesOf(*linked);
    }
    if (!FNoFous) {
        FLinQT = NamedQTree("Lin QT");
        FLIN->ForEach<TKavonLineElement>([&](TKavonLineElement& line) {
            // The tree holds the shapes of the lines, not the line elements. That is why
            // usedLines_ holds shapes too, and why NSL is filled by asking for each line's
            // geometry.
            if (auto* shape = As<TPolyLineElement>(line.GetGeometry()))
                FLinQT->Add(shape);
        });
    }
}

// Built on first need, because the index answers a point that hits at most one element without it.
// PlaceNearby and points where several elements overlap do need it.
TRectEntityQTree& TCreateTextAnnotationFromTextsAndLines::LevelQT()
{
    if (!FLevelQT) {
        FLevelQT = NamedQTree("LEVEL QT");
        FLevelQT->AddEntriesOf(*As<TEntity>(GetInput()));
    }
    return *FLevelQT;
}

// Visits the positions of the entries that the index finds for the point. These are candidates by
// rectangle, so the caller still has to test the shape. One of the two indexes must exist; both
// callers check that first.
template <class Visit>
void TCreateTextAnnotationFromTextsAndLines::VisitEntriesAt(TDoubleCoord point, Visit&& visit) const
{
    if (levelCells_)
        levelCells_->Query(point, visit);
    else
        levelIndex_->Query(TDoubleRect::Spanning(point, point), visit);
}

// Changes no result; it only spreads the loading of memory over several texts. At index 10 it
// searches for text 14, fetches the shapes for 13, and loads the parts of the shapes for 12 and
// then 11 in greater depth. At index 11 text 14 is three ahead and is found in the same slot,
// since the slot depends on index plus steps.
void TCreateTextAnnotationFromTextsAndLines::Foresee(std::span<TKavonTextElement* const> texts, size_t index)
{
    if (!levelCells_ && !levelIndex_)
        return;
    // The centre of the text four ahead is searched, and the entries found are then fetched one link
    // further at each text that the walk places, as a hit test reads them: the entry, its shape, the
    // shape's rectangle and outline.
    constexpr size_t kLead = 4;
    // Gives the slot only if it still belongs to the text that many steps ahead. It is null past
    // the end of the list, for a slot that HitAt has used up, and near the start, where nothing
    // was searched yet.
    const auto slot = [&](size_t steps) -> Foreseen* {
        Foreseen& ahead = foreseen_[(index + steps) % foreseen_.size()];
        return index + steps < texts.size() && ahead.kept && ahead.text == texts[index + steps] ? &ahead : nullptr;
    };
    if (index + kLead < texts.size()) {
        Foreseen& ahead = foreseen_[(index + kLead) % foreseen_.size()];
        ahead.text = texts[index + kLead];
        ahead.point = ahead.text->GetDoubleRect().Center();
        ahead.positions.clear();
        ahead.shapes.clear();
        VisitEntriesAt(ahead.point, [&](int position) { ahead.positions.push_back(position); });
        ahead.kept = true;
        for (const int position : ahead.positions)
            PrefetchBytes(levelEntries_[size_t(position)], 128);
    }
    if (Foreseen* ahead = slot(3)) {
        for (const int position : ahead->positions) {
            const auto* element = As<TGeometryElement>(levelEntries_[size_t(position)]);
            if (const TGeometry* shape = element ? element->GetGeometry() : nullptr) {
                ahead->shapes.push_back(shape);
                PrefetchBytes(shape, 128);
            }
        }
    }
    if (const Foreseen* ahead = slot(2)) {
        for (const TGeometry* shape : ahead->shapes)
            shape->PrefetchParts(2);
    }
    if (const Foreseen* ahead = slot(1)) {
        for (const TGeometry* shape : ahead->shapes)
            shape->PrefetchParts(3);
    }
}

TGeometryElement* TCreateTextAnnotationFromTextsAndLines::ElementAt(TDoubleCoord point)
{
    return HitAt(point).element;
}

// Finds the element at a point, and tells whether its shape was tested there and at which position
// it stands. Test flag and position are given only when the index settles the question alone; an
// answer from the tree leaves them at their defaults, and PartAt then tests the shape itself.
TCreateTextAnnotationFromTextsAndLines::Hit TCreateTextAnnotationFromTextsAndLines::HitAt(TDoubleCoord point)
{
    if (!levelCells_ && !levelIndex_)
        return {As<TGeometryElement>(FindEntryAt(LevelQT(), point))};
    // The tree's answer is the first entry in its own order that the point hits; where the point hits one
    // entry alone, that order does not matter.
    TRectEntity* hit = nullptr;
    int hitPosition = -1;
    bool several = false;
    const auto test = [&](int position) {
        TRectEntity* entry = levelEntries_[size_t(position)];
        // From the second hit on the rest is not tested, because the answer will come from the
        // tree anyway.
        if (several || !entry->IsHitByXY(point.X, point.Y, 0))
            return;
        several = hit != nullptr;
        hit = entry;
        hitPosition = position;
    };
    // Exact comparison works here, as the point was computed from the same rectangle by the same
    // call. The slot is given up on use. Other points, such as the ends of leaders, normally find
    // no slot and are searched directly.
    const auto ahead = std::ranges::find_if(foreseen_, [&](const Foreseen& each) {
        return each.kept && each.point == point;
    });
    if (ahead != foreseen_.end()) {
        ahead->kept = false;
        std::ranges::for_each(ahead->positions, test);
    } else {
        VisitEntriesAt(point, test);
    }
    if (several)
        return {As<TGeometryElement>(FindEntryAt(LevelQT(), point))};
    return {As<TGeometryElement>(hit), true, hitPosition};
}

bool TCreateTextAnnotationFromTextsAndLines::Shows(TElement* element, const QString& text) const
{
    QString shown;
    return Shows(element, text, shown);
}

// Also hands back the text that the element shows, whether or not it matches, so that Made can
// pass it on without reading the property again. For a null element it stays untouched.
bool TCreateTextAnnotationFromTextsAndLines::Shows(TElement* element, const QString& text,
                                                   QString& shown) const
{
    if (!element)
        return false;
    shown = element->GetPropertyStringByName(FPropertyName);
    return SameText(shown, text);
}

void TCreateTextAnnotationFromTextsAndLines::Made(const TGeometryTextAnnotation& label,
                                                  const TGeometryElement& element, TGeometry& part,
                                                  const QString& shown, int position)
{
    // The element is one of the input's. Where the part leads up to it first and it is of the labelled
    // class, no look for stray parts can find the part stray, and the label's text is read from it.
    const ClassInfo* elementClass = labels_->GetElementClass();
    if (!made_ || !elementClass || part.FindClassInOwners(*elementClass) != &element)
        return;
    // The two lists are read side by side, so each label must add one entry to both, a null text
    // included.
    made_->sound.push_back(&label);
    // The label reads its text by the same property, unless it reads it from its part itself.
    made_->texts.push_back(FGProperty || FNoGeometry || FPropertyName.isEmpty() ? QString() : shown);
    // The element counts as fully labelled only if this part is its whole shape. With a multi-area
    // of three areas, one label leaves two areas without, so the element must still be looked at.
    // Callers that do not know the position pass -1, which the first test stops before the cast to
    // an unsigned number.
    if (position >= 0 && size_t(position) < made_->labelled.size() && !FNoGeometry &&
        &part == element.GetGeometry() && !Is<TMultiAreaElement>(&part))
        made_->labelled[size_t(position)] = 1;
}

// Makes a visible label in the output with the text's box, style, angle and starting point, and
// counts it as a change. It has no geometry yet: each caller must add the part that it labels.
TGeometryTextAnnotation& TCreateTextAnnotationFromTextsAndLines::NewAnnotation(TKavonTextElement& text)
{
    auto* label = labels_->Add<TGeometryTextAnnotation>();
    ++FChanged;
    const TDoubleCoord start = text.GetStartPoint()->GetCoord();
    // The text's rectangle, so that the label has its width, height and centre from the start.
    label->SetByDoubleRect(text.GetDoubleRect());
    label->SetAbsRefX(start.X);
    label->SetAbsRefY(start.Y);
    label->FStyle = text.FDruh;
    label->FVisible = true;
    label->FAngle = text.FSmer;
    return *label;
}

// Takes the text as the left neighbour of a label in the linked layer. The partner must hold a
// part of an element of the input that shows this text. The new label then moves under its partner
// and shares the partner's geometries. It is not reported to Made, since it no longer stands in
// the output collection itself.
bool TCreateTextAnnotationFromTextsAndLines::PlaceLinked(TKavonTextElement& text)
{
    if (!FLinkQT)
        return false;
    const TDoubleRect box = text.GetDoubleRect();
    // The probe lies a little inside the expected partner. With a tolerance of 2 and a text ending
    // at X 140 it is at X 144, halfway up the text, and still hits a partner that begins at 142.
    auto* partner = As<TGeometryTextAnnotation>(
        FindEntryAt(*FLinkQT, {box.MaxX + 2 * FLinkTolerance, box.Center().Y}));
    if (!partner)
        return false;
    const TDoubleRect there = partner->GetDoubleRect();
    const TDoubleCoord gap = there.Min() - TDoubleCoord{box.MaxX, box.MinY};
    // The partner's minimum corner must meet the text's corner of greatest X and least Y. The
    // checks by axis are a quick first sieve; a gap of 2 by 2 passes them at tolerance 2, but its
    // distance of about 2.83 does not.
    if (std::abs(gap.X) > FLinkTolerance || std::abs(gap.Y) > FLinkTolerance ||
        Distance(there.Min(), {box.MaxX, box.MinY}) > FLinkTolerance)
        return false;
    auto* part = partner->FindElementClass<TGeometry>();
    auto* owner = part ? part->FindOwnerClass<TGeometryElement>() : nullptr;
    if (!owner || !As<TEntity>(GetInput())->Contains(owner) || !Shows(owner, text.GetText()))
        return false;
    TGeometryTextAnnotation& label = NewAnnotation(text);
    label.FNoFous = true;
    // The reference holds the label between leaving the collection and joining its partner, when
    // neither of them owns it.
    const Ref<TGeometryTextAnnotation> keep = &label;
    labels_->RemoveElement(&label);
    partner->AddElement(&label);
    partner->ForEach<TGeometry>([&](TGeometry& each) { label.AddElement(&each); });
    return true;
}

// Labels the element under the centre of the text, if it shows the same wording. Of a shape with
// several pieces, only the one at the centre is taken.
bool TCreateTextAnnotationFromTextsAndLines::PlaceByPosition(TKavonTextElement& text)
{
    const TDoubleCoord centre = text.GetDoubleRect().Center();
    const auto [element, tested, position] = HitAt(centre);
    QString shown;
    TGeometry* shape = element && Shows(element, text.GetText(), shown) ? element->GetGeometry() : nullptr;
    TGeometry* part = shape ? PartAt(*shape, centre, tested) : nullptr;
    if (!part)
        return false;
    TGeometryTextAnnotation& label = NewAnnotation(text);
    label.AddElement(part);
    Made(label, *element, *part, shown, position);
    return true;
}

// Finds the lines within the snap distance of the point. The tree compares rectangles only, so
// each segment is then measured: by Dist where the point lies beside the segment, else to its
// nearer end. For a segment from (0, 0) to (10, 0) and the point (14, 3) that is the distance to
// (10, 0), which is 5.
std::vector<TPolyLineElement*> TCreateTextAnnotationFromTextsAndLines::LinesNear(TDoubleCoord point) const
{
    std::vector<TPolyLineElement*> near;
    if (!FLinQT)
        return near;
    const TDoubleRect reach = TDoubleRect::Spanning(point, point).Grown(FLinSnapDistance);
    for (TRectEntity* entry : FLinQT->Find(reach)) {
        auto* line = As<TPolyLineElement>(entry);
        const Path course = line ? line->Coords() : Path{};
        for (std::size_t index = 1; index < course.size(); ++index) {
            const PointToSegment relation = DejVztahyBod_Usecka(point, course[index - 1], course[index]);
            const double distance = relation.OnSegment ? relation.Dist
                                                       : std::min(Distance(point, course[index - 1]),
                                                                  Distance(point, course[index]));
            if (distance <= FLinSnapDistance) {
                near.push_back(line);
                break;
            }
        }
    }
    return near;
}

// Turns the unused lines around the centre into leaders, from the end nearer the text to the
// farther one; bends between are ignored. A line from (0, 0) to (50, 0) near a text at (5, 0)
// starts with far at (0, 0), and the swap puts it at (50, 0). Needs usedLines_, which PlaceTexts
// makes.
std::vector<TCreateTextAnnotationFromTextsAndLines::Leader>
TCreateTextAnnotationFromTextsAndLines::FreeLeadersNear(TDoubleCoord centre) const
{
    std::vector<Leader> leaders;
    for (TPolyLineElement* line : LinesNear(centre)) {
        if (usedLines_->Contains(line))
            continue;
        const Path course = line->Coords();
        if (course.size() < 2)
            continue;
        Leader leader{line, course.front(), course.back()};
        if (Distance(centre, leader.near) > Distance(centre, leader.far))
            std::swap(leader.far, leader.near);
        leaders.push_back(leader);
    }
    return leaders;
}

// Looks for the element at the other end of a nearby line. If several lines lead to an element
// with this wording, the one with the lowest score wins; a score must be below ten times the snap
// distance, so below 300 at 30.
bool TCreateTextAnnotationFromTextsAndLines::PlaceByLeader(TKavonTextElement& text)
{
    if (FNoFous)
        return false;
    const TDoubleCoord centre = text.GetDoubleRect().Center();
    const QString wording = text.GetText();
    double best = 10 * FLinSnapDistance;
    TPolyLineElement* bestLine = nullptr;
    TGeometryElement* bestElement = nullptr;
    TDoubleCoord bestFar, bestNear;
    for (auto [line, far, near] : FreeLeadersNear(centre)) {
        auto* element = ElementAt(far);
        // A line drawn slightly short is lengthened by a quarter, then by half. From near (60, 0)
        // to far (100, 0) the points tried are (110, 0) and (120, 0), both reckoned from the
        // original end.
        for (const double reach : {0.25, 0.5}) {
            if (element)
                break;
            const TDoubleCoord further = far + (far - near) * reach;
            if ((element = ElementAt(further)))
                far = further;
        }
        // As a last try the element may lie at the end near the text; the ends then change roles,
        // so that far is the end on the element.
        if (!element && (element = ElementAt(near)))
            std::swap(far, near);
        if (!element || !Shows(element, wording))
            continue;
        const double score = DejVztahyBod_Usecka(centre, far, near).Dist + Distance(centre, near);
        if (score < best) {
            best = score;
            bestLine = line;
            bestElement = element;
            bestFar = far;
            bestNear = near;
        }
    }
    TGeometry* part = bestElement && bestElement->GetGeometry()
                          ? bestElement->GetGeometry()->GetSimpleGeometryByXY(bestFar.X, bestFar.Y)
                          : nullptr;
    if (!part)
        return false;
    TGeometryTextAnnotation& label = NewAnnotation(text);
    // The leader goes in before its part, as this order ties the two together. ProposeLeaders
    // keeps to it as well.
    label.Add<TAnnotationAbscissa>()->SetEnds(bestFar, bestNear);
    label.AddElement(part);
    usedLines_->AddElement(bestLine);
    Made(label, *bestElement, *part, {}, -1);
    return true;
}

// The last resort for a text: among elements that show its wording and whose rectangles meet its
// box grown by twice the snap distance, it picks a part by the distance of its vertices from the
// text's centre, which must be below 1000.
bool TCreateTextAnnotationFromTextsAndLines::PlaceNearby(TKavonTextElement& text)
{
    const TDoubleRect box = text.GetDoubleRect();
    const TDoubleCoord centre = box.Center();
    const QString wording = text.GetText();
    double nearest = 1000;
    TGeometry* free = nullptr;
    TGeometry* labelled = nullptr;
    TGeometryElement* freeElement = nullptr;
    TGeometryElement* labelledElement = nullptr;
    for (TRectEntity* entry : LevelQT().Find(box.Grown(2 * FLinSnapDistance))) {
        auto* element = As<TGeometryElement>(entry);
        if (!element || !element->GetGeometry() || !Shows(element, wording))
            continue;
        std::vector<TGeometry*> parts;
        if (auto* areas = As<TMultiAreaElement>(element->GetGeometry()))
            areas->ForEach<TGeometry>([&](TGeometry& area) { parts.push_back(&area); });
        else
            parts.push_back(element->GetGeometry());
        for (TGeometry* part : parts) {
            const auto* shape = As<TPolyElement>(part);
            // Only labels in this output count; a label of the same part in another layer does not
            // make it labelled.
            const bool hasLabel = std::ranges::any_of(part->Owners(), [&](TEntity* owner) {
                auto* label = As<TGeometryTextAnnotation>(owner);
                return label && label->FindOwnerClass<TGeometryAnnotationCollection>() == labels_.Get();
            });
            // Vertices are measured, not edges. A part that is no TPolyElement has none to offer
            // and so cannot be chosen.
            for (const TDoubleCoord vertex : shape ? shape->Coords() : Path{}) {
                if (const double distance = Distance(vertex, centre); distance < nearest) {
                    nearest = distance;
                    (hasLabel ? labelled : free) = part;
                    (hasLabel ? labelledElement : freeElement) = element;
                }
            }
        }
    }
    TGeometry* winner = free ? free : labelled;
    if (!winner)
        return false;
    TGeometryTextAnnotation& label = NewAnnotation(text);
    label.FNoFous = true;
    label.AddElement(winner);
    Made(label, free ? *freeElement : *labelledElement, *winner, {}, -1);
    return true;
}

// Gives lines that are still unused to labels made before. Proposals are collected first and
// carried out afterwards, since a later label may take a line over. Unless FFreeFous is set, the
// line must lead to the element that the label already belongs to.
void TCreateTextAnnotationFromTextsAndLines::ProposeLeaders()
{
    struct Proposal {
        TDoubleCoord far, near;
        TPolyLineElement* line;
        TGeometryTextAnnotation* label;
        TGeometryElement* element;
    };
    // The proposals of "PSL", in the order they were made; one a line.
    std::vector<Proposal> proposals;
    for (auto* label : labels_->ElementsOf<TGeometryTextAnnotation>()) {
        const TDoubleCoord centre = label->GetDoubleRect().Center();
        auto* labelledPart = label->FindElementClass<TGeometry>();
        TGeometryElement* labelled = labelledPart ? labelledPart->FindOwnerClass<TGeometryElement>() : nullptr;
        const QString wording = label->GetText();
        for (const auto& [line, far, near] : FreeLeadersNear(centre)) {
            auto* element = ElementAt(far);
            if (!element || (!FFreeFous && element != labelled) || !Shows(element, wording))
                continue;
            const double reach = Distance(centre, near);
            const auto taken = std::ranges::find(proposals, line, &Proposal::line);
            // If a label 12 from its end of the line holds it and another is only 9 from its own,
            // the proposal is replaced. The first label then loses this line, but may still have
            // others.
            if (taken != proposals.end()) {
                // A nearer label keeps the line; equal distances go to the later one.
                if (Distance(taken->label->GetDoubleRect().Center(), taken->near) < reach)
                    continue;
                proposals.erase(taken);
            }
            proposals.push_back({far, near, line, label, element});
        }
    }
    for (const Proposal& proposal : proposals) {
        TGeometry* part = proposal.element->GetGeometry()
                              ? proposal.element->GetGeometry()->GetSimpleGeometryByXY(proposal.far.X, proposal.far.Y)
                              : nullptr;
        if (!part)
            continue;
        TGeometryTextAnnotation& label = *proposal.label;
        // If the label already has a leader to this part, the line stays unused. Otherwise the
        // part is taken out and added again below, so that it follows its new leader.
        if (label.Contains(part)) {
            if (label.LeaderLineOf(part))
                continue;
            const Ref<TGeometry> keep = part;
            label.RemoveElement(part);
        }
        // The label was recorded as needing no further look, which no longer holds once its
        // contents change.
        if (made_)
            made_->changed.insert(&label);
        label.Add<TAnnotationAbscissa>()->SetEnds(proposal.far, proposal.near);
        label.AddElement(part);
        usedLines_->AddElement(proposal.line);
    }
}

// The second half of the run as a step of its own, for texts already in TXT. Placed texts are
// removed in one sweep, and the others keep their order.
void TCreateTextAnnotationFromTextsAndLines::ProcessTexts()
{
    const std::vector<TKavonTextElement*> left = PlaceTexts(FTXT->ElementsOf<TKavonTextElement>());
    const std::unordered_set<TElement*> unplaced(left.begin(), left.end());
    FTXT->RemoveElementsIf([&](TElement* element) { return !unplaced.contains(element); });
}

// Places the texts in two passes and returns those left over, in their original order. Lines that
// served no label are gathered in NSL.
std::vector<TKavonTextElement*> TCreateTextAnnotationFromTextsAndLines::PlaceTexts(
    std::vector<TKavonTextElement*> texts)
{
    usedLines_ = New<TOwnerEntity>();
    // Both passes go from the last text to the first; a text that is placed leaves the list.
    std::ranges::reverse(texts);
    // The first pass finds the element at each text's centre: the texts ahead are searched ahead.
    const auto placeEach = [&](auto place, bool foresee) {
        std::vector<TKavonTextElement*> left;
        const std::span<TKavonTextElement* const> walked(texts);
        ShapesAhead<TKavonTextElement> textsAhead(walked, foresee ? 4 : 0);
        for (size_t index = 0; index < texts.size(); ++index) {
            textsAhead.At(index);
            if (foresee)
                Foresee(walked, index);
            if (!place(*texts[index]))
                left.push_back(texts[index]);
        }
        texts = std::move(left);
    };
    // The ways are tried from the strictest to the loosest, and the first that succeeds ends the
    // search for that text.
    placeEach([&](TKavonTextElement& text) {
        return PlaceLinked(text) || PlaceByPosition(text) || PlaceByLeader(text);
    }, true);
    // Spare lines are handed out between the passes: the labels of the first pass must exist by
    // then, while those that PlaceNearby makes afterwards are not offered any.
    if (!FNoFous && usedLines_->Count() < FLIN->Count())
        ProposeLeaders();
    placeEach([&](TKavonTextElement& text) { return PlaceNearby(text); }, false);
    // Undoes the first reversal. Texts A, B, C are walked as C, B, A; if B is placed, C, A is left
    // and becomes A, C.
    std::ranges::reverse(texts);
    if (FNSL)
        FreeElement(FNSL);
    FNSL = AddNamed<TOwnerEntity>("NSL");
    FLIN->ForEach<TKavonLineElement>([&](TKavonLineElement& line) {
        if (!usedLines_->Contains(line.GetGeometry()))
            FNSL->AddElement(&line);
    });
    usedLines_ = {};
    return texts;
}

// One visible label for each stand.

KIB_PUBLISH(TSetPorostTextVisibility, "t_Annotation")
{
    // Another name for the tool's input: writing sets the input, and reading gives null if the
    // input is no collection of annotations.
    p.Property(
        "GACollection", [](Self& tool) { return static_cast<TElement*>(tool.GetGACollection()); },
        [](Self& tool, TElement* labels) { tool.SetInput(labels); });
    p.Field("OutputText", &Self::FOutputText);
    p.Field("SolvedText", &Self::FSolvedText);
    p.Field("TouchedText", &Self::FTouchedText);
    p.Field("Comment", &Self::FComment);
    p.Field("Solved", &Self::FSolved).Public();
    p.Field("Touched", &Self::FTouched).Public();
    p.Field("Hidden", &Self::FHidden).NotStored().Public();
    p.Field("EDone", &Self::FEDone).Public();
}

TGeometryAnnotationCollection* TSetPorostTextVisibility::GetGACollection() const
{
    return As<TGeometryAnnotationCollection>(GetInput());
}

// Sets up the result lists and tells whether there is anything to do. If the labels are missing or
// the layer is empty, the name of the output carries the message and no lists are made.
bool TSetPorostTextVisibility::Prepare()
{
    // A former output is freed only if the tool itself holds it; one that belongs elsewhere is
    // left alone.
    if (TElement* former = GetOutput(); former && Contains(former))
        FreeElement(former);
    auto* result = Add<TOwnerEntity>();
    result->SetName(FOutputText.isEmpty() ? QString("Set porost text visibility") : FOutputText);
    SetOutput(result);
    TGeometryAnnotationCollection* labels = GetGACollection();
    if (!labels) {
        result->SetName("Chybí vrstva autotextů");
        return false;
    }
    if (labels->NoElements()) {
        result->SetName("Vrstva autotextů je prázdná");
        return false;
    }
    FSolved = result->Add<TGeometryElementCollection>();
    FSolved->SetName(FSolvedText.isEmpty() ? QString("Solved") : FSolvedText);
    FTouched = result->Add<TGeometryElementCollection>();
    FTouched->SetName(FTouchedText.isEmpty() ? QString("Touched") : FTouchedText);
    // Unlike the other two lists, this one hangs on the tool and not on the result, so it has to
    // be freed separately.
    if (FEDone)
        FreeElement(FEDone);
    FEDone = Add<TOwnerEntity>();
    FEDone->SetName("Done");
    return true;
}

void TSetPorostTextVisibility::DoIt()
{
    // Reset before Prepare, so that a run that stops there shows 0 and not the count of the run
    // before.
    FHidden = 0;
    if (!Prepare())
        return;
    const Ref<TGeometryAnnotationCollection> labels = GetGACollection();
    ProgressScope progress(*this, FComment, labels->GetLastIndex());
    for (int index = 0; labels && index < labels->Count(); ++index) {
        progress.MoveTo(index);
        QApplication::processEvents();
        if (auto* annotation = labels ? As<TGeometryTextAnnotation>(labels->Get(index)) : nullptr)
            Tidy(*annotation, *labels);
    }
}

namespace {

/// The areas of a multi-area, else the shape itself.
void AddParts(TGeometry* shape, std::vector<TGeometry*>& parts)
{
    if (!shape)
        return;
    if (auto* areas = As<TMultiAreaElement>(shape))
        areas->ForEach<TGeometry>([&](TGeometry& area) { parts.push_back(&area); });
    else
        parts.push_back(shape);
}

} // namespace

// Handles the whole stand when its first label comes up, and skips it for later ones. All labels
// of its parts are gathered before any is hidden, so a stand put into Touched halfway through is
// left exactly as it was.
void TSetPorostTextVisibility::Tidy(TGeometryTextAnnotation& annotation, TGeometryAnnotationCollection& labels)
{
    auto* part = annotation.FindElementClass<TGeometry>();
    auto* group = part ? part->FindOwnerClass<Tgis_PorostniSkupina>() : nullptr;
    Tgis_Porost* stand = group ? group->Get_Porost() : nullptr;
    if (!stand || FEDone->Contains(stand))
        return;
    FEDone->AddElement(stand);

    std::vector<TGeometry*> parts;
    for (auto* item : stand->ItemsOf<TGeometryElement>())
        AddParts(item->GetGeometry(), parts);
    // With fewer than two parts there is nothing to choose between; the stand is then in neither
    // result list.
    if (parts.size() < 2)
        return;
    std::vector<TGeometryTextAnnotation*> gathered;
    for (TGeometry* each : parts) {
        TGeometryTextAnnotation* label = nullptr;
        for (TEntity* owner : each->Owners()) {
            auto* candidate = As<TGeometryTextAnnotation>(owner);
            if (candidate && candidate->FindOwnerClass<TGeometryAnnotationCollection>() == &labels) {
                label = candidate;
                break;
            }
        }
        if (!label)
            continue;
        // One label that is hidden or not linked is enough to leave the stand alone. A repeated
        // run therefore puts stands where it hid labels before into Touched.
        if (!label->FVisible || !label->GetLinked()) {
            FTouched->AddElement(stand);
            return;
        }
        // One label can hold several parts and must count once, or it would be hidden as its own
        // duplicate. Parts labelled A, B, B gather A and B: A stays visible, B is hidden and
        // FHidden rises by one.
        if (std::ranges::find(gathered, label) == gathered.end())
            gathered.push_back(label);
    }
    FSolved->AddElement(stand);
    for (std::size_t index = 1; index < gathered.size(); ++index) {
        gathered[index]->FVisible = false;
        ++FHidden;
    }
}

} // namespace kib
