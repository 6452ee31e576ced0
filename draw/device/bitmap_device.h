#pragma once

#include "draw/device/canvas_device.h"
#include "platform/canvas/bitmap.h"

namespace kib {

class TBitmapDevice : public TCanvasDevice {
    KIB_CLASS(TBitmapDevice, TCanvasDevice)

public:
    TBitmap* GetBitmap() const { return FBitmap; }
    /// Draws on a bitmap that the caller keeps; null detaches it. After resizing it, call SetupPage.
    void SetBitmap(TBitmap* bitmap);
    /// The same with a bitmap that ends with the device, or when another one is set.
    void OwnBitmap(std::unique_ptr<TBitmap> bitmap);
    bool GetKillBitmap() const { return ownBitmap_ != nullptr; }

private:
    TBitmap* FBitmap = nullptr;
    std::unique_ptr<TBitmap> ownBitmap_;
};

/// Draws on the bitmap of a map window or preview, and asks its owners to show it when a drawing ends.
class TImageCanvasDevice : public TBitmapDevice {
    KIB_CLASS(TImageCanvasDevice, TBitmapDevice)

public:
    void Close() override;
};

class TTileDisplayDevice : public TBitmapDevice {
    KIB_CLASS(TTileDisplayDevice, TBitmapDevice)
};

} // namespace kib
