#include "platform/core/process.h"

#include "platform/core/collation.h"
#include "platform/core/paths.h"

#include <QProcess>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace kib {

namespace {

QString LocateProgram(const QString& program)
{
    if (!IsPlainFileName(program))
        return ResolvePath(program);
    const QString bare = SameText(ExtractFileExt(program), u".exe") ? ChangeFileExt(program, {}) : program;
    for (const QString& name : {program, bare}) {
        if (FileExists(ProgramFolder() + name))
            return ResolvePath(ProgramFolder() + name);
    }
    return bare;
}

} // namespace

QString UserName()
{
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : "?";
}

QString ComputerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? "?" : name;
}

qint64 LaunchProgram(const QString& program, const QStringList& arguments)
{
    qint64 id = 0;
    return QProcess::startDetached(LocateProgram(program), arguments, {}, &id) ? id : 0;
}

} // namespace kib
