#pragma once

#include <QRect>

#include <vector>

namespace kib {

/// Where minimized windows of that size go: in rows from the bottom left corner of the work area, for as
/// many of them as fit.
std::vector<QPoint> MinimizedWindowPlaces(const QRect& workArea, QSize size, int count);

/// Lines the program's minimized windows up on the primary screen.
void ArrangeMinimizedWindows();

} // namespace kib
