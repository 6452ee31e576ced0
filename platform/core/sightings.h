#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>

namespace kib {

class IniFile;

/// Whether this program has seen the file stand as it is now (its size and time of writing) for a day by this
/// computer's clock: a file left by a program that ended, not one that a program still writes or holds. The
/// file's own time is that of the computer that wrote it, or of the shared folder: a computer whose clock
/// runs a day behind would have a live program's file taken for old at once, and one whose clock runs ahead
/// would keep a dead one for good. A file seen for the first time, or changed since, or seen "later" than now
/// (after this computer's clock was put back) is noted in `sightings` as of now, and young; the notes of
/// files that are gone go then. `noted` tells whether the note changed.
bool SeenUnchangedForADay(IniFile& sightings, const QFileInfo& file, const QDateTime& now, bool& noted);

/// Forgets the file; whether the note changed.
bool ForgetSighting(IniFile& sightings, const QFileInfo& file);

/// Where this program notes when it first saw files as they are now, by what it notes them for
/// ("paradox_locks"), in the user's settings.
QString SightingsFile(const QString& kind);

} // namespace kib
