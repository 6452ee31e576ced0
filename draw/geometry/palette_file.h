#pragma once

#include "platform/core/color.h"
#include "platform/core/error.h"

#include <vector>

namespace kib {

struct PaletteEntry {
    TColor color = clBlack;
    QString name;

    bool operator==(const PaletteEntry&) const = default;
};

/// "Color 0", "Color 1" and so on.
QString DefaultColorName(qsizetype index);

/// The sixteen colours of a palette that nobody has changed.
std::vector<PaletteEntry> DefaultPalette();

/// The file could be read, but is no palette.
class NotAPaletteError : public Error {
public:
    NotAPaletteError() : Error("Sorry jako, ale tohle není TA paleta!") {}
};

/// Reads a "*.opl" file, or an older "*.txt" one with components up to 63. Records that cannot be read are
/// left out. Throws FileError or NotAPaletteError.
std::vector<PaletteEntry> ReadPaletteFile(const QString& path);

/// Writes a "*.opl" file. Throws FileError.
void WritePaletteFile(const QString& path, const std::vector<PaletteEntry>& entries);

} // namespace kib
