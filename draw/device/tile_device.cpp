/*
 * Draws a large page through one bitmap that serves each tile in turn. SetDevice lays out the grid
 * and allocates the bitmap, EnterTile fits bitmap, page and projection to the current tile, Close
 * copies the pixels to the target, and NextTile moves on. FTile indexes FTiles; once it reaches
 * the count, there is no current tile. The transparent variant keeps a copy of the tile while
 * transparent drawing lasts and mixes it with the new pixels at the end.
 */
#include "draw/device/tile_device.h"

#include "draw/device/print_device.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/models/system_register.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"

namespace kib {
namespace {

constexpr qint64 kDefaultMemoryLimit = 20'000'000;
constexpr qint64 kLeastMemoryLimit = 2'000'000;
constexpr char kNoMemoryText[] =
    "TILE... Zoufale kritický stav paměti ... uvolněte místo na swapovacím disku!";

qint64 MemoryLimit(TElement* device)
{
    TWorld* world = WorldOf(device) ? WorldOf(device) : World();
    const int limit = world ? world->GetSysReg()->GetSetting("RASTER", "MEMORY_TILE") : 0;
    // A setting of 500,000 is raised to 2,000,000; zero, a negative value or no world gives
    // 20,000,000.
    return limit > 0 ? std::max<qint64>(limit, kLeastMemoryLimit) : kDefaultMemoryLimit;
}

/// `percent` of the old colour shows through the new one.
QRgb Blend(QRgb old, QRgb drawn, int percent)
{
    const auto mix = [percent](int behind, int front) {
        // Both products are truncated, so equal channels must bypass the sum: 255 at 33 percent
        // would give 170 + 84 = 254.
        return behind == front ? front : (100 - percent) * front / 100 + percent * behind / 100;
    };
    return qRgb(mix(qRed(old), qRed(drawn)), mix(qGreen(old), qGreen(drawn)), mix(qBlue(old), qBlue(drawn)));
}

} // namespace

KIB_PUBLISH(TTileDevice, "D_Tile")
{
    p.Property("Device", &Self::GetDevice, &Self::SetDevice).Public();
    p.Computed("LastTile", &Self::GetLastTile).Public();
    p.Computed("TilesCount", &Self::GetTilesCount).Public();
}

TRect TTileDevice::TiledArea() const
{
    return {0, 0, FDevice->GetPage()->GetWidth(), FDevice->GetPage()->GetHeight()};
}

void TTileDevice::SetDevice(TDevice* target)
{
    FDevice = target;
    FTiles.clear();
    FTile = 0;
    SetBitmap(nullptr);
    // TiledArea reads FDevice, so the target is stored before this call.
    area_ = target ? TiledArea() : TRect{};
    if (area_.IsEmpty())
        return;

    TileGrid grid(area_, TileShape(), MemoryLimit(this));
    auto bitmap = std::make_unique<TBitmap>();
    // An allocation that fails leaves a null image, and smaller tiles are tried until one succeeds
    // or Shrink gives up. When the latter happens, FTiles stays empty and the caller's loop never
    // runs.
    do {
        bitmap->SetSize(grid.TileSize().width(), grid.TileSize().height());
    } while (bitmap->Image().isNull() && grid.Shrink());
    if (bitmap->Image().isNull())
        return PostTextMsg(tm_AddToProtocol, kNoMemoryText);
    bitmap->Canvas().Font.PixelsPerInch = std::max(qRound(target->GetPage()->GetVRes() / kInchesPerMetre), 1);
    OwnBitmap(std::move(bitmap));
    FTiles = grid.Tiles();
    EnterTile();

    PostTextMsg(tm_ShowText, QString("TILE... Počet dlaždic %1").arg(GetTilesCount()));
    LetMessagesRun();
}

void TTileDevice::NextTile()
{
    // Without a target the index goes straight to the count, which ends the caller's loop.
    FTile = FDevice ? FTile + 1 : GetTilesCount();
    if (GetLastTile())
        SetBitmap(nullptr);
    else
        EnterTile();
}

void TTileDevice::EnterTile()
{
    const TRect tile = TileRect();
    GetBitmap()->SetSize(tile.Width(), tile.Height());
    // Puts the brush origin at the target's pixel (0, 0), so that patterns continue across tiles:
    // a tile with Top 1000 has its origin at y = -1000.
    GetCanvas()->BrushOrigin = {-tile.Left, -tile.Top};
    SetupPage();

    const T_Page& page = *FDevice->GetPage();
    FPage->SetResolution(page.GetHRes(), page.GetVRes());
    FPage->SetColor(page.GetColor());

    const TPageProjection& view = *FDevice->GetProjection();
    // The page's centre pixel is shifted into target pixels, where the target's projection can
    // give its model point. With Top 1000, a centre at y = 250 is looked up at 1250.
    const TPoint center = TPoint(tile.Left, tile.Top) + FPage->CenterPixel();
    FProjection->ChangeProjection(view.GetModelPoint(center.x(), center.y()), view.GetScale(), FPage);
    FProjection->SetVirtualScale(view.GetVirtualScale());
    FProjection->SetAngle(view.GetAngle());
    // Must follow SetAngle, whose first call fixes a centre of its own; the tiles would otherwise
    // turn about different points.
    FProjection->FRotateCenter = view.FRotateCenter;
}

TRect TTileDevice::FigureWindow() const
{
    const TRect tile = TileRect();
    // For an area from 0 to 3000 and a tile that starts at 1000, the window runs from -1000 to
    // 2000 in the tile's pixels.
    return area_.Moved(-tile.Left, -tile.Top);
}

void TTileDevice::ReFreshDevice()
{
    if (FDevice && !GetLastTile() && !Is<TPrintDevice>(FDevice))
        FDevice->DrawDevice(TileRect().Left, TileRect().Top, TileImage());
}

void TTileDevice::Close()
{
    if (!FDevice || GetLastTile())
        return;
    const TRect tile = TileRect();
    if (Is<TPrintDevice>(FDevice))
        FDevice->StretchDrawDevice(tile.Left, tile.Top, tile.Width(), tile.Height(), {}, TileImage());
    else
        FDevice->DrawDevice(tile.Left, tile.Top, TileImage());
}

KIB_PUBLISH(TTransparentTileDevice, "D_Tile")
{
    p.Computed("TransparencyMode", &Self::GetTransparencyMode).Public();
    p.Computed("Transparency", &Self::GetTransparency).Public();
    p.Command("FrameELement", &Self::SetFrameElement).Public();
}

void TTransparentTileDevice::SetFrameElement(TElement* element)
{
    const auto* entity = As<TRectEntity>(element);
    // The frame is read when SetDevice lays out the tiles, so a change made later leaves the
    // current layout as it is.
    FByFrame = entity != nullptr;
    if (entity)
        FFrame = entity->GetDoubleRect();
}

TRect TTransparentTileDevice::TiledArea() const
{
    if (!FByFrame)
        return Inherited::TiledArea();
    const TPageProjection& view = *GetDevice()->GetProjection();
    // MaxY gives the top edge, because pixel rows count downwards while model Y grows upwards.
    return TRect::Sized(view.GetPageX(FFrame.MinX), view.GetPageY(FFrame.MaxY),
                        view.GetPageLengthHoriz1(FFrame.Width()), view.GetPageLengthVert1(FFrame.Height()));
}

const QImage& TTransparentTileDevice::TileImage() const
{
    // While transparent drawing lasts, the target gets the tile as it was before, not the still
    // opaque new pixels.
    return GetTransparencyMode() ? backdrop_ : Inherited::TileImage();
}

void TTransparentTileDevice::SetDevice(TDevice* target)
{
    // The copy belongs to the old tile and may differ in size from the next one, so it goes before
    // the bitmap changes.
    DropBackdrop();
    Inherited::SetDevice(target);
}

void TTransparentTileDevice::NextTile()
{
    DropBackdrop();
    Inherited::NextTile();
}

void TTransparentTileDevice::DropBackdrop()
{
    backdrop_ = {};
    FTransparency = 0;
}

void TTransparentTileDevice::TransparencyBegin(int percent)
{
    if (percent <= 0 || percent >= 100 || !GetBitmap())
        return;
    // A second call before TransparencyEnd keeps the first copy and replaces only the percentage,
    // which then holds for everything drawn since the first call.
    if (!GetTransparencyMode())
        backdrop_ = GetBitmap()->Image().copy();
    FTransparency = percent;
}

void TTransparentTileDevice::TransparencyEnd()
{
    if (!GetTransparencyMode())
        return;
    for (int y = 0; y < backdrop_.height(); ++y) {
        const auto* old = reinterpret_cast<const QRgb*>(backdrop_.constScanLine(y));
        for (QRgb& pixel : GetBitmap()->ScanLine(y)) {
            // A pixel equal to its copy counts as not drawn on and stays as it is.
            if (pixel != *old)
                pixel = Blend(*old, pixel, FTransparency);
            ++old;
        }
    }
    // The copy is dropped before messages run, so that a refresh among them shows the blended
    // tile.
    DropBackdrop();
    LetMessagesRun();
}

} // namespace kib
