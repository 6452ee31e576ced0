/*
 * Keeps one device as its element and passes the scale on to that device's projection. Without a
 * device the scale reads as 0 and setting it does nothing. The mouse and key handlers here throw,
 * so a tool that receives such events must override them.
 */
#include "draw/device/device_tool.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"

namespace kib {
namespace {

Error AbstractError()
{
    return Error("Abstract Error");
}

} // namespace

KIB_PUBLISH(TDeviceTool, "t_Device")
{
    p.Property("Scale", &TDeviceTool::GetDeviceScale, &TDeviceTool::SetDeviceScale);
    p.Property("Device", &TDeviceTool::GetDevice, &TDeviceTool::SetDevice).Public();
}

void TDeviceTool::SetDevice(TDevice* device)
{
    // The old device is taken out while FDevice still points to it.
    if (FDevice)
        RemoveElement(FDevice);
    FDevice = device;
    AddElement(device);
}

double TDeviceTool::GetDeviceScale() const
{
    return FDevice ? FDevice->GetProjection()->GetScale() : 0;
}

void TDeviceTool::SetDeviceScale(double scale)
{
    if (FDevice)
        FDevice->GetProjection()->SetScale(scale);
}

void TDeviceTool::PostMouseEvent(int, TElement*, TMouseButton, TShiftState, int, int, bool)
{
    throw AbstractError();
}

void TDeviceTool::PostKeyEvent(int, TElement*, int, TShiftState)
{
    throw AbstractError();
}

} // namespace kib
