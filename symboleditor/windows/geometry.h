#pragma once

#include <algorithm>

namespace kib::zvonkar {

/// A point of the screen, in pixels.
struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

/// A rectangle of the screen from corner A up to, not including, corner B, as the window library
/// measures bounds; drawing routines take its corners as the pixels of the edges.
struct TRect {
    TPoint A;
    TPoint B;

    void Assign(int x1, int y1, int x2, int y2)
    {
        A = {x1, y1};
        B = {x2, y2};
    }
    void Move(int dX, int dY)
    {
        A.X += dX;
        A.Y += dY;
        B.X += dX;
        B.Y += dY;
    }
    void Grow(int dX, int dY)
    {
        A.X -= dX;
        A.Y -= dY;
        B.X += dX;
        B.Y += dY;
    }
    void Intersect(const TRect& other)
    {
        A = {std::max(A.X, other.A.X), std::max(A.Y, other.A.Y)};
        B = {std::min(B.X, other.B.X), std::min(B.Y, other.B.Y)};
    }
    bool Contains(TPoint p) const { return A.X <= p.X && p.X < B.X && A.Y <= p.Y && p.Y < B.Y; }
    bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }
    bool Equals(const TRect& other) const { return *this == other; }
    /// Whether the two share a pixel, edges included, as windows overlap on the screen.
    bool Overlaps(const TRect& other) const
    {
        return A.X <= other.B.X && other.A.X <= B.X && A.Y <= other.B.Y && other.A.Y <= B.Y;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect MakeRect(int x1, int y1, int x2, int y2)
{
    return {{x1, y1}, {x2, y2}};
}

} // namespace kib::zvonkar
