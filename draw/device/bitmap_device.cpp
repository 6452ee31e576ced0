/*
 * Points a canvas device at a bitmap, either kept by the caller or owned by the device; both ways
 * end in SetBitmap, which switches the canvas.
 */
#include "draw/device/bitmap_device.h"

#include "kernel/message.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TBitmapDevice, "D_Bitmap")
{
    p.Computed("KillBitmap", &TBitmapDevice::GetKillBitmap).Public();
}

void TBitmapDevice::SetBitmap(TBitmap* bitmap)
{
    // OwnBitmap passes the very bitmap it has just stored, which must survive; any other pointer,
    // null included, frees the owned one.
    if (ownBitmap_.get() != bitmap)
        ownBitmap_.reset();
    FBitmap = bitmap;
    SetCanvas(bitmap ? &bitmap->Canvas() : nullptr);
}

void TBitmapDevice::OwnBitmap(std::unique_ptr<TBitmap> bitmap)
{
    ownBitmap_ = std::move(bitmap);
    SetBitmap(ownBitmap_.get());
}

KIB_PUBLISH(TImageCanvasDevice, "D_STDImg") {}

void TImageCanvasDevice::Close()
{
    // A pending message may close the window, and this device with it.
    const Ref<TElement> self = this;
    LetMessagesRun(true);
    if (self)
        PostMsgToOwners(tm_RePaint);
}

KIB_PUBLISH(TTileDisplayDevice, "d_TileDisplay") {}

} // namespace kib
