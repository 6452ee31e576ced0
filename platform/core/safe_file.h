#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QFile;
class QIODevice;

/// Whole files. Paths are resolved, and every failure throws a FileError that names the file.
namespace kib {

/// A whole read without a limit of its own: for files that the program wrote, or that it reads in any case.
inline constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();

/// Refuses a folder, a pipe or a device (RequireRegularFile), and a file of more than `longest` bytes, which a
/// file from elsewhere may be: read whole into memory, it would take all there is.
QByteArray ReadFile(const QString& path, qint64 longest = kAnySize);

/// Whether a file opened for reading keeps a buffer of its own. A reader that reads through a buffer of its
/// own needs none: the file's would only copy each piece once more and take new memory after each seek.
enum class FileBuffering { Buffered, Unbuffered };

/// Opens the file for reading in pieces, with its path resolved; false if it cannot be opened or is no
/// regular file (RequireRegularFile). Throws nothing.
bool OpenForReading(QFile& file, const QString& path, FileBuffering buffering = FileBuffering::Buffered);

/// Throws where a safe write could not replace the file: a folder, a pipe or a device, or a file that may not be
/// written. A link may be replaced, and so may a file that is not there.
void RequireReplaceable(const QString& path);

/// Gives a file written beside the target, to be moved over it, the access rights of the file that it replaces, as
/// a safe write does. A link's are not those of a file, and a file that is not there has none: the new file then
/// keeps its own.
void TakeAccessRightsOf(const QString& target, const QString& path);

/// Moves a file written beside its target over it, as a safe write does: throws where the target may not be
/// replaced (RequireReplaceable), and the file takes the target's access rights.
void MoveOverTarget(const QString& file, const QString& target);

/// How a write takes the path that it is given: resolved against the letter case of the names on disk, or as it
/// stands, from a caller that has resolved it and knows its name free in every case, so that a folder of many
/// thousand files is not read through again for a name that it lacks.
enum class PathCase { Resolve, AsGiven };

/// After a failure the file is as it was.
void WriteFileSafely(const QString& path, QByteArrayView content, PathCase pathCase = PathCase::Resolve);

/// Creates the file, whole or not at all, unless it exists: then it answers false and leaves it alone. Of
/// several programs that try at once, one succeeds.
bool CreateFileWhole(const QString& path, QByteArrayView content);

/// For logs: adds to the end of the file, which is created if need be. Refuses a folder, a pipe, a device and a
/// link as OpenForAppending does.
void AppendToFile(const QString& path, QByteArrayView content);

/// The file as it stands on disk, by its inode, size and time of writing; "none" where it does not exist.
/// A file written anew, even with the same bytes, gets another stamp: a safe write gives it another inode.
QByteArray FileStamp(const QString& path);

/// A file written beside its target. Commit flushes it to disk and renames it over the target; without
/// Commit it is removed and the target stays as it was. Writes are buffered. A target that is a link is
/// never written through: the new file takes the place of the link, and what the link leads to stays as
/// it was, wherever it lies. The new file has no name while it is written; just before its rename it is
/// given one of the safe write's own (see LeftBySafeWrites), so that a program that ends between the two
/// leaves a file that can be known for what it is. The target's next write removes such files of the target that
/// no write holds, as they stood when this program first wrote into the folder.
class SafeFile {
public:
    explicit SafeFile(const QString& path, PathCase pathCase = PathCase::Resolve);
    ~SafeFile();

    void Write(QByteArrayView bytes);
    /// Writes what it was given to the disk and waits for it, so that a disk without room says so now: a file
    /// that belongs beside another is made ready before the other moves into place. Commit then has little left.
    void Ready();
    void Commit();

    /// For seeking, and for libraries that write to a device. Commit reports their failed writes.
    QIODevice& Device();

private:
    /// Writes what Write gathered to the file.
    void Pass();

    QString target_;
    /// The name of the new file, once it has one: from the start where the disk has no files without names.
    QString aside_;
    std::unique_ptr<QFile> file_;
    /// What Write gathered, written to the file in large pieces: most writers give a line at a time. Once the
    /// device has been handed out, Write writes to it at once, so that the two keep their order.
    std::unique_ptr<char[]> pending_;
    qsizetype pendingSize_ = 0;
    bool deviceOut_ = false;
    /// Bytes written since the disk was last asked to start writing them; Commit then waits for less.
    qint64 unsent_ = 0;
};

/// The files in the folder that safe writes have left, whole, under their own names beside targets whose names
/// fit the mask (such as "Ukazka.*"): each was ended between its last two steps. A file that a live write, of
/// this program or of another one on any computer, still holds is none of them (MayBeWrittenNow).
QStringList LeftBySafeWrites(const QString& folder, const QString& targetMask = "*");
/// Whether a file of that name, beside its target, is one that a safe write has left: for a caller that lists
/// the folder for other files too, and then asks MayBeWrittenNow.
bool IsLeftBySafeWrite(QStringView name);
/// Whether a program may still be writing the file under a safe write's own name: its write holds it, or the
/// disk cannot tell (it keeps no locks, or the file cannot be opened). False for a file that is not there.
bool MayBeWrittenNow(const QString& path);
/// Whether a write holds the file, as MayBeWrittenNow asks it: nothing where the disk cannot tell. False for a
/// file that is not there.
std::optional<bool> HeldByAWrite(const QString& path);
void RemoveLeftBySafeWrites(const QString& folder, const QString& targetMask = "*");
/// Whether the file under a safe write's own name stands so that no write holds it (MayBeWrittenNow), and has
/// stood so, unchanged, for half a second by this program's own watch: on a disk that makes no file without a
/// name, another program's write holds the file it has made only a moment after making it. True only then;
/// false while it is younger, and nothing where a write may hold it or it is gone.
std::optional<bool> StandsLeft(const QString& path);
/// Of those files in the folder, the ones that stand left (StandsLeft), once the younger ones have been
/// watched for as long: half a second, or a little longer for one that changed meanwhile. One that keeps changing,
/// unheld, for two seconds is another program's in use, and is not among them.
QStringList StandingLeft(const QString& folder, QStringList names);
/// Holds a whole new file that its writer keeps under a name of its own for a while before it moves it into place,
/// as a safe write holds its file: while it lives, MayBeWrittenNow tells other programs that the file is being
/// written. A file that cannot be held is written all the same.
class WriteHold {
public:
    explicit WriteHold(const QString& path);
    ~WriteHold();
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

private:
    int handle_;
};
/// Holds a file that this program has yet to read, so that a clean-up of another program, also on another computer
/// through a shared folder, leaves it (RemoveUnlessHeld). The path is taken as it stands on disk. A file that is not
/// there, that cannot be opened or that lies on a disk that keeps no locks is held by nothing: Holds then answers
/// false, and the clean-ups of other programs may remove it as before.
class ReadHold {
public:
    explicit ReadHold(const QString& path);
    ~ReadHold();
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

    bool Holds() const { return handle_ >= 0; }

private:
    int handle_ = -1;
};
/// Removes a file that a clean-up lets go, unless a ReadHold of any program holds it or a write holds it: answers
/// whether it is gone. Where the disk keeps no locks, or the file cannot be opened to ask, it is removed as any
/// file is. A file that another program removed meanwhile is gone as asked; one put in the name's place while it was
/// asked about is a new one, and stays.
bool RemoveUnlessHeld(const QString& path);
/// A new file under a safe write's own name beside its target, for a library that opens and writes the file by its
/// name: made new, and held while it lives as a safe write holds its file, so that another write of the target
/// leaves it alone while it is written and takes it once a program that ended left it (LeftBySafeWrites). PutInPlace
/// writes it to the disk and moves it over the target as MoveOverTarget does; one that is not put in place goes with
/// the object.
class FileAside {
public:
    explicit FileAside(const QString& target);
    ~FileAside();
    FileAside(const FileAside&) = delete;
    FileAside& operator=(const FileAside&) = delete;

    /// The name under which the library writes it.
    const QString& Path() const { return path_; }
    void PutInPlace();

private:
    QString target_;
    QString path_;
    int handle_ = -1;
};
/// Makes a new folder of the program's own beside `path`, under the safe write's mark after its name (the name of
/// `path` and ".~kib-" with six letters or digits), and answers its full path: several programs that make one
/// beside the same path each get their own. Throws FileError.
QString MakeFolderAside(const QString& path);
/// The names of the folders that MakeFolderAside made beside `path`, whoever made them and whether or not they are
/// in use (FolderInUse).
QStringList FoldersAside(const QString& path);
/// Holds a folder while it lives: a folder of the program's own, so that another program that comes upon it knows it
/// in use (FolderInUse) and leaves it alone, or a folder whose files one program at a time may move, when the hold
/// waits until the program before has let go. A disk that keeps no locks holds nothing: Holds then answers false.
class FolderHold {
public:
    enum class Waiting { No, UntilFree };
    /// Told how long the hold has waited so far, between its tries a twentieth of a second apart; answers
    /// whether to wait on. Where it answers false the hold gives up (GaveUp).
    using WaitingOn = std::function<bool(std::chrono::milliseconds waited)>;
    explicit FolderHold(const QString& path, Waiting waiting = Waiting::No, const WaitingOn& waitOn = {});
    ~FolderHold();
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    bool Holds() const { return holds_; }
    /// Whether the wait was given up while another program held the folder: the hold then holds nothing.
    bool GaveUp() const { return gaveUp_; }

private:
    int handle_;
    bool holds_ = false;
    bool gaveUp_ = false;
};
/// Whether a program holds the folder (FolderHold); nothing where the disk cannot tell. False for a folder that is
/// not there.
std::optional<bool> FolderInUse(const QString& path);
/// Whether the disk of the file or folder keeps no locks: it refuses them as such, as some network shares and FUSE
/// disks do, rather than because a program holds the file. There no lock tells a live holder from a dead one.
bool KeepsNoLocks(const QString& path);
/// One file that LeftBySafeWrites or StandingLeft listed; nothing where its write has meanwhile put it in
/// place.
void RemoveLeftBySafeWrite(const QString& path);
/// A file that earlier versions of the program wrote beside its target under a fixed name, and that a program ended
/// meanwhile left there for good: removed where no write holds it (MayBeWrittenNow). Throws nothing.
void RemoveLeftUnderFixedName(const QString& path);

/// Two files that belong together, such as a raster and its world file, are each written whole under their
/// waiting names, `last` given last, so that a waiting `last` means that both are whole; then `first` moves into
/// place and `last` after it. The name under which a file of such a pair waits:
QString WaitingName(const QString& path);
/// Of a waiting name, the name of the file that waits; empty for any other name.
QString WaitedForName(const QString& fileName);
/// Finishes a pair that a program ended between its steps left: where `last` waits, both were whole, and a
/// waiting `first` moves into place before it; where `last` does not, the pair never got whole, the old one
/// stays and a waiting `first` goes. An empty `first` is a pair of one.
void FinishWaitingPair(const QString& first, const QString& last);

} // namespace kib
