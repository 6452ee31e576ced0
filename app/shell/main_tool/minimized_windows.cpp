/*
 * Lays minimized windows out in a grid that fills each row from the left and grows upwards, then
 * moves the program's own there.
 */
#include "app/shell/main_tool/minimized_windows.h"

#include <QScreen>

namespace kib {

namespace {
constexpr int kGap = 8;
constexpr QSize kMinimizedSize(160, 28);
} // namespace

std::vector<QPoint> MinimizedWindowPlaces(const QRect& workArea, QSize size, int count)
{
    const QRect area = workArea.adjusted(kGap, kGap, -kGap, -kGap);
    // A row of n windows has n - 1 gaps, hence the extra gap: a width of 664 gives 672 / 168 = 4.
    // An area that is too narrow still gets one column.
    const int perRow = std::max(1, (area.width() + kGap) / (size.width() + kGap));
    std::vector<QPoint> places;
    for (int i = 0; i < count; ++i) {
        const int y = area.y() + area.height() - size.height() - i / perRow * (size.height() + kGap);
        if (y < area.y())
            break;
        places.emplace_back(area.x() + i % perRow * (size.width() + kGap), y);
    }
    return places;
}

void ArrangeMinimizedWindows()
{
    QWidgetList windows = QApplication::topLevelWidgets();
    windows.removeIf([](const QWidget* window) { return !window->isVisible() || !window->isMinimized(); });
    const QRect workArea = QApplication::primaryScreen()->availableGeometry();
    // There may be fewer places than windows, but not more, so takeFirst() finds one each time;
    // the rest stay put.
    for (const QPoint& place : MinimizedWindowPlaces(workArea, kMinimizedSize, int(windows.size())))
        windows.takeFirst()->move(place);
}

} // namespace kib
