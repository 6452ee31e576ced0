/*
 * Holds what devices share whatever they draw on: the page and projection, their size on paper,
 * turning points with the view, the pen width in model units and commands given by name. Create
 * has to run before the rest, since most methods use the projection without testing it. Drawing
 * itself is left to the virtual operations, which DoAction and the pen width methods reach through
 * the descendant.
 */
#include "draw/device/device.h"

#include "draw/geometry/angles.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

// An unturned view returns the point untouched, without the rounding of a needless rotation.
TDoubleCoord Turned(TDoubleCoord point, const TProjection& projection, double angle)
{
    return angle == 0 ? point : GetRotatedCrd(projection.FRotateCenter, point, angle);
}

} // namespace

KIB_PUBLISH(TDevice, "E_Device")
{
    p.Computed("Page", &TDevice::GetPage).Public();
    p.Computed("Projection", &TDevice::GetProjection).Public();
    p.Computed("RealWidth", &TDevice::GetRealWidth).Public();
    p.Computed("RealHeight", &TDevice::GetRealHeight).Public();
    p.Property("PenWidth", &TDevice::GetPenWidth, &TDevice::SetPenWidth).Public();
    p.Field("ANWCS", &TDevice::FANWCS).Public();
    p.Property("Visible", &TDevice::GetVisible, &TDevice::SetVisible).Public();
    p.Command("Caption", &TDevice::SetCaption).Public();
    p.Command("Action", &TDevice::DoAction).Public();
    p.Property("TextColor", &TDevice::GetTextColor, &TDevice::SetTextColor).Public();
}

void TDevice::Create()
{
    Inherited::Create();
    FPage = Add<T_Page>();
    FProjection = Add<TPageProjection>();
}

// Pixels divided by pixels per metre; a missing page or a zero resolution gives 0.
double TDevice::GetRealWidth() const
{
    return FPage && FPage->GetHRes() != 0 ? FPage->GetWidth() / FPage->GetHRes() : 0;
}

double TDevice::GetRealHeight() const
{
    return FPage && FPage->GetVRes() != 0 ? FPage->GetHeight() / FPage->GetVRes() : 0;
}

// Turns by the negative angle and TransformOut by the positive one, about the same centre, so each
// undoes the other.
TDoubleCoord TDevice::TransformIn(TDoubleCoord point) const
{
    return Turned(point, *FProjection, -FProjection->GetAngle());
}

TDoubleCoord TDevice::TransformOut(TDoubleCoord point) const
{
    return Turned(point, *FProjection, FProjection->GetAngle());
}

double TDevice::GetPenWidth()
{
    const TPen* pen = GetPen();
    return pen ? FProjection->GetModelLength(pen->Width) : 0;
}

void TDevice::SetPenWidth(double modelLength)
{
    if (TPen* pen = GetPen())
        pen->Width = std::max(FProjection->GetPageLengthHoriz1(modelLength), 1);
}

void TDevice::DoAction(const QString& action)
{
    static const QHash<QString, void (TDevice::*)()> operations{{"ADJUST", &TDevice::Adjust},
                                                                {"CLEAR", &TDevice::Clear},
                                                                {"CLOSE", &TDevice::Close},
                                                                {"RESET", &TDevice::Reset}};
    try {
        // Case does not matter, and an unknown name yields a null pointer and does nothing. The
        // call is virtual, so a descendant's own version runs.
        if (const auto operation = operations.value(action.toUpper()))
            (this->*operation)();
    } catch (const std::exception& error) {
        ShowMessage("Device \"" + GetName() + "\"\r\n" + ErrorText(error));
    }
}

KIB_PUBLISH(TDevices, "E_Device") {}

TDevice* TDevices::GetDevice(int index) const
{
    TElement* element = Get(index);
    // A null element passes and is returned as null; only an element of another type throws.
    if (element && !Is<TDevice>(element))
        throw Error(element->GetName() + " není zařízení");
    return As<TDevice>(element);
}

} // namespace kib
