#pragma once

#include "draw/device/device.h"
#include "kernel/technology.h"

namespace kib {

// Spelt out by the tools that have a window.
enum TShiftStateItem : quint16;
using TShiftState = QFlags<TShiftStateItem>;
enum class TMouseButton;

/// A technology that owns an output device: the base of every map window and printing tool.
class TDeviceTool : public TTechnology {
    KIB_CLASS(TDeviceTool, TTechnology)

public:
    TDevice* GetDevice() const { return FDevice; }
    /// The device before is let go, not freed.
    void SetDevice(TDevice* device);

    /// 0 without a device.
    double GetDeviceScale() const;
    void SetDeviceScale(double scale);

    /// Tools with a window turn its events into messages to the receiver. Any other throws.
    virtual void PostMouseEvent(int code, TElement* receiver, TMouseButton button, TShiftState shift, int x,
                                int y, bool active);
    virtual void PostKeyEvent(int code, TElement* receiver, int key, TShiftState shift);

private:
    Ref<TDevice> FDevice;
};

} // namespace kib
