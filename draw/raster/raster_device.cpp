#include "draw/raster/raster_device.h"

#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/safe_file.h"
#include "platform/raster/raster_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <set>
#include <unistd.h>

namespace kib {
namespace {

/// Of a world file, for the extensions that have one.
QString WorldFileName(const QString& raster)
{
    const QString extension = ExtractFileExt(raster).toUpper();
    return extension == ".TIF" || extension == ".TIFF" ? ChangeFileExt(raster, ".tfw") : QString();
}

double Quotient(double dividend, double divisor)
{
    return divisor == 0 ? 0 : dividend / divisor;
}

/// This computer's name as it may stand in a file name on any disk.
QString ComputerTag()
{
    QString tag = ComputerName();
    for (QChar& c : tag) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = u'-';
    }
    return tag;
}

/// The work files of a program that runs no more. Their names carry the computer and the number of the process
/// that made them: a folder that several computers share holds the work of each, and only this computer can tell
/// whether its own programs still run. Those of programs that run, this one too, are theirs; so are those whose
/// names tell no computer, which another computer may be writing.
void RemoveWorkFilesOfEndedPrograms(const QString& folder)
{
    static const QRegularExpression workName("^WORK_TIF_([A-Za-z0-9-]+)_(\\d+)_\\d+\\.(TIF|TFW|TFE|part)$",
                                             QRegularExpression::CaseInsensitiveOption);
    const QString computer = ComputerTag();
    const QDir dir(ResolvePath(folder));
    for (const QString& name : dir.entryList({"WORK_TIF_*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = workName.match(name);
        if (!match.hasMatch() || match.captured(1).compare(computer, Qt::CaseInsensitive) != 0)
            continue;
        const pid_t pid = static_cast<pid_t>(match.captured(2).toLongLong());
        if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(dir.filePath(name));
    }
}

/// The pair of the raster moved into place, or the world file of a raster that never got whole dropped. What a
/// safe write of the waiting world file left goes first.
void FinishRasterPair(const QString& target, bool clearLeftovers)
{
    const QString world = WorldFileName(target);
    if (clearLeftovers && !world.isEmpty())
        RemoveLeftBySafeWrites(ExtractFilePath(target), ExtractFileName(WaitingName(world)));
    FinishWaitingPair(world, target);
}

/// Whether the folder's leftovers were not yet cleared by an opening of this program. A folder of many scans is
/// listed once, not at the opening of each.
bool FirstOpeningIn(const QString& folder)
{
    static std::mutex guard;
    static std::set<QString> cleared;
    const std::scoped_lock lock(guard);
    return cleared.insert(folder).second;
}

} // namespace

void FinishRasterWrite(const QString& raster)
{
    const QString target = ResolvePath(ExpandFileName(raster));
    FinishRasterPair(target, true);
    RemoveWorkFilesOfEndedPrograms(ExtractFilePath(target));
}

void FinishRasterWriteForOpening(const QString& raster)
{
    if (raster.trimmed().isEmpty())
        return;
    const QString target = ResolvePath(ExpandFileName(raster));
    const QString folder = ExtractFilePath(target);
    try {
        if (FirstOpeningIn(folder)) {
            RemoveLeftBySafeWrites(folder, "*" + WaitingName(""));
            RemoveWorkFilesOfEndedPrograms(folder);
        }
        FinishRasterPair(target, false);
    } catch (const Error& error) {
        PostProtocolLine(error.Text());
    }
}

QString UnusedFileName(const QString& folder, const QString& prefix, const QString& extension)
{
    static int counter = 0;
    const QString stem = prefix + ComputerTag() + "_" + QString::number(QCoreApplication::applicationPid()) + "_";
    for (;;) {
        const QString path = JoinPath(folder, stem + QString::number(++counter) + extension);
        if (!QFile::exists(ResolvePath(path)))
            return path;
    }
}

KIB_PUBLISH(TKavRaster_Device, "d_Raster")
{
    p.Field("RAS_FileName", &Self::FRAS_FileName);
    p.Field("Work_FileName", &Self::FWork_FileName);
    p.Field("RAS_Width", &Self::FRAS_Width);
    p.Field("RAS_Height", &Self::FRAS_Height);
    p.Field("RAS_X1", &Self::FRAS_X1);
    p.Field("RAS_Y1", &Self::FRAS_Y1);
    p.Field("RAS_dX", &Self::FRAS_dX);
    p.Field("RAS_dY", &Self::FRAS_dY);
    p.Property("RAS_PixelSizeX", &Self::FRAS_PixelSizeX, &Self::SetRAS_PixelSizeX);
    p.Property("RAS_PixelSizeY", &Self::FRAS_PixelSizeY, &Self::SetRAS_PixelSizeY);
    p.Field("RAS_TYP", &Self::FRAS_TYP);
    p.Field("MaxBlack", &Self::FMaxBlack);
    p.Field("MaxBlackForAll", &Self::FMaxBlackForAll);
    p.Field("RAS_Compress", &Self::FRAS_Compress);
    p.Field("EPSG", &Self::FEPSG);
    p.Field("OldProjection", &Self::FOldProjection).Public();
}

TKavRaster_Device::~TKavRaster_Device()
{
    work_.reset();
    RemoveWorkFile();
}

void TKavRaster_Device::SetRAS_PixelSizeX(double size)
{
    FRAS_PixelSizeX = size;
    FRAS_Height = size == 0 ? 0 : static_cast<int>(RoundToEven(FRAS_dX / size));
}

void TKavRaster_Device::SetRAS_PixelSizeY(double size)
{
    FRAS_PixelSizeY = size;
    FRAS_Width = size == 0 ? 0 : static_cast<int>(RoundToEven(FRAS_dY / size));
}

void TKavRaster_Device::CoverModelRect(const TDoubleRect& area, double pixelWidth, double pixelHeight)
{
    // The raster's X is the map's -Y, and its Y the map's -X.
    FRAS_X1 = -area.MaxY;
    FRAS_Y1 = -area.MaxX;
    FRAS_dX = area.MaxY - area.MinY;
    FRAS_dY = area.MaxX - area.MinX;
    SetRAS_PixelSizeX(pixelHeight);
    SetRAS_PixelSizeY(pixelWidth);
    FModelView = area;
}

TKavRaster_Device::Place TKavRaster_Device::GetPlace() const
{
    return {-(FRAS_Y1 + FRAS_dY), -FRAS_X1, FRAS_Width == 0 ? 0 : FRAS_dY / FRAS_Width,
            FRAS_Height == 0 ? 0 : FRAS_dX / FRAS_Height};
}

void TKavRaster_Device::Reset()
{
    work_.reset();
    RemoveWorkFile();
    failed_ = false;
    FinishRasterWrite(FRAS_FileName);
    FWork_FileName = UnusedFileName(ExtractFilePath(ExpandFileName(FRAS_FileName)), "WORK_TIF_", ".TIF");
    const Place place = GetPlace();
    work_ = std::make_unique<RasterWriter>(
        FWork_FileName, QSize(FRAS_Width, FRAS_Height), FRAS_TYP == 0 ? RasterPixels::OneBit : RasterPixels::Rgb,
        RasterCompression::None, Georeference{place.left, place.top, place.pixelWidth, -place.pixelHeight}, 0,
        FRAS_FileName);

    // White, as the raster starts.
    std::vector<uchar> white(RasterLineBytes(FRAS_Width, work_->Pixels()), 0xFF);
    for (int row = 0; row < FRAS_Height; ++row)
        failed_ |= !work_->WriteLine(row, white);
    SetupPage();
}

void TKavRaster_Device::SetupPage()
{
    const TRect whole{0, 0, FRAS_Width, FRAS_Height};
    FPage->SetRect(0, 0, FRAS_Width, FRAS_Height);
    FPage->SetClipRegion(whole);
    if (FOldProjection && FOldProjection->GetPage())
        FPage->SetColor(FOldProjection->GetPage()->GetColor());
    FPage->SetResolution(Quotient(FRAS_Width, FRAS_dY), Quotient(FRAS_Height, FRAS_dX));
    FProjection->ChangeProjectionByRect(FModelView, FPage);
}

bool TKavRaster_Device::IsBlack(QRgb pixel) const
{
    const int limit = FMaxBlack;
    const bool red = qRed(pixel) < limit, green = qGreen(pixel) < limit, blue = qBlue(pixel) < limit;
    return FMaxBlackForAll ? red && green && blue : red || green || blue;
}

void TKavRaster_Device::DrawDevice(int x, int y, const QImage& image)
{
    if (!work_ || image.isNull())
        return;
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    const bool oneBit = work_->Pixels() == RasterPixels::OneBit;
    std::vector<uchar> line(RasterLineBytes(FRAS_Width, work_->Pixels()), 0xFF);
    for (int r = 0; r < picture.height(); ++r) {
        const int row = y + r;
        if (row < 0 || row >= FRAS_Height)
            continue;
        if (x > 0 && !work_->ReadLine(row, line)) {
            failed_ = true;
            continue;
        }
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(r));
        for (int c = 0; c < picture.width(); ++c) {
            const int column = x + c;
            if (column < 0 || column >= FRAS_Width)
                continue;
            if (!oneBit) {
                uchar* target = &line[column * 3];
                target[0] = qRed(pixels[c]), target[1] = qGreen(pixels[c]), target[2] = qBlue(pixels[c]);
                continue;
            }
            uchar& byte = line[column / 8];
            if (column % 8 == 0)
                byte = 0xFF;
            if (IsBlack(pixels[c]))
                byte &= ~(0x80 >> (column % 8));
        }
        failed_ |= !work_->WriteLine(row, line);
    }
}

void TKavRaster_Device::Close()
{
    if (!work_)
        return;
    const auto cleanUp = qScopeGuard([this] {
        work_.reset();
        RemoveWorkFile();
    });
    if (failed_) {
        const QString reason = work_->FailureReason();
        throw FileError("Rastr " + FRAS_FileName + " nelze zapsat: chyba při zápisu pracovního rastru" +
                        (reason.isEmpty() ? QString() : " (" + reason + ")"));
    }

    const QString target = ExpandFileName(FRAS_FileName);
    const QString world = WorldFileName(target);
    // Neither file of the pair is replaced where either may not be: a scan shared read-only stays as it is.
    RequireReplaceable(target);
    if (!world.isEmpty())
        RequireReplaceable(world);
    const QString part = UnusedFileName(ExtractFilePath(target), "WORK_TIF_", ".part");
    const auto removePart = qScopeGuard([&] { QFile::remove(ResolvePath(part)); });
    const Place place = GetPlace();
    const Georeference georeference{place.left, place.top, place.pixelWidth, -place.pixelHeight};
    {
        RasterWriter result(part, work_->Size(), work_->Pixels(), RasterCompressionOfCode(FRAS_Compress),
                            georeference, FEPSG, FRAS_FileName);
        std::vector<uchar> line(RasterLineBytes(FRAS_Width, work_->Pixels()));
        for (int row = 0; row < FRAS_Height; ++row) {
            if (!work_->ReadLine(row, line) || !result.WriteLine(row, line)) {
                const QString reason = work_->FailureReason().isEmpty() ? result.FailureReason()
                                                                        : work_->FailureReason();
                throw FileError(QString("Rastr %1 nelze zapsat: řádek %2").arg(FRAS_FileName, QString::number(row)) +
                                (reason.isEmpty() ? QString() : " (" + reason + ")"));
            }
            if (row % 64 == 0)
                LetMessagesRun();
        }
        result.Close();
    }
    // The raster and its world file belong together: both are written whole under waiting names, the raster's
    // given last, so that a waiting raster means that both are whole; then the world file moves into place and
    // the raster after it. A step that fails before the world file moved leaves the old pair; one that ends the
    // program between the steps is finished by the next write or opening (FinishRasterWrite).
    const QString rasterNew = WaitingName(target), worldNew = world.isEmpty() ? QString() : WaitingName(world);
    bool worldMoved = false;
    const auto removeWaiting = qScopeGuard([&] {
        if (worldMoved)
            return;
        QFile::remove(ResolvePath(rasterNew));
        if (!worldNew.isEmpty())
            QFile::remove(ResolvePath(worldNew));
    });
    // Each new file keeps the access rights of the one that it replaces, before its waiting name tells it whole.
    if (!world.isEmpty()) {
        WriteFileSafely(worldNew, WorldFileText(georeference));
        TakeAccessRightsOf(world, worldNew);
    }
    TakeAccessRightsOf(target, part);
    RenameFileChecked(part, rasterNew);
    if (!world.isEmpty())
        RenameFileChecked(worldNew, world);
    worldMoved = true;
    RenameFileChecked(rasterNew, target);
}

void TKavRaster_Device::RemoveWorkFile()
{
    if (FWork_FileName.isEmpty())
        return;
    for (const char* extension : {"", ".TFW", ".TFE"}) {
        const QString path = *extension ? ChangeFileExt(FWork_FileName, extension) : FWork_FileName;
        QFile::remove(ResolvePath(path));
    }
    FWork_FileName.clear();
}

} // namespace kib
