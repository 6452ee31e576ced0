#pragma once

#include "app/editors/base/graphic_editor.h"

namespace kib {

class TRaster;

/// Manages the scans of one layer on the map: a file dropped on the map is added, a folder is loaded (with
/// Crop only the scans over the window), a click shows the scan under it in the raster dialog, and a scan
/// is shifted by a vector of two clicks, which writes a shifted copy of its file beside it. On a map without
/// the layer a click shows no dialog.
class TRasterManipulator : public TGraphicEditor {
    KIB_CLASS(TRasterManipulator, TGraphicEditor)
public:
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    /// Scans dropped on the map; those that are none are told in the protocol.
    bool TakesDroppedFiles() override { return true; }
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void RegisterCursors() override;
    void On_Activate() override;
    void XORDraw() override;

    /// Has the file added when the message is served; true.
    bool AddRasterFile(const QString& name);
    /// Whether the layer had a scan of that file, which is now freed.
    bool FreeRaster(const QString& name);
    void FreeAllRasters();
    /// Moves the input scan by (X2 - X1, Y2 - Y1): writes the copy and shows it in its place. A failed shift
    /// leaves the scan at its old file.
    void DoShift();
    void ReadRastersForDevice();

    /// The file that shifting a scan writes: "a.tif" gives "shcit_a.cit", which gives "shcit1_a.cit", which
    /// gives "shcit_a.cit" again.
    static QString ShiftedName(const QString& fileName);

    TEntity* Layer() { return FindLevel(FRasterLayerName); }

    QString FRasterLayerName;
    QString FDirectory;
    bool FCrop = false;
    double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
    int FSelStatus = 0;
    int FDropRastersCount = 0;

private:
    void AddDroppedFile(const QString& path);
    void ShowDialog(TDoubleCoord point);
    void PickShift(TZarnoMouseEvent& event);
    void Mark(TDoubleCoord point, int strokes);
};

/// Copies a raster file into a GeoTIFF moved by (dx, dy) on the map. Throws FileError.
void WriteShiftedRaster(const QString& source, const QString& target, double dx, double dy);

} // namespace kib
