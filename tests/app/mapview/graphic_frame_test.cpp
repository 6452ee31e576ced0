/*
 * Drives a live map frame through the ways a user reaches it: properties set by name, mouse events
 * and posted keys. The fixture puts the frame in a shown window with one red square as its input,
 * and the tests then read the projection or the pixels of the frame's bitmap. Work may wait in the
 * message queue, so DispatchMessages comes between a request and the check of its result. Two
 * small classes stand in for a slow drawing and for a tool; their counters tell how often the
 * frame called them.
 */
#include "app/mapview/interprets/default_script.h"
#include "app/mapview/register.h"
#include "app/mapview/window/graphic_frame.h"
#include "app/mapview/window/map_image.h"
#include "draw/geometry/palette.h"
#include "draw/geometry/rect_entity.h"
#include "draw/interpret/interpret_script.h"
#include "geo/kavon/elements.h"
#include "kernel/class_registry.h"
#include "platform/canvas/canvas.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_world.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QThread>
#include <gtest/gtest.h>

namespace kib {

/// Takes its time over the first element that it draws, and counts them.
class TSlowFrameInterpret : public TInterpret {
    KIB_CLASS(TSlowFrameInterpret, TInterpret)

public:
    bool QGoInside(TElement*) override { return false; }
    void Process(TElement*) override
    {
        // The count rises before the callback runs, so a drawing that starts later sees 2 or more
        // and neither calls it again nor sleeps. What a test's callback captures by reference is
        // therefore used in the first drawing alone.
        if (++drawn == 1 && meanwhile) {
            meanwhile();
            QThread::msleep(220);
        }
    }

    std::function<void()> meanwhile;
    int drawn = 0;
};

KIB_PUBLISH(TSlowFrameInterpret, "test") {}

/// Counts the clicks that reach it.
class TClickCounter : public TInterfaceTool {
    KIB_CLASS(TClickCounter, TInterfaceTool)

public:
    void On_tm_MouseUp(TZarnoMouseEvent&, bool& handled) override
    {
        ++clicks;
        handled = true;
    }

    int clicks = 0;
};

KIB_PUBLISH(TClickCounter, "test") {}

namespace {

using namespace test;

/// A frame of 120 by 80 pixels in a window, showing a coloured square of 100 m away from the origin.
struct GraphicFrame : testing::Test, TestWorld {
    GraphicFrame()
    {
        // Registration comes first, because the frame is then made by its class name.
        RegisterMapView();
        const Owned<TElement> made = CreateElementByName("TZarnoGraphicFrame");
        // The local handle ends with the constructor; the owner keeps the frame alive for the
        // plain pointer that the tests use.
        owner->AddElement(made);
        frame = As<TZarnoGraphicFrame>(made.Get());
        frame->aFrame()->setParent(&window);
        frame->aFrame()->setGeometry(0, 0, 120, 80);
        window.resize(120, 80);
        window.show();
        const auto creator = New<TUniversalKavonScriptCreator>();
        creator->DoIt();
        frame->SetInterpretScript(As<TInterpretScript>(creator->GetOutput()));

        square->FBarva = 0x8000 | 0x1F; // red
        square->FZnacka = 1;
        // The square spans X from -1000 to -900, which gives the centre of -950 that the tests
        // expect.
        square->SetGeometry(RingArea(Square(-1000, -2000, 100)).Get());
        square->Update();
        frame->SetInput(square);
        DispatchMessages();
    }

    QImage Picture() const
    {
        // The queue is emptied before the bitmap is read, so that a drawing which DoIt leaves to a
        // message is in the picture.
        frame->DoIt();
        DispatchMessages();
        return As<TBitmapDevice>(frame->GetDevice())->GetBitmap()->Image();
    }

    TPageProjection& Projection() const { return *frame->GetProjection(); }

    const Owned<TOwnerEntity> owner = New<TOwnerEntity>();
    // Members go in reverse order, so the window, with the widget parented to it, is destroyed
    // before the owner that holds the frame.
    QWidget window;
    TZarnoGraphicFrame* frame;
    const Owned<TKavonAreaElement> square = New<TKavonAreaElement>();
    // Worked out from the same number as the square's FBarva; change the two together.
    const QColor red = ToQColor(DejBarvicku(0x8000 | 0x1F));
};

TEST_F(GraphicFrame, DrawsItsInputAndFollowsTheViewCommands)
{
    const QImage picture = Picture();
    EXPECT_EQ(picture.size(), QSize(120, 80));
    // The middle pixel of 120 by 80, where the square must lie once the view is fitted to it.
    EXPECT_EQ(picture.pixelColor(60, 40), red);
    const TDoubleCoord center = Projection().GetCenterPoint();
    EXPECT_NEAR(center.X, -950, 1e-6);

    const double scale = Projection().GetScale();
    // The scale is a denominator, so zooming in divides it by 1.5; a word that the property does
    // not know leaves it alone.
    frame->SetPropertyStringByName("Zoom", "in");
    EXPECT_NEAR(Projection().GetScale(), scale / 1.5, 1e-6);
    frame->SetPropertyStringByName("Zoom", "sideways");
    EXPECT_NEAR(Projection().GetScale(), scale / 1.5, 1e-6);

    // Read before the shift, which moves the centre by three quarters of the height shown at that
    // moment.
    const TDoubleRect view = Projection().GetModelView();
    frame->SetPropertyStringByName("ShiftView", "Up");
    EXPECT_NEAR(Projection().GetCenterY(), center.Y + 0.75 * (view.MaxY - view.MinY), 1e-6);
    frame->SetPropertyStringByName("ViewAll", "True");
    EXPECT_NEAR(Projection().GetCenterY(), center.Y, 1e-6);
    EXPECT_EQ(Picture().pixelColor(60, 40), red);

    // Another map in the same view.
    const Owned<TKavonAreaElement> elsewhere = New<TKavonAreaElement>();
    elsewhere->SetGeometry(RingArea(Square(5000, 5000, 10)).Get());
    elsewhere->Update();
    // The view stays around X = -950 while the new square starts at 5000, so the middle of the
    // picture loses its red.
    frame->SetPropertyByName("NewThematic", Value(elsewhere.Get()));
    EXPECT_NEAR(Projection().GetCenterX(), center.X, 1e-6);
    EXPECT_NE(Picture().pixelColor(60, 40), red);

    // The frame hands back a wrapper of its own, not the element it was given. The reference does
    // not keep it alive: it turns null once the frame lets go of its input.
    const Ref<TElement> envelope = frame->GetInput();
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->GetName(), "Obálka");
    frame->SetInput(nullptr);
    EXPECT_FALSE(envelope);
    EXPECT_EQ(frame->GetInput(), nullptr);
}

TEST_F(GraphicFrame, RequestsDuringADrawingMakeOneRedraw)
{
    const auto probe = New<TSlowFrameInterpret>();
    // Both requests arrive while the first drawing is at work. The input holds a single area, so
    // one drawing adds 1 to the count: merged requests end at 2, separate ones would give 3.
    probe->meanwhile = [this] {
        frame->DoIt();
        frame->DoIt();
    };
    const auto script = New<TInterpretScript>();
    script->SetNewClassAndInterpret(TKavonAreaElement::StaticClass(), probe);
    frame->SetInterpretScript(script);
    Picture();
    EXPECT_EQ(probe->drawn, 2);
}

TEST_F(GraphicFrame, AClickReachesTheActiveToolAsOneMouseUp)
{
    const auto counter = New<TClickCounter>();
    const Ref<TClickCounter> tool = counter.Get();
    frame->AddTool(counter);
    frame->SetActiveTool(tool);
    MapImage& image = *frame->Frame()->Image;
    // The buttons argument is the state after the event: left is down at the press and nothing is
    // down at the release.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(30, 30), image.mapToGlobal(QPointF(30, 30)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&image, &event);
    }
    DispatchMessages();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->clicks, 1);
}

TEST_F(GraphicFrame, KeysPostedToItZoomAndBreakOff)
{
    const double scale = Projection().GetScale();
    const auto press = [&](int key) {
        frame->PostKeyEvent(tm_Keydown, frame, key, {});
        DispatchMessages();
    };
    press(vk::F5);
    EXPECT_NEAR(Projection().GetScale(), scale / 2, 1e-6);
    // From half the scale, two doublings give scale / 2 * 2 * 2, twice the start.
    press(vk::F6);
    press(vk::F6);
    EXPECT_NEAR(Projection().GetScale(), scale * 2, 1e-6);

    // Escape breaks off the drawing that runs.
    const auto probe = New<TSlowFrameInterpret>();
    bool broken = false;
    probe->meanwhile = [&] {
        press(vk::Escape);
        // Read inside the drawing, while the interpret that Escape should stop is still the one at
        // work.
        broken = frame->GetInterpret()->BreakWork();
    };
    const auto script = New<TInterpretScript>();
    script->SetNewClassAndInterpret(TKavonAreaElement::StaticClass(), probe);
    frame->SetInterpretScript(script);
    Picture();
    EXPECT_TRUE(broken);
}

} // namespace
} // namespace kib
