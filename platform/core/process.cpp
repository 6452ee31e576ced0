/*
 * Tells who runs the program and on which computer, identifies processes and starts programs
 * detached. LaunchProgram has LocateProgram find the file and answers a process id, which
 * ProcessStart can turn into a text that tells that process from a later one with the same id.
 */
#include "platform/core/process.h"

#include "platform/core/collation.h"
#include "platform/core/paths.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace kib {

namespace {

// "viewer.exe" is tried in our folder as "viewer.exe", then as "viewer"; failing both, plain
// "viewer" is left for QProcess to find in PATH.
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

QString OwnComputerId()
{
    return QString::fromLatin1(QSysInfo::machineUniqueId());
}

QString ProcessStart(qint64 processId)
{
    QFile stat(QString("/proc/%1/stat").arg(processId));
    if (processId <= 0 || !stat.open(QIODevice::ReadOnly))
        return {};
    // The start time, in ticks since boot, is the 20th field after the program's name, which may hold blanks.
    const QByteArray line = stat.readAll();
    // The name stands in brackets and may hold ')' itself, so the split starts after the last one:
    // fields[0] is the state, fields[19] the start time.
    const QList<QByteArray> fields = line.sliced(line.lastIndexOf(')') + 1).simplified().split(' ');
    QFile boot("/proc/sys/kernel/random/boot_id");
    if (fields.size() < 20 || !boot.open(QIODevice::ReadOnly))
        return {};
    // Ticks begin anew at each boot, so the boot id keeps equal counts of two boots apart.
    return QString::fromLatin1(boot.readAll().trimmed() + ':' + fields[19]);
}

qint64 OwnProcessId()
{
    return getpid();
}

qint64 LaunchProgram(const QString& program, const QStringList& arguments)
{
    qint64 id = 0;
    return QProcess::startDetached(LocateProgram(program), arguments, {}, &id) ? id : 0;
}

} // namespace kib
