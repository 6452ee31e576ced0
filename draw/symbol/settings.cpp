/*
 * Holds the library's shared settings and turns them into paths. SymbolLibraryFile reads
 * PathOfLibraries on each call, so a changed folder counts at once, and SymbolLibraryState builds
 * on it.
 */
#include "draw/symbol/settings.h"

#include "kernel/text/path_utils.h"
#include "platform/core/paths.h"

#include <QDateTime>
#include <QDir>

namespace kib {

QString PathOfLibraries;
TCodePage DefaultCodePage = cpLatin2;
bool StrictRects = false;
bool LineEditorNoLengths = false;

TextMode TextModeOfLetter(QStringView letter, TextMode fallback)
{
    // The position in "SDM" is the enum's value, so "m" gives 2, kMapMillimetres; an empty or
    // longer text gives the fallback.
    const qsizetype mode = letter.size() == 1 ? QStringView(u"SDM").indexOf(letter.front().toUpper()) : -1;
    return mode < 0 ? fallback : static_cast<TextMode>(mode);
}

QString SymbolLibraryFile(const QString& name)
{
    return JoinPath(PathOfLibraries.isEmpty() ? ProgramFolder() + "Znacky" : GetAbsolutePath(PathOfLibraries),
                    name);
}

QString SymbolLibraryState()
{
    const QString folder = SymbolLibraryFile({});
    QString state = folder;
    // Sorting by name keeps the text equal while the files are unchanged.
    for (const QFileInfo& file : QDir(ResolvePath(folder)).entryInfoList(QDir::Files, QDir::Name)) {
        state += '|' + file.fileName() + ' ' + QString::number(file.lastModified().toMSecsSinceEpoch()) + ' ' +
                 QString::number(file.size());
    }
    return state;
}

} // namespace kib
