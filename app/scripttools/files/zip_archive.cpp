#include "app/scripttools/files/zip_archive.h"

#include "kernel/global_settings.h"
#include "platform/core/code_page.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"

#include <QDirIterator>

#include <cstring>
#include <limits>

#include <zip.h>

namespace kib {
namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using EntryReader = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

[[noreturn]] void Fail(const QString& name)
{
    throw FileError("Chyba archivu ZIP: " + name);
}

Archive Open(const QString& path, int flags)
{
    Archive archive(zip_open(QFile::encodeName(ResolvePath(path)).constData(), flags, nullptr), &zip_discard);
    if (!archive)
        Fail(path);
    return archive;
}

/// The library compresses when the archive is closed, and reports only the share done of all entries.
struct PackingProgress {
    const ZipProgress& report;
    QStringList entries;

    static void Callback(zip_t*, double share, void* self)
    {
        const auto& progress = *static_cast<PackingProgress*>(self);
        const double position = share * static_cast<double>(progress.entries.size());
        const qsizetype index = std::min(static_cast<qsizetype>(position), progress.entries.size() - 1);
        progress.report(progress.entries[index],
                        static_cast<int>((position - static_cast<double>(index)) * 100));
    }
};

void AddFile(zip_t* archive, const QString& path, const QString& entry)
{
    // The library reads the file only as the archive is closed: a pipe or a device would hold it for ever.
    RequireRegularFile(path);
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
    if (!source || zip_file_add(archive, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        Fail(path);
    }
}

/// The library writes no file for an archive without entries; such an archive is its end record alone.
void WriteEmptyArchive(const QString& path)
{
    constexpr int kEndRecordSize = 22;
    WriteFileSafely(path, QByteArray("PK\5\6").leftJustified(kEndRecordSize, '\0'));
}

/// The systems whose archivers name files in the DOS code page where the archive does not flag its names as
/// UTF-8: Windows' own zip and 7-Zip among them.
bool PackedOnWindows(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) < 0)
        return false;
    return system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT;
}

/// An entry's name: UTF-8 where the archive says so. Otherwise a name that Windows packed is in its DOS code
/// page, which on a Czech machine is 852, not the 437 that libzip would read it in ("Žďár" would come out as
/// "ª╘ár"), even where its bytes happen to be sound UTF-8 ("Sněžka" is). A name from another system is UTF-8
/// where its bytes are sound UTF-8, as libzip takes them, and otherwise in code page 852 too.
QString EntryName(zip_t* archive, zip_uint64_t index)
{
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    // As the format has it: UTF-8 where flagged, code page 437 otherwise.
    const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    const char* guessed = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (!raw || !strict || !guessed)
        Fail(QString::number(index));
    const bool utf8 =
        std::strcmp(raw, strict) == 0 || (!PackedOnWindows(archive, index) && std::strcmp(raw, guessed) == 0);
    return utf8 ? QString::fromUtf8(raw) : Decode(raw, CodePage::Dos852);
}

bool StaysInsideFolder(QString entry)
{
    entry.replace(u'\\', u'/');
    return !entry.isEmpty() && !entry.startsWith(u'/') &&
           std::ranges::all_of(entry.split(u'/', Qt::SkipEmptyParts),
                               [](const QString& name) { return name == "." || IsPlainFileName(name); });
}

/// What one archive may unpack to, and what it has so far.
struct UnpackBudget {
    QString archivePath;
    zip_uint64_t limit = zip_uint64_t(std::max(UnzipMaxMB, 1)) << 20;
    zip_uint64_t used = 0;

    void Take(zip_uint64_t bytes)
    {
        used += bytes;
        if (used > limit)
            throw ArchiveTooLarge(
                QString("Archiv \"%1\" by rozbalený měl více než %2 MB, program ho nerozbalí.")
                    .arg(archivePath, QString::number(limit >> 20)));
    }
};

/// What the entries say they unpack to: an archive bomb says so as often as not.
zip_uint64_t StatedSize(zip_t* archive, zip_int64_t entries)
{
    zip_uint64_t total = 0;
    for (zip_int64_t index = 0; index < entries; ++index) {
        zip_stat_t info;
        if (zip_stat_index(archive, index, 0, &info) < 0)
            Fail(QString::number(index));
        if (info.valid & ZIP_STAT_SIZE)
            total += std::min(info.size, std::numeric_limits<zip_uint64_t>::max() - total);
    }
    return total;
}

void UnpackFile(zip_t* archive, zip_uint64_t index, const QString& entry, const QString& target,
                UnpackBudget& budget, const ZipProgress& progress)
{
    zip_stat_t info;
    const EntryReader reader(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!reader || zip_stat_index(archive, index, 0, &info) < 0)
        Fail(entry);

    SafeFile file(target);
    QByteArray block(1 << 16, Qt::Uninitialized);
    zip_uint64_t done = 0;
    progress(entry, 0);
    while (const zip_int64_t count = zip_fread(reader.get(), block.data(), block.size())) {
        if (count < 0)
            Fail(entry);
        budget.Take(zip_uint64_t(count));
        file.Write(QByteArrayView(block.constData(), count));
        done += count;
        progress(entry, static_cast<int>(done * 100 / std::max(info.size, done)));
    }
    file.Commit();
}

} // namespace

void PackFolder(const QString& folder, const QString& archivePath, const ZipProgress& progress)
{
    const QDir root(ExpandFileName(folder));
    PackingProgress packing{progress, {}};
    for (QDirIterator files(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         files.hasNext();) {
        if (const QString path = files.next(); !SamePath(path, archivePath))
            packing.entries.append(root.relativeFilePath(path));
    }
    if (packing.entries.isEmpty())
        return WriteEmptyArchive(archivePath);

    packing.entries.sort();
    // The library writes the archive aside and renames it over the old one, which it never asks about.
    RequireReplaceable(archivePath);
    Archive archive = Open(archivePath, ZIP_CREATE | ZIP_TRUNCATE);
    for (const QString& entry : packing.entries)
        AddFile(archive.get(), root.filePath(entry), entry);
    zip_register_progress_callback_with_state(archive.get(), 0.001, &PackingProgress::Callback, nullptr,
                                              &packing);
    if (zip_close(archive.get()) < 0)
        Fail(archivePath);
    std::ignore = archive.release();
}

void UnpackArchive(const QString& archivePath, const QString& folder, const ZipProgress& progress)
{
    const Archive archive = Open(archivePath, ZIP_RDONLY);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QStringList entries;
    for (zip_int64_t index = 0; index < count; ++index) {
        entries.append(EntryName(archive.get(), index));
        if (!StaysInsideFolder(entries.last()))
            Fail(entries.last());
    }
    UnpackBudget stated{archivePath};
    stated.Take(StatedSize(archive.get(), count));
    UnpackBudget written{archivePath};
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const QString target = JoinPath(folder, entries[index]);
        ForceDirectories(ExtractFilePath(target));
        if (!IsPathSeparator(target.back()))
            UnpackFile(archive.get(), index, entries[index], target, written, progress);
    }
}

} // namespace kib
