#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

/// The angle rules that the drawing readers share when they cut arcs into chords.
namespace kib::arc_angles {

inline constexpr double kTurn = 2 * std::numbers::pi;

/// A negative angle gets whole turns added, one above a turn loses its whole turns, until it lies within one
/// turn; 0 is left to the caller.
inline double IntoTurn(double radians)
{
    if (radians < 0 || radians > kTurn)
        radians -= std::floor(radians / kTurn) * kTurn;
    return radians;
}

/// 0 from 1 up, π from -1 down.
inline double ArcCos(double value)
{
    return value >= 1 ? 0 : value <= -1 ? std::numbers::pi : std::acos(value);
}

/// The step along an arc of that radius whose chords leave it by at most the tolerance.
inline double ChordStep(double radius, double tolerance)
{
    return 2 * ArcCos((radius - tolerance) / radius);
}

/// No arc is cut into more chords. Past the radius where the chord rule would ask for more, or for no step at
/// all, as a damaged file's far point does, the chords leave the arc by more than the tolerance.
inline constexpr int kMostArcChords = 100'000;

/// The step of ChordStep along a sweep of that many radians, at most `largest`, but at least a
/// kMostArcChords-th of the sweep, also where the radius is no number.
inline double ArcStep(double radius, double tolerance, double sweep, double largest = kTurn)
{
    const double step = std::min(ChordStep(radius, tolerance), largest);
    const double least = sweep / kMostArcChords;
    return step > least ? step : least;
}

} // namespace kib::arc_angles
