#include "kernel/reflection/name_map.h"

#include <cstring>

namespace kib {
namespace {

char16_t Folded(QChar character)
{
    const char16_t code = character.unicode();
    if (code < 0x80)
        return code >= u'A' && code <= u'Z' ? code + (u'a' - u'A') : code;
    return character.toCaseFolded().unicode();
}

// Names are taken four characters at a time, as one 64-bit number of folded characters. Most are plain ASCII,
// which folds in a few operations on the whole number; any other character folds by itself. Either way the
// number depends on the folded characters alone, so names that compare equal hash alike.

constexpr qsizetype kBlock = 4;
constexpr quint64 kLanes = 0x0001'0001'0001'0001;

/// Up to four characters from `units`, unfolded, the missing ones as zero.
[[gnu::always_inline]] inline quint64 BlockAt(const char16_t* units, qsizetype count)
{
    quint64 block = 0;
    if (count >= kBlock) {
        std::memcpy(&block, units, sizeof block);
        return block;
    }
    for (qsizetype lane = 0; lane < count; ++lane)
        block |= quint64(units[lane]) << (16 * lane);
    return block;
}

[[gnu::noinline]] quint64 FoldedEachOf(quint64 block)
{
    quint64 folded = 0;
    for (int lane = 0; lane < kBlock; ++lane) {
        const auto unit = char16_t(block >> (16 * lane));
        folded |= quint64(unit ? Folded(QChar(unit)) : 0) << (16 * lane);
    }
    return folded;
}

[[gnu::always_inline]] inline quint64 FoldedBlock(quint64 block)
{
    if ((block & (0xFF80 * kLanes)) != 0)
        return FoldedEachOf(block);
    // Each character is below 0x80, so no sum below carries into the next one. Bit 7 of a character's sum
    // tells whether it reaches 'A', and whether it passes 'Z'.
    const quint64 fromA = block + (0x80 - u'A') * kLanes;
    const quint64 pastZ = block + (0x80 - u'Z' - 1) * kLanes;
    const quint64 upper = fromA & ~pastZ & (0x0080 * kLanes);
    return block | upper >> 2;
}

} // namespace

size_t NameHash::operator()(QStringView name) const
{
    const char16_t* units = name.utf16();
    quint64 hash = quint64(name.size());
    for (qsizetype at = 0; at < name.size(); at += kBlock) {
        hash = (hash ^ FoldedBlock(BlockAt(units + at, name.size() - at))) * 0x9E37'79B9'7F4A'7C15;
        hash ^= hash >> 29;
    }
    return size_t(hash);
}

bool NameEqual::operator()(QStringView a, QStringView b) const
{
    if (a.size() != b.size())
        return false;
    const char16_t* first = a.utf16();
    const char16_t* second = b.utf16();
    for (qsizetype at = 0; at < a.size(); at += kBlock) {
        const quint64 x = BlockAt(first + at, a.size() - at);
        const quint64 y = BlockAt(second + at, a.size() - at);
        if (x != y && FoldedBlock(x) != FoldedBlock(y))
            return false;
    }
    return true;
}

} // namespace kib
