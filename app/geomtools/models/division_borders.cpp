/*
 * Sorts the border lines of a source layer into three separate sets, copies them, gives each set
 * its own look, joins pieces that meet and adds to the target layer what it lacks. Each step of
 * DoIt works on collections left by the step before, so the order is fixed: compartment borders
 * are picked from the sub-compartment ones, and forest borders from the compartment ones. Copying
 * comes before any change to a line, because until then the collections refer to the source lines
 * themselves. The comparison with the target layer comes last, when the lines have their final
 * shape.
 */
#include "app/geomtools/models/division_borders.h"

#include "app/geomtools/models/unit_geometry.h"
#include "app/geomtools/network/simple_joining.h"
#include "geo/kavon/elements.h"
#include "geo/network/node.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/pump.h"

#include <QSet>

namespace kib {

namespace {

// SetupLines writes these three values over those that a copied line brought from its source.
struct LineLook {
    quint16 druh;
    quint16 barva;
    quint16 znacka;
};
constexpr LineLook kCompartment{10592, 13, 10592};
constexpr LineLook kSubCompartment{10602, 13, 10602};
constexpr LineLook kForest{0, 9, 1};

// Finds the drawing element that carries the polyline and also belongs to the given collection.
// Null means that the polyline has no such element there, and JoinLines then leaves the node
// alone.
TKavonLineElement* ElementOf(TPolyLineElement* line, const TEntity& collection)
{
    return line ? As<TKavonLineElement>(line->FindClassWithOwnerInOwners(TKavonLineElement::StaticClass(), &collection))
                : nullptr;
}

} // namespace

KIB_PUBLISH(TCreateHRK, "t_CreateHRK")
{
    p.Field("Lines_HRK", &Self::FLines_HRK);
    p.Field("Lines_Source", &Self::FLines_Source);
    p.Property("ReferenceClassName", [](const Self& s) { return s.FReferenceClassName; },
               &Self::SetReferenceClassName);
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("Comment", &Self::FComment);
    p.Field("Lin_Dilec", &Self::FLin_Dilec).NotStored().Public();
    p.Field("Lin_Oddeleni", &Self::FLin_Oddeleni).NotStored().Public();
    p.Field("Lin_Forest", &Self::FLin_Forest).NotStored().Public();
    p.Field("Lin_HRKNew", &Self::FLin_HRKNew).NotStored().Public();
    p.Field("Added", &Self::FAdded).NotStored().Public();
}

// Name and class must change together: the selection tools are given the name, while TestLine uses
// the class. This is why the property has a setter instead of being a plain field.
void TCreateHRK::SetReferenceClassName(const QString& name)
{
    FReferenceClassName = name;
    FReferenceClass = GetZarnoClass(name);
}

TEntity* TCreateHRK::NewCollection()
{
    return Add<TPolyLineCollection>();
}

void TCreateHRK::Step(const QString& text)
{
    SetProgressText(text);
    ProcessMessages();
}

void TCreateHRK::DoIt()
{
    // Cleared before the check, so a run that lacks a layer or the reference class reports no
    // added lines.
    FAdded = 0;
    if (!FReferenceClass || !FLines_HRK || !FLines_Source)
        return;
    StartProgress(FComment, 0, 0);
    for (Ref<TEntity>* field : {&FLin_Dilec, &FLin_Oddeleni, &FLin_Forest, &FLin_HRKNew}) {
        kib::Free(field->Get());
        *field = NewCollection();
    }
    Step("Hledání hranic dílců");
    SelectDilec();
    Step("Hledání hranic oddělení");
    SelectOddeleni();
    Step("Hledání hranic lesa");
    SelectForest();
    Step("Kopírování linií");
    CreateLinesCopy();
    Step("Reset linií");
    SetupLines();
    Step("... skoro finiš");
    Finish();
    Step("Jo .. ještě spojení linií");
    JoinLines(*FLin_HRKNew);
    JoinLines(*FLin_Oddeleni);
    Step("... a vítězný finiš");
    FinishAndGoHome();
}

void TCreateHRK::SelectDilec()
{
    Owned<TSelectForestBorderLines> select = New<TSelectForestBorderLines>();
    select->FFrameClassName = "Tgis_Dilec";
    select->FRefFrameClassName = FReferenceClassName;
    select->SetInput(FLines_Source);
    select->SetOutput(FLin_Dilec);
    select->DoIt();
}

// Searches only among the lines that SelectDilec found. Lines picked here are then taken out of
// FLin_Dilec, so that each line ends up with one look. The match is by pointer, so it depends on
// both collections holding the same elements.
void TCreateHRK::SelectOddeleni()
{
    Owned<TSelectForestBorderLines> select = New<TSelectForestBorderLines>();
    select->FFrameClassName = "Tgis_Oddeleni";
    select->FRefFrameClassName = FReferenceClassName;
    select->SetInput(FLin_Dilec);
    select->SetOutput(FLin_Oddeleni);
    select->DoIt();
    // Sub-compartment borders are those inside compartments.
    QSet<TElement*> taken;
    for (TElement* line : FLin_Oddeleni->ElementsView())
        taken.insert(line);
    FLin_Dilec->RemoveElementsIf([&](TElement* line) { return taken.contains(line); });
}

void TCreateHRK::SelectForest()
{
    // The loop walks a list of its own, because elements leave the collection on the way.
    const TSuperList lines = FLin_Oddeleni->Elements();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        auto* element = As<TGeometryElement>(*it);
        auto* line = element ? GeometryOf<TPolyLineElement>(element) : nullptr;
        // A true answer keeps the line as a compartment border; only lines with a single unit
        // beside them move on to the forest set.
        if (!line || TestLine(line))
            continue;
        FLin_Oddeleni->RemoveElement(element);
        FLin_Forest->AddElement(element);
    }
}

// Counts the different units among the areas that own the line and stops at the second. Two units
// A and B give true, A alone gives false. With no unit of the reference class the answer is true
// as well, so such a line is not taken for a forest border.
bool TCreateHRK::TestLine(TPolyLineElement* line) const
{
    if (!line)
        return true;
    const TElement* first = nullptr;
    for (TEntity* owner : line->Owners()) {
        auto* area = As<TPolyLineAreaElement>(owner);
        if (!area)
            continue;
        // The edge of a hole counts for the area around the hole, not for the hole itself.
        TAreaElement* outer = area->GetHoleOwnerArea() ? area->GetHoleOwnerArea() : area;
        // The unit that carries the area itself, or the multi-area that it is a piece of.
        const auto* multi = As<TMultiAreaElement>(outer->FindOwnerClass(TMultiAreaElement::StaticClass()));
        if (!outer->FindOwnerClass(*FReferenceClass) &&
            !(multi && const_cast<TMultiAreaElement*>(multi)->FindOwnerClass(*FReferenceClass)))
            continue;
        // Pieces of one multi-area are replaced by the multi-area, so two of them count as one
        // unit and not as two neighbours.
        if (multi)
            outer = const_cast<TMultiAreaElement*>(multi);
        if (!first)
            first = outer;
        else if (outer != first)
            return true;
    }
    return !first;
}

// Replaces the collection: the one passed in is freed at the end, so the caller must take the
// result in its place. Elements without a polyline, or with one that has no points, are left out.
Ref<TEntity> TCreateHRK::CopyLin(TEntity* lines)
{
    if (!lines)
        return nullptr;
    TEntity* copies = NewCollection();
    for (TKavonLineElement* element : lines->ElementsOf<TKavonLineElement>()) {
        auto* line = GeometryOf<TPolyLineElement>(element);
        if (!line)
            continue;
        Pump();
        Path points = line->Coords();
        if (points.empty())
            continue;
        // A line from (5, 0) to (2, 3) is turned to start at (2, 3). Equal X values turn the line
        // as well, closed lines included. Only the local points are reversed.
        if (!(points.front().X < points.back().X))
            std::ranges::reverse(points);
        Owned<TElement> copy = CreateElementCopy(element);
        auto* made = As<TKavonLineElement>(copy.Get());
        // The copy gets a polyline of its own, so later joins reshape that one and not the source
        // geometry.
        made->SetGeometry(NewPolyLine(points).Get());
        element->AfterCopy(made);
        copies->AddElement(copy.Release());
    }
    if (auto* rect = As<TRectEntity>(copies))
        rect->ResetAndUpdate();
    RemoveElement(lines);
    // The old collection held only references: the lines stay with their layers.
    lines->Clear();
    kib::Free(lines);
    SetProgress(0);
    SetMaxProgress(0);
    return copies;
}

void TCreateHRK::CreateLinesCopy()
{
    FLin_Dilec = CopyLin(FLin_Dilec).Get();
    FLin_Oddeleni = CopyLin(FLin_Oddeleni).Get();
    FLin_Forest = CopyLin(FLin_Forest).Get();
}

// Has to run after the copying, or the source lines would be restyled, and before the joining,
// which compares the values set here.
void TCreateHRK::SetupLines()
{
    const std::pair<TEntity*, LineLook> sets[] = {
        {FLin_Oddeleni, kCompartment}, {FLin_Dilec, kSubCompartment}, {FLin_Forest, kForest}};
    for (const auto& [lines, look] : sets) {
        for (TKavonLineElement* line : lines->ElementsOf<TKavonLineElement>()) {
            line->FDruh = look.druh;
            line->FBarva = look.barva;
            line->FZnacka = look.znacka;
            line->FPresnost = 1;
        }
    }
}

void TCreateHRK::Finish()
{
    for (TEntity* lines : {FLin_Oddeleni.Get(), FLin_Dilec.Get(), FLin_Forest.Get()})
        FLin_HRKNew->AddAllFrom(lines);
}

// Merges two lines at a node where they continue each other. The first two branches are
// considered; the absorbed element is freed once its points are in the kept line.
void TCreateHRK::JoinLines(TEntity& lines)
{
    const Owned<TEntity> nodes = FindJoints(*this, &lines);
    if (!nodes)
        return;
    SetMaxProgress(nodes->GetLastIndex());
    int index = 0;
    nodes->ForEach<TNode>([&](TNode& node) {
        SetProgress(index++);
        std::vector<TNodeBranch*> branches = node.Branches();
        if (branches.size() < 2)
            return;
        TNodeBranch* kept = branches[0];
        TNodeBranch* absorbed = branches[1];
        // Both branches belong to one line, as where a closed line meets itself, so there is
        // nothing to join.
        if (kept->FLine == absorbed->FLine)
            return;
        TKavonLineElement* e1 = ElementOf(kept->FLine, lines);
        TKavonLineElement* e2 = ElementOf(absorbed->FLine, lines);
        // SetupLines gave all copies the same FPresnost, so in practice FDruh decides: a 10592
        // line is not joined to a 10602 one.
        if (!e1 || !e2 || e1->FDruh != e2->FDruh || e1->FPresnost != e2->FPresnost)
            return;
        // One element can keep only one extra mark, so two marked lines stay apart. If just the
        // second is marked, the swap below makes it the survivor: with marks 0 and 5, the line
        // with 5 is kept.
        if (e1->FExtraZnacka > 0 && e2->FExtraZnacka > 0)
            return;
        if (e2->FExtraZnacka > 0) {
            std::swap(kept, absorbed);
            std::swap(e1, e2);
        }
        TPolyLineElement* keptLine = kept->FLine;
        JoinThroughNode(node, *kept, *absorbed);
        keptLine->CalculateLabelProps();
        e1->Update();
        kib::Free(e2);
    });
}

// A fresh line counts as held if an old line's reference point finds it or its own point finds an
// old line. Both directions are needed: one old line along two fresh ones yields one hit, and the
// other fresh line is found only by its own point.
void TCreateHRK::FinishAndGoHome()
{
    auto* fresh = As<TRectEntity>(FLin_HRKNew.Get());
    // Joining has changed the extents of the lines, so they are brought up to date before the tree
    // is built from them.
    fresh->ResetAndUpdate();
    QSet<TElement*> present;
    {
        Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
        tree->SetName("LEVEL QT");
        tree->AddEntriesOf(*fresh);
        for (TKavonLineElement* line : FLines_HRK->ElementsOf<TKavonLineElement>()) {
            if (TRectEntity* found = FindEntryAt(*tree, line->GetRefPoint(), FTolerance))
                present.insert(found);
        }
    }
    {
        Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
        tree->SetName("LEVEL QT1");
        tree->AddEntriesOf(*FLines_HRK);
        for (TKavonLineElement* line : fresh->ElementsOf<TKavonLineElement>()) {
            if (!present.contains(line) && FindEntryAt(*tree, line->GetRefPoint(), FTolerance))
                present.insert(line);
        }
    }
    // Both searches are finished before the first line is added, so fresh lines are compared with
    // the old contents of the layer and never with each other.
    const TSuperList lines = fresh->Elements();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!present.contains(*it)) {
            FLines_HRK->AddElement(*it);
            ++FAdded;
        }
    }
    if (auto* layer = As<TRectEntity>(FLines_HRK.Get()))
        layer->ResetAndUpdate();
}

} // namespace kib
