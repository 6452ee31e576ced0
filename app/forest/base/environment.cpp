#include "app/forest/base/environment.h"

#include "platform/core/error.h"
#include "platform/core/file_version.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"
#include "platform/core/sightings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <vector>

namespace kib {
namespace {

/// Removes the lock file unless a program here holds it. On a disk that keeps no locks nobody can hold it,
/// and QLockFile would never remove it there.
bool RemoveUnheld(const QFileInfo& file)
{
    if (QLockFile(file.filePath()).removeStaleLockFile())
        return true;
    return KeepsNoLocks(file.filePath()) && QFile::remove(file.filePath());
}

/// A lock file is taken for left behind once this program has seen it unchanged for a day by this computer's
/// clock (SeenUnchangedForADay). Whether the note of sightings changed.
bool RemoveIfLongUnchanged(IniFile& sightings, const QFileInfo& file, const QDateTime& now)
{
    if (!file.isFile())
        return ForgetSighting(sightings, file);
    bool noted = false;
    if (!SeenUnchangedForADay(sightings, file, now, noted) || !RemoveUnheld(file))
        return noted;
    ForgetSighting(sightings, file);
    return true;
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

void SmazZamkyParadoxu(const QString& dataFolder, const QDateTime& now)
{
    const QString parent = ExtractFilePath(WithoutTrailingSeparator(dataFolder));
    std::vector<QFileInfo> locks;
    for (const QString& folder : {dataFolder, JoinPath(parent, "PHS"), JoinPath(ProgramFolder(), "ciselnik")}) {
        for (const char* name : {"Pdoxusrs.lck", "Paradox.lck"})
            locks.emplace_back(ResolvePath(JoinPath(folder, name)));
    }
    const bool noted = FileExists(SightingsFile("paradox_locks"));
    if (!noted && std::none_of(locks.begin(), locks.end(), [](const QFileInfo& lock) { return lock.isFile(); }))
        return;
    try {
        if (!noted)
            ForceDirectories(ExtractFilePath(SightingsFile("paradox_locks")));
        IniFile sightings(SightingsFile("paradox_locks"), IniFile::Saving::OnRequest);
        bool changed = false;
        for (const QFileInfo& lock : locks)
            changed = RemoveIfLongUnchanged(sightings, lock, now) || changed;
        if (changed)
            sightings.Save();
    } catch (const FileError&) {
        // Without a note of when they were seen, every lock stays: it may be somebody's at work.
    }
}

} // namespace kib
