#include "kernel/files/real_ini_file.h"

#include "kernel/text/path_utils.h"
#include "kernel/text/string_utils.h"
#include "platform/core/paths.h"

#include <QCoreApplication>

namespace kib {

QString GetModulIniFile()
{
    return GetAbsolutePath(ChangeFileExt(ExtractFileName(QCoreApplication::applicationFilePath()), ".INI"));
}

double TRealIniFile::ReadDouble(const QString& section, const QString& key, double fallback) const
{
    return ReadFloat(section, key, fallback);
}

void TRealIniFile::WriteDouble(const QString& section, const QString& key, double value)
{
    WriteFloat(section, key, value);
}

void TRealIniFile::WriteSection(const QString& section, const QStringList& lines)
{
    // In one step, so that a failure cannot leave the section erased.
    IniFile file(FileName(), Saving::OnRequest);
    file.EraseSection(section);
    for (const QString& line : lines) {
        const SplitText entry = StringAsParameter(line);
        file.WriteString(section, entry.name, entry.value);
    }
    file.Save();
    Reload();
}

} // namespace kib
