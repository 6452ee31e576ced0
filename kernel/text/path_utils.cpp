#include "kernel/text/path_utils.h"

#include "kernel/global_settings.h"
#include "platform/core/paths.h"

#include <QStandardPaths>

namespace kib {

QString ExecPath()
{
    return ProgramFolder();
}

QString WinDirStr()
{
    return QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).constLast();
}

bool IsRelativePath(QStringView path)
{
    return !path.contains(u':') && !path.startsWith(u'/') && !path.startsWith(u"\\\\");
}

QString GetAbsolutePath(const QString& path)
{
    return GetAbsolutePath(QString(), path);
}

QString GetAbsolutePath(const QString& base, const QString& path)
{
    if (!IsRelativePath(path))
        return path;
    if (!base.isEmpty())
        return JoinPath(base, path);
    return JoinPath(RootDirectory.isEmpty() ? ExecPath() : RootDirectory, path);
}

QString CheckBackSlash(const QString& path)
{
    return path.isEmpty() ? "/" : WithTrailingSeparator(path);
}

QString AddBackSlash(const QString& path)
{
    return CheckBackSlash(path);
}

QString RemoveBackSlash(const QString& path)
{
    return WithoutTrailingSeparator(path);
}

QString GetValidFileName(QStringView text)
{
    QString name = text.toString();
    for (QChar& c : name) {
        const bool plain = c.unicode() < 0x80 && c.isLetterOrNumber();
        if (!plain && c != u'-' && c != u'.')
            c = u'_';
    }
    return name;
}

} // namespace kib
