/*
 * Three tools that turn lines or layers of areas into new areas, each by collecting lines, handing
 * them to BuildAreasOfLines and working on what comes back. The first drops the lines that do not
 * border a block and numbers the resulting areas. The other two match new areas with source
 * elements or label points by looking up a reference point in a quad tree, and put elements with
 * the new geometry into the output. Inputs are checked before anything is built, and a collection
 * kept from an earlier run is freed just before its successor is made.
 */
#include "app/geomtools/areas/area_layer_tools.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/search/line_extractor.h"
#include "geo/space/area_element.h"
#include "geo/space/geometry_element.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/prompt.h"

#include <QSet>

namespace kib {

namespace {

/// Within the progress run of the tool's DoIt, at every 50th step.
void ShowProgress(TTool& tool, int position)
{
    // Position 0 passes too, so a run over positions 0 to 119 reports at 0, 50 and 100.
    if (position % 50 != 0)
        return;
    tool.SetProgress(position);
    LetMessagesRun();
}

void TakeDefault(QString& text, const QString& standard)
{
    // The default is written into the field itself, so later runs find it there; a text that the
    // caller has set stays.
    if (text.isEmpty())
        text = standard;
}

} // namespace

KIB_PUBLISH(TCreateIslandAreas, "t_AreaLayerTools")
{
    // Goes through the setter, so that the class is looked up whenever the name is set.
    p.Property(
        "RefAreaClassName", [](Self& tool) { return tool.FRefAreaClassName; }, &Self::SetRefAreaClassName);
    p.Field("ClearHoles", &Self::FClearHoles);
}

void TCreateIslandAreas::SetRefAreaClassName(const QString& name)
{
    FRefAreaClassName = name;
    FRefAreaClass = GetZarnoClass(name);
}

void TCreateIslandAreas::SetOutput(TElement* output)
{
    if (output != FOutput)
        ExchangeFieldElement(FOutput, output);
}

void TCreateIslandAreas::DoIt()
{
    // The earlier result goes first, so a run that stops at the checks below leaves no output.
    SetOutput(nullptr);
    auto* areas = As<TEntity>(GetInput());
    if (!areas || areas->NoElements() || !FRefAreaClass)
        return;
    // Owned by the tool, so that the extractor leaves it alone.
    const Ref<TPolyLineString> lines = AddNamed<TPolyLineString>("Lines");
    const ProgressScope progress(*this, "Tvorba ostrovů", 0);
    SetProgressText("Extrakce linií");
    // False takes the input's own lines instead of copies: TestLine judges a line by the areas
    // that own it, and a copy would not have those owners.
    ExtractLines(areas, *lines, false);
    SetProgressText("Eliminace vnitřních linií");
    FreeInnerLines(*lines);
    SetProgressText("Plochy...");
    lines->Update();
    Owned<TEntity> islands = BuildAreasOfLines(*lines);
    SetOutput(islands);
    SetIslandNumbers();
    FreeElement(lines);
}

void TCreateIslandAreas::FreeInnerLines(TEntity& lines)
{
    SetMaxProgress(lines.GetLastIndex());
    // Going down from the last index keeps the indices still to be visited valid when a line is
    // removed.
    for (int i = lines.GetLastIndex(); i >= 0; --i) {
        ShowProgress(*this, lines.GetLastIndex() - i);
        if (TestLine(As<TPolyLineElement>(lines.Get(i))))
            lines.RemoveElementIndex(i);
    }
}

bool TCreateIslandAreas::TestLine(TPolyLineElement* aLine) const
{
    if (!aLine)
        return true;
    int inBlocks = 0;
    for (TEntity* owner : aLine->Owners()) {
        auto* area = As<TPolyLineAreaElement>(owner);
        if (!area)
            continue;
        // The ring of a hole is judged by the area that it is cut out of, since that area is the
        // one placed under an element of the class.
        TAreaElement* whole = area->GetHoleOwnerArea() ? area->GetHoleOwnerArea() : area;
        inBlocks += whole->FindClassInOwners(*FRefAreaClass) != nullptr;
    }
    // With forest as the class, a line between two forest areas counts 2 and goes, and one between
    // two glades counts 0 and goes. Between forest and glade, or where forest meets the edge of
    // the layer, the count is 1 and the line stays as a border.
    return inBlocks != 1;
}

void TCreateIslandAreas::SetIslandNumbers()
{
    const auto* islands = As<TEntity>(GetOutput());
    // The test of the pointer in the condition covers a run that built no areas.
    for (int i = 0; islands && i < islands->Count(); ++i)
        islands->Get(i)->SetName(QString::number(i + 1));
}

KIB_PUBLISH(TIntegrateAreaLayers, "t_AreaLayerTools")
{
    p.Field("Areas1", &Self::FAreas1).NotStored();
    p.Field("Areas2", &Self::FAreas2).NotStored();
    p.Field("Lines1", &Self::FLines1).NotStored();
    p.Field("Lines2", &Self::FLines2).NotStored();
    p.Field("CHangeGeometryOnly", &Self::FCHangeGeometryOnly);
    p.Field("Comment", &Self::FComment);
    p.Field("NoLines", &Self::FNoLines).Public().NotStored();
    p.Computed("Lines", [](Self& tool) -> TEntity* { return tool.FLines; }).Public();
    p.Computed("Areas", [](Self& tool) -> TEntity* { return tool.FAreas; }).Public();
}

void TIntegrateAreaLayers::DoIt()
{
    if (!GetOutput())
        SetOutput(Add<TOwnerEntity>());
    TakeDefault(FComment, "Area layers integration");
    const auto complain = [&](const char* what) { ShowMessage(FComment + what + "chybí nebo je prázdná!"); };
    if (!FAreas1 || FAreas1->NoElements())
        return complain(" Areas1 ");
    if (!FAreas2 || FAreas2->NoElements())
        return complain(" Areas2 ");
    // Worked out anew in each run, so a value set from outside is overwritten. With Lines1 alone
    // it becomes false, the next test misses Lines2, and the run ends with the message.
    FNoLines = !FLines1 && !FLines2;
    if (!FNoLines && !(FLines1 && FLines2))
        return complain(" Lines ");
    Process();
}

void TIntegrateAreaLayers::Process()
{
    const ProgressScope progress(*this, FComment, 0);
    kib::Free(FLines);
    FLines = AddNamed<TGeometryElementCollection>("Lines");
    if (FNoLines) {
        FindLines();
    } else {
        AddCopiesOfLines(FLines1);
        AddCopiesOfLines(FLines2);
    }
    if (!FLines->NoElements())
        MakeAreas();
}

void TIntegrateAreaLayers::FindLines()
{
    SetProgressText("Hledání linií..");
    AddCopiesOfLines(FAreas1);
    AddCopiesOfLines(FAreas2);
}

void TIntegrateAreaLayers::AddCopiesOfLines(TElement* source)
{
    // True asks for copies: MakeAreas has the lines joined before it builds, and the source layers
    // must not change with them.
    ExtractLines(source, *FLines, true);
    FLines->Update();
}

void TIntegrateAreaLayers::MakeAreas()
{
    SetProgressText("Příprava QTree 1...");
    const Owned<TRectEntityQTree> first = QTreeOf(*FAreas1, "QT 1");
    SetProgressText("Příprava QTree 2...");
    const Owned<TRectEntityQTree> second = QTreeOf(*FAreas2, "QT 2");
    SetProgressText("Sofistikovaná tvorba ploch...");
    kib::Free(FAreas);
    // Cleaning is asked for because the borders come from two separate layers and need not meet at
    // common nodes.
    if (Owned<TEntity> built = BuildAreasOfLines(*FLines, true))
        FAreas = As<TEntity>(Adopt(std::move(built)));
    auto* output = As<TEntity>(GetOutput());
    if (!FAreas || !output)
        return;

    SetProgressText("Sofistikovaná tvorba ploch ... FINÁLE");
    SetMaxProgress(FAreas->GetLastIndex());
    int done = 0;
    for (TAreaElement* area : FAreas->ElementsOf<TAreaElement>()) {
        ShowProgress(*this, done++);
        // The second layer is asked first, so its element wins where both layers cover the point;
        // the first is searched only if the second has nothing there.
        TRectEntity* found = FindEntryAt(*second, area->GetRefPoint());
        if (!found)
            found = FindEntryAt(*first, area->GetRefPoint());
        // A new area may also be a gap enclosed by borders, with its point in neither layer; it
        // gets no element.
        if (!Is<TGeometryElement>(found))
            continue;
        Owned<TElement> copy = CreateElementCopy(found);
        As<TGeometryElement>(copy.Get())->SetGeometry(area);
        output->AddElement(copy);
    }
    // An output without bounds of its own, which is not a TRectEntity, needs no update.
    if (auto* bounded = As<TRectEntity>(output))
        bounded->Update();
}

KIB_PUBLISH(TCreateAreasFromLinesAndPoints, "t_AreaLayerTools")
{
    p.Field("AreaClassName", &Self::FAreaClassName);
    p.Field("PointsEntity", &Self::FPointsEntity).NotStored();
    p.Computed("TransferModel", &Self::GetTransferModel);
    p.Field("Comment", &Self::FComment);
    p.Field("CommentAreas", &Self::FCommentAreas);
    p.Field("CommentModel", &Self::FCommentModel);
    p.Field("NoLines", &Self::FNoLines);
    p.Computed("Areas", [](Self& tool) -> TEntity* { return tool.FAreas; }).Public();
    p.Computed("Lines", [](Self& tool) { return tool.GetInput(); }).Public();
    p.Computed("AreasEntity", [](Self& tool) { return tool.GetOutput(); }).Public();
}

TStringListElement* TCreateAreasFromLinesAndPoints::GetTransferModel()
{
    if (!FTransferModel)
        FTransferModel = AddNamed<TStringListElement>("TransferModel");
    return FTransferModel;
}

void TCreateAreasFromLinesAndPoints::DoIt()
{
    // The code is set ahead of the test that it stands for, so an early return leaves the right
    // one behind: with lines but no points the run ends with 2.
    FError = 1;
    auto* lines = As<TRectEntity>(GetInput());
    if (!lines || lines->NoElements())
        return;
    FError = 2;
    if (!FPointsEntity || FPointsEntity->NoElements())
        return;
    FError = 3;
    FAreaClass = GetZarnoClass(FAreaClassName);
    // MakeElements creates an instance for each label it uses and sets its geometry without
    // further checks, so the class must be both creatable and a geometry element.
    if (!FAreaClass || !FAreaClass->InheritsFrom(TGeometryElement::StaticClass()) || !FAreaClass->CanCreate())
        return;
    FError = 4;
    if (GetOutput() && !Is<TEntity>(GetOutput()))
        return;
    if (!GetOutput())
        SetOutput(Add<TGeometryElementCollection>());
    FError = 0;
    TakeDefault(FComment, GetName());
    const ProgressScope progress(*this, FComment, 0);

    TakeDefault(FCommentAreas, "Areas");
    SetProgressText(FCommentAreas);
    kib::Free(FAreas);
    // Built without the joining step, so the input lines go in as they are.
    if (Owned<TEntity> built = BuildAreasOfLines(*lines))
        FAreas = As<TEntity>(Adopt(std::move(built)));
    TakeDefault(FCommentModel, "Model");
    SetProgressText(FCommentModel);
    if (FAreas)
        MakeElements(*As<TEntity>(GetOutput()));
    if (auto* bounded = As<TRectEntity>(GetOutput()))
        bounded->Update();
}

void TCreateAreasFromLinesAndPoints::MakeElements(TEntity& output)
{
    // The tree is over the areas, and the points are looked up in it; an area without a label
    // therefore yields no element.
    const Owned<TRectEntityQTree> tree = QTreeOf(*FAreas, "Areas QT");
    QSet<const TAreaElement*> used;
    SetMaxProgress(FPointsEntity->GetLastIndex());
    int done = 0;
    for (TRectEntity* point : FPointsEntity->ElementsOf<TRectEntity>()) {
        ShowProgress(*this, done++);
        auto* area = As<TAreaElement>(FindEntryAt(*tree, point->GetRefPoint()));
        // The first point in an area wins. If points 3 and 8 lie in the same area, 3 makes the
        // element and 8 is passed over, as is a point outside all areas.
        if (!area || used.contains(area))
            continue;
        used << area;
        // Done before the geometry is handed over, so that the element's area has its reference
        // point where the label stands.
        area->PlaceRefPoint(point->GetRefPoint());
        Owned<TElement> made = FAreaClass->New();
        auto* element = As<TGeometryElement>(made.Get());
        const auto* bounded = As<TPolyLineAreaElement>(area);
        if (FNoLines && bounded) {
            const Owned<TAreaElement> plain = bounded->CreateAreaElement();
            element->SetGeometry(plain);
        } else {
            element->SetGeometry(area);
        }
        output.AddElement(made);
        const TStringListElement* transfer = GetTransferModel();
        for (int i = 0; i < transfer->Count(); ++i) {
            // The name at the index is read from the point, the string at the same index is the
            // property written: a pair of name X and string Y puts the point's X into the
            // element's Y. An empty model copies nothing.
            element->SetPropertyByName(transfer->GetString(i),
                                       point->GetPropertyByName(transfer->GetNameAtIndex(i)));
        }
    }
}

} // namespace kib
