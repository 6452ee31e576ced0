#include "platform/core/paths.h"

#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/rename_log.h"
#include "platform/core/safe_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

namespace kib {

namespace {

namespace fs = std::filesystem;

QString programFolderOverride;

fs::path Native(const QString& resolvedPath)
{
    return QFile::encodeName(resolvedPath).toStdString();
}

/// Writes the whole note to the log. A pipe whose reader has gone away fails the write, as any error does, instead
/// of ending the program by SIGPIPE: the signal is held back for the write, and the one that it raised is taken.
void WriteNote(int handle, QByteArrayView note)
{
    sigset_t brokenPipe;
    sigset_t before;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &before);
    bool broken = false;
    for (qsizetype done = 0; done < note.size();) {
        const ssize_t written = write(handle, note.data() + done, size_t(note.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            broken = written < 0 && errno == EPIPE;
            break;
        }
        done += written;
    }
    sigset_t pending;
    if (broken && !sigismember(&before, SIGPIPE) && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        const timespec none{};
        sigtimedwait(&brokenPipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

/// Empties and removes a folder; a link in it goes by itself. An entry that another program removed meanwhile is gone
/// as asked: false only where an entry or the folder itself stays.
bool RemoveTree(const fs::path& folder)
{
    bool removed = true;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code typeError;
        if (entry->symlink_status(typeError).type() == fs::file_type::directory)
            removed = RemoveTree(entry->path()) && removed;
        else
            removed = (unlink(entry->path().c_str()) == 0 || errno == ENOENT) && removed;
    }
    if (error && error != std::errc::no_such_file_or_directory)
        removed = false;
    return removed && (rmdir(folder.c_str()) == 0 || errno == ENOENT);
}

/// Also true for a link that leads nowhere.
bool EntryExists(const QString& resolvedPath)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(Native(resolvedPath), error));
}

/// What identifies a folder's entries: a new, removed or renamed entry changes its change times.
struct FolderStamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FolderStamp& other) const
    {
        return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<FolderStamp> StampOfFolder(const QString& folderPrefix)
{
    struct stat status {};
    if (stat(QFile::encodeName(folderPrefix + u'.').constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderStamp{status.st_dev, status.st_ino, status.st_mtim, status.st_ctim};
}

/// How long after its last change a folder's names may be kept: a file system keeps its times to a step of its own
/// (a clock tick on a disk of this machine, two seconds on a FAT stick), and a change within the same step may leave
/// the stamp as it was. A share or a disk of another kind may show a stamp that is not yet current, so its names are
/// read at every look.
std::optional<std::chrono::nanoseconds> KeptAfter(const QString& folderPrefix)
{
    struct statfs volume {};
    if (statfs(QFile::encodeName(folderPrefix + u'.').constData(), &volume) != 0)
        return std::nullopt;
    switch (static_cast<unsigned long>(volume.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // XFS
    case 0x9123683E: // Btrfs
    case 0x01021994: // tmpfs
    case 0xF2F52010: // F2FS
    case 0x794C7630: // overlay
        return std::chrono::milliseconds(100);
    case 0x4D44:     // FAT
    case 0x2011BAB0: // exFAT
        return std::chrono::seconds(3);
    default:
        return std::nullopt;
    }
}

std::chrono::nanoseconds SinceEpoch(const timespec& time)
{
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

std::chrono::nanoseconds Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return SinceEpoch(now);
}

std::chrono::nanoseconds LastChange(const FolderStamp& stamp)
{
    return std::max(SinceEpoch(stamp.modified), SinceEpoch(stamp.changed));
}

/// The names of a folder, by their text in one case, each list in character code order. Names that the program's
/// own changes brought up to date are read again at the first look a clock step after the first of them: a change
/// of another program within that step may have left the stamp as the program's own change made it.
struct FolderNames {
    FolderStamp stamp;
    QHash<QString, QStringList> names;
    std::chrono::nanoseconds step{};
    std::optional<std::chrono::nanoseconds> readAgainAfter;
};

/// Folders whose names were read, kept while their stamps stand, so that a look for a name that is missing reads a
/// large folder once and not at every look. Kept for a few folders only.
class FolderListings {
public:
    QStringList Candidates(const QString& folderPrefix, const QString& name)
    {
        const std::optional<FolderStamp> stamp = StampOfFolder(folderPrefix);
        if (!stamp)
            return {};
        const QString key = FoldedText(name);
        // Names that the program's own change brought up to date, read again as the stamp stands: the last change
        // was the program's own, and what lies there now is known.
        bool ownLast = false;
        {
            const std::scoped_lock lock(mutex_);
            if (const auto kept = listings_.constFind(folderPrefix);
                kept != listings_.cend() && kept->stamp == *stamp) {
                if (!kept->readAgainAfter || Now() <= *kept->readAgainAfter)
                    return kept->names.value(key);
                ownLast = true;
            }
        }
        const auto readAt = Now();
        FolderNames read{*stamp, {}, {}, {}};
        std::error_code error;
        for (fs::directory_iterator entry(Native(folderPrefix + u'.'), error), end; !error && entry != end;
             entry.increment(error)) {
            const QString entryName = QFile::decodeName(entry->path().filename().c_str());
            read.names[FoldedText(entryName)].append(entryName);
        }
        QStringList found = read.names.value(key);
        std::ranges::sort(found);
        const auto keptAfter = KeptAfter(folderPrefix);
        // A folder changed within a clock step of the read may change again without its stamp showing it; unless
        // that change was the program's own, it is read again at the next look.
        const bool settled = keptAfter && LastChange(*stamp) + *keptAfter < readAt;
        if (!error && keptAfter && (settled || ownLast) && StampOfFolder(folderPrefix) == stamp) {
            for (QStringList& same : read.names)
                std::ranges::sort(same);
            read.step = *keptAfter;
            if (!settled)
                read.readAgainAfter = LastChange(*stamp) + *keptAfter;
            const std::scoped_lock lock(mutex_);
            if (listings_.size() >= kFolders)
                listings_.clear();
            listings_.insert(folderPrefix, std::move(read));
        }
        return found;
    }

    /// The program's own changes to entries, each a name and whether it is there after, made together in a folder
    /// that stood as `before` just ahead of them: names kept at that stamp follow the changes, and any other change
    /// since they were read has them read again, as has another folder put under the name meanwhile. A change of
    /// another program made between `before` and the program's own shows in no stamp: it is missed until the names
    /// are read again, a clock step after the first of the program's own changes at most.
    void Follow(const QString& folderPrefix, std::initializer_list<std::pair<QString, bool>> changes,
                const FolderStamp& before)
    {
        const std::scoped_lock lock(mutex_);
        const auto kept = listings_.find(folderPrefix);
        if (kept == listings_.end())
            return;
        const std::optional<FolderStamp> after = StampOfFolder(folderPrefix);
        if (kept->stamp != before || !after || after->device != before.device || after->inode != before.inode) {
            listings_.erase(kept);
            return;
        }
        for (const auto& [name, present] : changes) {
            QStringList& same = kept->names[FoldedText(name)];
            same.removeAll(name);
            if (present)
                same.insert(std::ranges::lower_bound(same, name) - same.begin(), name);
        }
        kept->stamp = *after;
        if (!kept->readAgainAfter)
            kept->readAgainAfter = LastChange(*after) + kept->step;
    }

private:
    static constexpr qsizetype kFolders = 64;
    std::mutex mutex_;
    QHash<QString, FolderNames> listings_;
};

FolderListings& Listings()
{
    static FolderListings listings;
    return listings;
}

std::array<qint64, 6> AsNumbers(const FolderStamp& stamp)
{
    return {qint64(stamp.device),       qint64(stamp.inode),      qint64(stamp.modified.tv_sec),
            qint64(stamp.modified.tv_nsec), qint64(stamp.changed.tv_sec), qint64(stamp.changed.tv_nsec)};
}

FolderStamp FromNumbers(const std::array<qint64, 6>& numbers)
{
    return {dev_t(numbers[0]), ino_t(numbers[1]), timespec{time_t(numbers[2]), long(numbers[3])},
            timespec{time_t(numbers[4]), long(numbers[5])}};
}

/// The entry of a folder that has the name in some letter case; of several, the first by character code.
/// With the suffix "/" only folders count: the program "KIB" lies beside the folder "kib".
std::optional<QString> FindEntry(const QString& folderPrefix, const QString& name, const QString& suffix)
{
    if (EntryExists(folderPrefix + name + suffix))
        return name;
    for (const QString& candidate : Listings().Candidates(folderPrefix, name))
        if (EntryExists(folderPrefix + candidate + suffix))
            return candidate;
    return std::nullopt;
}

/// Where the last name of the path begins.
qsizetype NameStart(QStringView path)
{
    qsizetype start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1]))
        --start;
    const bool afterDrive = start == 0 && path.size() >= 2 && path[1] == u':';
    return afterDrive ? 2 : start;
}

qsizetype ExtensionStart(QStringView path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= NameStart(path) ? dot : path.size();
}

bool MatchesWildcards(QStringView name, QStringView mask)
{
    qsizetype position = 0;
    qsizetype maskPosition = 0;
    // Where to go on if the last '*' has to take one more character.
    qsizetype afterStar = -1;
    qsizetype starEnd = 0;
    while (position < name.size()) {
        const bool inMask = maskPosition < mask.size();
        if (inMask && mask[maskPosition] == u'*') {
            afterStar = ++maskPosition;
            starEnd = position;
        } else if (inMask && (mask[maskPosition] == u'?' ||
                              mask[maskPosition].toCaseFolded() == name[position].toCaseFolded())) {
            ++position;
            ++maskPosition;
        } else if (afterStar >= 0) {
            maskPosition = afterStar;
            position = ++starEnd;
        } else {
            return false;
        }
    }
    return std::ranges::all_of(mask.sliced(maskPosition), [](QChar c) { return c == u'*'; });
}

QStringList ListEntries(const QString& folder, const QString& mask, QDir::Filter kind)
{
    QStringList names;
    QDirIterator entries(folder.isEmpty() ? "." : ResolvePath(folder),
                         kind | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        if (MatchesMask(entries.fileName(), mask))
            names.append(entries.fileName());
    }
    std::ranges::sort(names, [](const QString& a, const QString& b) { return CompareStr(a, b) < 0; });
    return names;
}

void Check(const std::error_code& error, const QString& failure)
{
    if (error)
        throw FileError(failure + ": " + (error.category() == std::generic_category() ||
                                                  error.category() == std::system_category()
                                              ? FileErrorReason(error.value())
                                              : QString::fromStdString(error.message())));
}

} // namespace

QString ResolvePath(const QString& path)
{
    QString slashed = path;
    slashed.replace(u'\\', u'/');
    if (slashed.isEmpty() || EntryExists(slashed))
        return slashed;

    QString resolved;
    for (qsizetype start = 0; start < slashed.size();) {
        const qsizetype slash = slashed.indexOf(u'/', start);
        const qsizetype end = slash < 0 ? slashed.size() : slash;
        if (end > start) {
            const auto entry = FindEntry(resolved, slashed.sliced(start, end - start), slash < 0 ? "" : "/");
            if (!entry)
                return resolved + slashed.sliced(start);
            resolved += *entry;
        }
        if (slash >= 0)
            resolved += u'/';
        start = end + 1;
    }
    return resolved;
}

bool FileExists(const QString& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(Native(ResolvePath(path)), error);
    return fs::exists(status) && !fs::is_directory(status);
}

bool DirectoryExists(const QString& path)
{
    std::error_code error;
    return fs::is_directory(Native(ResolvePath(path)), error);
}

QString ProgramFolder()
{
    static const QString real = ExtractFilePath(QFileInfo("/proc/self/exe").symLinkTarget());
    return programFolderOverride.isEmpty() ? real : programFolderOverride;
}

void SetProgramFolder(const QString& folder)
{
    programFolderOverride = WithTrailingSeparator(folder);
}

QString ExtractFileName(const QString& path)
{
    return path.sliced(NameStart(path));
}

QString ExtractFilePath(const QString& path)
{
    return path.first(NameStart(path));
}

QString ExtractFileDir(const QString& path)
{
    const QString folder = ExtractFilePath(path);
    const QString bare = WithoutTrailingSeparator(folder);
    return bare.isEmpty() || bare.endsWith(u':') ? folder : bare;
}

QString ExtractFileExt(const QString& path)
{
    return path.sliced(ExtensionStart(path));
}

QString ChangeFileExt(const QString& path, const QString& extension)
{
    return path.first(ExtensionStart(path)) + extension;
}

QString WithTrailingSeparator(const QString& path)
{
    return path.isEmpty() || IsPathSeparator(path.back()) ? path : path + u'/';
}

QString WithoutTrailingSeparator(const QString& path)
{
    return !path.isEmpty() && IsPathSeparator(path.back()) ? path.chopped(1) : path;
}

QString JoinPath(const QString& folder, const QString& name)
{
    return WithTrailingSeparator(folder) + name;
}

QString ExpandFileName(const QString& path)
{
    const QString resolved = ResolvePath(path);
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(resolved));
    // A resolved path stays as it is when it is resolved again.
    return absolute == resolved ? resolved : ResolvePath(absolute);
}

bool IsWindowsPath(QStringView path)
{
    const bool drive = path.size() >= 2 && path[1] == u':' && path[0].unicode() < 0x80 && path[0].isLetter();
    return drive || path.startsWith(u"\\\\");
}

bool SamePath(const QString& a, const QString& b)
{
    const QString first = ExpandFileName(a);
    const QString second = ExpandFileName(b);
    std::error_code error;
    if (EntryExists(first) && EntryExists(second))
        return fs::equivalent(Native(first), Native(second), error);
    return SameText(first, second);
}

bool IsPlainFileName(QStringView name)
{
    const auto isForbidden = [](QChar c) { return IsPathSeparator(c) || c == u':' || c < u' '; };
    return !name.isEmpty() && name != u"." && name != u".." && std::ranges::none_of(name, isForbidden);
}

namespace {

/// The real place of a path: its nearest part that exists with links followed, and the rest as written.
QString RealPath(const QString& path)
{
    QString existing = ExpandFileName(path);
    QString rest;
    while (!EntryExists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return ExpandFileName(path);
        rest.prepend(existing.sliced(slash));
        existing.truncate(slash);
    }
    return QFileInfo(existing).canonicalFilePath() + rest;
}

} // namespace

bool IsBelow(const QString& path, const QString& folder)
{
    const QString inner = RealPath(path);
    const QString outer = WithTrailingSeparator(RealPath(folder));
    // Both are spelt as on disk as far as they exist, so letter case tells two folders apart.
    return inner.size() > outer.size() && inner.startsWith(outer);
}

namespace {

bool IsDriveName(QStringView name)
{
    return name.size() == 2 && IsWindowsPath(name);
}

/// What of a path that is to be created names a place of a Windows machine: a drive ("C:") or a network
/// share ("\\server\share"); empty where nothing does. Here such a path leads into the current folder or to
/// the root, so that a folder "C:" would appear beside the program. Folders that exist already are taken as
/// they are.
QString WindowsPlace(const QString& folder, const QString& resolved)
{
    const bool share = folder.size() > 2 && IsPathSeparator(folder[0]) && IsPathSeparator(folder[1]) &&
                       !IsPathSeparator(folder[2]);
    if (share) {
        const QStringList parts = resolved.sliced(2).split(u'/');
        if (!EntryExists("//" + parts[0]))
            return "\\\\" + parts.mid(0, 2).join(u'\\');
    }
    QString prefix = resolved.startsWith(u'/') ? "/" : "";
    bool missing = false;
    for (const QString& name : resolved.split(u'/', Qt::SkipEmptyParts)) {
        prefix += name + u'/';
        missing = missing || !EntryExists(prefix);
        if (missing && IsDriveName(name))
            return name;
    }
    return {};
}

} // namespace

OwnEntryChange::OwnEntryChange(const QString& resolvedPath)
    : folderPrefix_(resolvedPath.first(NameStart(resolvedPath))), name_(resolvedPath.sliced(NameStart(resolvedPath)))
{
    if (const auto stamp = StampOfFolder(folderPrefix_))
        before_ = AsNumbers(*stamp);
}

void OwnEntryChange::Done(bool present) const
{
    if (before_ && !name_.isEmpty())
        Listings().Follow(folderPrefix_, {{name_, present}}, FromNumbers(*before_));
}

OwnEntryMove::OwnEntryMove(const QString& resolvedFrom, const QString& resolvedTo)
    : from_(resolvedFrom), to_(resolvedTo)
{
}

void OwnEntryMove::Done() const
{
    // One folder may be reached by two paths, as through a link: it is the same folder where it was the same
    // disk's same entry before the move.
    const auto sameEntry = [](const auto& a, const auto& b) {
        return a && b && (*a)[0] == (*b)[0] && (*a)[1] == (*b)[1];
    };
    if (from_.folderPrefix_ != to_.folderPrefix_ && !sameEntry(from_.before_, to_.before_)) {
        from_.Done(false);
        to_.Done(true);
        return;
    }
    // Within one folder both names follow at once, under each path to it: the stamp after the move is that of
    // both.
    if (!from_.before_ || from_.name_.isEmpty() || to_.name_.isEmpty())
        return;
    const auto changes = {std::pair{from_.name_, false}, std::pair{to_.name_, true}};
    Listings().Follow(from_.folderPrefix_, changes, FromNumbers(*from_.before_));
    if (to_.folderPrefix_ != from_.folderPrefix_)
        Listings().Follow(to_.folderPrefix_, changes, FromNumbers(*from_.before_));
}

std::optional<std::chrono::nanoseconds> FolderTimeStep(const QString& folder)
{
    return KeptAfter(WithTrailingSeparator(folder));
}

void ForceDirectories(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString resolved = ResolvePath(folder);
    const QString windowsPlace = WindowsPlace(folder, resolved);
    if (!windowsPlace.isEmpty())
        throw FileError(
            QString("Složku \"%1\" nelze vytvořit: %2 je místo počítače s Windows, které na tomto "
                    "počítači není.")
                .arg(folder, windowsPlace));
    // The first folder to be made lies in one that stands, whose kept names learn of it.
    QString first = resolved.startsWith(u'/') ? "/" : "";
    for (const QString& name : resolved.split(u'/', Qt::SkipEmptyParts)) {
        first += name;
        if (!EntryExists(first))
            break;
        first += u'/';
    }
    const std::optional<OwnEntryChange> made =
        first.endsWith(u'/') ? std::nullopt : std::optional<OwnEntryChange>(std::in_place, first);
    std::error_code error;
    fs::create_directories(Native(resolved), error);
    Check(error, QString("Nelze vytvořit adresář \"%1\"").arg(folder));
    if (made)
        made->Done(true);
}

QString WhyFolderCannotBeMade(const QString& folder)
{
    if (folder.isEmpty() || DirectoryExists(folder))
        return {};
    const QString resolved = ResolvePath(folder);
    if (const QString windowsPlace = WindowsPlace(folder, resolved); !windowsPlace.isEmpty())
        return windowsPlace + " je místo počítače s Windows, které na tomto počítači není";
    // The nearest entry of the path that stands is where making the folder would fail.
    fs::path standing = Native(resolved);
    std::error_code error;
    while (standing.has_relative_path() && !fs::exists(fs::symlink_status(standing, error)))
        standing = standing.parent_path();
    if (standing.empty())
        standing = ".";
    if (!fs::is_directory(standing, error))
        return FileErrorReason(standing == Native(resolved) ? EEXIST : ENOTDIR);
    if (::access(standing.c_str(), W_OK | X_OK) != 0)
        return FileErrorReason(errno);
    return {};
}

void RequireRegularFile(const QString& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(Native(ResolvePath(path)), error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw FileError(QString("Soubor \"%1\" není obyčejný soubor (je to složka, roura nebo zařízení), "
                                "program z něj data nečte.")
                            .arg(path));
}

DiskStamp StampOf(const QString& path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return {qint64(status.st_ino), status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

void CopyFileChecked(const QString& source, const QString& target)
{
    constexpr qint64 kBlockSize = 1 << 20;
    QFile input(ResolvePath(source));
    const auto fail = [&] {
        return FileError(QString("Nelze kopírovat soubor \"%1\": %2").arg(source, FileErrorReason(input.errorString())));
    };
    if (!input.open(QIODevice::ReadOnly))
        throw fail();

    SafeFile output(target);
    for (QByteArray block; !(block = input.read(kBlockSize)).isEmpty();)
        output.Write(block);
    if (input.error() != QFileDevice::NoError)
        throw fail();
    output.Commit();

    // Some shared folders refuse to set times; the copy is good all the same.
    std::error_code error;
    const fs::file_time_type changed = fs::last_write_time(Native(input.fileName()), error);
    if (!error)
        fs::last_write_time(Native(ResolvePath(target)), changed, error);
}

void RenameFileChecked(const QString& source, const QString& target)
{
    const QString from = ResolvePath(source);
    QString to = ResolvePath(target);
    if (to == from) // Only the letter case changes.
        to = ExtractFilePath(to) + ExtractFileName(target);

    std::error_code error;
    const OwnEntryMove move(from, to);
    fs::rename(Native(from), Native(to), error);
    if (!error)
        move.Done();
    if (error == std::errc::cross_device_link && FileExists(from)) {
        CopyFileChecked(from, to);
        DeleteFileChecked(from);
        NoteMovedIntoPlace(to);
        return;
    }
    Check(error, QString("Nelze přejmenovat \"%1\" na \"%2\"").arg(source, target));
    NoteMovedIntoPlace(to);
}

void NoteMovedIntoPlace(const QString& path)
{
    const QString log = qEnvironmentVariable("KIB_RENAME_LOG");
    if (log.isEmpty())
        return;
    QFile file(ResolvePath(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    QCryptographicHash digest(QCryptographicHash::Sha1);
    digest.addData(&file);
    // A pipe, as a test reads the log through, cannot be positioned at its end. Its opening waits for the
    // reader, which a test relies on to hold the program at this move.
    const QFileInfo logFile(log);
    const int flags = logFile.exists() && !logFile.isFile() ? O_WRONLY : O_WRONLY | O_APPEND | O_CREAT;
    const int handle = open(QFile::encodeName(log).constData(), flags | O_CLOEXEC, 0666);
    if (handle < 0)
        return;
    WriteNote(handle, digest.result().toHex() + '\t' + QFileInfo(file).absoluteFilePath().toUtf8() + '\n');
    close(handle);
}

void DeleteFileChecked(const QString& path)
{
    const QString resolved = ResolvePath(path);
    if (!EntryExists(resolved))
        return;
    const OwnEntryChange change(resolved);
    // Another program may remove the file after the look: it is gone as asked.
    if (unlink(Native(resolved).c_str()) != 0 && errno != ENOENT)
        throw FileError(QString("Nelze smazat soubor \"%1\": %2").arg(path, FileErrorReason(errno)));
    change.Done(false);
}

void DeleteFolder(const QString& folder)
{
    // A link in the folder's place goes by itself: the folder that it leads to keeps what it holds.
    if (QFileInfo(ResolvePath(folder)).isSymLink())
        return DeleteFileChecked(folder);
    if (DirectoryExists(folder) && !RemoveTree(Native(ResolvePath(folder))))
        throw FileError(QString("Nelze smazat složku \"%1\".").arg(folder));
}

bool MatchesMask(QStringView name, QStringView mask)
{
    // "*", "*.*" and the like match every name; most listings ask for them.
    const auto onlyStars = [](QStringView part) {
        return !part.isEmpty() && std::ranges::all_of(part, [](QChar c) { return c == u'*'; });
    };
    if (onlyStars(mask) || (mask.endsWith(u".*") && onlyStars(mask.chopped(2))))
        return true;
    return MatchesWildcards(name, mask) || (mask.endsWith(u".*") && MatchesWildcards(name, mask.chopped(2)));
}

QStringList ListFiles(const QString& folder, const QString& mask)
{
    return ListEntries(folder, mask, QDir::Files);
}

QStringList ListFolders(const QString& folder, const QString& mask)
{
    return ListEntries(folder, mask, QDir::Dirs);
}

} // namespace kib
