/*
 * Backs a drawing device with a window: drawing goes to a bitmap that the window holds, and a 200
 * ms timer repaints the window from it. A resize gives the bitmap its new size first and only then
 * has the device set up its page.
 */
#include "draw/device/form_device.h"

#include "kernel/reflection/publisher.h"
#include "platform/canvas/bitmap.h"

namespace kib {
namespace {

/// Shows a bitmap that others draw on without telling it, and so refreshes itself now and then.
class BitmapWindow : public QWidget {
public:
    explicit BitmapWindow(TDevice& device) : device_(device)
    {
        constexpr int kRefreshMilliseconds = 200;
        bitmap_.SetSize(width(), height());
        startTimer(kRefreshMilliseconds);
    }

    TCanvas& Canvas() { return bitmap_.Canvas(); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, bitmap_.Image()); }
    void timerEvent(QTimerEvent*) override { update(); }
    void resizeEvent(QResizeEvent*) override
    {
        bitmap_.SetSize(width(), height());
        device_.SetupPage();
    }

private:
    TDevice& device_;
    TBitmap bitmap_;
};

} // namespace

KIB_PUBLISH(TFormDevice, "D_Form") {}

void TFormDevice::Create()
{
    Inherited::Create();
    CreateForm();
}

void TFormDevice::CreateForm()
{
    auto window = std::make_unique<BitmapWindow>(*this);
    // The canvas lives inside the window's bitmap, so it is valid only as long as FForm keeps the
    // window.
    SetCanvas(&window->Canvas());
    FForm = std::move(window);
}

void TFormDevice::SetVisible(bool visible)
{
    FVisible = visible;
    FForm->setVisible(visible);
}

} // namespace kib
