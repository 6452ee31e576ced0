#pragma once

#include "app/shell/interaction/interface_tool.h"
#include "geo/space/quad_tree.h"

#include <QImage>

#include <memory>

namespace kib {

class TPointLineSnapTool;
class TRectEntityQTree;
class TTransformationTable;
class TTransformation_Afinni2D;
class TRasterTransformer_Form;

/// How the raster window shows the scan: the scan's pixel at the window's centre, and how many scan
/// pixels one window pixel covers.
struct RasterViewState {
    double Scale = 1;
    int CenterX = 0, CenterY = 0;
    int AddX = 0, AddY = 0;

    void ChangeProjection(int centerX, int centerY, double scale, QSize window);
    /// The whole scan, as large as fits.
    void ShowAll(QSize raster, QSize window);
    QPoint ToRaster(QPoint screen) const;
    QPoint ToScreen(QPoint raster) const;
};

enum TRasterTransformerStatus { rtsWaitForFile, rtsPosition, rtsIDPoint, rtsTransformation };

/// Georeferences a scan against the map: the user takes pairs of identical points, one in the scan's window
/// and one on the map (snapped to map features where asked); from four active pairs on, an affine
/// transformation is fitted and its residuals listed, and "Transformuj" writes a north-up GeoTIFF of the
/// scan in map coordinates, resampled to its nearest pixels.
class TRasterTransformer : public TInterfaceTool {
    KIB_CLASS(TRasterTransformer, TInterfaceTool)
public:
    TRasterTransformer();
    ~TRasterTransformer() override;

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseWheelUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseWheelDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void On_tm_Resize(TZarnoMessage& message, bool& handled) override;
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override;
    void RegisterCursors() override;

    /// Asks for a scan, and starts anew with it.
    void SetDoOpen(bool open);
    /// Opens the file without asking. False when it is no picture.
    bool OpenFile(const QString& fileName);
    /// "IN", "OUT", "1" or "ALL".
    void SetZoom(const QString& how);
    void SetWaitForCoords(bool wait);
    /// Asks where to write the result, and writes it.
    void SetDoTransform(bool transform);
    /// Writes the georeferenced scan to the file.
    void TransformTo(const QString& fileName);
    /// Switches the point selected in the list on or off.
    void SetIDPointCheck(bool check);
    void SetText(const QString& text);

    TTransformation_Afinni2D* GetTransformation();
    TTransformationTable* GetTransformationTable();
    TPointLineSnapTool* GetSnapTool() const;
    void SetSnapTool(TPointLineSnapTool* tool);

    /// A pair, as the user takes it: a pixel of the scan, then a point of the map, or the other way round.
    void TakeRasterPoint(QPoint raster);
    void TakeMapPoint(TDoubleCoord point);
    /// The lines of the list: number and residuals, signed, to three decimals.
    QStringList PointLines();
    /// Whether "Transformuj" is offered: more than three active points and a fitted key.
    bool CanTransform();
    QString StatusText() const;

    QString FFileName;
    QString FSnapLevels;
    /// Where the work stands, and the half of a pair that has been taken.
    struct TTransformerStatus {
        TRasterTransformerStatus Status = rtsWaitForFile;
        double MapX = 0, MapY = 0;
        bool MapDone = false;
        int RasX = 0, RasY = 0;
        bool RasDone = false;
    };
    /// Where a drag of the scan began, and the centre then.
    struct TDragRecord {
        int StartX = 0, StartY = 0, CenterX = 0, CenterY = 0;
    };

    TTransformerStatus FTransformerStatus;
    double FActX = 0, FActY = 0, FSnap_X = 0, FSnap_Y = 0;
    int FLocalCursor = 0;
    bool FReady = false;
    RasterViewState FView;
    QImage FPicture;

    TRasterTransformer_Form* Window() const { return window_.get(); }

private:
    void AddPairIfComplete();
    void Refit();
    void ResetPoints();
    void DrawRaster(bool clear);
    void DrawRasterMarks(QImage& canvas);
    void DrawMapMarks();
    void UpdateControls();
    void PrepareSnapping();
    QString SettingsFile() const;
    QString Setting(const QString& key, const QString& fallback) const;
    void SetSetting(const QString& key, const QString& value) const;

    Ref<TPointLineSnapTool> FSnapTool;
    Ref<TTransformation_Afinni2D> FTransformation;
    Owned<TRectEntityQTree> FSnapQT;
    Owned<TRectEntityQTree> FSnapQT_PNT;
    std::unique_ptr<TRasterTransformer_Form> window_;
    std::optional<TDragRecord> drag_;
};

} // namespace kib
