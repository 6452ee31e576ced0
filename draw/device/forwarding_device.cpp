/*
 * Attaches a target device to the forwarder, and keeps the forwarder's own visible flag in step
 * with it.
 */
#include "draw/device/forwarding_device.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TDevice_Device, "E_Device")
{
    p.Property("Device", &Self::GetDevice, &Self::SetDevice);
}

void TDevice_Device::SetDevice(TDevice* device)
{
    FDevice = device;
    // With null, the page and projection of the previous device stay in place.
    if (device) {
        FPage = device->GetPage();
        FProjection = device->GetProjection();
        FANWCS = device->FANWCS;
        FVisible = device->GetVisible();
    }
}

void TDevice_Device::SetVisible(bool visible)
{
    if (FDevice) {
        FDevice->SetVisible(visible);
        FVisible = visible;
    }
}

} // namespace kib
