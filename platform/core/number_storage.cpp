/*
 * Converts doubles to and from two stored float formats, and rounds them to 64-bit integers. Both
 * writers split the value with std::frexp into a fraction from 0.5 up to 1 and a power of two,
 * scale the fraction to a whole mantissa and add the bias to the exponent. The readers undo this
 * with std::ldexp.
 */
#include "platform/core/numbers.h"

#include <QtEndian>

#include <cmath>
#include <limits>

namespace kib {

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kExtendedNonFinite = 0x7FFF;
constexpr quint64 kExtendedIntegerBit = 1ULL << 63;

constexpr int kReal48Bias = 128;
/// With the leading one, whose place in the file the sign takes.
constexpr int kReal48MantissaBits = 40;
constexpr quint64 kReal48TopBit = 1ULL << (kReal48MantissaBits - 1);

} // namespace

qint64 RoundToEven(double value)
{
    constexpr double kLimit = 0x1p63;
    // Not-a-number fails this comparison as well, so it never reaches llrint.
    if (std::abs(value) < kLimit)
        return std::llrint(value);
    if (std::isnan(value))
        return 0;
    return value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

std::array<quint8, 10> ToExtended80(double value)
{
    quint64 mantissa = 0;
    int exponent = 0;
    if (!std::isfinite(value)) {
        mantissa = std::isnan(value) ? kExtendedIntegerBit | kExtendedIntegerBit >> 1 : kExtendedIntegerBit;
        exponent = kExtendedNonFinite;
    } else if (value != 0) {
        // The scaled fraction lies from 2^63 up to 2^64, so the leading one is always stored. For
        // 1.0, frexp gives 0.5 and 1: the mantissa is 2^63 and the exponent 1 + 16382 = 16383.
        mantissa = static_cast<quint64>(std::frexp(std::abs(value), &exponent) * 0x1p64);
        exponent += kExtendedBias - 1;
    }

    std::array<quint8, 10> bytes;
    qToLittleEndian(mantissa, bytes.data());
    qToLittleEndian(static_cast<quint16>(exponent | (std::signbit(value) ? 0x8000 : 0)), bytes.data() + 8);
    return bytes;
}

double FromExtended80(const quint8* bytes)
{
    const auto mantissa = qFromLittleEndian<quint64>(bytes);
    const auto signAndExponent = qFromLittleEndian<quint16>(bytes + 8);
    const int exponent = signAndExponent & kExtendedNonFinite;
    if (exponent == kExtendedNonFinite && (mantissa & ~kExtendedIntegerBit) != 0)
        return std::numeric_limits<double>::quiet_NaN();
    // A stored infinity has no branch of its own: 2^63 scaled by 2^16321 overflows to infinity, as
    // does any number too large for a double.
    const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - kExtendedBias - 63);
    return signAndExponent & 0x8000 ? -magnitude : magnitude;
}

std::array<quint8, 6> ToReal48(double value)
{
    constexpr double kLargest = 0x1.fffffffffep126;
    std::array<quint8, 6> bytes{};
    if (value == 0 || std::isnan(value))
        return bytes;

    int exponent = 0;
    const double fraction = std::frexp(std::min(std::abs(value), kLargest), &exponent);
    auto mantissa = static_cast<quint64>(RoundToEven(std::ldexp(fraction, kReal48MantissaBits)));
    // Rounding may carry a fraction just below 1 up to 2^40, one bit too many. The cap at
    // kLargest, whose 40 bits are all ones, keeps this from pushing the exponent byte past 255.
    if (mantissa >> kReal48MantissaBits) {
        mantissa >>= 1;
        ++exponent;
    }
    // An exponent byte of 0 means zero, so smaller values become all zero bytes, without a sign.
    if (exponent + kReal48Bias < 1)
        return bytes;
    // The leading one is set at this point: cleared it marks a positive value, left alone a
    // negative one.
    if (value > 0)
        mantissa &= ~kReal48TopBit;

    bytes[0] = static_cast<quint8>(exponent + kReal48Bias);
    for (int i = 1; i < 6; ++i, mantissa >>= 8)
        bytes[i] = static_cast<quint8>(mantissa);
    return bytes;
}

double FromReal48(const quint8* bytes)
{
    if (bytes[0] == 0)
        return 0;
    quint64 mantissa = 0;
    for (int i = 5; i >= 1; --i)
        mantissa = mantissa << 8 | bytes[i];
    // For 1.0 the first byte is 129 and the others are 0: 2^39 scaled by 2^(129 - 128 - 40) is 1.
    const double magnitude = std::ldexp(static_cast<double>(mantissa | kReal48TopBit),
                                        bytes[0] - kReal48Bias - kReal48MantissaBits);
    return mantissa & kReal48TopBit ? -magnitude : magnitude;
}

double RoundToReal48(double value)
{
    return FromReal48(ToReal48(value).data());
}

} // namespace kib
