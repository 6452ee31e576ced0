#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

/// Lets GoogleTest show texts in its failure messages.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);

namespace kib::test {

/// A file of the checkout, such as SourcePath("tests/script/cases").
QString SourcePath(const QString& relativePath);

/// A file of the built program folder. Tests only read there.
QString ProgramPath(const QString& relativePath = {});

/// The whole file; throws if it cannot be read.
QByteArray ReadBytes(const QString& path);

/// A folder that exists for one test.
class TempFolder {
public:
    QString Path(const QString& relativePath = {}) const;

    /// Writes a file, with the folders above it, and answers its full path.
    QString Write(const QString& relativePath, const QByteArray& content) const;

private:
    QTemporaryDir folder_;
};

/// The action's answer as the wait status of a child process that runs it, such as 0 for 0.
int InChildProcess(const std::function<int()>& action);

/// Makes a pipe at the path and fills it up, and gives its reading end, open and not blocking (-1 where it cannot be
/// made): a writer that opens the pipe waits at its first write until the test reads.
int FullPipe(const QByteArray& path);

/// Gives the new file that a safe write of this process is writing in the folder, and that has no name yet, the
/// name that the write gives it just before its rename: the moment at which another program may come upon it.
/// The full path; empty where no such file is open.
QString NameWriteInFlight(const QString& folder, const QString& name);

/// For an action in a child process: makes the superuser, whom access rights do not bind, the user nobody.
/// False where it cannot.
bool AsUserBoundByAccessRights();

/// Runs the action in a child process as a user bound by access rights; the wait status of its end: 0 where the
/// action threw, 256 where it did not, 512 where the superuser's rights could not be dropped.
int InChildBoundByAccessRights(const std::function<void()>& action);
constexpr const char* kNotRefused = "the action succeeded (256) or the test cannot drop the superuser's rights (512)";

/// While it lives, this computer is known to this process by another name, such as one with letters that
/// Windows-1250 lacks. The name is changed in a namespace of the process's own, so the machine keeps its name.
class ComputerNamed {
public:
    explicit ComputerNamed(const QString& name);
    ~ComputerNamed();
    ComputerNamed(const ComputerNamed&) = delete;
    ComputerNamed& operator=(const ComputerNamed&) = delete;

    /// False where the machine does not let a process rename its computer: the test then has nothing to show.
    bool Holds() const { return holds_; }

private:
    QByteArray before_;
    bool holds_ = false;
};

/// While it lives, no file of this process grows beyond a few bytes, and a write beyond them fails as on a
/// full disk, with the error of a file too large for its file system.
class FullDisk {
public:
    explicit FullDisk(unsigned long long bytesLeft = 10);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    unsigned long long before_;
};

/// While it lives, nobody may add, change or remove a file of the folder, as on a read-only medium or share: the
/// owner of the machine neither, where its files can be made immutable. Takes its modes away otherwise.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    /// False where the machine lets this process write there anyway: the test then has nothing to show.
    bool Holds() const { return holds_; }

private:
    QString path_;
    bool immutable_ = false;
    bool holds_ = false;
};

/// While it lives, the calling thread reads and writes files only by their rights, as a user does: root's rights to
/// pass them by are put aside from its effective capabilities, and taken back at the end. Other threads keep theirs.
class ReadingAsAUser {
public:
    ReadingAsAUser();
    ~ReadingAsAUser();
    ReadingAsAUser(const ReadingAsAUser&) = delete;
    ReadingAsAUser& operator=(const ReadingAsAUser&) = delete;

private:
    struct Capabilities;
    std::unique_ptr<Capabilities> before_;
};

} // namespace kib::test
