/*
 * Keeps a collection of text labels in step with the elements of a layer. A label contains the
 * part that it labels, so the tie between them is read from the owners of the part. KeepInStep
 * goes in a fixed order: it drops stray parts, reattaches lost anchors, labels what has no label,
 * frees empty labels and finishes the rest with style, box and leader lines. What is known of
 * labels made beforehand only spares work on the way. FChanged counts the changes. A label can
 * also hang on a partner label in a linked collection and then takes its place from it.
 */
#include "app/geomtools/labels/annotation_creator.h"

#include "app/geomtools/labels/fetch_ahead.h"

#include "draw/geometry/segments.h"
#include "geo/space/area_element.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/prompt.h"

#include <QVarLengthArray>

namespace kib {
namespace {

// Searches from the labelled side: it goes through the few owners of the part instead of all
// labels of the collection. An owner that is a label of some other collection does not count.
// Without a collection there is no label.
TGeometryTextAnnotation* LabelIn(const TEntity* collection, const TElement& labelled)
{
    if (!collection)
        return nullptr;
    for (TEntity* owner : labelled.Owners()) {
        if (auto* annotation = As<TGeometryTextAnnotation>(owner); annotation && collection->Contains(owner))
            return annotation;
    }
    return nullptr;
}

// Leader lines, lost anchors and a linked label inside this one do not count as something
// labelled, so a label left with only these is empty.
bool LabelsAnything(const TGeometryTextAnnotation& annotation)
{
    return std::ranges::any_of(annotation.ElementsView(), [](const TElement* child) {
        return !Is<TAnnotationAbscissa>(child) && !Is<TAnnotationLostAnchor>(child) &&
               !Is<TGeometryAnnotation>(child);
    });
}

/// Where a line from `from` to `to` meets the bottom, right, top or left edge, tried in this order.
std::optional<TDoubleCoord> EdgeCrossing(TDoubleCoord from, TDoubleCoord to, const TDoubleRect& frame)
{
    // The corners go round the frame, and the remainder closes the last edge from the fourth
    // corner back to the first. If both ends lie inside the frame, no edge is met and the answer
    // is empty.
    const TDoubleCoord corners[] = {
        frame.Min(), {frame.MaxX, frame.MinY}, frame.Max(), {frame.MinX, frame.MaxY}};
    for (int edge = 0; edge < 4; ++edge) {
        const SegmentCrossing crossing = PrusecikUsecek(from, to, corners[edge], corners[(edge + 1) % 4]);
        if (!crossing.Parallel && crossing.OnFirst && crossing.OnSecond)
            return crossing.Point;
    }
    return std::nullopt;
}

/// A file keeps a label's place within its box, and it comes back only nearly: a micrometre is no move.
bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-6;
}

bool Near(TDoubleCoord a, TDoubleCoord b)
{
    return Near(a.X, b.X) && Near(a.Y, b.Y);
}

/// What a label shows of itself on the map, to tell whether checking it changed anything.
struct LabelLook {
    // Copies the values instead of pointing at the label, because Finish compares the look from
    // before its changes with the one after them.
    explicit LabelLook(const TGeometryTextAnnotation& label)
        : style(label.FStyle), underline(label.FUnderline), place(label.GetRefPoint()),
          box(label.GetDoubleRect())
    {
    }
    bool operator==(const LabelLook& other) const
    {
        return style == other.style && underline == other.underline && Near(place, other.place) &&
               Near(box.Min(), other.box.Min()) && Near(box.Max(), other.box.Max());
    }

    int style;
    bool underline;
    TDoubleCoord place;
    TDoubleRect box;
};

} // namespace

KIB_PUBLISH(TCreateTextAnnotation, "t_Annotation")
{
    p.Field("ElementClassName", &Self::FElementClassName);
    p.Field("GProperty", &Self::FGProperty);
    p.Field("PropertyName", &Self::FPropertyName);
    p.Field("AltPropertyName", &Self::FAltPropertyName);
    p.Field("Style", &Self::FStyle);
    p.Field("AltStyle", &Self::FAltStyle);
    p.Field("Style1", &Self::FStyle1);
    p.Field("AltStyle1", &Self::FAltStyle1);
    p.Field("CheckStyle1", &Self::FCheckStyle1);
    p.Field("CHeckValue", &Self::FCHeckValue);
    p.Field("NoGeometry", &Self::FNoGeometry);
    p.Field("LinkToCollection", &Self::FLinkToCollection);
    p.Field("LinkDistance", &Self::FLinkDistance);
    p.Field("ByText", &Self::FByText);
    p.Field("UnderlinePropertyName", &Self::FUnderlinePropertyName);
    p.Field("NewIsInvisible", &Self::FNewIsInvisible).Public();
    p.Field("Changed", &Self::FChanged).NotStored().Public();
    p.Computed("Link", [](Self& self) {
         return Is<TGeometryAnnotationCollection>(self.FLinkToCollection.Get());
     }).Public();
}

void TCreateTextAnnotation::DoIt()
{
    // Only DoIt starts the count anew; KeepInStep by itself adds to what FChanged already holds.
    FChanged = 0;
    KeepInStep();
}

void TCreateTextAnnotation::KeepInStep()
{
    // What a tool knew of the labels that it made holds for this run alone.
    const std::optional<MadeLabels> made = std::exchange(made_, std::nullopt);
    const auto* layer = As<TEntity>(GetInput());
    if (!layer)
        return;
    if (!GetDevice())
        return ShowMessage("Create Annotation: No Device!");
    if (!TakeCollection())
        return;

    const ProgressOnlyScope modelStaysAsItIs;
    ProgressScope progress(*this, FComment, layer->Count());
    SetProgressText("kotvení divných textů ...");
    const StrayLook look = DropStrayParts(*layer, made ? &*made : nullptr);
    SetProgressText("Hledání ztracených kotev...");
    // This comes before the labelling, so that a part which gets its old label back is found
    // labelled and receives no second one.
    if (look.anchors)
        ReattachLostAnchors(*layer);

    // Nothing but this run can change the model meanwhile, and neither of the two walks below frees what it
    // walks: the elements are labelled, and a label loses at most leader lines. So they go over lists of the
    // elements as they are, without a weak reference to each. An element whose one part has a sound label
    // needs none.
    SetProgressText("Kontrola a doplnění textů...");
    const TSuperList listed = layer->Elements();
    std::vector<TElement*> unlabelled;
    unlabelled.reserve(size_t(listed.size()));
    // The flags go by position in the layer, so they are used only if there is exactly one for
    // each element; otherwise every element is looked at.
    const bool known = made && made->labelled.size() == size_t(listed.size());
    for (qsizetype index = 0; index < listed.size(); ++index) {
        if (!known || !made->labelled[size_t(index)])
            unlabelled.push_back(listed[index]);
    }
    ShapesAhead<TElement> elementsAhead(unlabelled);
    for (size_t index = 0; index < unlabelled.size(); ++index) {
        elementsAhead.At(index);
        LabelElement(*unlabelled[index]);
        progress.Step();
    }
    // Elements passed over made no step, so the bar is moved on to the full count here. With 1000
    // elements of which 10 lack a label, the loop makes 10 steps.
    progress.MoveTo(int(listed.size()));

    SetProgressText("Kontrola rektů a fousů...");
    // A label that labels nothing can only be one that the look for stray parts saw so.
    if (look.empty) {
        // Empty labels go only now, because until here reattaching an anchor could still give one
        // of them a part.
        collection_->FreeElementsIf([this](TElement* element) {
            const auto* annotation = As<TGeometryTextAnnotation>(element);
            const bool empty = annotation && !LabelsAnything(*annotation);
            FChanged += empty;
            return empty;
        });
    }
    const TSuperList finished = collection_->Elements();
    const std::span<TElement* const> labels(finished.constData(), size_t(finished.size()));
    LabelsAhead labelsAhead(labels);
    // The sound labels come in the same order, with the texts that their elements showed.
    size_t next = 0;
    for (size_t index = 0; index < labels.size(); ++index) {
        labelsAhead.At(index);
        auto* annotation = As<TGeometryTextAnnotation>(labels[index]);
        if (!annotation)
            continue;
        const QString* text = nullptr;
        // Both lists run in the same order, so one index is enough. With sound labels A and C
        // among A, B and C, B matches nothing and leaves the index on C. Should a sound label be
        // gone from the collection, the index stays on it, and the later labels merely have their
        // texts read anew.
        if (made && next < made->sound.size() && made->sound[next] == annotation) {
            if (!made->texts[next].isNull() && !made->changed.contains(annotation))
                text = &made->texts[next];
            ++next;
        }
        Finish(*annotation, text);
    }
    collection_->Update();
}

bool TCreateTextAnnotation::TakeCollection()
{
    // Once the output is no longer the collection of the earlier run, that collection is freed. If
    // the output was cleared, a new and empty one is added below.
    if (collection_ && collection_ != GetOutput())
        FreeElement(collection_);
    if (!GetOutput())
        SetOutput(Add<TGeometryAnnotationCollection>());
    // An output of another class gives null here, and the run ends without touching it.
    collection_ = As<TGeometryAnnotationCollection>(GetOutput());
    if (!collection_)
        return false;
    if (!Contains(collection_))
        AddElement(collection_);

    const auto settings = [](const TGeometryAnnotationCollection& labels) {
        return std::tuple(labels.GetElementClass(), labels.FGProperty, labels.FPropertyName,
                          labels.FAltPropertyName, labels.FStyle, labels.FNoGeometry, labels.FByText);
    };
    // However many settings differ, they count as one change.
    const auto before = settings(*collection_);
    collection_->SetElementClassName(FElementClassName);
    collection_->FGProperty = FGProperty;
    collection_->FPropertyName = FPropertyName;
    collection_->FAltPropertyName = FAltPropertyName;
    collection_->FStyle = FStyle;
    collection_->FNoGeometry = FNoGeometry;
    collection_->FByText = FByText;
    // Those of an empty layer show nothing yet, and the labels that it gets are counted.
    if (!collection_->NoElements() && settings(*collection_) != before)
        ++FChanged;
    // With a misspelt class every part would count as stray, and the user's placing would be lost.
    return collection_->GetElementClass() != nullptr;
}

TCreateTextAnnotation::StrayLook TCreateTextAnnotation::DropStrayParts(const TEntity& layer,
                                                                       const MadeLabels* made)
{
    const ClassInfo& elementClass = *collection_->GetElementClass();
    // A part is stray if no element of the labelled class that belongs to this layer is found
    // among its owners.
    const auto stray = [&](TElement* part) { return !part->FindClassWithOwnerInOwners(elementClass, &layer); };
    // The sound labels are passed over, unless they have been changed since.
    std::vector<TElement*> looked;
    looked.reserve(size_t(collection_->Count()));
    size_t next = 0;
    for (TElement* element : collection_->ElementsView()) {
        if (made && next < made->sound.size() && made->sound[next] == element) {
            // The index moves on for a changed label too; left standing on it, it would keep the
            // later sound labels from being recognised.
            const bool changed = made->changed.contains(made->sound[next++]);
            if (!changed)
                continue;
        }
        looked.push_back(element);
    }
    // Most labels hold none: they are found first without changing anything, and only the others are guarded
    // while their parts go. The same look tells whether any label holds a lost anchor, and whether any labels
    // nothing.
    std::vector<Ref<TGeometryTextAnnotation>> holding;
    StrayLook look;
    LabelsAhead labelsAhead(looked);
    for (size_t index = 0; index < looked.size(); ++index) {
        labelsAhead.At(index);
        auto* annotation = As<TGeometryTextAnnotation>(looked[index]);
        if (!annotation)
            continue;
        bool strays = false;
        // The walk does not end at the first stray part, since a lost anchor may still follow;
        // only further owner lookups are spared.
        for (TElement* child : annotation->ElementsView()) {
            if (Is<TAnnotationLostAnchor>(child))
                look.anchors = true;
            else if (!strays && Is<TGeometry>(child))
                strays = stray(child);
        }
        if (strays)
            holding.emplace_back(annotation);
        else if (!LabelsAnything(*annotation))
            look.empty = true;
    }
    for (const Ref<TGeometryTextAnnotation>& annotation : holding) {
        if (!annotation)
            continue;
        annotation->ForEach<TGeometry>([&](TGeometry& part) {
            if (stray(&part)) {
                // Takes hold of the part before the label lets go of it, so that it does not
                // vanish in the middle of the removal.
                const Owned<TGeometry> freedUnlessHeld(&part);
                annotation->RemoveElement(&part);
                ++FChanged;
            }
        });
    }
    // These labels have changed since they were looked at, and whether they are empty was not
    // asked at all. Both later steps therefore run whenever there was such a label.
    look.anchors |= !holding.empty();
    look.empty |= !holding.empty();
    return look;
}

void TCreateTextAnnotation::ReattachLostAnchors(const TEntity& layer)
{
    Owned<TRectEntityQTree> tree;
    for (TGeometryTextAnnotation* annotation : collection_->ElementsOf<TGeometryTextAnnotation>()) {
        for (TAnnotationLostAnchor* anchor : annotation->ElementsOf<TAnnotationLostAnchor>()) {
            // The tree over the whole layer is built only when the first lost anchor turns up, and
            // then serves all the others.
            if (!tree) {
                SetProgressText("Kotvení textů...");
                tree = New<TRectEntityQTree>();
                tree->AddEntriesOf(layer);
            }
            const TDoubleCoord at{anchor->FX, anchor->FY};
            TRectEntity* found = FindEntryAt(*tree, at);
            const auto* element = As<TGeometryElement>(found);
            if (found && !element)
                continue;

            // Where nothing lies under the anchor, the part stays null, and the first part of the
            // partner label is taken instead, if there is a partner.
            TGeometry* part = element ? element->GetSimpleGeometryByXY(at.X, at.Y) : nullptr;
            // Decided before the partner is asked: only a part found at the anchor's own place
            // gets its leader line back.
            const bool withLeader = part && anchor->FFous;
            if (TGeometryTextAnnotation* partner = PartnerOf(*annotation); partner && !part)
                part = partner->FindElementClass<TGeometry>();
            // The anchor goes even if no part was found for it, so its place and its leader flag
            // have to be read before this.
            anchor->Free();
            ++FChanged;
            if (!part || annotation->Contains(part))
                continue;
            if (withLeader)
                annotation->Add<TAnnotationAbscissa>()->SetEnds(at, at);
            annotation->AddElement(part);
        }
    }
}

// Labels either each part or, with FNoGeometry, the element as a whole. The class must be exactly
// the one of the collection, so elements of a descendant class are passed over.
void TCreateTextAnnotation::LabelElement(TElement& element)
{
    auto* carrier = As<TGeometryElement>(&element);
    if (!carrier || &element.Class() != collection_->GetElementClass())
        return;
    // The parts are each area of a multi-area, else the shape. Labelling them changes no list of parts, so
    // they are read where they are.
    TGeometry* shape = carrier->GetGeometry();
    auto* areas = As<TMultiAreaElement>(shape);
    const std::span<TElement* const> children = areas ? areas->ElementsView() : std::span<TElement* const>{};
    const auto parts = [&](auto visit) {
        if (!areas) {
            if (shape)
                visit(*shape);
            return;
        }
        for (TElement* child : children) {
            if (auto* area = As<TAreaElement>(child))
                visit(*area);
        }
    };

    if (!FNoGeometry) {
        // Most parts have their labels already; their reference points are not read for them.
        parts([&](TGeometry& part) {
            if (!LabelIn(collection_, part))
                EnsureAnnotation(part, part.GetRefPoint());
        });
    } else if (carrier->GetIsValid()) {
        // A single label serves the whole element, however many areas it has. It sits at the
        // reference point of the first part, or at the centre of the element's box if there is no
        // part.
        std::optional<TDoubleCoord> anchor;
        parts([&](TGeometry& part) {
            if (!anchor)
                anchor = part.GetRefPoint();
        });
        EnsureAnnotation(*carrier, anchor.value_or(carrier->GetDoubleRect().Center()));
    }
}

// Makes a label only if there is none yet, so a repeated call changes nothing. The labelled part
// goes in before the style is chosen and the label placed, because both of these read the label's
// text.
void TCreateTextAnnotation::EnsureAnnotation(TRectEntity& labelled, TDoubleCoord anchor)
{
    if (LabelIn(collection_, labelled))
        return;
    auto& annotation = *collection_->Add<TGeometryTextAnnotation>();
    ++FChanged;
    annotation.FVisible = !FNewIsInvisible;
    annotation.AddElement(&labelled);
    if (FNoGeometry)
        annotation.FStyle = FStyle;
    else if (ReachesCheckValue(annotation))
        annotation.FStyle = FStyle1;

    // A partner labels the same part in the linked collection. The new label becomes an element of
    // it, takes over its other parts, draws no leader lines of its own and is visible only if the
    // partner is.
    if (TGeometryTextAnnotation* partner = PartnerOf(labelled)) {
        annotation.FNoFous = true;
        annotation.FVisible &= partner->FVisible;
        partner->AddElement(&annotation);
        for (TGeometry* part : partner->ElementsOf<TGeometry>()) {
            if (!annotation.Contains(part))
                annotation.AddElement(part);
        }
    }
    // Finish moves a linked label on to its partner.
    Place(annotation, anchor);
    // The first placing serves to measure the text; the second moves the start back by half its
    // size. A text of 40 by 10 with its anchor at (100, 100) starts at (80, 95).
    const TDoubleRect text = annotation.GetDoubleRect();
    Place(annotation, anchor - TDoubleCoord{text.Width(), text.Height()} * 0.5);
}

void TCreateTextAnnotation::Finish(TGeometryTextAnnotation& annotation, const QString* text)
{
    const LabelLook before(annotation);
    CHeckRectANdStyle(annotation, text);
    annotation.FUnderline = !FUnderlinePropertyName.isEmpty() &&
                            StrToLongInt(annotation.GetSomePropertyString(FUnderlinePropertyName)) > 0;
    FChanged += !(LabelLook(annotation) == before);
    if (FNoGeometry)
        return;
    FChanged += CheckLeaderLines(annotation);
    // The partner's frame reaches over this label, whose box may just have changed, so the
    // partner's lines are checked again.
    if (TGeometryTextAnnotation* partner = PartnerOf(annotation))
        FChanged += CheckLeaderLines(*partner);
}

TGeometryTextAnnotation* TCreateTextAnnotation::PartnerOf(const TElement& element) const
{
    const auto* linked = As<TGeometryAnnotationCollection>(FLinkToCollection.Get());
    // A collection linked to itself gives no partner; otherwise a label could be placed by its own
    // position.
    return linked != collection_ ? LabelIn(linked, element) : nullptr;
}

// A text that does not begin with a digit counts as 0, and an empty one never reaches the value.
// With FCHeckValue at 80, "80" and "95" reach it and "A95" does not.
bool TCreateTextAnnotation::ReachesCheckValue(TGeometryTextAnnotation& annotation) const
{
    if (!FCheckStyle1)
        return false;
    const QString text = BezVnejsichMezer(annotation.GetText());
    return !text.isEmpty() && (text.front().isDigit() ? StringToInteger(text) : 0) >= FCHeckValue;
}

void TCreateTextAnnotation::Place(TGeometryTextAnnotation& annotation, TDoubleCoord start,
                                  const QString* wording)
{
    // All labels are measured through the same text info, so it is filled anew each time and keeps
    // nothing between calls. The box is set from the measured outline first, and the reference
    // point after it.
    TBGIText& text = *GetTextInfo();
    if (wording)
        annotation.CopyLayout(text, *wording);
    else
        annotation.CopyLayout(text);
    text.SetStartPoint(start);
    GetBGIF()->NastavInfoPodleDruhu(text.FDruh);
    annotation.SetByDoubleRect(GetBGIF()->OpsanyKosodelnik().Bounds());
    annotation.SetAbsRefX(start.X);
    annotation.SetAbsRefY(start.Y);
}

void TCreateTextAnnotation::CHeckRectANdStyle(TGeometryTextAnnotation& annotation)
{
    CHeckRectANdStyle(annotation, nullptr);
}

void TCreateTextAnnotation::CHeckRectANdStyle(TGeometryTextAnnotation& annotation, const QString* text)
{
    if (!FNoGeometry) {
        const int style = annotation.FStyle;
        // A label keeps its kind, normal or alternative, while its value moves it between the two
        // styles of that kind. With FStyle1 3, FAltStyle 2 and FAltStyle1 4, style 2 becomes 4 on
        // reaching the value and 2 again below it, while style 0 goes to 3 and back. Any other
        // style ends in the normal kind. The test for more than 0 keeps a normal label from
        // counting as alternative when FAltStyle is 0.
        const bool alternative = style > 0 && (style == FAltStyle || (FCheckStyle1 && style == FAltStyle1));
        if (ReachesCheckValue(annotation))
            annotation.FStyle = alternative ? FAltStyle1 : FStyle1;
        else
            annotation.FStyle = alternative ? FAltStyle : 0;
    }

    const TGeometryTextAnnotation* partner = PartnerOf(annotation);
    if (partner) {
        annotation.SetRefX(partner->GetRefX() - FLinkDistance);
        annotation.SetRefY(partner->GetRefY());
    }
    if (!GetDevice())
        return;
    const TDoubleCoord start = annotation.GetRefPoint();
    Place(annotation, start, text);
    // The width is known only after the first placing, and the label is then moved left by it.
    // With the partner at X 500, a link distance of 10 and a width of 40, the start goes from 490
    // to 450.
    if (partner)
        Place(annotation, start - TDoubleCoord{annotation.GetDoubleRect().Width(), 0}, text);
}

void TCreateTextAnnotation::CheckFousy(TGeometryTextAnnotation& annotation)
{
    FChanged += CheckLeaderLines(annotation);
}

// The parts are gathered before anything is done to them, because the overload inserts and frees
// leader lines in the very list that is walked here.
int CheckLeaderLines(TGeometryTextAnnotation& annotation)
{
    // A label holds a part or two: their list is kept off the heap.
    QVarLengthArray<TGeometry*, 4> parts;
    for (TElement* child : annotation.ElementsView()) {
        if (auto* part = As<TGeometry>(child))
            parts.push_back(part);
    }
    return CheckLeaderLines(annotation, parts);
}

// Adds, moves or frees the leader line of each given part and returns how many lines changed. The
// parts must be elements of the label, since a new line is inserted at the index of its part.
int CheckLeaderLines(TGeometryTextAnnotation& annotation, std::span<TGeometry* const> parts)
{
    constexpr double kTolerance = 2;
    TDoubleRect text = annotation.GetDoubleRect();
    TDoubleCoord center = text.Center();
    // A visible inner label is treated as one text with this one. If this text spans 100 to 140
    // and the inner one 50 to 90, the centre moves from 120 to 95 and the left edge to 50.
    if (const auto* inner = annotation.FindElementClass<TGeometryTextAnnotation>();
        inner && inner->FVisible) {
        center.X = (center.X + inner->GetCenterX()) / 2;
        text.MinX = inner->GetMinX();
    }
    const TDoubleRect frame{text.MinX - 5, text.MinY - 5, text.MaxX + 2, text.MaxY + 2};

    int changed = 0;
    for (TGeometry* part : parts) {
        TAnnotationAbscissa* leader = annotation.LeaderLineOf(part);
        // No line is needed where the part lies under the centre of the text or within the
        // tolerance of it.
        const bool wanted = !annotation.FNoFous && !part->IsHitByXY(center.X, center.Y, kTolerance);
        // An existing line keeps its start, wherever that was put; only a new one starts at the
        // reference point of the part.
        const TDoubleCoord anchor = leader ? leader->Start() : wanted ? part->GetRefPoint() : TDoubleCoord{};
        // The line ends at the frame, not at the centre. With a frame from 95 to 142 across, an
        // anchor at (0, 55) and the centre at (120, 55), it ends at (95, 55). An anchor inside the
        // frame gives no crossing, and an existing line is then freed.
        const auto end = wanted ? EdgeCrossing(anchor, center, frame) : std::nullopt;
        if (!end) {
            changed += leader != nullptr;
            kib::Free(leader);
        } else if (leader) {
            changed += !Near(leader->End(), *end);
            leader->SetEnds(anchor, *end);
        } else {
            const Owned<TAnnotationAbscissa> created = New<TAnnotationAbscissa>();
            created->SetEnds(anchor, *end);
            annotation.InsertElement(annotation.IndexOf(part), created);
            ++changed;
        }
    }
    return changed;
}

} // namespace kib
