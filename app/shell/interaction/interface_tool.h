#pragma once

#include "app/shell/interaction/events.h"
#include "draw/device/device_tool.h"
#include "draw/interpret/interpret.h"

namespace kib {

class TIntegerListElement;

/// The base of every interactive tool: editors, selectors, monitors, windows. It turns posted events into
/// calls of its handlers, keeps the tool's cursors, and has an interpret that draws its input on its device.
///
/// A flash tool, such as a zoom, runs for a while over a base tool, which then goes on where it was.
class TInterfaceTool : public TDeviceTool {
    KIB_CLASS(TInterfaceTool, TDeviceTool)

public:
    void Create() override;
    /// The interpret gets the input too.
    void SetInput(TElement* input) override;
    bool IsPossibleToQuit() override;

    TInterpret* GetInterpret() const { return FInterpret; }
    /// The tool owns it. It takes over the device and the input of the one before, which is freed.
    virtual void SetInterpret(TInterpret* interpret);

    // Events.

    void PostMouseEvent(int code, TElement* receiver, TMouseButton button, TShiftState shift, int x, int y,
                        bool active) override;
    void PostKeyEvent(int code, TElement* receiver, int key, TShiftState shift) override;
    virtual void PostExternalDeviceEvent(int code, TElement* receiver, int button, double x, double y);

    /// An override calls this first, and looks at its own codes only if the message is still unhandled.
    void HandleMessage(TZarnoMessage& message, bool& handled) override;

    virtual void On_tm_Cursor(TZarnoCursorEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_Keydown(TZarnoKeyEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_MouseDown(TZarnoMouseEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_MouseUp(TZarnoMouseEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_MouseWheelDown(TZarnoMouseEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_MouseWheelUp(TZarnoMouseEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_MouseMove(TZarnoMouseEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_StartDrag(TZarnoMouseEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_DragOver(TZarnoMouseEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_DragDrop(TZarnoMouseEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_DragEnd(TZarnoMouseEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_ExternalDeviceMove(TZarnoExternalDeviceEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_ExternalDeviceDown(TZarnoExternalDeviceEvent& /*event*/, bool& /*handled*/) {}
    virtual void On_tm_Review(TZarnoMessage& message, bool& handled);
    virtual void On_tm_ReviewByElement(TZarnoMessage& message, bool& handled);
    virtual void On_tm_Resize(TZarnoMessage& /*message*/, bool& handled) { handled = false; }
    virtual void On_tm_BreakInterpret(TZarnoMessage& message, bool& handled);
    virtual void On_tm_BreakAndReview(TZarnoMessage& message, bool& handled);

    // Cursors.

    /// Where a tool calls NewCursorname for each cursor that it uses.
    virtual void RegisterCursors() {}
    /// Adds the cursor that the system register's list has under that name, or else the arrow.
    void NewCursorname(const QString& name);
    TIntegerListElement* GetCurs();
    bool NoCursors() const;
    void ClearCursors();
    TCursor GetCursors(int index);
    virtual TCursor GetCursor();
    /// Asks the owners to show the cursor.
    virtual void SetCursor(TCursor cursor);
    /// -1 for none.
    int GetCursorIndex() const { return FCursor; }
    void SetCursorIndex(int index);
    virtual bool IKnowIDontHaveAnyCursors() { return false; }

    // Activation, by the owner that switches tools.

    bool GetActive() const { return Has(st_BUSY); }
    void SetActive(bool active) { Set(st_BUSY, active); }
    /// Asks the owners to activate this tool, or none.
    void SetSelected(bool selected);
    void Select() { SetSelected(true); }
    virtual void On_Activate();
    virtual void On_DeActivate() { SetActive(false); }
    /// False while an edit is unfinished.
    virtual bool IsPossibleToDeactivate() { return true; }

    // These are called on the base tool of a flash.

    virtual void StartFlashTool() {}
    /// In place of On_Activate.
    virtual void EndFlashTool() {}
    /// Just before the flash tool asks for the redraw that ends its action.
    virtual void BeforeFlashReview() {}

    bool FCanBeFlash = false;
    bool FAllowFlash = false;
    /// The partner in a flash: each of the two names the other.
    Ref<TInterfaceTool> FFlashTool;
    /// For tool models and scripts only.
    bool FShareInput = false;

private:
    bool CanReview() const;
    void PostCursorToOwners(TCursor cursor);

    Ref<TIntegerListElement> FCurs;
    Ref<TInterpret> FInterpret;
    int FCursor = -1;
};

} // namespace kib
