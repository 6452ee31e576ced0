/*
 * Exports a map area to a file by lending the map window's interpret another device to draw on.
 * Both exports start with CanDraw, which clears the last error, then take the area and borrow the
 * interpret, whose own device comes back when the borrowing scope ends. TRasTest draws in tiles
 * into a georeferenced raster device, which replaces the target in its Close; TExportToBitmap
 * draws into a bitmap in memory and encodes it afterwards. Failures do not leave DoIt as
 * exceptions once drawing is being prepared: Report keeps their code in FError and posts the text.
 */
#include "draw/raster/view_export.h"

#include "draw/device/bitmap_device.h"
#include "draw/geometry/rect_entity.h"
#include "draw/interpret/universal_interpret.h"
#include "draw/raster/raster_device.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/image_error_reason.h"
#include "platform/core/error.h"
#include "platform/core/run_status.h"
#include "platform/core/safe_file.h"

#include <QBuffer>
#include <QImageWriter>
#include <QScopeGuard>

namespace kib {
namespace {

/// The interpret draws once more on its own, with the device given back and Printing cleared however that
/// ends.
class BorrowedInterpret {
public:
    // The device is remembered here, before DrawOn first replaces it. Only DrawOn changes the
    // device and FTile, so a failure before it leaves just FPrinting to clear.
    explicit BorrowedInterpret(TUniversalInterpret& interpret)
        : interpret_(&interpret), device_(interpret.GetDevice())
    {
        interpret.FPrinting = true;
    }
    ~BorrowedInterpret()
    {
        if (!interpret_)
            return;
        // FTile and FPrinting are set to false, not to the values they had before the borrowing.
        interpret_->FTile = false;
        interpret_->SetDevice(device_);
        interpret_->FPrinting = false;
    }
    TDevice* OldDevice() const { return device_; }

    void DrawOn(TDevice& device, bool tiled)
    {
        interpret_->SetDevice(&device);
        interpret_->FTile = tiled;
        interpret_->DoIt();
    }

private:
    Ref<TUniversalInterpret> interpret_;
    Ref<TDevice> device_;
};

} // namespace

KIB_PUBLISH(TViewExport, "t_RasTest")
{
    p.Field("FileName", &Self::FFileName);
    p.Property("Interpret", &Self::GetInterpret, &Self::SetInterpret).NotStored();
    p.Field("Device", &Self::FDevice).NotStored();
    p.Field("ByModel", &Self::FByModel);
    p.Property("ByDevice", &Self::GetByDevice, &Self::SetByDevice).NotStored();
    p.Field("ExactSize", &Self::FExactSize);
}

TDoubleRect TViewExport::Area()
{
    const auto* entity = As<TRectEntity>(GetInput());
    // Without a rectangle as input the export falls back to the view of the interpret's device,
    // and the published ByModel stays false afterwards.
    if (FByModel && !entity)
        FByModel = false;
    if (FByModel) {
        const TDoubleRect box = entity->GetDoubleRect();
        // Unless the exact size is wanted, a margin of 10 model units is added on each side: X 100
        // to 200 becomes 90 to 210.
        return FExactSize ? box : TDoubleRect{box.MinX - 10, box.MinY - 10, box.MaxX + 10, box.MaxY + 10};
    }
    const TDevice* device = FInterpret ? FInterpret->GetDevice() : nullptr;
    return device ? device->GetProjection()->GetClipModelView() : TDoubleRect{};
}

void TViewExport::Report(const std::exception& error, ExportError code)
{
    FError = code;
    PostProtocolLine("Err BMP: " + ErrorText(error));
    // The script tells the file that was refused; an unattended run does not end as if it were kept.
    if (code == kFileFailed)
        ReportUnwritten();
}

bool TViewExport::CanDraw()
{
    // Cleared at each start, so that FError tells of this run and not of an earlier one.
    FError = kDone;
    if (FInterpret)
        return true;
    FError = kNoInterpret;
    PostProtocolLine("Err BMP: " + FFileName + " nelze zapsat: chybí interpret mapového okna, není čím kreslit");
    return false;
}

KIB_PUBLISH(TRasTest, "t_RasTest")
{
    p.Field("Align", &Self::FAlign);
    p.Field("Rows", &Self::FRows);
    p.Field("PixelSizeH", &Self::FPixelSizeH);
    p.Field("PixelSizeV", &Self::FPixelSizeV);
    p.Field("MaxSize", &Self::FMaxSize);
    p.Field("UseMaxSize", &Self::FUseMaxSize);
    p.Field("Rastyp", &Self::FRastyp);
    p.Field("Compress", &Self::FCompress);
    p.Field("MaxBlack", &Self::FMaxBlack);
    p.Field("MaxBlackForAll", &Self::FMaxBlackForAll);
}

void TRasTest::DoIt()
{
    Inherited::DoIt();
    if (!CanDraw())
        return;
    // A component counts as black when it is below MaxBlack, so with 0 no pixel of a one-bit
    // raster could be black. The replacement stays in the published field.
    if (FMaxBlack == 0)
        FMaxBlack = 239;
    // Taken before DrawOn gives the interpret the export's device, because Area may read the view
    // of the device it has now.
    const TDoubleRect area = Area();
    BorrowedInterpret borrowed(*FInterpret);
    ProgressScope progress(*this, "Export rastru " + FFileName, 0);
    const Owned<TKavRaster_Device> device = New<TKavRaster_Device>();
    try {
        device->FRAS_FileName = FFileName;
        // This also gives the raster its size in pixels: an area 500 wide and 300 high with pixels
        // of 0.5 makes 1000 x 600.
        device->CoverModelRect(area, FPixelSizeH, FPixelSizeV);
        device->FRAS_TYP = FRastyp;
        device->FMaxBlack = FMaxBlack;
        device->FMaxBlackForAll = FMaxBlackForAll;
        device->FRAS_Compress = FCompress;
        if (TDevice* old = borrowed.OldDevice()) {
            // Has to be set before Reset, whose SetupPage copies the page colour from this
            // projection.
            device->FOldProjection = old->GetProjection();
            device->GetProjection()->SetVirtualScale(old->GetProjection()->GetVirtualScale());
        }
        device->Reset();
    } catch (const FileError& error) {
        // The work raster beside the file cannot be made, in a folder that is gone or read-only: nothing is
        // drawn and the old file stays.
        return Report(error, kFileFailed);
    } catch (const std::exception& error) {
        return Report(error, kDrawingFailed);
    }
    try {
        // When drawing throws, Close is not reached: the half-drawn work raster is not copied into
        // the target, and the device's destructor removes it.
        borrowed.DrawOn(*device, true);
    } catch (const std::exception& error) {
        return Report(error, kDrawingFailed);
    }
    try {
        // Lines that could not be written while drawing come out here too: the device only notes
        // them, and its Close throws.
        device->Close();
    } catch (const std::exception& error) {
        Report(error, kFileFailed);
    }
}

KIB_PUBLISH(TExportToBitmap, "t_RasTest")
{
    p.Field("CompressionQuality", &Self::FCompressionQuality);
    p.Field("BMFormat", &Self::FBMFormat);
    p.Field("BMWidth", &Self::FBMWidth);
    p.Field("BMHeight", &Self::FBMHeight);
}

void TExportToBitmap::DoIt()
{
    Inherited::DoIt();
    if (!CanDraw())
        return;
    const TDoubleRect area = Area();
    QImage picture;
    // Stays white when the interpret has no device to take the page colour from.
    TColor paper = clWhite;
    {
        BorrowedInterpret borrowed(*FInterpret);
        ProgressScope progress(*this, "Export obrázku " + FFileName, 0);
        try {
            const Owned<TBitmapDevice> device = New<TBitmapDevice>();
            auto bitmap = std::make_unique<TBitmap>(FBMWidth, FBMHeight);
            // Thrown before the guard below exists, so the picture stays null and no file is
            // written.
            if (bitmap->Image().isNull())
                throw Error(QString("Obrázek %1 x %2 se nevejde do paměti").arg(FBMWidth).arg(FBMHeight));
            device->OwnBitmap(std::move(bitmap));
            if (TDevice* old = borrowed.OldDevice()) {
                paper = old->GetPage()->GetColor();
                device->GetProjection()->SetVirtualScale(old->GetProjection()->GetVirtualScale());
            }
            device->GetPage()->SetColor(paper);
            device->Reset();
            device->GetProjection()->ChangeProjectionByRect(area, device->GetPage());
            // Runs at the end of the try block, also when DrawOn or Close throws: what was drawn
            // until then is still saved, though the error was reported. The copy is needed because
            // the bitmap goes with the device.
            const auto keep = qScopeGuard([&] { picture = device->GetBitmap()->Image().copy(); });
            borrowed.DrawOn(*device, false);
            device->Close();
        } catch (const std::exception& error) {
            Report(error, kDrawingFailed);
        }
    }
    if (picture.isNull())
        return;

    const QString format = FBMFormat.toLower();
    // Any format other than jpg and png, in whatever case of letters, is written as BMP. The
    // quality of -1 leaves the choice to Qt.
    QByteArray kind = "BMP";
    int quality = -1;
    if (format == "jpg") {
        kind = "JPEG";
        // The cut to 100 changes the published field itself: 150 is stored and used as 100. Zero
        // or less keeps the default quality.
        if (FCompressionQuality > 100)
            FCompressionQuality = 100;
        if (FCompressionQuality > 0)
            quality = FCompressionQuality;
        picture = picture.convertToFormat(QImage::Format_RGB888);
    } else if (format == "png") {
        kind = "PNG";
        // PNG alone is given the paper colour to make transparent; the other two become RGB888,
        // which has no alpha.
        picture = WithTransparentColor(picture, paper);
    } else {
        picture = picture.convertToFormat(QImage::Format_RGB888);
    }
    try {
        SafeFile file(FFileName);
        QImageWriter writer(&file.Device(), kind);
        writer.setQuality(quality);
        if (!writer.write(picture))
            throw FileError("Obrázek " + FFileName + " nelze zapsat: " + ImageWriteReason(writer));
        // Reached only when the writer reported success; a failed write throws past it and the
        // file stays uncommitted.
        file.Commit();
    } catch (const std::exception& error) {
        Report(error, kFileFailed);
    }
}

} // namespace kib
