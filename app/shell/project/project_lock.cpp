#include "app/shell/project/project_lock.h"

#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"

#include <QFileInfo>

namespace kib {

namespace {

QString LockPath(const QString& projectFile)
{
    return ResolvePath(ChangeFileExt(projectFile, ".lck"));
}

/// As it reads back from a lock file, whose code page may lack some of its letters.
QString OwnId()
{
    return DecodeText(EncodeText(UserName() + '@' + ComputerName(), TextEncoding::Windows1250));
}

LockHolder ReadHolder(const QString& lockPath)
{
    const IniFile lock(lockPath);
    return {lock.ReadString("LOCK", "ID"), lock.ReadString("LOCK", "User", "?"),
            lock.ReadString("LOCK", "Computer", "?")};
}

QByteArray OwnLockContent()
{
    return EncodeText(JoinLines({"[LOCK]", "ID=" + OwnId(), "User=" + UserName(),
                                 "Computer=" + ComputerName(), "Time=" + DateTimeToStr(Now())}),
                      TextEncoding::Windows1250);
}

} // namespace

bool LockHolder::IsThisUser() const
{
    return id == OwnId();
}

LockAttempt LockProjectFile(const QString& projectFile)
{
    using enum LockAttempt::Outcome;
    QFile file(LockPath(projectFile));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (file.write(OwnLockContent()) > 0 && file.flush())
            return {Created};
        file.remove();
    } else if (QFileInfo(file).isFile()) {
        // Anything else in its place is nobody's lock, and leaves no room for ours.
        const LockHolder holder = ReadHolder(file.fileName());
        return {holder.IsThisUser() ? Recovered : HeldByAnother, holder};
    }
    throw FileError("Projekt nelze uzamknout, soubor " + file.fileName() + " nelze zapsat.");
}

void UnlockProjectFile(const QString& projectFile)
{
    const QString path = LockPath(projectFile);
    if (ReadHolder(path).IsThisUser())
        DeleteFileChecked(path);
}

} // namespace kib
