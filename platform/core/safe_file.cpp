#include "platform/core/safe_file.h"

#include "platform/core/error.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/rename_log.h"
#include "platform/core/sightings.h"
#include "platform/core/written_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kib {

namespace {

[[noreturn]] void FailReading(const QFileDevice& file)
{
    throw FileError(QString("Nelze číst soubor \"%1\": %2").arg(file.fileName(), FileErrorReason(file.errorString())));
}

[[noreturn]] void FailWriting(const QString& path, const QString& reason)
{
    // When only a part of a block has fitted, Qt knows no reason: the system's error number tells it.
    const int error = errno;
    const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
    throw FileError(
        QString("Nelze zapsat soubor \"%1\": %2").arg(path, full ? FileErrorReason(error) : FileErrorReason(reason)));
}

[[noreturn]] void FailWriting(const QFileDevice& file)
{
    FailWriting(file.fileName(), file.errorString());
}

[[noreturn]] void FailWriting(const QString& path)
{
    const int error = errno;
    const QString reason = FileErrorReason(error);
    errno = error;
    FailWriting(path, reason);
}

/// What a safe write puts after its target's name: ".~kib-" and six letters or digits.
const QString kLeftMark = ".~kib-";

QString AsideName(const QString& target)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = target + kLeftMark;
    for (int i = 0; i < 6; ++i)
        name += QChar(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

/// How many names a new file or folder beside its target tries before it fails as one whose name exists: six
/// letters or digits make a name that another file bears so seldom that so many tries in a row mean a disk that
/// answers "exists" to every name.
constexpr int kNameTries = 100;

/// Makes something new under a safe write's own name beside the target by `make`, which answers as open or mkdir
/// does (-1 with errno where it fails), trying another name where the one tried exists, as another program may
/// have made it a moment before; `made` is the name that it took. Answers what `make` last answered, with errno
/// EEXIST where every name tried was taken, and `made` empty where it failed.
int MakeUnderAsideName(const QString& target, QString& made, const std::function<int(const QByteArray&)>& make)
{
    for (int tries = 0; tries < kNameTries; ++tries) {
        made = AsideName(target);
        const int answer = make(Native(made));
        if (answer >= 0)
            return answer;
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    made.clear();
    errno = error;
    return -1;
}

/// A safe write holds a lock of its new file from the start until the file is in place, so that another
/// program that finds the file under its own name can tell a write in flight from one that was ended. The lock
/// belongs to the open file, not to the process: a thread's or a child's own opening of the file does not lift it.
void HoldWhileWritten(int handle)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // A disk that keeps no locks is written all the same; what it leaves is then never taken for ended.
    (void)fcntl(handle, F_OFD_SETLK, &whole);
}

/// Opens a new file to be written beside the target, held (HoldWhileWritten) before any other program can see it:
/// made without a name where the disk allows, to be named later (NameAside), and `aside` stays empty; where it does
/// not, under a safe write's own name, which another program sees unheld for a moment. -1 with errno where it cannot
/// be made.
int OpenAside(const QString& target, QString& aside)
{
    static const bool canName = access("/proc/self/fd", X_OK) == 0;
    const QString folder = QFileInfo(target).absolutePath();
    int handle = canName ? open(Native(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
    if (handle < 0 && (!canName || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        handle = MakeUnderAsideName(target, aside, [](const QByteArray& name) {
            return open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        });
    if (handle >= 0)
        HoldWhileWritten(handle);
    return handle;
}

/// Gives a file made without a name (OpenAside) the name, unless it exists; 0 or -1 with errno, as linkat.
int NameUnnamed(int handle, const QString& path)
{
    const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(handle);
    return linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, Native(path).constData(), AT_SYMLINK_FOLLOW);
}

/// Whether the name leads to the open file, which had no name before: a share that gives a name may answer
/// "exists" all the same, as one whose first answer was lost answers the request sent again.
bool NamesUnnamed(int handle, const QString& path)
{
    struct stat held {};
    struct stat named {};
    return fstat(handle, &held) == 0 && held.st_nlink > 0 && lstat(Native(path).constData(), &named) == 0 &&
           S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

/// Gives a file that OpenAside made without a name a safe write's own name beside the target, and answers it.
/// Throws FileError, also where every name tried is taken (kNameTries).
QString NameAside(int handle, const QString& target)
{
    for (int tries = 0; tries < kNameTries; ++tries) {
        const QString aside = AsideName(target);
        if (NameUnnamed(handle, aside) == 0)
            return aside;
        if (errno != EEXIST)
            FailWriting(target);
        if (NamesUnnamed(handle, aside))
            return aside;
    }
    errno = EEXIST;
    FailWriting(target);
}

/// How long a file under a safe write's own name that no write holds must stand so, unchanged, before it is
/// taken for one that an ended write left. Another program's write holds its file a moment after it has made
/// it, on a disk that cannot make a file without a name, as some shares, and that moment may grow on a busy
/// computer.
constexpr qint64 kUnheldMs = 500;
/// How long a look watches such files at most. One that another program rewrites without a hold more often than
/// kUnheldMs never stands so long unchanged: it is in use, and is left alone as one that a write holds is.
constexpr qint64 kLongestWatchMs = 4 * kUnheldMs;

/// The files under a safe write's own name that this program has seen unheld, each with its stamp as then and
/// when it was first seen so, by this program's own watch: a file's time is that of the computer that wrote
/// it.
class UnheldFiles {
public:
    std::optional<bool> StandsLeft(const QString& path)
    {
        if (MayBeWrittenNow(path)) {
            Forget(path);
            return std::nullopt;
        }
        // Gone between the listing and the look, as a write in its last moment: it has been put in place.
        const DiskStamp stamp = StampOf(path);
        if (stamp == DiskStamp{}) {
            Forget(path);
            return std::nullopt;
        }
        const std::scoped_lock lock(guard_);
        if (!watch_.isValid())
            watch_.start();
        const auto [seen, added] = seen_.try_emplace(path, Sighting{stamp, watch_.elapsed()});
        if (!added && seen->second.stamp != stamp)
            seen->second = Sighting{stamp, watch_.elapsed()};
        return watch_.elapsed() - seen->second.since >= kUnheldMs;
    }

    void Forget(const QString& path)
    {
        const std::scoped_lock lock(guard_);
        seen_.erase(path);
    }

private:
    struct Sighting {
        DiskStamp stamp;
        qint64 since;
    };
    std::mutex guard_;
    QElapsedTimer watch_;
    std::map<QString, Sighting> seen_;
};

UnheldFiles& Unheld()
{
    // Never destroyed: a write may end after the statics.
    static auto* unheld = new UnheldFiles;
    return *unheld;
}

/// What safe writes left in each folder that a safe write of this program has written to, by the names of their
/// targets. A folder is read once, at the first write into it, since it may be large and written often: what a
/// program ends there later is for the next run.
class LeftInFolders {
public:
    /// Removes what ended writes of the target left: only what stands left (StandingLeft, which watches a
    /// file that no write holds yet for a moment), so that one in flight, also in the moment before its write
    /// holds it, or one on a disk that cannot tell, stays for a later write. One that cannot be removed stays
    /// too: the write itself has succeeded.
    void RemoveEnded(const QByteArray& folder, const QByteArray& targetName)
    {
        std::vector<QByteArray> names;
        {
            const std::scoped_lock lock(guard_);
            auto listed = folders_.find(folder);
            if (listed == folders_.end())
                listed = folders_.emplace(folder, Read(folder)).first;
            const auto own = listed->second.find(targetName);
            if (own == listed->second.end())
                return;
            names = own->second;
        }
        // Not under the guard: on a disk that keeps no locks the question notes what it has seen in a file of
        // the settings, whose own safe write comes here again.
        std::vector<QByteArray> gone;
        QStringList standing;
        for (const QByteArray& name : names) {
            const QByteArray path = folder + '/' + name;
            struct stat status {};
            if (lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode))
                standing.append(QFile::decodeName(name));
            else
                gone.push_back(name);
        }
        for (const QString& name : StandingLeft(QFile::decodeName(folder), standing)) {
            const QByteArray path = folder + '/' + QFile::encodeName(name);
            (void)unlink(path.constData());
            Unheld().Forget(QFile::decodeName(path));
            gone.push_back(QFile::encodeName(name));
        }
        const std::scoped_lock lock(guard_);
        auto& listed = folders_[folder];
        const auto own = listed.find(targetName);
        if (own == listed.end())
            return;
        std::erase_if(own->second, [&](const QByteArray& name) { return std::ranges::count(gone, name) > 0; });
        if (own->second.empty())
            listed.erase(own);
    }

private:
    using ByTarget = std::map<QByteArray, std::vector<QByteArray>>;

    static ByTarget Read(const QByteArray& folder)
    {
        ByTarget left;
        DIR* listing = opendir(folder.constData());
        if (!listing)
            return left;
        const auto closeListing = qScopeGuard([&] { closedir(listing); });
        const QByteArray mark = kLeftMark.toLatin1();
        constexpr qsizetype kLetters = 6;
        while (const dirent* entry = readdir(listing)) {
            const QByteArrayView name(entry->d_name);
            if (name.size() > mark.size() + kLetters && name.chopped(kLetters).endsWith(mark) &&
                IsLeftBySafeWrite(QFile::decodeName(entry->d_name)))
                left[name.chopped(kLetters + mark.size()).toByteArray()].push_back(name.toByteArray());
        }
        return left;
    }

    std::mutex guard_;
    std::map<QByteArray, ByTarget> folders_;
};

/// Beside an export, a script or a report, which no opening of the program cleans up, what a write of the target
/// that was ended between its last two steps left goes with the target's next write; only the target's own.
void RemoveWhatEndedWritesLeftOf(const QString& target)
{
    static LeftInFolders left;
    const QFileInfo info(target);
    left.RemoveEnded(Native(info.absolutePath()), Native(info.fileName()));
}

} // namespace

QByteArray ReadFile(const QString& path, qint64 longest)
{
    if (path.isEmpty())
        throw FileError("Není zadáno jméno souboru");
    RequireRegularFile(path);
    QFile file(ResolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        FailReading(file);
    const auto tooLong = [&] {
        return FileError(QString("Soubor \"%1\" je větší než %2 MB, program ho celý nenačte.")
                             .arg(path, QString::number(std::max<qint64>(longest >> 20, 1))));
    };
    if (file.size() > longest)
        throw tooLong();
    if (longest == kAnySize) {
        QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            FailReading(file);
        return content;
    }
    // A file that grows while it is read, as one being written does, is held to the limit too.
    constexpr qint64 kPieceToRead = 1 << 20;
    QByteArray content;
    content.reserve(file.size());
    while (!file.atEnd()) {
        const QByteArray piece = file.read(std::min(kPieceToRead, longest - content.size() + 1));
        if (file.error() != QFileDevice::NoError)
            FailReading(file);
        if (piece.isEmpty())
            break;
        content.append(piece);
        if (content.size() > longest)
            throw tooLong();
    }
    return content;
}

bool OpenForReading(QFile& file, const QString& path, FileBuffering buffering)
{
    file.setFileName(ResolvePath(path));
    try {
        RequireRegularFile(path);
    } catch (const FileError&) {
        return false;
    }
    if (buffering == FileBuffering::Unbuffered)
        return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return file.open(QIODevice::ReadOnly);
}

void WriteFileSafely(const QString& path, QByteArrayView content, PathCase pathCase)
{
    SafeFile file(path, pathCase);
    file.Write(content);
    file.Commit();
}

namespace {

/// Whether the path names the open file, which had a single name before and holds the content.
bool IsSecondNameOf(int handle, const QString& path, QByteArrayView content)
{
    struct stat held {};
    struct stat named {};
    if (fstat(handle, &held) != 0)
        return false;
    if (held.st_nlink == 2)
        return true;
    if (lstat(Native(path).constData(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return false;
    // A share that makes its numbers of files up may give another program's lock this file's number: a lock
    // of another holds what that program wrote.
    QFile file(path);
    return S_ISREG(named.st_mode) && file.open(QIODevice::ReadOnly) && file.read(content.size() + 1) == content;
}

} // namespace

bool CreateFileWhole(const QString& path, QByteArrayView content)
{
    const QString target = ResolvePath(path);
    // Made without a name where the disk allows, and given the target's name at once: a program that ends
    // before leaves nothing. Elsewhere under a safe write's own name, and held while it lives: a program that
    // ends before the name goes leaves a file that the next opening of the folder's owner knows and removes
    // (LeftBySafeWrites). Either is held before another program can come upon it, which would take a file that no
    // write holds under such a name for one that an ended write left, and remove it.
    QString aside;
    const int handle = OpenAside(target, aside);
    if (handle < 0)
        FailWriting(target);
    std::error_code error;
    {
        QFile file;
        (void)file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        const auto removeAside = qScopeGuard([&] {
            file.close();
            if (!aside.isEmpty())
                QFile::remove(aside);
        });
        if (file.write(content.data(), content.size()) != content.size() || !file.flush())
            FailWriting(target, file.errorString());
        // A second name is given only if the target does not exist, and only to a file that is whole.
        if (!aside.isEmpty()) {
            std::filesystem::create_hard_link(QFileInfo(aside).filesystemFilePath(),
                                              QFileInfo(target).filesystemFilePath(), error);
        } else if (NameUnnamed(handle, target) != 0) {
            error = std::error_code(errno, std::system_category());
        }
        // A share may give the name and answer with a failure all the same, as a network share answers a
        // request sent again after its first answer was lost: "exists". The name is this file's where the file
        // has two names now, or where the name leads to it and it holds what this program wrote.
        if (error && IsSecondNameOf(file.handle(), target, content))
            error.clear();
    }
    if (!error)
        return true;
    if (error == std::errc::file_exists || QFileInfo(target).exists())
        return false;
    // A disk that has no second names.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QFileInfo(target).exists() ? false : (FailWriting(file), false);
    if (file.write(content.data(), content.size()) != content.size() || !file.flush()) {
        const auto removeTarget = qScopeGuard([&] {
            file.close();
            QFile::remove(target);
        });
        FailWriting(file);
    }
    return true;
}

QByteArray FileStamp(const QString& path)
{
    const DiskStamp stamp = StampOf(ResolvePath(path));
    if (stamp == DiskStamp{})
        return "none";
    return QString("%1 %2 %3 %4").arg(stamp[0]).arg(stamp[1]).arg(stamp[2]).arg(stamp[3]).toUtf8();
}

void AppendToFile(const QString& path, QByteArrayView content)
{
    QFile file;
    OpenForAppending(file, path);
    // Opened by its handle, the file knows no name of its own.
    if (file.write(content.data(), content.size()) != content.size() || !file.flush())
        FailWriting(path, file.errorString());
}

namespace {

/// The access rights of the file at the path, or -1 where there is none: a link's are not those of a file.
int RightsToKeep(const QString& path)
{
    struct stat old {};
    return lstat(Native(path).constData(), &old) == 0 && S_ISREG(old.st_mode) ? int(old.st_mode & 07777) : -1;
}

} // namespace

void TakeAccessRightsOf(const QString& target, const QString& path)
{
    // As in a safe write, a folder that keeps no access rights, such as some shared ones, takes the file all the same.
    if (const int rights = RightsToKeep(ResolvePath(target)); rights >= 0)
        (void)chmod(Native(ResolvePath(path)).constData(), mode_t(rights));
}

namespace {

void RequireReplaceableTarget(const QString& target)
{
    // A pipe or a device is nobody's file of work: a file put in its place would take it from the system, as
    // the administrator whom /dev lets write would take /dev/null.
    struct stat status = {};
    if (lstat(Native(target).constData(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode) &&
        !S_ISLNK(status.st_mode))
        FailWriting(target, "není to obyčejný soubor (je to roura nebo zařízení)");
    const QFileInfo existing(target);
    if (!existing.isSymLink() && existing.exists()) {
        errno = existing.isDir() ? EISDIR : EACCES;
        if (existing.isDir() || !existing.isWritable())
            FailWriting(target);
    }
}

} // namespace

void RequireReplaceable(const QString& path)
{
    RequireReplaceableTarget(ResolvePath(path));
}

void MoveOverTarget(const QString& file, const QString& target)
{
    RequireReplaceable(target);
    TakeAccessRightsOf(target, file);
    RenameFileChecked(file, target);
}

SafeFile::SafeFile(const QString& path, PathCase pathCase)
    : target_(pathCase == PathCase::Resolve ? ResolvePath(path) : path)
{
    if (path.isEmpty())
        throw FileError("Není zadáno jméno souboru");
    // The new file is written without a name in the target's folder, so that a program that ends meanwhile
    // leaves nothing; it is given one through /proc at the end. Where either cannot be, it gets a name of our
    // own at once.
    // What cannot be replaced is said before anything is written, so that of several files written together
    // none is replaced.
    RequireReplaceableTarget(target_);
    const int handle = OpenAside(target_, aside_);
    if (handle < 0)
        FailWriting(target_);
    // The new version keeps the access rights of the file that it replaces.
    if (const int rights = RightsToKeep(target_); rights >= 0)
        (void)fchmod(handle, mode_t(rights));
    file_ = std::make_unique<QFile>();
    if (!file_->open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        close(handle);
        FailWriting(target_, file_->errorString());
    }
}

SafeFile::~SafeFile()
{
    file_->close();
    if (!aside_.isEmpty())
        QFile::remove(aside_);
}

namespace {

constexpr qsizetype kPiece = 64 * 1024;

} // namespace

void SafeFile::Write(QByteArrayView bytes)
{
    // Nothing to write may come without a place, as an empty mark file does, and is no piece to copy.
    if (bytes.isEmpty())
        return;
    if (!deviceOut_ && bytes.size() < kPiece) {
        if (pendingSize_ + bytes.size() > kPiece)
            Pass();
        if (!pending_)
            pending_ = std::make_unique<char[]>(size_t(kPiece));
        std::memcpy(pending_.get() + pendingSize_, bytes.data(), size_t(bytes.size()));
        pendingSize_ += bytes.size();
        return;
    }
    Pass();
    if (file_->write(bytes.data(), bytes.size()) != bytes.size())
        FailWriting(target_, file_->errorString());
    unsent_ += bytes.size();
}

void SafeFile::Pass()
{
    if (pendingSize_ > 0) {
        if (file_->write(pending_.get(), pendingSize_) != pendingSize_)
            FailWriting(target_, file_->errorString());
        unsent_ += pendingSize_;
        pendingSize_ = 0;
    }
    // A large file is handed to the disk while it is written, so that the flush at Commit has little left to
    // wait for. The disk only starts: whether it succeeded is still what Commit asks.
    constexpr qint64 kHandOver = 4 << 20;
    if (unsent_ >= kHandOver) {
        unsent_ = 0;
        if (!file_->flush())
            FailWriting(target_, file_->errorString());
        (void)sync_file_range(file_->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
}

void SafeFile::Ready()
{
    Pass();
    // A write that failed inside a library shows only in the device's error.
    if (!file_->flush() || file_->error() != QFileDevice::NoError)
        FailWriting(target_, file_->errorString());
    if (fsync(file_->handle()) != 0)
        FailWriting(target_);
}

void SafeFile::Commit()
{
    Ready();
    const int handle = file_->handle();
    const OwnEntryChange change(target_);
    if (aside_.isEmpty())
        aside_ = NameAside(handle, target_);
    if (rename(Native(aside_).constData(), Native(target_).constData()) != 0)
        FailWriting(target_);
    change.Done(true);
    aside_.clear();
    file_->close();
    NoteMovedIntoPlace(target_);
    RemoveWhatEndedWritesLeftOf(target_);
}

QIODevice& SafeFile::Device()
{
    Pass();
    deviceOut_ = true;
    return *file_;
}

bool IsLeftBySafeWrite(QStringView name)
{
    constexpr qsizetype kLetters = 6;
    if (name.size() < kLeftMark.size() + kLetters)
        return false;
    const QStringView letters = name.last(kLetters);
    const auto letterOrDigit = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    };
    return std::ranges::all_of(letters, letterOrDigit) &&
           name.chopped(kLetters).endsWith(kLeftMark, Qt::CaseSensitive);
}

namespace {

/// Whether a write holds the file: nothing where the disk cannot tell, and then `refused` where it keeps no
/// locks.
std::optional<bool> AskWhetherHeld(const QString& path, bool& refused)
{
    refused = false;
    const int handle =
        open(Native(ResolvePath(path)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return errno == ENOENT ? std::optional(false) : std::nullopt;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool told = fcntl(handle, F_OFD_GETLK, &probe) == 0;
    const int error = errno;
    close(handle);
    if (!told) {
        refused = error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
        return std::nullopt;
    }
    return probe.l_type != F_UNLCK;
}

/// On a disk that keeps no locks, whether this program has seen the file unchanged for a day: no write is
/// that slow, so it is one that a program ended. Where the note cannot be written, it may be in flight.
bool LongUnchanged(const QString& path)
{
    const QFileInfo file(ResolvePath(path));
    try {
        const QString notes = SightingsFile("left_files");
        ForceDirectories(ExtractFilePath(notes));
        IniFile sightings(notes, IniFile::Saving::OnRequest);
        bool noted = false;
        const bool old = SeenUnchangedForADay(sightings, file, QDateTime::currentDateTimeUtc(), noted);
        if (noted)
            sightings.Save();
        return old;
    } catch (const FileError&) {
        return false;
    }
}

} // namespace

bool MayBeWrittenNow(const QString& path)
{
    bool refused = false;
    if (const std::optional<bool> held = AskWhetherHeld(path, refused))
        return *held;
    return !refused || !LongUnchanged(path);
}

std::optional<bool> HeldByAWrite(const QString& path)
{
    bool refused = false;
    return AskWhetherHeld(path, refused);
}

std::optional<bool> StandsLeft(const QString& path)
{
    return Unheld().StandsLeft(ResolvePath(path));
}

QStringList StandingLeft(const QString& folder, QStringList names)
{
    const QDir listed(ResolvePath(folder));
    QStringList left;
    QElapsedTimer watched;
    watched.start();
    // Those that no write holds yet are looked at again until they have stood so long, or a write holds them; those
    // that still change after the longest watch stay.
    for (bool first = true; !names.isEmpty(); first = false) {
        if (!first && watched.elapsed() >= kLongestWatchMs)
            break;
        if (!first)
            QThread::msleep(10);
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            const std::optional<bool> standing = StandsLeft(listed.filePath(names[i]));
            if (!standing)
                names.removeAt(i);
            else if (*standing)
                left.prepend(names.takeAt(i));
        }
    }
    return left;
}

QStringList LeftBySafeWrites(const QString& folder, const QString& targetMask)
{
    const QDir listed(ResolvePath(folder));
    QStringList names;
    for (const QString& name : listed.entryList({targetMask + kLeftMark + "??????"}, QDir::Files | QDir::Hidden))
        if (IsLeftBySafeWrite(name))
            names.append(name);
    return StandingLeft(folder, names);
}

void RemoveLeftBySafeWrites(const QString& folder, const QString& targetMask)
{
    for (const QString& name : LeftBySafeWrites(folder, targetMask))
        RemoveLeftBySafeWrite(JoinPath(folder, name));
}

WriteHold::WriteHold(const QString& path)
    : handle_(open(Native(ResolvePath(path)).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK))
{
    if (handle_ >= 0)
        HoldWhileWritten(handle_);
}

WriteHold::~WriteHold()
{
    if (handle_ >= 0)
        close(handle_);
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Whether the handle's file is still the one under the name: a clean-up may have removed it, or a write
/// replaced it, after it was opened.
bool StillNamed(int handle, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return fstat(handle, &opened) == 0 && lstat(path.constData(), &named) == 0 && S_ISREG(opened.st_mode) &&
           SameFile(opened, named);
}

bool RefusesLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

} // namespace

ReadHold::ReadHold(const QString& path)
{
    const QByteArray native = Native(path);
    const int handle = open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return;
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    // Taken while a clean-up removes the file, or after it has: the file is gone, and nothing is held.
    if (fcntl(handle, F_OFD_SETLK, &shared) == 0 && StillNamed(handle, native))
        handle_ = handle;
    else
        close(handle);
}

ReadHold::~ReadHold()
{
    if (handle_ >= 0)
        close(handle_);
}

bool RemoveUnlessHeld(const QString& path)
{
    const QByteArray native = Native(path);
    // A file that another program's clean-up removed meanwhile is gone as asked.
    const auto remove = [&] { return unlink(native.constData()) == 0 || errno == ENOENT; };
    const auto gone = [&] {
        struct stat named {};
        return lstat(native.constData(), &named) != 0 && errno == ENOENT;
    };
    // The lock that a removal takes shuts out a hold taken meanwhile; one that can only be asked for (a file that
    // may not be written) is asked.
    int handle = open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const bool writable = handle >= 0;
    if (!writable)
        handle = open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return remove();
    const auto closeHandle = qScopeGuard([&] { close(handle); });
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(handle, writable ? F_OFD_SETLK : F_OFD_GETLK, &whole) != 0)
        return RefusesLocks(errno) && remove();
    if (!writable && whole.l_type != F_UNLCK)
        return false;
    return StillNamed(handle, native) ? remove() : gone();
}

FileAside::FileAside(const QString& target) : target_(ResolvePath(target))
{
    if (target.isEmpty())
        throw FileError("Není zadáno jméno souboru");
    handle_ = MakeUnderAsideName(target_, path_, [](const QByteArray& name) {
        return open(name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    });
    if (handle_ < 0)
        FailWriting(target_);
    HoldWhileWritten(handle_);
}

FileAside::~FileAside()
{
    if (handle_ >= 0)
        close(handle_);
    if (!path_.isEmpty())
        (void)unlink(Native(path_).constData());
}

void FileAside::PutInPlace()
{
    // What the library wrote through its own opening of the file is on the disk once the file is.
    if (fsync(handle_) != 0)
        FailWriting(target_);
    MoveOverTarget(path_, target_);
    path_.clear();
    close(std::exchange(handle_, -1));
    RemoveWhatEndedWritesLeftOf(target_);
}

QString MakeFolderAside(const QString& path)
{
    const QString resolved = ResolvePath(path);
    QString made;
    QByteArray tried;
    const auto makeFolder = [&](const QByteArray& name) {
        tried = name;
        return mkdir(name.constData(), 0777);
    };
    if (MakeUnderAsideName(resolved, made, makeFolder) < 0)
        throw FileError(
            QString("Nelze vytvořit složku \"%1\": %2").arg(QFile::decodeName(tried), FileErrorReason(errno)));
    return made;
}

QStringList FoldersAside(const QString& path)
{
    const QFileInfo resolved(ResolvePath(path));
    QStringList folders;
    for (const QString& name : resolved.dir().entryList({resolved.fileName() + kLeftMark + "??????"},
                                                        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (IsLeftBySafeWrite(name))
            folders.append(name);
    return folders;
}

FolderHold::FolderHold(const QString& path, Waiting waiting, const WaitingOn& waitOn)
    : handle_(open(Native(ResolvePath(path)).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
{
    if (handle_ < 0)
        return;
    // The wait tries again and again rather than sleep in the system, so that whoever waits can say so and
    // stop.
    constexpr std::chrono::milliseconds kBetweenTries{50};
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (flock(handle_, LOCK_EX | LOCK_NB) == 0) {
            holds_ = true;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waiting == Waiting::No)
            return;
        std::this_thread::sleep_for(kBetweenTries);
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (waitOn && !waitOn(waited)) {
            gaveUp_ = true;
            return;
        }
    }
}

FolderHold::~FolderHold()
{
    if (handle_ >= 0)
        close(handle_);
}

std::optional<bool> FolderInUse(const QString& path)
{
    const int handle = open(Native(ResolvePath(path)).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return errno == ENOENT ? std::optional(false) : std::nullopt;
    const auto closeHandle = qScopeGuard([&] { close(handle); });
    if (flock(handle, LOCK_EX | LOCK_NB) == 0)
        return false;
    return errno == EWOULDBLOCK ? std::optional(true) : std::nullopt;
}

bool KeepsNoLocks(const QString& path)
{
    const int handle = open(Native(ResolvePath(path)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return false;
    const bool refused = flock(handle, LOCK_SH | LOCK_NB) != 0 && (errno == ENOLCK || errno == EOPNOTSUPP);
    close(handle);
    return refused;
}

void RemoveLeftBySafeWrite(const QString& path)
{
    // Between the listing and now the write may have ended in its rename: the name is then gone.
    if (QFileInfo::exists(ResolvePath(path)))
        DeleteFileChecked(path);
    Unheld().Forget(ResolvePath(path));
}

void RemoveLeftUnderFixedName(const QString& path)
{
    const QString left = ResolvePath(path);
    struct stat status {};
    if (lstat(Native(left).constData(), &status) == 0 && S_ISREG(status.st_mode) && !MayBeWrittenNow(left))
        (void)unlink(Native(left).constData());
}

namespace {
constexpr QStringView kWaiting = u".kib-new";
}

QString WaitingName(const QString& path)
{
    return path + kWaiting.toString();
}

QString WaitedForName(const QString& fileName)
{
    return fileName.endsWith(kWaiting, Qt::CaseInsensitive) ? fileName.chopped(kWaiting.size()) : QString();
}

void FinishWaitingPair(const QString& first, const QString& last)
{
    if (FileExists(WaitingName(last))) {
        if (!first.isEmpty() && FileExists(WaitingName(first)))
            RenameFileChecked(WaitingName(first), first);
        RenameFileChecked(WaitingName(last), last);
    } else if (!first.isEmpty()) {
        DeleteFileChecked(WaitingName(first));
    }
}

} // namespace kib
