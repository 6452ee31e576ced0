#include "platform/core/sightings.h"

#include "platform/core/ini_file.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace kib {
namespace {

constexpr char kSightings[] = "Seen";

/// What changes whenever a program writes the file. Compared only for equality, so that whose clock stamped
/// it does not matter.
QString StateOf(const QFileInfo& file)
{
    return QString("%1;%2").arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch());
}

} // namespace

bool SeenUnchangedForADay(IniFile& sightings, const QFileInfo& file, const QDateTime& now, bool& noted)
{
    const QString key = file.absoluteFilePath();
    const QString state = StateOf(file);
    const QStringList seen = sightings.ReadString(kSightings, key).split(' ');
    const QDateTime since = seen.size() == 2 && seen[0] == state
                                ? QDateTime::fromString(seen[1], Qt::ISODateWithMs)
                                : QDateTime();
    if (!since.isValid() || since > now) {
        sightings.WriteString(kSightings, key, state + ' ' + now.toUTC().toString(Qt::ISODateWithMs));
        // A file that is gone, put in place by its write or removed, needs no note.
        for (const auto& [seen, when] : sightings.Values(kSightings))
            if (seen != key && !QFileInfo::exists(seen))
                sightings.DeleteKey(kSightings, seen);
        noted = true;
        return false;
    }
    noted = false;
    return since.addDays(1) < now;
}

bool ForgetSighting(IniFile& sightings, const QFileInfo& file)
{
    const QString key = file.absoluteFilePath();
    if (!sightings.ValueExists(kSightings, key))
        return false;
    sightings.DeleteKey(kSightings, key);
    return true;
}

QString SightingsFile(const QString& kind)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath("kib/" + kind + ".ini");
}

} // namespace kib
