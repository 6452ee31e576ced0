#pragma once

#include "app/shell/dialogs/zarno_dialog.h"
#include "platform/core/color.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kib {

class TRaster;

/// Shows one scan's data and ink, or sets the ink, shades and gamma of all scans of the layer and loads a
/// folder of them. Results: 1 OK, 3 delete, 4 load the folder, 6 shift the scan, 8 the next scan under the
/// click.
class TRasterDialog : public TZarnoDialog {
    KIB_CLASS(TRasterDialog, TZarnoDialog)
public:
    enum Result { kDelete = 3, kLoad = 4, kShift = 6, kNext = 8 };

    void DoIt() override;

    TEntity* GetRasterLayer() const { return As<TEntity>(GetOutput()); }
    TColor GetColor() const { return FColor; }

    /// The texts of a scan's kind and compression, as the dialog shows them.
    static QString TypeText(int type);
    static QString CompressionText(int compression);
    /// The size of the raster's file, or that the file is missing.
    static QString SizeText(const TRaster& raster);

    TColor FAllColor = clBlack;
    bool FAllRasters = false;
    QString FDirectory;
    bool FNext = false;
    bool FCrop = false;

protected:
    void CreateForm() override;

private:
    void ShowRaster(TRaster* raster);
    void ApplyResult(TRaster* raster);

    TColor FColor = clBlack;
    QPointer<QTabWidget> tabs_;
    QPointer<QWidget> p_Raster;
    QPointer<QWidget> p_Rasters;
    QPointer<QLabel> l_File, l_Size, l_Type, l_Compression, l_Tiled, l_Pixels, l_PixelSize;
    QPointer<QPushButton> b_Color, b_AllColor, b_Next, b_Delete;
    QPointer<QLineEdit> e_Directory, e_Gamma;
    QPointer<QCheckBox> cb_Gray, cb_Crop;
};

/// Shows a colour on a button, which picks another.
void ShowColor(QPushButton& button, TColor color, bool enabled = true);

} // namespace kib
