#pragma once

#include "app/shell/interaction/input_state.h"
#include "app/shell/interaction/screen_cursors.h"
#include "kernel/message.h"

/// What happens in a window reaches tools as posted messages, never as a direct call.
namespace kib {

/// The codes that interactive tools exchange, beside tm_ReView and tm_ReViewByElement.
enum InteractionCode : int {
    /// Data: the tool to activate, or none.
    tm_ToolSelected = 4,
    tm_TaskSelected = 5,
    tm_ExternalTaskSelected = 6,
    tm_ElementSelected = 7,
    tm_BreakInterpret = 9,
    tm_BreakAndReview = 36,
    tm_ShowAll = 49,
    tm_Resize = 50,
    tm_Show = 54,
    tm_Hide = 55,
    /// Data: the device's projection.
    tm_ProjectionChanged = 56,
    /// Data: the thematic map that the window is to show.
    tm_ChangeThematic = 57,
    tm_Keydown = 66,
    tm_MouseDown = 67,
    tm_MouseUp = 68,
    tm_MouseMove = 69,
    tm_MouseWheelUp = 70,
    tm_MouseWheelDown = 71,
    tm_StartDrag = 72,
    tm_DragOver = 73,
    tm_DragDrop = 74,
    tm_DragEnd = 75,
    /// The text is the path.
    tm_DropFile = tm_ToEditor,
    tm_Cursor = 78,
    tm_ExternalDeviceDown = 80,
    tm_ExternalDeviceMove = 82,
};

class TZarnoShiftEvent : public TZarnoMessage {
    KIB_CLASS(TZarnoShiftEvent, TZarnoMessage)

public:
    TZarnoShiftEvent(int code, TElement* sender, TElement* receiver, TShiftState shift)
        : TZarnoMessage(code, sender, receiver), Shift(shift)
    {
    }

    const TShiftState Shift;
};

class TZarnoMouseEvent : public TZarnoShiftEvent {
    KIB_CLASS(TZarnoMouseEvent, TZarnoShiftEvent)

public:
    TZarnoMouseEvent(int code, TElement* sender, TElement* receiver, TShiftState shift, TMouseButton button,
                     int x, int y, bool active)
        : TZarnoShiftEvent(code, sender, receiver, shift), Button(button), X(x), Y(y), ActiveDevice(active)
    {
    }

    const TMouseButton Button;
    /// Pixels of the window's drawing surface.
    const int X;
    const int Y;
    /// False for the click that gives the window the focus back.
    const bool ActiveDevice;
};

class TZarnoKeyEvent : public TZarnoShiftEvent {
    KIB_CLASS(TZarnoKeyEvent, TZarnoShiftEvent)

public:
    TZarnoKeyEvent(int code, TElement* sender, TElement* receiver, TShiftState shift, int key)
        : TZarnoShiftEvent(code, sender, receiver, shift), Key(key)
    {
    }

    /// See namespace vk.
    const int Key;
};

class TZarnoCursorEvent : public TZarnoMessage {
    KIB_CLASS(TZarnoCursorEvent, TZarnoMessage)

public:
    TZarnoCursorEvent(int code, TElement* sender, TElement* receiver, TCursor cursor)
        : TZarnoMessage(code, sender, receiver), Cursor(cursor)
    {
    }

    const TCursor Cursor;
};

/// From a GPS receiver or a digitizer tablet.
class TZarnoExternalDeviceEvent : public TZarnoMessage {
    KIB_CLASS(TZarnoExternalDeviceEvent, TZarnoMessage)

public:
    TZarnoExternalDeviceEvent(int code, TElement* sender, TElement* receiver, int button, double x, double y)
        : TZarnoMessage(code, sender, receiver), Button(button), X(x), Y(y)
    {
    }

    const int Button;
    /// Model coordinates.
    const double X;
    const double Y;
};

} // namespace kib
