/*
 * Turns cursor numbers into Qt cursors. Pictures read from files go into one table shared by the
 * whole program, which is asked first, so a loaded picture also takes the place of a standard
 * shape of the same number; the fixed table of shapes comes next and the arrow last. A widget
 * carries its number as a dynamic property, since a QCursor does not tell the number it was made
 * from.
 */
#include "app/shell/interaction/screen_cursors.h"

#include "platform/core/safe_file.h"

#include <QtEndian>

namespace kib {

namespace {

constexpr const char* kNumberProperty = "cursorNumber";

const QHash<TCursor, Qt::CursorShape> kStandardShapes = {{crNone, Qt::BlankCursor},
                                                         {crCross, Qt::CrossCursor},
                                                         {crIBeam, Qt::IBeamCursor},
                                                         {crSizeNESW, Qt::SizeBDiagCursor},
                                                         {crSizeNS, Qt::SizeVerCursor},
                                                         {crSizeNWSE, Qt::SizeFDiagCursor},
                                                         {crSizeWE, Qt::SizeHorCursor},
                                                         {crUpArrow, Qt::UpArrowCursor},
                                                         {crHourGlass, Qt::WaitCursor},
                                                         {crDrag, Qt::DragMoveCursor},
                                                         {crNoDrop, Qt::ForbiddenCursor},
                                                         {crHSplit, Qt::SplitHCursor},
                                                         {crVSplit, Qt::SplitVCursor},
                                                         {crNo, Qt::ForbiddenCursor},
                                                         {crAppStart, Qt::BusyCursor},
                                                         {crHelp, Qt::WhatsThisCursor},
                                                         {crHandPoint, Qt::PointingHandCursor},
                                                         {crSizeAll, Qt::SizeAllCursor}};

/// Kept as images, which may outlive the application object; cursors may not.
struct CursorPicture {
    QImage image;
    QPoint hotSpot;
};

QHash<TCursor, CursorPicture> loadedCursors;

QPoint HotSpot(const QByteArray& file, const QImage& image)
{
    // The first picture's entry holds x and y as two little-endian 16-bit numbers, so 4 bytes must
    // follow this offset: the bytes 5, 0, 7, 0 give the point (5, 7). A picture of 32 by 32 in
    // another format gives (16, 16).
    constexpr qsizetype kHotSpotAt = 10;
    if (!file.startsWith(QByteArrayView("\0\0\2\0", 4)) || file.size() < kHotSpotAt + 4)
        return {image.width() / 2, image.height() / 2};
    const char* spot = file.constData() + kHotSpotAt;
    return {qFromLittleEndian<quint16>(spot), qFromLittleEndian<quint16>(spot + 2)};
}

} // namespace

QCursor ScreenCursor(TCursor number)
{
    if (const auto loaded = loadedCursors.constFind(number); loaded != loadedCursors.cend())
        return QCursor(QPixmap::fromImage(loaded->image), loaded->hotSpot.x(), loaded->hotSpot.y());
    return kStandardShapes.value(number, Qt::ArrowCursor);
}

void LoadScreenCursor(TCursor number, const QString& path)
{
    const QByteArray file = ReadFile(path);
    // A file that does not decode leaves the table alone, so the number keeps the cursor it had.
    if (const QImage image = QImage::fromData(file); !image.isNull())
        loadedCursors.insert(number, {image, HotSpot(file, image)});
}

TCursor WidgetCursor(const QWidget& widget)
{
    // A widget without the property gives an invalid QVariant, which converts to 0, and that is
    // crDefault.
    return widget.property(kNumberProperty).toInt();
}

void SetWidgetCursor(QWidget& widget, TCursor number)
{
    widget.setProperty(kNumberProperty, number);
    // Unsetting lets the widget take its parent's cursor again; ScreenCursor(crDefault) would pin
    // a cursor to it instead.
    if (number == crDefault)
        widget.unsetCursor();
    else
        widget.setCursor(ScreenCursor(number));
}

} // namespace kib
