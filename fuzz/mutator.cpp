/*
 * Makes each damaged file from a randomly chosen seed by applying a few random changes to a copy.
 * Every choice draws from the one generator, so adding or reordering draws changes all the files
 * that follow for a given number.
 */
#include "mutator.h"

#include <algorithm>

namespace kib::fuzz {

namespace {

constexpr qsizetype kMostChanges = 4;
constexpr qsizetype kLongestPiece = 64;
/// Headers decide most about a file, so they get more than their share of the changes.
constexpr qsizetype kHeaderSize = 256;

const QByteArrayList kEdgeBytes =
    QByteArray("00 ff 7f 80 0000 ffff ff7f 0080 00000000 ffffffff ffffff7f 00000080 000000000000f87f "
               "ffffffffffffef7f")
        .split(' ');
// The space at the end makes split add an empty entry, so a number can also vanish.
const QByteArrayList kEdgeNumbers =
    QByteArray("0 -1 255 65536 2147483647 -2147483648 99999999999999999999 0.0000001 1e308 1e-308 nan ")
        .split(' ');

bool IsDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

} // namespace

QByteArray Mutator::Next()
{
    QByteArray bytes = AnyOf(seeds_);
    // One to four changes; an emptied file ends them, as Change needs at least one byte to pick a
    // position.
    for (qsizetype left = 1 + Below(kMostChanges); left > 0 && !bytes.isEmpty(); --left)
        Change(bytes);
    return bytes;
}

void Mutator::Change(QByteArray& bytes)
{
    enum Kind { AnyByte, FlipBit, EdgeBytes, EdgeNumber, Remove, Splice, RemoveLine, KindCount };

    const qsizetype at = Below(Below(4) == 0 ? std::min(bytes.size(), kHeaderSize) : bytes.size());
    switch (Below(KindCount)) {
    case AnyByte:
        bytes[at] = char(random_());
        break;
    case FlipBit:
        bytes[at] = char(bytes[at] ^ (1 << Below(8)));
        break;
    case EdgeBytes: {
        const QByteArray edge = QByteArray::fromHex(AnyOf(kEdgeBytes));
        // Overwrites in place, but near the end the file grows: 8 bytes put 2 before the end add
        // 6.
        bytes.replace(at, std::min(edge.size(), bytes.size() - at), edge);
        break;
    }
    case EdgeNumber:
        ReplaceNumber(bytes, at);
        break;
    case Remove:
        bytes.remove(at, Below(8) == 0 ? bytes.size() : 1 + Below(kLongestPiece));
        break;
    case Splice: {
        const QByteArray& donor = AnyOf(seeds_);
        bytes.insert(at, donor.mid(Below(donor.size()), 1 + Below(kLongestPiece)));
        break;
    }
    case RemoveLine: {
        // Without an earlier line break, lastIndexOf gives -1 and the line starts at 0. A last
        // line without a break stays, as the length to remove is then not positive.
        const qsizetype start = bytes.lastIndexOf('\n', at) + 1;
        bytes.remove(start, bytes.indexOf('\n', start) + 1 - start);
        break;
    }
    }
}

void Mutator::ReplaceNumber(QByteArray& bytes, qsizetype from)
{
    // Starting inside a number keeps its first digits: "1234" from index 2 with 255 gives "12255".
    // With no digit left, the new number is appended.
    const auto first = std::find_if(bytes.cbegin() + from, bytes.cend(), IsDigit);
    const auto last = std::find_if_not(first, bytes.cend(), IsDigit);
    bytes.replace(first - bytes.cbegin(), last - first, AnyOf(kEdgeNumbers));
}

} // namespace kib::fuzz
