/*
 * Shows, loads, deletes and shifts the scans of one layer. In the select state a click opens the
 * dialog, whose result ShowDialog carries out. A shift moves to the edit state, where PickShift
 * takes a start point, an end point and a confirming click before DoShift writes a moved copy and
 * points the raster at it. Single files arrive through posted messages, a folder through
 * ReadRastersForDevice. FEditorStatus, FSelStatus and the input decide what XORDraw paints, so a
 * mark has to be taken off before they change and drawn again afterwards.
 */
#include "app/editors/rasters/raster_manipulator.h"

#include "app/editors/rasters/raster_dialog.h"
#include "app/shell/interaction/events.h"
#include "draw/raster/raster.h"
#include "draw/raster/raster_device.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/raster/raster_writer.h"

#include <QFile>
#include <QScopeGuard>

namespace kib {
namespace {

// Rows decoded at a time, so that a large scan is never held in memory whole.
constexpr int kStripRows = 256;

/// A scan of the layer's kind, active, or null with the reason in the protocol.
Owned<TRaster> OpenRaster(const QString& path, TColor color)
{
    // A failed opening shows in FError and in a missing geo raster. Both callers test these before
    // they hand the raster to the layer.
    Owned<TRaster> raster = New<TRaster>();
    raster->FColor = color;
    raster->SetFileName(path);
    raster->SetName(path);
    raster->SetActive(true);
    return raster;
}

} // namespace

// Only the origin moves; the pixel steps and the size in pixels stay. With an origin X of 1000 and
// a dx of 5 the copy starts at 1005. One-bit scans stay one-bit, and all others are written as
// RGB, a single-band grey one included.
void WriteShiftedRaster(const QString& source, const QString& target, double dx, double dy)
{
    const RasterFile file(source);
    const RasterInfo& info = file.Info();
    const Georeference place = info.georeference.value_or(Georeference());
    const bool oneBit = info.bandBits == 1;
    // The copy replaces the file of the shift before the last one only when it is whole.
    const QString work = UnusedFileName(ExtractFilePath(ExpandFileName(target)), "WORK_TIF_", ".part");
    // Declared before the writer, so when something throws the writer is destroyed first and the
    // unfinished file is removed after it. After the rename nothing is left under this name.
    const auto removeWork = qScopeGuard([&] { QFile::remove(ResolvePath(work)); });
    RasterWriter writer(work, info.size, oneBit ? RasterPixels::OneBit : RasterPixels::Rgb,
                        oneBit ? RasterCompression::CcittFax4 : RasterCompression::Lzw,
                        Georeference{place.originX + dx, place.originY + dy, place.stepX, place.stepY}, 5514,
                        target);
    std::vector<uchar> line(RasterLineBytes(info.size.width(), writer.Pixels()));
    for (int top = 0; top < info.size.height(); top += kStripRows) {
        // The last strip may be shorter: 600 rows are read as 256, 256 and 88.
        const int rows = std::min(kStripRows, info.size.height() - top);
        // With the strip in RGB888, both branches below can count on three bytes per pixel,
        // whatever the source holds.
        const QImage strip = file.ReadImage(QRectF(0, top, info.size.width(), rows), {info.size.width(), rows})
                                 .convertToFormat(QImage::Format_RGB888);
        for (int r = 0; r < rows; ++r) {
            const uchar* pixels = strip.constScanLine(r);
            if (oneBit) {
                // The bits are only ORed in, so the previous row has to be cleared first. A pixel
                // whose red byte is above 127 sets its bit, leftmost pixel highest: x = 10 goes to
                // byte 1 as 0x80 >> 2, which is 0x20.
                std::fill(line.begin(), line.end(), 0);
                for (int x = 0; x < info.size.width(); ++x)
                    line[x / 8] |= (pixels[3 * x] > 127 ? 0x80 : 0) >> (x % 8);
            } else {
                // QImage pads its scan lines to four bytes: a width of 5 has 15 bytes of pixels in
                // a line of 16. The amount copied is therefore the length of the output line, not
                // that of the scan line.
                std::copy(pixels, pixels + line.size(), line.begin());
            }
            if (!writer.WriteLine(top + r, line)) {
                const QString reason = writer.FailureReason();
                throw FileError("Rastr " + target + " nelze zapsat" + (reason.isEmpty() ? "" : ": " + reason));
            }
        }
    }
    // The writer must be finished before the work file takes the target's name, or an incomplete
    // file could replace an earlier copy.
    writer.Close();
    RenameFileChecked(work, target);
}

KIB_PUBLISH(TRasterManipulator, "t_RasterManipulator")
{
    p.Property("AuxDevice", &Self::GetDevice, &Self::SetDevice).NotStored();
    p.Field("RasterLayerName", &Self::FRasterLayerName);
    p.Field("Directory", &Self::FDirectory);
    // Loads only when the command is given true; with false it does nothing.
    p.Command("RastersForDevice", [](Self& self, bool load) {
        if (load)
            self.ReadRastersForDevice();
    });
    p.Command("RastersForDeviceDirectory", [](Self& self, const QString& folder) {
        self.FDirectory = folder;
        self.ReadRastersForDevice();
    });
    p.Field("Crop", &Self::FCrop);
    p.Field("X1", &Self::FX1).Public();
    p.Field("Y1", &Self::FY1).Public();
    p.Field("X2", &Self::FX2).Public();
    p.Field("Y2", &Self::FY2).Public();
    p.Field("SelStatus", &Self::FSelStatus).Public();
    p.Field("DropRastersCount", &Self::FDropRastersCount).Public();
    p.Method("AddRasterFile", &Self::AddRasterFile, {"Name"});
    p.Method("FreeRaster", &Self::FreeRaster, {"Name"});
    p.Method("FreeAllRasters", &Self::FreeAllRasters);
    p.Method("DoShift", &Self::DoShift);
    p.Method("ReadRastersForDevice", &Self::ReadRastersForDevice);
}

void TRasterManipulator::RegisterCursors()
{
    // The order matters: FSelStatus, from 0 to 3, is passed to SetCursorIndex as the index of
    // these cursors.
    for (const char* name : {"RAS", "POINTOLD1", "POINTOLD2", "OK"})
        NewCursorname(name);
}

// Activation starts from the select state, so a shift that was left half picked is not resumed.
void TRasterManipulator::On_Activate()
{
    Inherited::On_Activate();
    FEditorStatus = gesSelect;
    FSelStatus = 0;
    SetCursorIndex(0);
}

// Two prefixes alternate, so the result differs from the source, which is still being read while
// the copy is written. "map.tif" gives "shcit_map.cit", that gives "shcit1_map.cit", and the next
// shift returns to "shcit_map.cit".
QString TRasterManipulator::ShiftedName(const QString& fileName)
{
    QString name = ExtractFileName(fileName);
    if (name.startsWith("shcit_", Qt::CaseInsensitive))
        name = "shcit1_" + name.mid(6);
    else if (name.startsWith("shcit1_", Qt::CaseInsensitive))
        name = "shcit_" + name.mid(7);
    else
        name = "shcit_" + name;
    return ChangeFileExt(JoinPath(ExtractFilePath(fileName), name), ".cit");
}

// Only posts the path. True means that the message was posted, not that the raster could be
// opened; HandleMessage does that work later.
bool TRasterManipulator::AddRasterFile(const QString& name)
{
    PostTextMsg(tm_DropFile, name, this);
    return true;
}

void TRasterManipulator::HandleMessage(TZarnoMessage& message, bool& handled)
{
    if (message.FMessage != tm_DropFile)
        return Inherited::HandleMessage(message, handled);
    handled = true;
    const QString path = message.GetText();
    // A path adds one raster. An empty text closes the batch: the counter goes back to zero and
    // the owners are told to review.
    if (!path.isEmpty())
        return AddDroppedFile(path);
    FDropRastersCount = 0;
    PostMsgToOwners(tm_BreakAndReview);
}

void TRasterManipulator::AddDroppedFile(const QString& path)
{
    TEntity* layer = Layer();
    if (!layer)
        return PostProtocolLine("Raster Manipulator: Entity " + FRasterLayerName + " not found!");
    // Names are compared without regard to case. OpenRaster names each raster by its path, so this
    // keeps the same file from being added twice.
    for (const TRaster* raster : layer->ElementsOf<TRaster>()) {
        if (raster->GetName().compare(path, Qt::CaseInsensitive) == 0)
            return PostProtocolLine("Raster: " + path + " just exists in model!");
    }
    Owned<TRaster> raster = OpenRaster(path, FColor);
    // Codes up to kLibraryError pass here as long as there is a geo raster, while the folder load
    // skips every code above 0. A rejected raster is freed with its Owned holder.
    if (raster->FError > TRaster::kLibraryError || !raster->GetGeoRaster())
        return PostProtocolLine("Raster Manipulator: " + path + " is not valid raster! " + raster->GetErrorText());
    AddToLevel(*layer, raster.Release());
    ++FDropRastersCount;
    PostMsg(tm_ModelChanged);
}

bool TRasterManipulator::FreeRaster(const QString& name)
{
    TEntity* layer = Layer();
    if (!layer)
        return false;
    for (TRaster* raster : layer->ElementsOf<TRaster>()) {
        // Frees the first match and returns at once, so the loop does not go on over elements that
        // have just changed.
        if (raster->GetName().compare(name, Qt::CaseInsensitive) == 0) {
            raster->Free();
            return true;
        }
    }
    return false;
}

void TRasterManipulator::FreeAllRasters()
{
    if (TEntity* layer = Layer())
        layer->FreeElementsIf([](TElement* element) { return Is<TRaster>(element); });
}

void TRasterManipulator::ReadRastersForDevice()
{
    TEntity* layer = Layer();
    if (!layer)
        return;
    auto* dialog = As<TRasterDialog>(FDialog.Get());
    const TColor color = dialog ? dialog->FAllColor : 0;
    // Checked before anything is freed, so a folder that cannot be found leaves the layer as it
    // was.
    if (!DirectoryExists(FDirectory))
        return ShowMessage("Adresář rastrů nelze najít");
    // Remembered before the rasters are freed: a folder without usable scans still changes a layer
    // that had some.
    const bool hadRasters = layer->FindElementClass<TRaster>() != nullptr;
    FreeAllRasters();
    const TDoubleRect visible = GetDevice() ? GetDevice()->GetProjection()->GetModelView() : TDoubleRect{};
    const QStringList files = ListFiles(FDirectory);
    {
        ProgressScope progress(*this, "Rastry z " + FDirectory, int(files.size()));
        static const QStringList kinds = {".RAS", ".RAK", ".CIT", ".TIF", ".BMP", ".JPG"};
        for (const QString& name : files) {
            SetProgressText(name);
            progress.Step();
            if (!kinds.contains(ExtractFileExt(name).toUpper()))
                continue;
            Owned<TRaster> raster = OpenRaster(JoinPath(FDirectory, name), color);
            if (raster->FError > 0 || !raster->GetGeoRaster())
                continue;
            // A scan outside the view is closed but stays in the layer; with FCrop it is dropped
            // instead, and its holder frees it. The test comes after opening because the rectangle
            // is read from the opened raster.
            if (!raster->GetDoubleRect().Overlaps(visible)) {
                raster->SetActive(false);
                if (FCrop)
                    continue;
            }
            layer->AddElement(raster.Release());
        }
    }
    // The layer's box becomes the union of its rasters. When none was loaded the extent stays
    // invalid and the box is left alone.
    if (auto* box = As<TRectEntity>(layer)) {
        TDoubleRect extent = TDoubleRect::Empty();
        for (const TRaster* raster : layer->ElementsOf<TRaster>())
            extent.Include(raster->GetDoubleRect());
        if (extent.IsValid())
            box->SetByDoubleRect(extent);
    }
    PostMsgToOwners(tm_BreakAndReview);
    // The layer's scans are the project's: a folder loaded in their place must be offered for saving.
    if (hadRasters || layer->FindElementClass<TRaster>())
        PostMsg(tm_ModelChanged);
}

void TRasterManipulator::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    if (FEditorStatus == gesEdit)
        return PickShift(event);
    // Without its layer there is no scan to show, and a folder's scans would have nowhere to go.
    if (FEditorStatus != gesSelect || !GetDevice() || !Layer())
        return;
    // Any button but the left gives a NaN point, which finds no scan, so the dialog opens on the
    // page for all of them.
    ShowDialog(event.Button == TMouseButton::mbLeft ? ModelPoint(event) : TDoubleCoord{std::nan(""), std::nan("")});
}

void TRasterManipulator::ShowDialog(TDoubleCoord point)
{
    XORDraw();
    SetInput(nullptr);
    std::vector<Ref<TRaster>> under;
    if (TEntity* layer = Layer(); layer && !std::isnan(point.X)) {
        for (TRaster* raster : layer->ElementsOf<TRaster>()) {
            if (raster->GetDoubleRect().Contains(point))
                under.emplace_back(raster);
        }
    }
    // Starts with the last scan found in the layer's order and walks towards the first. With three
    // under the click, kNext shows 2, then 1, then 0, where FNext is false and the button is
    // disabled.
    int shown = int(under.size()) - 1;
    if (shown >= 0)
        SetInput(under[shown]);
    XORDraw();
    auto* dialog = As<TRasterDialog>(FDialog.Get());
    // Without a dialog the hatching just drawn is taken off again.
    if (!dialog)
        return XORDraw();
    for (;;) {
        dialog->FDirectory = FDirectory;
        dialog->FNext = shown > 0;
        dialog->SetInput(GetInput());
        dialog->SetOutput(Layer());
        dialog->DoIt();
        if (dialog->FResult != TRasterDialog::kNext || shown <= 0)
            break;
        // The first call takes the hatching off the old scan, the second puts it on the new one;
        // the input may change only between them.
        XORDraw();
        SetInput(under[--shown]);
        XORDraw();
    }
    // Must come before the switch, which may change the state or free the raster whose rectangle
    // is hatched.
    XORDraw();
    FDirectory = dialog->FDirectory;
    // Read from the dialog and not from this editor's own input, since the dialog clears its input
    // when the answer is for all scans.
    auto* raster = As<TRaster>(dialog->GetInput());
    switch (dialog->FResult) {
    case mrOk:
        if (raster)
            RedrawRegion(raster->GetDoubleRect());
        else
            PostMsgToOwners(tm_ReView);
        PostMsg(tm_ModelChanged);
        break;
    case TRasterDialog::kDelete:
        if (!raster) {
            FreeAllRasters();
            PostMsgToOwners(tm_ReView);
        } else {
            // The rectangle is copied while the raster still exists, because the redraw needs it
            // after Free.
            const TDoubleRect place = raster->GetDoubleRect();
            SetInput(nullptr);
            raster->Free();
            RedrawRegion(place);
        }
        PostMsg(tm_ModelChanged);
        break;
    case TRasterDialog::kLoad:
        FCrop = dialog->FCrop;
        ReadRastersForDevice();
        break;
    case TRasterDialog::kShift:
        // The input is kept, as DoShift will move that scan. Nothing is marked until the first
        // point raises the status to 2.
        FSelStatus = 1;
        FEditorStatus = gesEdit;
        SetCursorIndex(FSelStatus);
        break;
    default:
        break;
    }
}

// Status 1 takes the start point, 2 the end point, and 3 confirms, wherever that click falls. The
// right button cancels at any step, before a file is written.
void TRasterManipulator::PickShift(TZarnoMouseEvent& event)
{
    XORDraw();
    if (event.Button == TMouseButton::mbRight) {
        FSelStatus = 0;
        FEditorStatus = gesSelect;
    } else if (FSelStatus == 1) {
        std::tie(FX1, FY1) = std::pair(ModelPoint(event).X, ModelPoint(event).Y);
        FSelStatus = 2;
    } else if (FSelStatus == 2) {
        std::tie(FX2, FY2) = std::pair(ModelPoint(event).X, ModelPoint(event).Y);
        FSelStatus = 3;
    } else if (FSelStatus == 3) {
        DoShift();
        FSelStatus = 0;
        FEditorStatus = gesSelect;
    }
    SetCursorIndex(FSelStatus);
    XORDraw();
}

void TRasterManipulator::DoShift()
{
    auto* raster = As<TRaster>(GetInput());
    if (!raster)
        return;
    const QString oldFile = raster->GetFileName();
    const QString newFile = ShiftedName(oldFile);
    // Taken before the raster is closed, so that the place it leaves can be redrawn too.
    TDoubleRect place = raster->GetDoubleRect();
    // Closed while its file is copied. Each early return below opens it again, still on the old
    // file.
    raster->SetActive(false);
    if (!RasterFile::LibraryAvailable()) {
        ShowMessage("S největší pravděpodobností nemáte nainstalované rastrové knihovny, tak je probůh nainstalujte!");
        raster->SetActive(true);
        return;
    }
    try {
        // The shift is the end point less the start point: from X 100 to X 130 the copy lies 30
        // further along X.
        WriteShiftedRaster(oldFile, newFile, FX2 - FX1, FY2 - FY1);
    } catch (const Error& error) {
        PostProtocolLine(error.Text());
        // The copy's failure names the file that the shift was to write, or the scan that it could not read,
        // and why: the planner learns what to free or mend.
        ShowMessage(error.Text());
        raster->SetActive(true);
        return;
    }
    // The name changes with the file name, since AddDroppedFile and FreeRaster look rasters up by
    // name.
    raster->SetFileName(newFile);
    raster->SetName(newFile);
    raster->SetActive(true);
    // The region now covers both the old and the new place, so the scan disappears from one and
    // appears at the other in a single redraw.
    place.Include(raster->GetDoubleRect());
    PostMsg(tm_ModelChanged);
    RedrawRegion(place);
}

// Draws a cross in a square with upright strokes beside it that tell the points apart: one for the
// start, two for the end. The second stroke stands at ModelLength(25) plus ModelLength(4) to the
// right of the point. The pen is the one XORDraw has set.
void TRasterManipulator::Mark(TDoubleCoord point, int strokes)
{
    TDevice& device = *GetDevice();
    const double size = ModelLength(10);
    device.MoveTo(point.X - size, point.Y);
    device.LineTo(point.X + size, point.Y);
    device.MoveTo(point.X, point.Y - size);
    device.LineTo(point.X, point.Y + size);
    device.FrameRect({point.X - size / 2, point.Y - size / 2, point.X + size / 2, point.Y + size / 2});
    const double beside = ModelLength(25);
    for (int i = 0; i < strokes; ++i) {
        const double x = point.X + beside + i * ModelLength(4);
        device.MoveTo(x, point.Y - size / 2);
        device.LineTo(x, point.Y + size / 2);
    }
}

// Serves both to draw and to take off, so the second call must find the same state, points and
// input as the first. In the select state it hatches the input scan; in the edit state it draws
// nothing at status 1, the start mark at 2, and at 3 both marks with a dotted line between them.
void TRasterManipulator::XORDraw()
{
    const TColor color = FColor == 0 ? TColor(0xAAAAAA) : FColor;
    if (FEditorStatus == gesSelect) {
        auto* raster = As<TRaster>(GetInput());
        if (!raster || !UseXorPen(GetDevice(), color, 3))
            return;
        GetDevice()->SetBrush({color, TBrushStyle::bsBDiagonal});
        GetDevice()->Rectangle(raster->GetMinX(), raster->GetMinY(), raster->GetMaxX(), raster->GetMaxY());
        return;
    }
    if (FEditorStatus != gesEdit || FSelStatus < 2 || !UseXorPen(GetDevice(), color))
        return;
    Mark({FX1, FY1}, 1);
    if (FSelStatus < 3)
        return;
    Mark({FX2, FY2}, 2);
    UseXorPen(GetDevice(), color, 1, TPenStyle::psDot);
    GetDevice()->MoveTo(FX1, FY1);
    GetDevice()->LineTo(FX2, FY2);
}

} // namespace kib
