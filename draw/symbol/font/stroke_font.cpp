/*
 * Turns the bytes of a stroke font into glyphs and shares the result among callers. Load goes
 * through a cache for the whole process, which runs the constructor when a file is new or has
 * changed. The constructor checks that the directory fits before it reads it, then lets ReadGlyph
 * follow each character's steps to their end mark.
 */
#include "draw/symbol/font/stroke_font.h"

#include "draw/symbol/file_cache.h"
#include "platform/core/error.h"
#include "platform/core/safe_file.h"

#include <QtEndian>

namespace kib {
namespace {

constexpr qsizetype kHeaderSize = 128;

// Positions in the body, which follows the header.
constexpr qsizetype kCountAt = 1;
constexpr qsizetype kFirstCodeAt = 4;
constexpr qsizetype kStrokesOffsetAt = 5;
constexpr qsizetype kHeightAt = 8;
constexpr qsizetype kDirectoryAt = 16;

// Bit 6 is the sign and bit 7 is ignored: 0x05 gives 5, 0x7F gives 63 - 64 = -1.
qint8 SevenBitNumber(char byte)
{
    return static_cast<qint8>((byte & 0x3F) - (byte & 0x40));
}

/// Nothing when the body ends before the character does.
std::optional<Glyph> ReadGlyph(QByteArrayView body, qsizetype start, int width)
{
    Glyph glyph{width, {}};
    for (qsizetype at = start; at + 1 < body.size(); at += 2) {
        if (body[at] == 0 && body[at + 1] == 0)
            return glyph;
        glyph.steps.push_back(
            {SevenBitNumber(body[at]), SevenBitNumber(body[at + 1]), (body[at + 1] & 0x80) != 0});
    }
    return std::nullopt;
}

} // namespace

StrokeFont::StrokeFont(QByteArrayView file) : hasSignature_(file.startsWith("PK\x08\x08"))
{
    const QByteArrayView body = file.sliced(std::min(kHeaderSize, file.size()));
    const auto byteAt = [&](qsizetype at) { return static_cast<quint8>(body[at]); };
    const auto wordAt = [&](qsizetype at) { return qFromLittleEndian<quint16>(body.data() + at); };

    // Each character takes three directory bytes, two for its offset and one for its width; all
    // offsets come before the widths.
    if (body.size() < kDirectoryAt || body.size() < kDirectoryAt + 3 * byteAt(kCountAt)) {
        damaged_ = true;
        return;
    }
    height_ = byteAt(kHeightAt);
    damaged_ = height_ == 0;

    const int count = byteAt(kCountAt);
    const int firstCode = byteAt(kFirstCodeAt);
    // Codes end at 255: with a first code of 250 and a count of 10, only six glyphs are read.
    for (int index = 0; index < count && firstCode + index < std::ssize(glyphs_); ++index) {
        auto& glyph = glyphs_[firstCode + index];
        glyph = ReadGlyph(body, wordAt(kStrokesOffsetAt) + wordAt(kDirectoryAt + 2 * index),
                          byteAt(kDirectoryAt + 2 * count + index));
        damaged_ |= !glyph;
    }
}

std::shared_ptr<const StrokeFont> StrokeFont::Load(const QString& path)
{
    static FileCache<StrokeFont> cache;
    try {
        return cache.Get(path, [](const QString& file) { return StrokeFont(ReadFile(file)); });
    } catch (const FileError&) {
        return nullptr;
    }
}

} // namespace kib
