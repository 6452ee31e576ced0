/*
 * Mouse and keyboard tools that zoom, centre and pan a map window, with a small test control at
 * the end. Each action changes the device's projection and then calls PostViewChanged, which asks
 * for the redraw and announces the new projection. After a mouse action HandBack returns to the
 * tool beneath, if this one runs as a flash. During a drag the screen shows only a preview: an XOR
 * band, or a shifted copy of the picture.
 */
#include "app/mapview/navigation/viewers.h"

#include "draw/device/bitmap_device.h"
#include "kernel/reflection/publisher.h"

#include <QLineEdit>

namespace kib {

namespace {

// The values are the order in which RegisterCursors adds the names, so the two must change
// together.
enum ShifterCursor { kFlatHand, kGrabbingHand };

/// A band no larger than this comes from a shaky click.
constexpr int kClickPixels = 2;

/// A flash tool returns to the tool beneath it, once the redraw that it has asked for is over.
void HandBack(TInterfaceTool& flash)
{
    if (!flash.FCanBeFlash || !flash.FFlashTool)
        return;
    const Ref<TInterfaceTool> alive = &flash;
    LetMessagesRun(true);
    // The messages just run may have destroyed the tool or cleared its FFlashTool, so both are
    // tested again.
    if (alive && flash.FFlashTool)
        flash.PostMsgToOwners(tm_ToolSelected, flash.FFlashTool);
}

} // namespace

// The tool must have a device, as its projection is sent along; callers test for one first.
void PostViewChanged(TDeviceTool& tool, TElement* drawOver)
{
    tool.PostMsgToOwners(tm_BreakAndReview, drawOver);
    tool.PostMsgToOwners(tm_ProjectionChanged, tool.GetDevice()->GetProjection());
}

KIB_PUBLISH(TStandardViewer, "t_ViewTools") {}

void TStandardViewer::On_tm_Keydown(TZarnoKeyEvent& event, bool& handled)
{
    // Ctrl+F5 is left to the window, which shows all.
    const bool zooms = (event.Key == vk::F5 && !event.Shift.testFlag(ssCtrl)) || event.Key == vk::F6;
    if (event.Key == vk::Escape) {
        PostMsgToOwners(tm_BreakInterpret);
        handled = true;
    } else if (zooms && GetDevice()) {
        // The scale is the number after "1 :", so F5 takes 10000 to 5000 and shows more detail,
        // and F6 takes it to 20000.
        SetDeviceScale(GetDeviceScale() * (event.Key == vk::F5 ? 0.5 : 2));
        PostViewChanged(*this);
        handled = true;
    }
}

void TStandardViewer::On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    PostMsgToOwners(tm_BreakInterpret);
    if (event.Button == TMouseButton::mbLeft)
        anchor_ = {event.X, event.Y};
}

// Drawing in XOR mode makes a second call with the same corners erase the first. The pen is reset
// afterwards, or later drawing would be XORed as well.
void TStandardViewer::ToggleBand() const
{
    TCanvas* canvas = GetDevice() ? GetDevice()->GetHandle() : nullptr;
    if (!canvas || !corner_)
        return;
    canvas->Pen = {clGreen, 3, TPenStyle::psSolid, TPenMode::pmXor};
    const TBrush brush = std::exchange(canvas->Brush, {clWhite, TBrushStyle::bsClear});
    canvas->Rectangle(anchor_.x(), anchor_.y(), corner_->x(), corner_->y());
    canvas->Pen = {};
    canvas->Brush = brush;
}

void TStandardViewer::On_tm_Review(TZarnoMessage&, bool&)
{
    ToggleBand();
}

void TStandardViewer::On_tm_DragOver(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    // Erases the band at its old corner, which must happen before the corner changes. On the first
    // move there is none yet, and nothing is drawn.
    ToggleBand();
    corner_ = {event.X, event.Y};
    ToggleBand();
}

void TStandardViewer::On_tm_DragEnd(TZarnoMouseEvent&, bool& handled)
{
    handled = true;
    // The band is erased while its corner is still known; only then is the corner cleared.
    ToggleBand();
    const std::optional<QPoint> corner = std::exchange(corner_, std::nullopt);
    if (!corner || !GetDevice())
        return;
    // The drag may run in any direction: from (200, 150) to (120, 90) gives left 120, right 200,
    // top 90, bottom 150. The braces matter, as this form of minmax returns values, not references
    // to temporaries.
    const auto [left, right] = std::minmax({anchor_.x(), corner->x()});
    const auto [top, bottom] = std::minmax({anchor_.y(), corner->y()});
    // Both sides must be small: 2 by 2 pixels is a click, 2 by 40 still zooms.
    if (right - left <= kClickPixels && bottom - top <= kClickPixels)
        return CenterOn(anchor_);

    TPageProjection& projection = *GetDevice()->GetProjection();
    projection.SetModelView(projection.GetModelRect({left, top, right, bottom}));
    PostViewChanged(*this);
    HandBack(*this);
}

void TStandardViewer::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = event.Button == TMouseButton::mbLeft && GetDevice();
    if (handled)
        CenterOn({event.X, event.Y});
}

void TStandardViewer::CenterOn(QPoint pixel)
{
    TPageProjection& projection = *GetDevice()->GetProjection();
    projection.SetCenterPoint(projection.GetModelPoint(pixel.x(), pixel.y()));
    PostViewChanged(*this);
    HandBack(*this);
}

KIB_PUBLISH(TShiftImage, "t_ShImg") {}

void TShiftImage::RegisterCursors()
{
    NewCursorname("HANDFLAT");
    NewCursorname("HANDGRAB");
}

void TShiftImage::On_tm_StartDrag(TZarnoMouseEvent&, bool&)
{
    grabbed_.reset();
    if (const auto* device = As<TImageCanvasDevice>(GetDevice()); device && device->GetBitmap()) {
        // A deep copy, because ShowPictureAt clears and redraws the device while the drag lasts.
        // On a device of another kind there is no preview, but the drop still moves the view.
        picture_ = device->GetBitmap()->Image().copy();
        SetCursorIndex(kGrabbingHand);
    }
}

void TShiftImage::ShowPictureAt(QPoint mouse) const
{
    if (picture_.isNull() || !GetDevice())
        return;
    // Callers set grabbed_ first. The shift is always counted from there and applied to the
    // untouched copy, so it does not add up from move to move.
    const QPoint shift = mouse - *grabbed_;
    GetDevice()->Clear();
    GetDevice()->DrawDevice(shift.x(), shift.y(), picture_);
}

void TShiftImage::On_tm_DragOver(TZarnoMouseEvent& event, bool&)
{
    if (!grabbed_)
        grabbed_ = {event.X, event.Y};
    ShowPictureAt({event.X, event.Y});
}

void TShiftImage::On_tm_DragDrop(TZarnoMouseEvent& event, bool&)
{
    if (!grabbed_ || !GetDevice())
        return;
    ShowPictureAt({event.X, event.Y});
    TPageProjection& projection = *GetDevice()->GetProjection();
    // The centre moves against the mouse: grabbed at model X 1000 and dropped at 1200, it loses
    // 200, which brings the grabbed point under the mouse.
    projection.SetCenterPoint(projection.GetCenterPoint() +
                              projection.GetModelPoint(grabbed_->x(), grabbed_->y()) -
                              projection.GetModelPoint(event.X, event.Y));
    if (FCanBeFlash && FFlashTool)
        FFlashTool->BeforeFlashReview();
    PostViewChanged(*this, GetInput());
}

void TShiftImage::On_tm_DragEnd(TZarnoMouseEvent&, bool&)
{
    picture_ = {};
    SetCursorIndex(kFlatHand);
    // Comes last, because the messages that it lets run may destroy this tool.
    HandBack(*this);
}

KIB_PUBLISH(TTestControlTool, "t_GraphicFormControls")
{
    // Reads as an empty string and ignores what is written.
    p.Property(
        "Text", [](Self&) { return QString(); }, [](Self&, const QString&) {});
}

void TTestControlTool::CreateControl()
{
    auto* control = new QWidget;
    control->setObjectName("TB");
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins({});
    for (const QString axis : {"x", "y"}) {
        auto* label = new QLabel(" " + axis.toUpper() + ": ");
        label->setObjectName("L" + axis);
        auto* field = new QLineEdit;
        field->setObjectName("E" + axis);
        row->addWidget(label);
        row->addWidget(field);
    }
    control->resize(245, 22);
    SetControl(control);
}

} // namespace kib
