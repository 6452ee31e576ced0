/*
 * Turns real coordinates into whole starts and power-of-two sizes, either for a new square, whose
 * axes are fitted apart and share the larger size, or by growing an extent in steps of its present
 * size.
 */
#include "draw/geometry/normal_extent.h"

#include <bit>
#include <cmath>

namespace kib {
namespace {

/// Both step away from zero even for a whole number.
int Up(double value)
{
    return static_cast<int>(value) + (value > 0 ? 1 : 0);
}

int Down(double value)
{
    return static_cast<int>(value) - (value < 0 ? 1 : 0);
}

// Strictly above the value: 3 gives 4, but 4 gives 8. Anything negative counts as 0 and gives 1.
int PowerOfTwoAbove(int value)
{
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(value, 0)) + 1));
}

NormalExtent Fit(double low, double high)
{
    const int size = PowerOfTwoAbove(Up(high - low));
    const int start = low > 0 ? Up(low) / size * size : (Down(low) / size - 1) * size;
    return {start, high > start + size ? 2 * size : size};
}

} // namespace

NormalSquare VratNormCtverec(TDoubleCoord a, TDoubleCoord b)
{
    const TDoubleRect box = TDoubleRect::Spanning(a, b);
    const NormalExtent x = Fit(box.MinX, box.MaxX);
    const NormalExtent y = Fit(box.MinY, box.MaxY);
    return {x.Start, y.Start, std::max(x.Size, y.Size)};
}

NormalExtent VratNormRozsireni2D(NormalExtent extent, double low, double high)
{
    if (extent == NormalExtent{})
        extent = {Down(low), Up(std::abs(high - low))};
    else if (extent.Start <= low && high <= extent.Start + extent.Size)
        return extent;

    // At least 1, since this is a divisor below and equal ends can leave a new extent with size 0.
    const int unit = std::max(extent.Size, 1);
    int start = extent.Start;
    // Start 0, size 4 with low -1 and high 2: start moves to -4, end is 5, 9 / 4 + 1 is 3, so four
    // units make size 16.
    if (low < start)
        start -= ((start - Down(low)) / unit + 1) * unit;
    const int end = Up(std::max<double>(high, extent.Start + extent.Size));
    return {start, unit * PowerOfTwoAbove((end - start) / unit + 1)};
}

} // namespace kib
