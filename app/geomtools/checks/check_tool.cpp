#include "app/geomtools/checks/check_tool.h"

#include "geo/space/area_element.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

#include <algorithm>
#include <cmath>

namespace kib {

KIB_PUBLISH(TErrorGeometryElement, "T_Chk")
{
    p.Field("ErrorCode", &Self::FErrorCode);
    p.Field("ErrX", &Self::FErrX);
    p.Field("ErrY", &Self::FErrY);
    p.Field("MinValue", &Self::FMinValue).StoredIf([](Self& error) { return error.FMinValue != 0; });
    p.Field("MaxValue", &Self::FMaxValue).StoredIf([](Self& error) { return error.FMaxValue != 0; });
    p.Field("Tolerance", &Self::FTolerance).StoredIf([](Self& error) { return error.FTolerance != 0; });
    // A file keeps no null reference, so that an error whose element has gone says so apart.
    p.Property("Element", &Self::GetElement, &Self::SetElement);
    p.Field("MetElement", &Self::FMetElement).StoredIf([](Self& error) { return error.FMetElement; });
}

void TErrorGeometryElement::ElementLetGo(TElement& element, TEntity& by)
{
    Inherited::ElementLetGo(element, by);
    // Only an element of the map that carried the shape counts, or a shape of several parts that held it as
    // one of them, not a list that a check made it in, nor the working element of a check, which lets go of
    // each shape that it reported.
    const bool mapElement = Is<TGeometryElement>(&by) && !Is<TErrorGeometryElement>(&by);
    if (&element != GetGeometry() || !(mapElement || Is<TGeometry>(&by)) || by.FindOwnerClass<TCheckTool>())
        return;
    // The areas that a border bounds keep its line until they are built again ("Přeplochovat"), but a border
    // that is deleted or given another shape has it no more: its error goes all the same.
    const auto keeps = [mapElement](TEntity* holder) {
        return !Is<TErrorGeometryElement>(holder) && !(mapElement && Is<TAreaElement>(holder));
    };
    if (std::ranges::none_of(element.Holders(), keeps))
        Drop();
}

void TErrorGeometryElement::ElementFreed(TElement& element)
{
    Inherited::ElementFreed(element);
    if (Is<TGeometry>(&element) && GetNoGeometry())
        Drop();
}

void TErrorGeometryElement::Drop()
{
    for (TEntity* owner : Owners()) {
        if (auto* errors = As<TErrorElementCollection>(owner))
            ++errors->FGone;
    }
    Free();
}

bool TErrorGeometryElement::StandsFor(const TElement& element, const QString& text) const
{
    return GetName() == text && (!FMetElement || FElement.Get() == &element);
}

void TErrorGeometryElement::StandFor(TElement& element)
{
    SetElement(&element);
}

void TErrorGeometryElement::SetElement(TElement* element)
{
    // Saved as null, the element it met is gone, and no other of its text is it.
    FElement = element;
    FMetElement = true;
}

KIB_PUBLISH(TErrorElementCollection, "T_Chk")
{
    p.Field("Gone", &Self::FGone).NotStored();
}

KIB_PUBLISH(TCheckTool, "T_Chk")
{
    p.Property("ErrorTxt", &Self::GetErrorTxt,
               [](Self& check, const QString& text) { check.FErrorTxt = text; });
    p.Computed("ErrorMsg", &Self::GetErrorMsg);
    p.Computed("ResultMsg", &Self::GetResultMsg);
    p.Field("DontSendErrors", &Self::FDontSendErrors);
    p.Field("CheckGeometry", &Self::FCheckGeometry);
    p.Field("ErrorCode", &Self::FErrorCode);
    p.Field("FullCheck", &Self::FFullCheck);
    p.Field("CreateErrorElements", &Self::FCreateErrorElements);
    p.Field("KnownErrors", &Self::FKnownErrors).NotStored();
    p.Computed("HasErrors", &Self::GetHasErrors);
    p.Computed("Errors", &Self::GetErrors);
    p.Computed("HasSkippedErrors", &Self::GetHasSkippedErrors);
    p.Computed("SkippedErrors", &Self::GetSkippedErrors);
    p.Field("ErrorCount", &Self::FErrorCount).Public().NotStored();
    p.Field("NotChecked", &Self::FNotChecked).NotStored();
    p.Field("Unlooked", &Self::FUnlooked).NotStored();
    p.Field("Empty", &Self::FEmpty).NotStored();
}

void TCheckTool::DoIt()
{
    FNotChecked.clear();
    FEmpty.clear();
    FError = CheckInput() ? 0 : GetCheckErrorCode();
}

bool TCheckTool::Lacks(const TEntity* layer, const QString& planLayer)
{
    if (layer)
        return false;
    CannotCheck("chybí vrstva " + planLayer);
    return true;
}

namespace {

bool LiesAt(TDoubleCoord at)
{
    return std::isfinite(at.X) && std::isfinite(at.Y);
}

/// Whether the shape lies somewhere a check can measure it: a line and an area's rings with each vertex at a
/// finite place, and a line of `leastVertices` at least; any other shape by its bounds.
bool LiesSomewhere(TGeometry& shape, size_t leastVertices = 1)
{
    if (auto* area = As<TAreaElement>(&shape)) {
        for (TAreaElement* part : area->Parts()) {
            if (!std::ranges::all_of(part->Coords(), LiesAt))
                return false;
            for (TAreaElement* hole : part->Holes()) {
                if (!std::ranges::all_of(hole->Coords(), LiesAt))
                    return false;
            }
        }
        return true;
    }
    if (auto* line = As<TPolyElement>(&shape)) {
        const Path vertices = line->Coords();
        return vertices.size() >= leastVertices && std::ranges::all_of(vertices, LiesAt);
    }
    const TDoubleRect bounds = shape.GetDoubleRect();
    return LiesAt({bounds.MinX, bounds.MinY}) && LiesAt({bounds.MaxX, bounds.MaxY});
}

} // namespace

bool TCheckTool::CanLookAt(TGeometry* wanted)
{
    const auto* carrier = As<TGeometryElement>(GetInput());
    // A line of one vertex has nothing that a check of single elements measures: no segment, no bend.
    if (carrier && (!carrier->GetGeometry() || (wanted && !LiesSomewhere(*wanted, 2)))) {
        ++FUnlooked;
        return false;
    }
    ++(wanted ? FExamined : FPassedOver);
    return wanted;
}

bool TCheckTool::CanLookAt(const TGeometryElement& element)
{
    if (element.GetGeometry() && LiesSomewhere(*element.GetGeometry()))
        return true;
    ++FUnlooked;
    return false;
}

bool TCheckTool::IsEmpty(const TEntity& layer, const QString& planLayer)
{
    FEmpty.clear();
    if (!layer.NoElements())
        return false;
    FEmpty = planLayer.isEmpty() ? QString("vrstva je prázdná") : "vrstva " + planLayer + " je prázdná";
    return true;
}

bool TCheckTool::HasShape(const TGeometryElement& element)
{
    if (element.GetGeometry())
        return true;
    ++FUnlooked;
    return false;
}

bool TCheckTool::BrokenOff()
{
    if (!BreakWork())
        return false;
    BreakHeard();
    SetBreak(false);
    CountBrokenOff();
    return true;
}

void TCheckTool::CountBrokenOff()
{
    CannotCheck(kBrokenOff);
    PostProtocolLine(GetName() + ": nezkontrolováno, " + kBrokenOff);
}

bool TCheckTool::AboveNought(double value, const QString& property)
{
    if (value > 0 && std::isfinite(value))
        return true;
    CannotCheck(property + " " + FloatToStr(value) + " není větší než 0");
    return false;
}

void TCheckTool::StartLayerRun()
{
    for (TErrorElementCollection* list : {FErrors.Get(), FSkippedErrors.Get()}) {
        if (list)
            list->FreeAll();
    }
}

TErrorElementCollection* TCheckTool::GetErrors()
{
    if (!FErrors) {
        FErrors = Add<TErrorElementCollection>();
        FErrors->SetName(GetName());
        SetOutput(FErrors);
    }
    return FErrors;
}

TErrorElementCollection* TCheckTool::GetSkippedErrors()
{
    if (!FSkippedErrors) {
        FSkippedErrors = Add<TErrorElementCollection>();
        FSkippedErrors->SetName("SKIP-" + GetName());
    }
    return FSkippedErrors;
}

Owned<TErrorGeometryElement> TCheckTool::CreateErrorElement()
{
    Owned<TErrorGeometryElement> error = New<TErrorGeometryElement>();
    error->FErrorCode = FErrorCode;
    error->SetName(GetErrorMsg());
    return error;
}

bool TCheckTool::CHeckErrorElement(TErrorGeometryElement& existing, bool& skip)
{
    if (existing.FErrorCode != FErrorCode)
        return false;
    skip = FKnownErrors && existing.IsMyOwner(FKnownErrors);
    return skip || (FErrors && existing.IsMyOwner(FErrors));
}

void TCheckTool::AddErrorElement()
{
    const auto* checked = As<TGeometryElement>(GetInput());
    if (!FCreateErrorElements || !checked)
        return;
    TGeometry* shape = checked->GetGeometry();
    if (!shape) {
        // A map element that has lost its shape, as a stand group whose area merged with another's when the
        // areas were built again, is at fault all the more. The working element of a layer check is no such
        // element: without a shape it reports nothing.
        if (checked != FWorkingElement.Get())
            AddShapelessError();
        return;
    }
    bool recorded = false;
    const auto owners = shape->Owners();
    for (TEntity* owner : std::vector<TEntity*>(owners.begin(), owners.end())) {
        auto* existing = As<TErrorGeometryElement>(owner);
        bool skip = false;
        if (!existing || !CHeckErrorElement(*existing, skip))
            continue;
        recorded = true;
        // A known error met again by a later pair or vertex is still one error.
        if (skip && !GetSkippedErrors()->Contains(existing))
            GetSkippedErrors()->AddAndUpdateRect(existing);
    }
    if (recorded)
        return;
    Owned<TErrorGeometryElement> error = CreateErrorElement();
    error->SetGeometry(shape);
    GetErrors()->AddAndUpdateRect(error);
}

void TCheckTool::AddShapelessError()
{
    TElement& faulty = *GetInput();
    Owned<TErrorGeometryElement> error = CreateErrorElement();
    // With no shape to own it, an error is known by its code and the element, or, read from a file, by its text,
    // which names the element: so it is found again among the accepted errors and the check's own.
    for (TEntity* list : {FKnownErrors.Get(), static_cast<TEntity*>(FErrors.Get())}) {
        for (TErrorGeometryElement* existing : list ? list->ElementsOf<TErrorGeometryElement>()
                                                    : std::vector<TErrorGeometryElement*>{}) {
            bool skip = false;
            if (!existing->GetNoGeometry() || !existing->StandsFor(faulty, error->GetName()) ||
                !CHeckErrorElement(*existing, skip))
                continue;
            existing->StandFor(faulty);
            if (skip && !GetSkippedErrors()->Contains(existing))
                GetSkippedErrors()->AddAndUpdateRect(existing);
            return;
        }
    }
    error->StandFor(faulty);
    GetErrors()->AddAndUpdateRect(error);
}

void TCheckTool::Destroy()
{
    // The working element leaves its shape to the errors that show it.
    if (FWorkingElement)
        FWorkingElement->RemoveElementsIf([](TElement* part) { return part->Holders().size() > 1; });
    Inherited::Destroy();
}

TGeometryElement* TCheckTool::WorkingElement()
{
    if (!FWorkingElement) {
        FWorkingElement = Add<TGeometryElement>();
        FWorkingElement->SetName("G_E");
    }
    SetInput(FWorkingElement);
    return FWorkingElement;
}

void TCheckTool::ReportShape(TGeometry* shape)
{
    WorkingElement()->SetGeometry(shape);
    AddErrorElement();
}

KIB_PUBLISH(TCheckSpaceEntity, "T_Chk")
{
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
    p.Field("State", &Self::FState);
}

void TCheckSpaceEntity::Reset()
{
    Inherited::Reset();
    FX = FY = 0;
    FState = 0;
}

Owned<TErrorGeometryElement> TCheckSpaceEntity::CreateErrorElement()
{
    Owned<TErrorGeometryElement> error = Inherited::CreateErrorElement();
    error->FErrX = FX;
    error->FErrY = FY;
    return error;
}

bool TCheckSpaceEntity::CHeckErrorElement(TErrorGeometryElement& existing, bool& skip)
{
    // Exactly: the position is the vertex or the place that the check itself found.
    if (existing.FErrX != FX || existing.FErrY != FY)
        return false;
    return Inherited::CHeckErrorElement(existing, skip);
}

QString TCheckSpaceEntity::PositionText()
{
    return "[" + FloatToStr(FX) + "," + FloatToStr(FY) + "]";
}

KIB_PUBLISH(TCheckSpaceEntitySingleValue, "T_Chk")
{
    p.Field("MinValue", &Self::FMinValue);
    p.Field("MaxValue", &Self::FMaxValue);
    p.Field("OutSide", &Self::FOutSide);
    p.Field("Value", &Self::FValue);
}

Owned<TErrorGeometryElement> TCheckSpaceEntitySingleValue::CreateErrorElement()
{
    Owned<TErrorGeometryElement> error = Inherited::CreateErrorElement();
    error->SetName(GetPropertyStringByName("Value"));
    if (!FOutSide) {
        error->FMinValue = FMinValue;
        error->FMaxValue = FMaxValue;
    }
    return error;
}

bool TCheckSpaceEntitySingleValue::RangeIsSound()
{
    if (FMinValue <= FMaxValue)
        return true;
    CannotCheck("MinValue " + FloatToStr(FMinValue) + " není nejvýše MaxValue " + FloatToStr(FMaxValue));
    return false;
}

int TCheckSpaceEntitySingleValue::ValueState() const
{
    if (FOutSide)
        return FValue >= FMinValue && FValue <= FMaxValue ? 3 : 0;
    if (FValue < FMinValue)
        return 1;
    return FValue > FMaxValue ? 2 : 0;
}

KIB_PUBLISH(TCheckAndCreateErrorElements, "T_Chk")
{
    p.Field("KnownErrors", &Self::FKnownErrors).NotStored();
    p.Field("Comment", &Self::FComment);
}

void TCheckAndCreateErrorElements::DoIt()
{
    auto* result = Add<TGeometryElementCollection>();
    result->SetName(FComment);
    SetOutput(result);
    const auto* layer = As<TEntity>(GetInput());
    const std::vector<Ref<TTool>> tools = ToolList();
    if (!layer) {
        // A layer that the project lacks, or that a script named wrongly, is not a clean one.
        for (const Ref<TTool>& tool : tools) {
            if (auto* check = As<TCheckTool>(tool.Get()))
                check->FNotChecked = "vrstva v projektu není";
        }
        return;
    }
    if (NoTools())
        return;
    // A count of errors of a layer without elements says nothing of the map: the board tells that it was empty.
    for (const Ref<TTool>& tool : tools) {
        if (auto* check = As<TCheckTool>(tool.Get()))
            check->IsEmpty(*layer, layer->GetName());
    }
    if (layer->NoElements())
        return;
    for (const Ref<TTool>& tool : tools) {
        if (auto* check = As<TCheckTool>(tool.Get()))
            check->FExamined = check->FPassedOver = check->FUnlooked = 0;
    }

    for (const Ref<TTool>& tool : tools) {
        if (auto* check = As<TCheckTool>(tool.Get())) {
            check->FFullCheck = true;
            check->FCreateErrorElements = true;
            check->FKnownErrors = FKnownErrors.Get();
            check->StartLayerRun();
        }
    }
    ProgressScope progress(*this, FComment, layer->GetLastIndex());
    int examined = 0;
    bool broken = false;
    layer->ForEach([&](TElement& element) {
        if (broken)
            return;
        progress.Step();
        broken = BreakWork();
        if (broken || !Is<TGeometryElement>(&element))
            return;
        ++examined;
        for (const Ref<TTool>& tool : tools) {
            if (tool) {
                tool->SetInput(&element);
                tool->DoIt();
            }
        }
    });
    if (broken) {
        BreakHeard();
        SetBreak(false);
        for (const Ref<TTool>& tool : tools) {
            if (auto* check = As<TCheckTool>(tool.Get()))
                check->CountBrokenOff();
        }
        return;
    }
    for (const Ref<TTool>& tool : tools) {
        auto* check = As<TCheckTool>(tool.Get());
        if (!check)
            continue;
        // A layer of other things than the check examines, as texts where it wants areas, is no clean one.
        if (examined == 0)
            check->FNotChecked = "vrstva neobsahuje prvky mapy";
        else if (check->FExamined == 0 && check->FPassedOver > 0)
            check->FNotChecked = "vrstva neobsahuje " + check->FWanted;
        if (check->GetHasErrors())
            result->AddAndUpdateRect(check->GetErrors());
    }
}

} // namespace kib
