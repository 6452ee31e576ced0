#pragma once

#include <algorithm>

namespace kib {

/// A point of the model plane, in metres. X grows to the right and Y upwards.
struct TDoubleCoord {
    double X = 0;
    double Y = 0;

    bool operator==(const TDoubleCoord&) const = default;
};

constexpr TDoubleCoord operator+(TDoubleCoord a, TDoubleCoord b)
{
    return {a.X + b.X, a.Y + b.Y};
}

constexpr TDoubleCoord operator-(TDoubleCoord a, TDoubleCoord b)
{
    return {a.X - b.X, a.Y - b.Y};
}

constexpr TDoubleCoord operator*(TDoubleCoord a, double factor)
{
    return {a.X * factor, a.Y * factor};
}

constexpr double Dot(TDoubleCoord a, TDoubleCoord b)
{
    return a.X * b.X + a.Y * b.Y;
}

/// Positive when `b` points to the left of `a`.
constexpr double Cross(TDoubleCoord a, TDoubleCoord b)
{
    return a.X * b.Y - a.Y * b.X;
}

/// An axis-parallel rectangle of the model plane. Its edges belong to it.
struct TDoubleRect {
    double MinX = 0;
    double MinY = 0;
    double MaxX = 0;
    double MaxY = 0;

    /// No real coordinate is this far out.
    static constexpr double kFar = 1e30;

    /// The invalid rectangle that the first point included turns into that point.
    static constexpr TDoubleRect Empty() { return {kFar, kFar, -kFar, -kFar}; }

    /// The rectangle of two opposite corners in any order.
    static constexpr TDoubleRect Spanning(TDoubleCoord a, TDoubleCoord b)
    {
        return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    }

    constexpr TDoubleCoord Min() const { return {MinX, MinY}; }
    constexpr TDoubleCoord Max() const { return {MaxX, MaxY}; }
    constexpr double Width() const { return MaxX - MinX; }
    constexpr double Height() const { return MaxY - MinY; }
    constexpr TDoubleCoord Center() const { return {Width() / 2 + MinX, Height() / 2 + MinY}; }

    constexpr bool IsValid() const
    {
        return MaxX >= MinX && MaxY >= MinY && MinX > -kFar && MinY > -kFar && MaxX < kFar && MaxY < kFar;
    }

    constexpr bool Contains(TDoubleCoord p) const
    {
        return MinX <= p.X && p.X <= MaxX && MinY <= p.Y && p.Y <= MaxY;
    }

    constexpr bool Contains(const TDoubleRect& r) const
    {
        return MinX <= r.MinX && r.MaxX <= MaxX && MinY <= r.MinY && r.MaxY <= MaxY;
    }

    constexpr bool Overlaps(const TDoubleRect& r) const
    {
        return MinX <= r.MaxX && r.MinX <= MaxX && MinY <= r.MaxY && r.MinY <= MaxY;
    }

    /// Wider by `margin` on every side.
    constexpr TDoubleRect Grown(double margin) const
    {
        return {MinX - margin, MinY - margin, MaxX + margin, MaxY + margin};
    }

    constexpr void Include(TDoubleCoord p)
    {
        MinX = std::min(MinX, p.X);
        MinY = std::min(MinY, p.Y);
        MaxX = std::max(MaxX, p.X);
        MaxY = std::max(MaxY, p.Y);
    }

    /// An invalid rectangle contributes nothing.
    constexpr void Include(const TDoubleRect& r)
    {
        if (r.IsValid()) {
            Include(r.Min());
            Include(r.Max());
        }
    }

    bool operator==(const TDoubleRect&) const = default;
};

} // namespace kib
