/*
 * Gives forest units their areas by picking, from the detail lines, those that separate different
 * units and building areas from them. The creating tool checks its parameters and asks for consent
 * first, then empties and refills the unit layer, and only after that hands each new area to the
 * unit found at its label point. Two smaller tools stand beside it: one collects border lines with
 * the same test, the other filters stand groups by the number that begins their name. Both put the
 * source elements themselves into their output.
 */
#include "app/geomtools/models/unit_geometry.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/cleaning/border_tests.h"
#include "app/geomtools/lines/line_transfer.h"
#include "app/gis/forest/forest_model.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "kernel/class_registry.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

namespace kib {

namespace {

/// Whether the line is a border between different units by the test.
bool IsBorder(TForestBorderTestTool& test, TGeometryElement& line)
{
    test.SetInput(line.GetGeometry());
    test.DoIt();
    // The tool's result is true for a line that does not separate units, hence the negation. One
    // tool serves all lines, with its classes set once by the caller.
    return !test.FResult;
}

} // namespace

KIB_PUBLISH(TCreateLHCGeometry, "t_LHCUtils")
{
    p.Field("UnitClassName", &Self::FUnitClassName);
    p.Field("FrameClassName", &Self::FFrameClassName);
    p.Field("LIN_DET", &Self::FLIN_DET);
    p.Field("ARE_Unit", &Self::FARE_Unit);
    p.Field("LIN_Unit", &Self::FLIN_Unit);
    p.Field("ForestModel", &Self::FForestModel);
    p.Field("Comment", &Self::FComment);
    p.Field("UnitColor", &Self::FUnitColor);
    p.Field("FreeEmptyUnit", &Self::FFreeEmptyUnit);
    p.Field("WithoutFinishPrompt", &Self::FWithoutFinishPrompt);
    p.Field("DontRemoveOldGeometry", &Self::FDontRemoveOldGeometry);
    p.Field("KURespect", &Self::FKURespect);
    // Not stored, because each run derives it anew from whether LIN_Unit is given.
    p.Field("NoLines", &Self::FNoLines).NotStored().Public();
}

void TCreateLHCGeometry::DoIt()
{
    FError = 0;
    if (!FLIN_DET)
        FError = 1;
    // A later check overrides an earlier one, so a single parameter is reported: with both LIN_DET
    // and the model missing, the code ends as 4 and the message names the model.
    if (!FARE_Unit)
        FError = 2;
    if (!FForestModel)
        FError = 4;
    // The line layer is optional; without it the areas are still built and just the copying of
    // lines is skipped.
    FNoLines = !FLIN_Unit;
    const QString prefix = FComment + "\r\n";
    if (FError != 0) {
        const QString missing = FError == 1 ? "LIN_DET" : FError == 2 ? "ARE_Unit" : "Model LHC";
        return ShowMessage(prefix + "Povinný parametr " + missing + " chybí");
    }
    if (FForestModel->NoElements())
        return ShowMessage(prefix + "Model LHC není modelem LHC nebo neobsahuje žádné objekty!");
    // An unknown detail class would find no unit for any area, after the old ones had gone.
    FFrameClass = FFrameClassName.isEmpty() ? &Tgis_PorostniSkupina::StaticClass() : GetZarnoClass(FFrameClassName);
    if (!FFrameClass) {
        FError = 8;
        return ShowMessage(prefix + "Neznámá třída detailních jednotek [" + FFrameClassName +
                           "], geometrie zůstala beze změny.");
    }
    // All questions and refusals come before ResetAll, so an answer of no leaves the old geometry
    // in place.
    if (!FARE_Unit->NoElements() && !FDontRemoveOldGeometry &&
        !Confirm("Jednotky PRL už jakousi geometrii mají, ta bude zrušena a nahrazena novou. Pokračovat?"))
        return;
    // An empty name keeps a class that is already set. An unknown name gives null, and the user is
    // then asked whether to go on with Tgis_Porost.
    if (!FUnitClassName.isEmpty())
        FUnitClass = GetZarnoClass(FUnitClassName);
    if (!FUnitClass) {
        if (!Confirm("Chybí (nebo je špatně)třída Jednotky PRL[" + FUnitClassName +
                     "] a bude tudíž nahrazena Porostem (Tgis_Porost). Pokračovat?"))
            return;
        FUnitClass = &Tgis_Porost::StaticClass();
    }

    ProgressScope progress(*this, FComment, 0);
    ResetAll();

    SetProgressText("Přenos linií z DET...");
    SetMaxProgress(FLIN_DET->GetLastIndex());
    Owned<TForestBorderTestTool> test = New<TForestBorderTestTool>();
    // The unit class is the one whose borders are sought, and the detail class is the reference.
    // The selector further down takes the two the other way round.
    test->FFrameClass = FUnitClass;
    test->FRefFrameClass = FFrameClass;
    test->FKURespect = FKURespect;
    Owned<TRectEntity> borders = New<TRectEntity>();
    const TSuperList lines = FLIN_DET->Elements();
    for (int i = 0; i < lines.size(); ++i) {
        if (i % 50 == 0) {
            SetProgress(i);
            Pump();
        }
        auto* line = As<TKavonLineElement>(lines[i]);
        if (line && line->GetGeometry() && IsBorder(*test, *line))
            borders->AddElement(line);
    }
    // The lines were added one by one, so the extent is brought up to date before the set is
    // copied from and built on.
    borders->ResetAndUpdate();

    SetProgress(0);
    SetMaxProgress(0);
    SetProgressText("kopie linií...");
    if (!FNoLines) {
        Owned<TCopyLinesFromTo> copier = New<TCopyLinesFromTo>();
        copier->SetInput(borders);
        copier->SetOutput(FLIN_Unit);
        copier->FDontSaveNewLines = true;
        copier->DoIt();
    }

    SetProgressText("Tvorba ploch Jednotek PRL ...");
    // Built from the picked source lines, not from the copies in LIN_Unit, so the result is the
    // same whether or not that layer is given.
    Owned<TEntity> areas = BuildAreasOfLines(*borders);
    FForestModel->UpdateAll();
    Owned<TForestModelSelector> selector = New<TForestModelSelector>();
    selector->FForestModel = FForestModel.Get();
    selector->FFrameClass = FFrameClass;
    selector->FReferenceFrameClass = FUnitClass;
    if (areas) {
        for (TPolyLineAreaElement* area : areas->ElementsOf<TPolyLineAreaElement>()) {
            const TDoubleCoord at = area->GetRefPoint();
            selector->FX = at.X;
            selector->FY = at.Y;
            // The selector is reused for all areas; without this reset, the frame found for the
            // previous area could pass for a hit of this one.
            selector->SetActualFrame(nullptr);
            selector->DoIt();
            // Both the detail and the unit around it must be found, otherwise the area is given to
            // no unit. Areas are added and not set, so a unit lying in two separate pieces gets
            // both.
            if (selector->GetActualFrame() && selector->FActualReferenceFrame)
                selector->FActualReferenceFrame->AddGeometry(area);
        }
    }
    FForestModel->UpdateAll();
    if (auto* layer = As<TRectEntity>(FARE_Unit.Get()))
        layer->ResetAndUpdate();
    if (!FWithoutFinishPrompt)
        ShowMessage("Operace se podařila (patrně)...");
    PostMsg(tm_ModelChanged);
}

// Clears the old geometry, unless it is to be kept, and then walks the model to put each unit into
// the unit layer. It has to run before the new areas are built, since it would wipe them from the
// units.
void TCreateLHCGeometry::ResetAll()
{
    SetProgress(0);
    SetProgressText("Rušení stávajících Jednotek PRL Plochy ...");
    if (!FDontRemoveOldGeometry)
        FARE_Unit->FreeAll();
    SetProgressText("Rušení stávajících Jednotek PRL Linie ...");
    if (!FDontRemoveOldGeometry && FLIN_Unit)
        FLIN_Unit->FreeAll();
    SetProgressText("Inicializace jednotek PRL: ");
    SetProgress(0);
    const auto prepare = [this](Tgis_ForestUnit& unit) {
        if (!FDontRemoveOldGeometry)
            unit.SetGeometry(nullptr);
        unit.FBarva = FUnitColor;
        unit.FZnacka = 1;
        // After FreeAll the layer is empty and each unit is simply added. When the old geometry is
        // kept, the units may be there already, and the test stops them from being listed twice.
        if (!FDontRemoveOldGeometry || !FARE_Unit->Contains(&unit))
            FARE_Unit->AddElement(&unit);
    };
    // Goes down from the forest unit until it meets the wanted class and does not look below a
    // match. It is a std::function because it calls itself.
    const std::function<void(Tgis_ForestUnit&)> walk = [&](Tgis_ForestUnit& unit) {
        // Compares the exact class, so a unit of a derived class is not a match here.
        if (&unit.Class() == FUnitClass)
            return prepare(unit);
        auto* divided = As<Tgis_ItemsForestUnit>(&unit);
        if (!divided)
            return;
        // The container's declared item class decides for all its items at once; they are not
        // checked one by one.
        const bool itemsAreUnits = divided->ItemElementClass() == FUnitClass;
        for (Tgis_ForestUnit* item : divided->ItemsOf()) {
            if (itemsAreUnits)
                prepare(*item);
            else if (auto* further = As<Tgis_ItemsForestUnit>(item); further && !further->GetNoItems())
                walk(*item);
        }
    };
    for (Tgis_LHC* forestUnit : FForestModel->ElementsOf<Tgis_LHC>())
        walk(*forestUnit);
    if (auto* layer = As<TRectEntity>(FARE_Unit.Get()))
        layer->ResetAndUpdate();
}

KIB_PUBLISH(TSelectForestBorderLines, "t_LHCUtils")
{
    p.Field("FrameClassName", &Self::FFrameClassName);
    p.Field("RefFrameClassName", &Self::FRefFrameClassName);
}

void TSelectForestBorderLines::DoIt()
{
    // A class that is already set wins over the name. An unknown name is reported and then
    // replaced by the fallback, whereas TCreateLHCGeometry refuses to run with an unknown detail
    // class.
    const auto resolve = [](const ClassInfo*& known, const QString& name, const ClassInfo& fallback) {
        if (known)
            return;
        known = name.isEmpty() ? nullptr : GetZarnoClass(name);
        if (!name.isEmpty() && !known)
            ShowMessage("ForestBorderTestTool: UnknownClass - " + name);
        if (!known)
            known = &fallback;
    };
    resolve(FFrameClass, FFrameClassName, Tgis_Porost::StaticClass());
    resolve(FRefFrameClass, FRefFrameClassName, Tgis_PorostniSkupina::StaticClass());
    // Without an output from the caller, a new collection is made and handed over. This comes
    // before the input test, so an output exists even when there is nothing to read.
    if (!GetOutput())
        SetOutput(New<TPolyLineCollection>().Release());
    auto* output = As<TEntity>(GetOutput());
    const auto* input = As<TEntity>(GetInput());
    if (!input || !output)
        return;
    Owned<TForestBorderTestTool> test = New<TForestBorderTestTool>();
    test->FFrameClass = FFrameClass;
    test->FRefFrameClass = FRefFrameClass;
    for (TKavonLineElement* line : input->ElementsOf<TKavonLineElement>()) {
        if (line->GetGeometry() && IsBorder(*test, *line))
            output->AddElement(line);
    }
    if (auto* rect = As<TRectEntity>(output))
        rect->ResetAndUpdate();
}

KIB_PUBLISH(TSelectPorostniSkupinaNumber, "t_LHCUtils")
{
    p.Field("Min", &Self::FMin);
    p.Field("Max", &Self::FMax);
}

// Skips leading spaces and reads the digits that follow: " 12a" gives 12, "12/3" gives 12, and
// "a5" gives 0. A number too large for int gives 0 as well, because toInt returns that on failure.
int TSelectPorostniSkupinaNumber::LeadingNumber(const QString& designation)
{
    qsizetype at = 0;
    while (at < designation.size() && designation[at] == ' ')
        ++at;
    qsizetype end = at;
    // isDigit also accepts digits of other scripts; the limit of 128 ends the number before them.
    while (end < designation.size() && designation[end].isDigit() && designation[end].unicode() < 128)
        ++end;
    return end > at ? designation.mid(at, end - at).toInt() : 0;
}

void TSelectPorostniSkupinaNumber::DoIt()
{
    const auto* input = As<TEntity>(GetInput());
    if (!input)
        return;
    if (!GetOutput())
        SetOutput(New<TAreaCollection>().Release());
    auto* output = As<TEntity>(GetOutput());
    for (Tgis_PorostniSkupina* group : input->ElementsOf<Tgis_PorostniSkupina>()) {
        // A group whose name equals its class name counts as unnamed, like one with an empty name.
        if (!group->GetGeometry() || group->GetName() == group->ClassName() || group->GetName().isEmpty())
            continue;
        const int number = LeadingNumber(group->GetName());
        // Both limits belong to the range: 3 to 5 takes "3a" and "5" but not "6". A name without a
        // leading number counts as 0, so it is taken only when the range includes 0.
        if (FMin <= number && number <= FMax)
            output->AddElement(group);
    }
    if (auto* rect = As<TRectEntity>(output))
        rect->ResetAndUpdate();
}

} // namespace kib
