/*
 * Converts a palette between memory and a text file that holds one colour to a line: red, green,
 * blue and a name. Reading checks the header unless the extension is .txt, then picks the records
 * out of the joined text with a single pattern. Writing puts three head lines first, which the
 * pattern skips because they do not start with a digit.
 */
#include "draw/geometry/palette_file.h"

#include "platform/core/paths.h"
#include "platform/core/text_file.h"

#include <QRegularExpression>

namespace kib {
namespace {

constexpr char16_t kHeader[] = u"ZARNO Palette";

constexpr TColor OrigColorTab[] = {
    clWhite, clNavy, clGreen,   clTeal,  clMaroon, clPurple, RgbColor(128, 64, 64), clGray, clBlue, clLime,
    clAqua,  clRed,  clFuchsia, clBlack, clYellow, clSilver};

/// Spreads 0..63 over 0..255 so that both the middle and the top are met exactly.
int FromSixBits(int component)
{
    // The extra 3 starts above 32: 32 gives 128, and 63 gives 4 * 63 + 3 = 255.
    return 4 * component + (component > 32 ? 3 : 0);
}

} // namespace

QString DefaultColorName(qsizetype index)
{
    return QString("Color %1").arg(index);
}

std::vector<PaletteEntry> DefaultPalette()
{
    std::vector<PaletteEntry> entries;
    for (const TColor color : OrigColorTab)
        entries.push_back({color, DefaultColorName(std::ssize(entries))});
    return entries;
}

std::vector<PaletteEntry> ReadPaletteFile(const QString& path)
{
    const QStringList lines = ReadLines(path);
    const bool sixBits = ExtractFileExt(path).compare(u".txt", Qt::CaseInsensitive) == 0;
    // value(0) is an empty string for a file without lines, so an empty file that is not .txt also
    // ends here.
    if (!sixBits && lines.value(0).compare(kHeader, Qt::CaseInsensitive) != 0)
        throw NotAPaletteError();

    // At most eight digits to a number keeps toInt() within the range of an int.
    static const QRegularExpression record(R"(^[ \t]*(\d{1,8})\s+(\d{1,8})\s+(\d{1,8})(?:[ \t](.*))?$)",
                                           QRegularExpression::MultilineOption);
    std::vector<PaletteEntry> entries;
    for (const QRegularExpressionMatch& match : record.globalMatch(lines.join(u'\n'))) {
        const auto component = [&](int group) {
            const int value = match.captured(group).toInt();
            return sixBits ? FromSixBits(value) : value;
        };
        const TColor color = RgbColor(component(1), component(2), component(3));
        // A record without a name is called by its colour value in decimal.
        entries.push_back({color, match.capturedLength(4) > 0 ? match.captured(4) : QString::number(color)});
    }
    return entries;
}

void WritePaletteFile(const QString& path, const std::vector<PaletteEntry>& entries)
{
    QStringList lines{QString::fromUtf16(kHeader), "typ: RGB", "#"};
    for (size_t index = 0; index < entries.size(); ++index) {
        const auto& [color, name] = entries[index];
        // An empty name is replaced by the index and the colour value.
        lines.append(QString::asprintf("%3d %3d %3d ", RedOf(color), GreenOf(color), BlueOf(color)) +
                     (name.isEmpty() ? QString("%1 %2").arg(index).arg(color) : name));
    }
    WriteLines(path, lines);
}

} // namespace kib
