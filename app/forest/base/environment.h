#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

/// What the plan data need of the computer they are on, and of its user.
namespace kib {

/// Shows the progress texts of a long job, say in a label of the window that started it. May be empty.
using StatusLine = std::function<void(const QString& text)>;

/// Shows the text, if there is a place for it, and lets pending events run.
void ZobrazStav(const QString& text, const StatusLine& statusLine);

/// Calls back a user who has left a long job running.
void Pipni32();
void PipniAZobraz(const QString& text);

QString JmenoPocitace();
QString VerzeProgramu();

/// One value of an ini file. Failures throw FileError; a missing file or key is none.
QString CtiZIni(const QString& path, const QString& section, const QString& key, const QString& fallback);
void ZapisDoIni(const QString& path, const QString& section, const QString& key, const QString& value);

/// Whether a file can be written into the folder.
bool TestZapisuDoAdresare(const QString& folder);

/// Removes the Paradox lock files that a crashed session left in a plan's folder, in the decree folder beside
/// it and among the code tables. A file that a program holds, or that this program has not yet seen unchanged for
/// a day by `now` (this computer's clock), may belong to somebody at work and stays.
void SmazZamkyParadoxu(const QString& dataFolder, const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace kib
