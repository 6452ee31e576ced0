/*
 * Publishes a page's measurements, stores them as one raw block and finds the pixel on which a
 * view is centred. Load and Save must list the same fields in the same order, since that order is
 * the stored format.
 */
#include "draw/device/page.h"

#include "draw/geometry/raw_block.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(T_Page, "E_Page")
{
    p.Computed("HRes", &T_Page::GetHRes);
    p.Computed("VRes", &T_Page::GetVRes);
    p.Computed("Width", &T_Page::GetWidth);
    p.Computed("Height", &T_Page::GetHeight);
    p.Computed("Handler", &T_Page::FHandler).Public();
    p.Field("Color", &T_Page::FColor).Public();
    p.Field("Clipping", &T_Page::FClipping).Public();
    p.Field("CenterToClipRegion", &T_Page::FCenterToClipRegion).Public();
}

TPoint T_Page::CenterPixel() const
{
    // The region's left and top are added to give a page pixel: left 100 and width 51 give 100 +
    // 25 = 125.
    if (FClipping && FCenterToClipRegion)
        return {FClipRegion.Left + FClipRegion.Width() / 2, FClipRegion.Top + FClipRegion.Height() / 2};
    return {GetWidth() / 2, GetHeight() / 2};
}

void T_Page::Assign(const TElement* source)
{
    // FHandler is not copied.
    if (const auto* page = As<T_Page>(source)) {
        FColor = page->FColor;
        FResolution = page->FResolution;
        FRect = page->FRect;
        FClipRegion = page->FClipRegion;
        FClipping = page->FClipping;
        FCenterToClipRegion = page->FCenterToClipRegion;
    }
}

void T_Page::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    // Takes up the 16 bits between FHandler and FColor. Without it the later fields would be read
    // from the wrong place.
    quint16 padding = 0;
    ReadRawBlock(reader, FHandler, padding, FColor, FResolution, FRect, FClipRegion);
}

void T_Page::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    const quint16 padding = 0;
    WriteRawBlock(writer, FHandler, padding, FColor, FResolution, FRect, FClipRegion);
}

} // namespace kib
