#include "app/forest/base/environment.h"

#include "platform/core/error.h"
#include "platform/core/file_version.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

namespace kib {
namespace {

void RemoveIfStale(const QString& lockPath)
{
    const QFileInfo file(ResolvePath(lockPath));
    if (file.isFile() && file.lastModified().addDays(1) < QDateTime::currentDateTime())
        QLockFile(file.filePath()).removeStaleLockFile(); // Refuses while a process holds the file.
}

} // namespace

void ZobrazStav(const QString& text, const StatusLine& statusLine)
{
    if (statusLine)
        statusLine(text);
    Pump();
}

void Pipni32()
{
    for (int i = 0; i < 32; ++i)
        Beep();
}

void PipniAZobraz(const QString& text)
{
    Pipni32();
    ShowMessage(text);
}

QString JmenoPocitace()
{
    return ComputerName();
}

QString VerzeProgramu()
{
    return TFileVersion(QCoreApplication::applicationFilePath()).FileVersion();
}

QString CtiZIni(const QString& path, const QString& section, const QString& key, const QString& fallback)
{
    return IniFile(path).ReadString(section, key, fallback);
}

void ZapisDoIni(const QString& path, const QString& section, const QString& key, const QString& value)
{
    IniFile(path).WriteString(section, key, value);
}

bool TestZapisuDoAdresare(const QString& folder)
{
    const QString probe = JoinPath(folder, "testZapi.pok");
    try {
        ZapisDoIni(probe, "test", "zapis", "ano");
        DeleteFileChecked(probe);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

void SmazZamkyParadoxu(const QString& dataFolder)
{
    const QString parent = ExtractFilePath(WithoutTrailingSeparator(dataFolder));
    for (const QString& folder :
         {dataFolder, JoinPath(parent, "PHS"), JoinPath(ProgramFolder(), "ciselnik")}) {
        RemoveIfStale(JoinPath(folder, "Pdoxusrs.lck"));
        RemoveIfStale(JoinPath(folder, "Paradox.lck"));
    }
}

} // namespace kib
