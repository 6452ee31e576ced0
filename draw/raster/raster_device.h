#pragma once

#include "draw/device/device.h"
#include "platform/raster/raster_writer.h"

namespace kib {


/// Draws into a georeferenced GeoTIFF: the export of a map view and the result of georeferencing a scan.
///
/// The raster's own axes are those of S-JTSK: its X runs down the rows along the model's -Y, and its Y
/// along the model's -X. So (RAS_X1, RAS_Y1) is the corner of least S-JTSK X and Y, the top right one on the
/// map, RAS_dX is the raster's extent down the map and RAS_dY across it.
///
/// Set the georeference and the pixel sizes, then Reset, draw bitmaps, and Close. Reset opens a work raster
/// of a name of its own in the target folder; Close copies it line by line into the target, which is
/// replaced, with its world file, only when both were written whole, and removes the work raster. A line
/// that cannot be written makes Close fail with FileError and leaves the target and its world file as they
/// were.
class TKavRaster_Device : public TDevice {
    KIB_CLASS(TKavRaster_Device, TDevice)
public:
    ~TKavRaster_Device() override;

    /// These also give the raster its size: the height from RAS_dX, the width from RAS_dY.
    void SetRAS_PixelSizeX(double size);
    void SetRAS_PixelSizeY(double size);

    /// Georeferences the raster to cover the rectangle of the map with pixels of these sizes.
    void CoverModelRect(const TDoubleRect& area, double pixelWidth, double pixelHeight);

    /// Where the raster's upper left corner lies on the map, and the size of its pixels.
    struct Place {
        double left, top, pixelWidth, pixelHeight;
    };
    Place GetPlace() const;

    TDoubleRect FModelView;
    Ref<TPageProjection> FOldProjection;

    void Reset() override;
    void SetupPage() override;
    /// Only bitmaps are drawn.
    void DrawDevice(int x, int y, const QImage& image) override;
    void Close() override;

    QString FRAS_FileName;
    QString FWork_FileName;
    int FRAS_Width = 0;
    int FRAS_Height = 0;
    double FRAS_X1 = 0;
    double FRAS_Y1 = 0;
    double FRAS_dX = 0;
    double FRAS_dY = 0;
    double FRAS_PixelSizeX = 0;
    double FRAS_PixelSizeY = 0;
    /// 0 one bit a pixel, black and white; anything else 24-bit colour.
    int FRAS_TYP = 0;
    int FRAS_Compress = 0;
    /// A colour component below it counts as black in a one-bit raster.
    quint8 FMaxBlack = 239;
    /// Black needs all three components below MaxBlack, not only one.
    bool FMaxBlackForAll = false;
    /// The coordinate system written into the file; 0 writes none.
    int FEPSG = 5514;

private:
    bool IsBlack(QRgb pixel) const;
    void RemoveWorkFile();

    std::unique_ptr<RasterWriter> work_;
    /// Some line of the work raster could not be read or written.
    bool failed_ = false;
};

/// Finishes or undoes a write of the raster and its world file that a program ended between its steps, so that
/// the two are both old or both new, and removes the work files that ended programs left in its folder.
void FinishRasterWrite(const QString& raster);
/// The same before an opening of the raster, by any of the elements that open one, which then opens what there
/// is: what cannot be done is told in the protocol. The work files and leftovers of a folder go at the first
/// opening in it.
void FinishRasterWriteForOpening(const QString& raster);

/// A name in the folder that no file has yet, made of the prefix, this computer's name, the number of this process,
/// a number and the extension: no program of this or another computer that shares the folder takes it too.
QString UnusedFileName(const QString& folder, const QString& prefix, const QString& extension);

} // namespace kib
