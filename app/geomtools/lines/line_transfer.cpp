/*
 * Four tools carry lines or their attributes from one layer to another: by moving the elements, by
 * copying them with a shared line, by copying them with a line of their own, or by writing
 * property values onto lines that already exist. Each DoIt first checks its layers and reports
 * what is missing before it changes anything. The two copying tools share CheckLayers and AddCopy.
 * The moving and the attribute tools post tm_ModelChanged, and only when at least one line was
 * affected.
 */
#include "app/geomtools/lines/line_transfer.h"

#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "geo/space/poly_element.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/prompt.h"

namespace kib {

KIB_PUBLISH(TSafeTransferLinesFromTo, "T_LineTools")
{
    p.Field("SourceLayer", &Self::FSourceLayer);
    p.Field("DestinationLayer", &Self::FDestinationLayer);
    p.Field("RefAreasLayer", &Self::FRefAreasLayer);
    // Published through the setter rather than as a plain field, so that loading or editing the
    // name also looks up the class.
    p.Property(
        "RefAreaClassName", [](Self& tool) { return tool.FRefAreaClassName; }, &Self::SetRefAreaClassName);
    p.Field("ErrorCount", &Self::FErrorCount).Public().NotStored();
}

void TSafeTransferLinesFromTo::SetRefAreaClassName(const QString& name)
{
    // Name and class must change together, as DoIt tests only FRefAreaClass. Assigning the name
    // field directly would leave the border test working with the previous class.
    FRefAreaClassName = name;
    FRefAreaClass = GetZarnoClass(name);
}

void TSafeTransferLinesFromTo::DoIt()
{
    FErrorCount = 0;
    if (!GetInput())
        return ShowMessage("Bohužel, Chybí vstupní entita linií");
    if (!FSourceLayer)
        return ShowMessage("Bohužel, zdrojová vrstva linií nebyla nalezena");
    if (!FDestinationLayer)
        return ShowMessage("Bohužel, cílová vrstva linií nebyla nalezena");
    auto* selected = As<TEntity>(GetInput());
    if (!selected)
        return;
    int transferred = 0;
    if (!selected->NoElements()) {
        ProgressScope progress(*this,
                               "Přenos vybraných linií z " + FSourceLayer->GetName() + " do " +
                                   FDestinationLayer->GetName(),
                               selected->GetLastIndex());
        SetProgressText(FRefAreasLayer ? "Referenční plochy: " + FRefAreasLayer->GetName()
                                       : QStringLiteral("Bez referenčních ploch"));
        const TSuperList lines = selected->Elements();
        // Elements leave the selection during the loop. Walking down from the end means that a
        // removal never shifts those still to be visited.
        for (int index = int(lines.size()) - 1; index >= 0; --index) {
            progress.Step();
            auto* element = As<TGeometryElement>(lines[index]);
            TGeometry* line = element ? element->GetGeometry() : nullptr;
            // The border test needs both the reference layer and the class. If either is missing,
            // every element that has a geometry is moved.
            const bool bordersArea = line && FRefAreasLayer && FRefAreaClass &&
                                     line->FindClassWithOwnerInOwners(*FRefAreaClass, FRefAreasLayer);
            // Entries without a geometry are counted as errors too, so FErrorCount covers more
            // than area borders. With 10 selected, 2 on borders and 1 without geometry, it ends at
            // 3 and 7 are moved.
            if (!line || bordersArea) {
                ++FErrorCount;
                continue;
            }
            const Ref<TGeometryElement> moved = element;
            // The element enters the destination before it leaves the source, so it is not without
            // a layer in between. It also leaves the selection, which afterwards holds just the
            // lines that were refused.
            FDestinationLayer->AddElement(element);
            FSourceLayer->RemoveElement(element);
            selected->RemoveElement(moved);
            ++transferred;
        }
    }
    if (FErrorCount > 0)
        ShowMessage("Nebylo přeneseno " + QString::number(FErrorCount) +
                    " linií jsou patrně součástí ploch.");
    // Lines that all border areas stay where they were: the project has not changed.
    if (transferred > 0)
        PostMsg(tm_ModelChanged);
}

KIB_PUBLISH(TCopyLinesFromTo, "T_LineTools")
{
    p.Field("Comment", &Self::FComment);
    p.Field("NewLines", &Self::FNewLines).NotStored();
    p.Field("DontSaveNewLines", &Self::FDontSaveNewLines);
}

bool TCopyLinesFromTo::CheckLayers()
{
    // The order matters: the null tests come first because the later messages read the names of
    // input and output. Only the first problem is reported. After true, both can be cast to
    // TEntity and dereferenced, as the two DoIt methods do without testing again.
    if (!GetInput())
        ShowMessage(FComment + " Chybí zdrojová vrstva!");
    else if (!GetOutput())
        ShowMessage(FComment + " Chybí cílová vrstva!");
    else if (!Is<TEntity>(GetInput()))
        ShowMessage(FComment + " zdroj(" + GetInput()->GetName() + ") není entita!");
    else if (!Is<TEntity>(GetOutput()))
        ShowMessage(FComment + " cíl(" + GetOutput()->GetName() + ") není entita!");
    else
        return true;
    return false;
}

namespace {

/// Whether an element of the output holds the line already.
bool HeldBy(const TGeometry& line, const TEntity& output)
{
    // Starts from the line's owners instead of searching the output for the geometry. An owner
    // counts only if it is a geometry element contained in the output.
    for (TEntity* owner : line.Owners()) {
        if (Is<TGeometryElement>(owner) && output.Contains(owner))
            return true;
    }
    return false;
}

void AddCopy(TEntity& output, Owned<TElement> copy)
{
    // The copy's ownership passes to the output, so from here on it is reached through the pointer
    // that Adopt returns. Only outputs that keep a rectangle need it extended.
    TElement* added = output.Adopt(std::move(copy));
    if (auto* bounded = As<TRectEntity>(&output); bounded && added)
        bounded->UpdateRect(As<TRectEntity>(added));
}

} // namespace

void TCopyLinesFromTo::DoIt()
{
    if (!CheckLayers())
        return;
    auto& input = *As<TEntity>(GetInput());
    auto& output = *As<TEntity>(GetOutput());
    // The collection of the previous run is freed and a new one made every time, so FNewLines
    // never mixes two runs. With DontSaveNewLines it stays empty.
    kib::Free(FNewLines.Get());
    FNewLines = Add<TPolyLineCollection>();
    ProgressScope progress(*this, FComment, input.GetLastIndex());
    int index = 0;
    for (TGeometryElement* element : input.ElementsOf<TGeometryElement>()) {
        // index++ has already moved on when MoveTo is called, hence the minus one: the bar is set
        // at 0, 50, 100 and so on.
        if (index++ % 50 == 0)
            progress.MoveTo(index - 1);
        TGeometry* line = element->GetGeometry();
        // This makes a repeated run harmless: lines copied before are now held by an element of
        // the output and are skipped. For the same reason, two input elements sharing one line
        // give a single copy.
        if (line && HeldBy(*line, output))
            continue;
        Owned<TElement> copy = CreateElementCopy(element);
        auto* made = As<TGeometryElement>(copy.Get());
        // The copy takes the very same geometry object, so a later change to the line's vertices
        // shows in both layers. AfterCopy is called once the geometry is in place.
        made->SetGeometry(line);
        element->AfterCopy(made);
        if (!FDontSaveNewLines)
            FNewLines->AddElement(made);
        AddCopy(output, std::move(copy));
    }
}

KIB_PUBLISH(THardCopyLinesFromTo, "T_LineTools") {}

void THardCopyLinesFromTo::DoIt()
{
    if (!CheckLayers())
        return;
    auto& input = *As<TEntity>(GetInput());
    auto& output = *As<TEntity>(GetOutput());
    // The progress scope is opened only when there is something to step through; the optional lets
    // it live outside the condition until the end of the run.
    std::optional<ProgressScope> progress;
    if (!input.NoElements())
        progress.emplace(*this, FComment, input.GetLastIndex());
    for (TGeometryElement* element : input.ElementsOf<TGeometryElement>()) {
        if (progress)
            progress->Step();
        // Only polylines can be duplicated vertex by vertex, so elements with another geometry are
        // left out here, although the sharing copy accepts them. There is no HeldBy test: each run
        // adds a full new set.
        auto* line = As<TPolyLineElement>(element->GetGeometry());
        if (!line)
            continue;
        Owned<TElement> copy = CreateElementCopy(element);
        auto* made = As<TGeometryElement>(copy.Get());
        Owned<TElement> shape = CreateElementCopy(line);
        auto* newLine = As<TPolyLineElement>(shape.Get());
        // The coordinates are set first because the rectangle and the label values are recomputed
        // from the new line afterwards.
        newLine->SetCoords(line->Coords());
        newLine->RecalculateRect();
        newLine->CalculateLabelProps();
        // Replaces whatever geometry the element copy came with, so that editing the new line
        // leaves the source line alone.
        made->SetGeometry(newLine);
        element->AfterCopy(made);
        AddCopy(output, std::move(copy));
    }
}

KIB_PUBLISH(TTransferLineAttributes, "T_LineTools")
{
    p.Field("SourceLevel", &Self::FSourceLevel);
    p.Field("TargetLevel", &Self::FTargetLevel);
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("SilentMode", &Self::FSilentMode);
    p.Computed("TransferModel", &Self::GetTransferModel);
    p.Field("LCount", &Self::FLCount).Public().NotStored();
    p.Field("NoTransferModel", &Self::FNoTransferModel).Public().NotStored();
}

TStringListElement* TTransferLineAttributes::GetTransferModel()
{
    // Made on first request, so callers never get null. A fresh model is empty, which DoIt reports
    // as having no attributes to transfer.
    if (!FTransferModel)
        FTransferModel = AddNamed<TStringListElement>("TransferModel");
    return FTransferModel;
}

void TTransferLineAttributes::PrepareQTree()
{
    const ProgressScope progress(*this, "Příprava zdrojové vrstvy...", 0);
    // The tree is rebuilt on each call, so source lines added or moved since the last run are
    // found at their current place.
    kib::Free(FSourceQT.Get());
    FSourceQT = As<TQTree>(Adopt(QTreeOf(*FSourceLevel, "Source QT")));
}

void TTransferLineAttributes::DoIt()
{
    FError = 0;
    if (!FSourceLevel || !FTargetLevel) {
        FError = 1;
        return ShowMessage("Nebyla nastavena zdrojová nebo cílová vrstva - The end");
    }
    if (FSourceLevel->NoElements() || FTargetLevel->NoElements()) {
        FError = 1;
        return ShowMessage("Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end");
    }
    const TStringListElement* model = GetTransferModel();
    FNoTransferModel = model->Count() == 0;
    if (FNoTransferModel) {
        FError = 1;
        return ShowMessage("Nejsou definovány atributy pro přenos - The end");
    }
    // The search tree must be ready before the loop, as each target is looked up in it. The
    // progress scope inside PrepareQTree has ended before the one below opens.
    PrepareQTree();
    const ProgressScope progress(
        *this, "Přenos atributů z vrstvy " + FSourceLevel->GetName() + " do " + FTargetLevel->GetName(),
        FTargetLevel->GetLastIndex());
    FLCount = 0;
    const TSuperList targets = FTargetLevel->Elements();
    for (int index = 0; index < targets.size(); ++index) {
        auto* target = As<TGeometryElement>(targets[index]);
        if (target) {
            TRectEntity* source = FindEntryAt(*FSourceQT, target->GetRefPoint(), FTolerance);
            // When the two levels share elements, a line can find itself; it would gain nothing
            // and must not count as a transfer.
            if (source && source != target) {
                // An item with the name Width and the value Breadth reads Width from the source
                // and writes it to Breadth of the target. Values travel as strings, so the two
                // properties may differ in type.
                for (int i = 0; i < model->Count(); ++i)
                    target->SetPropertyStringByName(
                        model->GetString(i), source->GetPropertyStringByName(model->GetNameAtIndex(i)));
                // Counts lines, not attributes: three items written to one line add 1.
                ++FLCount;
            }
        }
        // Progress is shown at every hundredth line and at the last: for 250 targets at 0, 100,
        // 200 and 249. Waiting messages get their turn at the same points.
        if (index % 100 == 0 || index == targets.size() - 1) {
            SetProgress(index);
            SetProgressText(QString::number(index) + " zpracováno, " + QString::number(FLCount) + " přenos");
            LetMessagesRun();
        }
    }
    if (!FSilentMode)
        ShowMessage("Asi hotovo (teda jako přenos Atributů)");
    // A run that gave no line anything leaves the model, and the project, as they were.
    if (FLCount > 0)
        PostMsg(tm_ModelChanged);
}

} // namespace kib
