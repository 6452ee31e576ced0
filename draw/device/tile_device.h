#pragma once

#include "draw/device/bitmap_device.h"
#include "draw/device/tile_grid.h"

namespace kib {

/// Draws a page that is too large for one bitmap, band by band, and copies each band to the target device:
///
///     for (tiles->SetDevice(target); !tiles->GetLastTile(); tiles->NextTile()) {
///         tiles->Reset();
///         ... draw the whole view on `tiles` ...
///         tiles->Close();
///     }
///
/// The setting MEMORY_TILE of the system register's element RASTER limits the bytes of a tile.
class TTileDevice : public TBitmapDevice {
    KIB_CLASS(TTileDevice, TBitmapDevice)

public:
    TDevice* GetDevice() const { return FDevice; }
    /// Lays the tiles out and prepares the first. An empty area has none.
    virtual void SetDevice(TDevice* target);
    virtual void NextTile();
    /// Whether the tiles are exhausted.
    bool GetLastTile() const { return FTile >= GetTilesCount(); }
    int GetTilesCount() const { return static_cast<int>(FTiles.size()); }
    /// The target's pixels that the current tile covers.
    TRect TileRect() const { return GetLastTile() ? TRect{} : FTiles[FTile]; }

    /// Shows the unfinished tile on a target that is no printer.
    virtual void ReFreshDevice();
    void Close() override;

protected:
    /// The target's pixels to be covered.
    virtual TRect TiledArea() const;
    virtual TileGrid::Shape TileShape() const { return TileGrid::Shape::Bands; }
    /// What the target is shown of the current tile.
    virtual const QImage& TileImage() const { return GetBitmap()->Image(); }
    /// Figures are cut to the whole area, so that their pixels do not depend on where the tiles meet.
    TRect FigureWindow() const override;

private:
    void EnterTile();

    Ref<TDevice> FDevice;
    TRect area_;
    std::vector<TRect> FTiles;
    int FTile = 0;
};

/// Cuts the page, or a framed part of it, into rectangles, and can draw transparently.
class TTransparentTileDevice : public TTileDevice {
    KIB_CLASS(TTransparentTileDevice, TTileDevice)

public:
    /// Only the rectangle of that entity is drawn; the whole page for anything else.
    void SetFrameElement(TElement* element);

    /// 0 and 100 percent leave the drawing opaque.
    void TransparencyBegin(int percent) override;
    void TransparencyEnd() override;
    bool GetTransparencyMode() const { return !backdrop_.isNull(); }
    int GetTransparency() const { return FTransparency; }

    void SetDevice(TDevice* target) override;
    void NextTile() override;

    TDoubleRect FFrame;
    bool FByFrame = false;

protected:
    TRect TiledArea() const override;
    TileGrid::Shape TileShape() const override { return TileGrid::Shape::Rectangles; }
    const QImage& TileImage() const override;

private:
    void DropBackdrop();

    /// The tile as it was when transparent drawing began.
    QImage backdrop_;
    int FTransparency = 0;
};

} // namespace kib
