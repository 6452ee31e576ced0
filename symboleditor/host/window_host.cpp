/*
 * Shows the host's screen in a Qt window, enlarged by a whole number, and feeds the desktop's
 * input back to the host. Wait runs the event loop, in which Qt calls the handlers of HostWindow;
 * they turn positions, buttons and keys into screen pixels, button bits and PC scan codes for the
 * input methods of Host. Painting goes the other way: Wait asks for a repaint when the screen's
 * generation has changed, and paintEvent copies the pixels. The pointer is the desktop's own
 * cursor, given the program's shape and moved at the host's request.
 */
#include "symboleditor/host/window_host.h"

#include "symboleditor/host/keys.h"

#include <QBitmap>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>

namespace kib::zvonkar {
namespace {

QList<QRgb> ColourTable()
{
    QList<QRgb> table;
    // All 256 entries are filled because a pixel can hold any byte, for instance after an
    // exclusive-or; 17 shows the colour of 1.
    for (int index = 0; index < 256; ++index) {
        const auto [red, green, blue] = ScreenColour(index);
        table.push_back(qRgb(red, green, blue));
    }
    return table;
}

quint8 ShiftStateOf(Qt::KeyboardModifiers modifiers)
{
    quint8 state = 0;
    // Qt's modifiers do not tell left from right, so either Shift key counts as the left one.
    if (modifiers & Qt::ShiftModifier)
        state |= LeftShiftBit;
    if (modifiers & Qt::ControlModifier)
        state |= CtrlBit;
    if (modifiers & Qt::AltModifier)
        state |= AltBit;
    return state;
}

// Keys whose place is not told by the windowing system, by what they mean.
struct NamedKey {
    int qtKey;
    int scan;
    bool extended;
};
constexpr std::array<NamedKey, 19> NamedKeys{{
    {Qt::Key_Escape, 0x01, false}, {Qt::Key_Backspace, 0x0E, false}, {Qt::Key_Tab, 0x0F, false},
    {Qt::Key_Backtab, 0x0F, false}, {Qt::Key_Return, 0x1C, false}, {Qt::Key_Enter, 0x1C, true},
    {Qt::Key_Space, 0x39, false}, {Qt::Key_Home, 0x47, true}, {Qt::Key_Up, 0x48, true},
    {Qt::Key_PageUp, 0x49, true}, {Qt::Key_Left, 0x4B, true}, {Qt::Key_Right, 0x4D, true},
    {Qt::Key_End, 0x4F, true}, {Qt::Key_Down, 0x50, true}, {Qt::Key_PageDown, 0x51, true},
    {Qt::Key_Insert, 0x52, true}, {Qt::Key_Delete, 0x53, true}, {Qt::Key_F11, 0x57, false},
    {Qt::Key_F12, 0x58, false},
}};

// Linux numbers the keys as the PC's set 1 does, and X adds 8. Keys of the grey block have numbers of
// their own there.
std::optional<std::pair<int, bool>> PhysicalKey(const QKeyEvent& event)
{
    // X's code 38 gives 30, which is 0x1E, the A key. An event without a scan code gives -8 and
    // falls through to the names below.
    const int native = static_cast<int>(event.nativeScanCode()) - 8;
    switch (native) {
    case 102: return std::pair{0x47, true};
    case 103: return std::pair{0x48, true};
    case 104: return std::pair{0x49, true};
    case 105: return std::pair{0x4B, true};
    case 106: return std::pair{0x4D, true};
    case 107: return std::pair{0x4F, true};
    case 108: return std::pair{0x50, true};
    case 109: return std::pair{0x51, true};
    case 110: return std::pair{0x52, true};
    case 111: return std::pair{0x53, true};
    case 96: return std::pair{0x1C, true};
    case 98: return std::pair{0x35, true};
    default: break;
    }
    if (native > 0 && native <= 0x58)
        return std::pair{native, false};
    for (const NamedKey& key : NamedKeys)
        if (key.qtKey == event.key())
            return std::pair{key.scan, key.extended};
    // F3 gives 0x3B + 2 = 0x3D.
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F10)
        return std::pair{0x3B + event.key() - Qt::Key_F1, false};
    // The last resort is the character typed. Its shift state is dropped, since keyPressEvent has
    // already reported the event's modifiers. A character outside Latin-1 becomes 0, which
    // KeyForCharacter rejects.
    if (event.text().size() == 1)
        if (const std::optional<TypedKey> typed = KeyForCharacter(event.text()[0].toLatin1()))
            return std::pair{typed->scanCode, false};
    return std::nullopt;
}

int ButtonBit(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

} // namespace

class HostWindow : public QRasterWindow {
public:
    HostWindow(WindowHost& host, int scale)
        : host_(host)
        , scale_(scale)
        , image_(Screen::Width, Screen::Height, QImage::Format_Indexed8)
    {
        image_.setColorTable(ColourTable());
        const QSize size(Screen::Width * scale, Screen::Height * scale);
        // Equal limits fix the window's size, so that ScreenPoint can simply divide by the scale.
        setMinimumSize(size);
        setMaximumSize(size);
        resize(size);
        clock_.start();
        wake_.setSingleShot(true);
    }

    int Scale() const { return scale_; }
    qint64 Now() const { return clock_.elapsed(); }
    QTimer& Wake() { return wake_; }
    // Differs from a new screen's generation of 0, so the first Wait paints even if nothing has
    // been drawn.
    quint64 PresentedGeneration = ~quint64{};
    QCursor PointerCursor{Qt::BlankCursor};
    bool PointerShown = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto pixels = host_.GetScreen().Pixels();
        for (int y = 0; y < Screen::Height; ++y)
            std::copy_n(pixels.begin() + y * Screen::Width, Screen::Width, image_.scanLine(y));
        QPainter painter(this);
        // Keeps each screen pixel a sharp square when enlarged.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(0, 0, width(), height()), image_);
    }

    void mouseMoveEvent(QMouseEvent* event) override { host_.InputPointer(ScreenPoint(event)); }

    void mousePressEvent(QMouseEvent* event) override { Button(event, true); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { Button(event, true); }
    void mouseReleaseEvent(QMouseEvent* event) override { Button(event, false); }

    void keyPressEvent(QKeyEvent* event) override
    {
        // InputKey takes no shift state of its own, so the one of this event must be in place
        // before it.
        host_.InputShiftState(ShiftStateOf(event->modifiers()));
        if (const auto key = PhysicalKey(*event))
            host_.InputKey(key->first, key->second);
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        // The key being released must not count as held, even if the event still lists it.
        Qt::KeyboardModifiers modifiers = event->modifiers();
        if (event->key() == Qt::Key_Shift)
            modifiers &= ~Qt::ShiftModifier;
        if (event->key() == Qt::Key_Control)
            modifiers &= ~Qt::ControlModifier;
        if (event->key() == Qt::Key_Alt)
            modifiers &= ~Qt::AltModifier;
        host_.InputShiftState(ShiftStateOf(modifiers));
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            // Closing becomes a quit event for the program; ignoring the close keeps the window
            // open meanwhile.
            host_.InputQuit();
            event->ignore();
            return true;
        }
        return QRasterWindow::event(event);
    }

private:
    QPoint ScreenPoint(const QMouseEvent* event) const
    {
        const QPointF local = event->position();
        // At scale 2 the window point (101, 51) is the screen pixel (50, 25).
        return {static_cast<int>(local.x()) / scale_, static_cast<int>(local.y()) / scale_};
    }

    void Button(QMouseEvent* event, bool down)
    {
        // The position goes in first, so that the press or release is reported at its own place.
        host_.InputPointer(ScreenPoint(event));
        if (const int bit = ButtonBit(event->button()))
            host_.InputButton(bit, down, Now());
    }

    WindowHost& host_;
    int scale_;
    QImage image_;
    QElapsedTimer clock_;
    QTimer wake_;
};

WindowHost::WindowHost(const QString& title)
{
    int scale = 1;
    if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
        const QRect room = desktop->availableGeometry();
        // The largest whole scale that fits, and at least 1: with 1920 x 1040 available, 1920 /
        // 640 = 3 and 1000 / 480 = 2, so the scale is 2.
        scale = std::max(1, std::min(room.width() / Screen::Width, (room.height() - 40) / Screen::Height));
    }
    window_ = std::make_unique<HostWindow>(*this, scale);
    window_->setTitle(title);
    window_->setCursor(Qt::BlankCursor);
    window_->show();
}

// Defined here, where HostWindow is a complete type, as the unique_ptr needs in order to delete
// it.
WindowHost::~WindowHost() = default;

int WindowHost::Scale() const
{
    return window_->Scale();
}

bool WindowHost::DisplayAvailable()
{
    // A Qt platform chosen by name is accepted without looking for a display, since it may need
    // none.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void WindowHost::Wait()
{
    if (window_->PresentedGeneration != GetScreen().Generation()) {
        window_->PresentedGeneration = GetScreen().Generation();
        window_->update();
    }
    // Sleeps in the desktop's event loop; only a held button wakes it on time, for its auto-repeats.
    const int due = AutoRepeat(window_->Now());
    // Nothing is connected to the timer here: its event alone ends the sleep in processEvents.
    if (due >= 0)
        window_->Wake().start(due);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    // Queues a repeat that fell due during the sleep, so that the caller finds it on return.
    AutoRepeat(window_->Now());
}

void WindowHost::ShapeChanged(const PointerShape& shape, QPoint hotSpot)
{
    const int scale = window_->Scale();
    QImage picture(16 * scale, 16 * scale, QImage::Format_Mono);
    QImage mask(16 * scale, 16 * scale, QImage::Format_Mono);
    picture.fill(0);
    mask.fill(0);
    for (int y = 0; y < 16 * scale; ++y)
        for (int x = 0; x < 16 * scale; ++x) {
            // At scale 2, x = 5 lies in column 2, which is bit 13.
            const int bit = 15 - x / scale;
            const bool andBit = shape.screenMask[static_cast<std::size_t>(y / scale)] >> bit & 1;
            const bool xorBit = shape.cursorMask[static_cast<std::size_t>(y / scale)] >> bit & 1;
            // Qt's picture and mask: (1, 1) black, (0, 1) white, (0, 0) clear, (1, 0) inverted.
            picture.setPixel(x, y, andBit == xorBit ? 1 : 0);
            mask.setPixel(x, y, andBit ? 0 : 1);
        }
    window_->PointerCursor = QCursor(QBitmap::fromImage(picture), QBitmap::fromImage(mask), hotSpot.x() * scale,
        hotSpot.y() * scale);
    // While the pointer is hidden the cursor is just stored; PointerVisibilityChanged sets it
    // later.
    if (window_->PointerShown)
        window_->setCursor(window_->PointerCursor);
}

void WindowHost::PointerMoved(QPoint where)
{
    const int scale = window_->Scale();
    // Half a scale aims at the middle of the enlarged pixel: at scale 3, 10 becomes 31, which
    // ScreenPoint turns back into 10.
    QCursor::setPos(window_->screen(), window_->mapToGlobal(QPoint(where.x() * scale + scale / 2,
        where.y() * scale + scale / 2)));
}

void WindowHost::PointerVisibilityChanged(bool visible)
{
    // Drawing hides the pointer for a moment; the desktop's pointer needs no such care, so it stays.
    if (visible && !window_->PointerShown) {
        window_->PointerShown = true;
        window_->setCursor(window_->PointerCursor);
    }
}

} // namespace kib::zvonkar
