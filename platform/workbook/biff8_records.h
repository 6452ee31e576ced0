#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include <cstdint>

/// The records of the binary workbook: a type, a length of at most 8,224 bytes, and the data.
namespace kib::biff {

enum Record : std::uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kExternSheet = 0x0017,
    kName = 0x0018,
    kHorizontalBreaks = 0x001B,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kCodePage = 0x0042,
    kDefColWidth = 0x0055,
    kWsBool = 0x0081,
    kSetup = 0x00A1,
    kColInfo = 0x007D,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kSupBook = 0x01AE,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRow = 0x0208,
    kIndex = 0x020B,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kStyle = 0x0293,
    kFormat = 0x041E,
    kSharedFormula = 0x04BC,
    kBof = 0x0809,
};

inline constexpr int kMaxRecordData = 8224;

/// Appends little-endian values.
class Writer {
public:
    QByteArray bytes;

    void U8(int v) { bytes.append(char(v)); }
    void U16(int v)
    {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v)
    {
        U16(int(v & 0xFFFF));
        U16(int(v >> 16));
    }
    void F64(double v);
    /// Latin-1 when every character fits, else UTF-16: a flag byte, then the characters.
    void Characters(const QString& text);
    void ShortString(const QString& text); // one-byte length
    void LongString(const QString& text);  // two-byte length
};

bool IsLatin1(const QString& text);

/// A font's colour as the file gives it: an index into the standard palette, or "automatic".
inline constexpr int kAutomaticColour = 0x7FFF;
/// The RGB of a palette index, none for automatic or an index beyond the palette.
std::optional<std::uint32_t> PaletteColour(int index);
/// The palette index whose colour is nearest.
int NearestPaletteColour(std::uint32_t rgb);

} // namespace kib::biff
