#include "app/shell/project/project_lock.h"

#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"

#include <QFileInfo>

#include <optional>

namespace kib {

namespace {

QString LockPath(const QString& projectFile)
{
    return ResolvePath(ChangeFileExt(projectFile, ".lck"));
}

QString OwnId()
{
    return UserName() + '@' + ComputerName();
}

LockHolder ReadHolder(const QString& lockPath)
{
    try {
        const IniFile lock(lockPath);
        return {lock.ReadString("LOCK", "ID"), lock.ReadString("LOCK", "User", "?"),
                lock.ReadString("LOCK", "Computer", "?"), lock.ReadString("LOCK", "Process"),
                lock.ReadString("LOCK", "ProcessStart"), lock.ReadString("LOCK", "ComputerId")};
    } catch (const Error&) {
        return {};
    }
}

/// Other programs read the first four keys; the process tells two windows on one computer apart, and the computer's
/// id a computer that bears this one's name, whose process cannot be looked for from here. A user's or
/// computer's name with letters that Windows-1250 lacks puts the file into UTF-16, as an ini file: in the code page
/// two computers "ПК-1" and "ЖК-1" would both read "??-1", and a process of one would be looked for on the other.
QByteArray OwnLockContent()
{
    const QString content = JoinLines({"[LOCK]", "ID=" + OwnId(), "User=" + UserName(), "Computer=" + ComputerName(),
                                       "Time=" + DateTimeToStr(Now()), "Process=" + QString::number(OwnProcessId()),
                                       "ProcessStart=" + ProcessStart(OwnProcessId()),
                                       "ComputerId=" + OwnComputerId(), ""});
    return EncodeText(content, EncodingThatHolds(content));
}

[[noreturn]] void FailLocking(const QString& lockPath)
{
    throw FileError("Projekt nelze uzamknout, soubor " + lockPath + " nelze zapsat.");
}

/// Whether the lock may be taken over without asking anyone.
bool IsStale(const LockHolder& holder)
{
    if (holder.id.isEmpty())
        return true; // Empty or damaged: whoever wrote it did not get far.
    if (holder.IsThisProcess())
        return true;
    if (holder.IsThisComputer() && !holder.process.isEmpty())
        return !holder.IsRunningHere();
    // Written by a program that does not name its process.
    return holder.IsThisUser();
}

} // namespace

bool LockHolder::IsThisUser() const
{
    return id == OwnId();
}

bool LockHolder::IsThisComputer() const
{
    // As the name is written, whole: a name that a code page cut to "?" may be any computer's.
    return computer == ComputerName() && (computerId.isEmpty() || computerId == OwnComputerId());
}

bool LockHolder::IsThisProcess() const
{
    return IsThisComputer() && process == QString::number(OwnProcessId()) &&
           processStart == ProcessStart(OwnProcessId());
}

bool LockHolder::IsRunningHere() const
{
    bool number = false;
    const qint64 processId = process.toLongLong(&number);
    return IsThisComputer() && number && !processStart.isEmpty() && ProcessStart(processId) == processStart;
}

namespace {

bool IsLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

LockAttempt Lock(const QString& path, const std::function<bool(const LockHolder&)>& forgotten)
{
    using enum LockAttempt::Outcome;
    // A project folder from elsewhere may hold a link under the lock's name, which could lead to any file of
    // the user's: it is no lock, and it goes, so that ours can take its place.
    const bool link = IsLink(path);
    try {
        if (link)
            DeleteFileChecked(path);
        if (CreateFileWhole(path, OwnLockContent()))
            return {link ? LinkReplaced : Created, {}, path};
    } catch (const FileError&) {
        FailLocking(path);
    }
    // Anything else in its place is nobody's lock, and leaves no room for ours.
    if (!QFileInfo(path).isFile() || IsLink(path))
        FailLocking(path);

    const LockHolder holder = ReadHolder(path);
    if (!IsStale(holder)) {
        if (holder.IsRunningHere())
            return {OpenHere, holder, path};
        if (!forgotten || !forgotten(holder))
            return {HeldByAnother, holder, path};
    }
    try {
        WriteFileSafely(path, OwnLockContent());
    } catch (const FileError&) {
        FailLocking(path);
    }
    return {Recovered, holder, path};
}

void Unlock(const QString& path)
{
    if (IsLink(path))
        return;
    if (const LockHolder holder = ReadHolder(path);
        holder.IsThisUser() && (holder.process.isEmpty() || holder.IsThisProcess()))
        DeleteFileChecked(path);
}

/// The data's lock, where it is not the project file's.
std::optional<QString> DataLockPath(const QString& projectFile, const QString& dataFile)
{
    if (dataFile.isEmpty() || SamePath(LockPath(projectFile), LockPath(dataFile)))
        return std::nullopt;
    return LockPath(dataFile);
}

} // namespace

LockAttempt LockProjectFile(const QString& projectFile, const QString& dataFile,
                            const std::function<bool(const LockHolder&)>& forgotten)
{
    const std::optional<QString> dataLock = DataLockPath(projectFile, dataFile);
    if (!dataLock)
        return Lock(LockPath(projectFile), forgotten);
    // The data are what two windows would save over each other.
    const LockAttempt data = Lock(*dataLock, forgotten);
    if (data.Respected())
        return data;
    LockAttempt project = [&] {
        try {
            return Lock(LockPath(projectFile), forgotten);
        } catch (const FileError&) {
            Unlock(*dataLock);
            throw;
        }
    }();
    if (project.Respected()) {
        Unlock(*dataLock);
        return project;
    }
    return project.outcome == LockAttempt::Outcome::Created ? data : project;
}

void UnlockProjectFile(const QString& projectFile, const QString& dataFile)
{
    Unlock(LockPath(projectFile));
    if (const std::optional<QString> dataLock = DataLockPath(projectFile, dataFile))
        Unlock(*dataLock);
}

} // namespace kib
