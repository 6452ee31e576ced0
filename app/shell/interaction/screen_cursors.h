#pragma once

#include <QCursor>

namespace kib {

/// The number of a screen cursor: negative for the standard ones, from 1 for those of the system
/// register's cursor list.
using TCursor = int;

inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15;
inline constexpr TCursor crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22;

/// The arrow for a number that nothing was loaded for.
QCursor ScreenCursor(TCursor number);

/// Makes a picture file the cursor of that number. A ".cur" file names its own hot spot; any other picture
/// points with its centre.
void LoadScreenCursor(TCursor number, const QString& path);

TCursor WidgetCursor(const QWidget& widget);
void SetWidgetCursor(QWidget& widget, TCursor number);

} // namespace kib
