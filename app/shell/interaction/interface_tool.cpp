/*
 * Routes posted messages to a tool's virtual handlers and links the tool with its interpret, its
 * cursors and its owners. HandleMessage picks a handler by code, and Offer calls it if the message
 * has the event class that the handler takes. Review and break requests go on to the interpret,
 * whose busy state decides between stopping a drawing and posting a new review. Cursor changes and
 * selection go the other way, as messages to the owners, so nothing has changed there yet when
 * such a call returns.
 */
#include "app/shell/interaction/interface_tool.h"

#include "kernel/models/system_register.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "kernel/world.h"

namespace kib {

namespace {

/// A script can post any code as a plain message; a handler gets only the event that it expects.
template <class Event>
void Offer(TInterfaceTool& tool, void (TInterfaceTool::*handler)(Event&, bool&), TZarnoMessage& message,
           bool& handled)
{
    // A message with the right code but another class is dropped here and stays unhandled.
    if (auto* event = As<Event>(&message))
        (tool.*handler)(*event, handled);
}

} // namespace

KIB_PUBLISH(TInterfaceTool, "t_InterfaceTool")
{
    p.Command("Selected", &Self::SetSelected);
    p.Property("Active", &Self::GetActive, &Self::SetActive);
    p.Property("Interpret", &Self::GetInterpret, &Self::SetInterpret);
    p.Property("Cursor", &Self::GetCursor, &Self::SetCursor);
    p.Property("CursorIndex", &Self::GetCursorIndex, &Self::SetCursorIndex);
    p.Command("NextCursorName", &Self::NewCursorname);
    p.Field("CanBeFlash", &Self::FCanBeFlash);
    p.Field("AllowFlash", &Self::FAllowFlash);
    p.Field("FlashTool", &Self::FFlashTool);
    p.Field("ShareInput", &Self::FShareInput);
    p.Command("ReRegisterCursors", [](Self& tool, bool again) {
        if (!again)
            return;
        // Registering adds to the list, so without clearing it first the cursors would be in it
        // twice.
        tool.ClearCursors();
        tool.RegisterCursors();
    });
}

void TInterfaceTool::Create()
{
    Inherited::Create();
    // RegisterCursors is virtual; a call from this class's constructor would reach the empty base
    // version and not a descendant's.
    RegisterCursors();
}

void TInterfaceTool::SetInput(TElement* input)
{
    Inherited::SetInput(input);
    if (FInterpret)
        FInterpret->SetInput(input);
}

bool TInterfaceTool::IsPossibleToQuit()
{
    // An inactive tool is not asked whether it can be deactivated, as it has nothing to leave.
    return Inherited::IsPossibleToQuit() && (!GetActive() || IsPossibleToDeactivate());
}

void TInterfaceTool::SetInterpret(TInterpret* interpret)
{
    // Setting the same interpret again must stop here, since the exchange below frees the one
    // before.
    if (interpret == FInterpret)
        return;
    if (interpret) {
        // Device and input are read from the former interpret while it still exists. The first
        // interpret gets the tool's own.
        interpret->SetDevice(FInterpret ? FInterpret->GetDevice() : GetDevice());
        interpret->SetInput(FInterpret ? FInterpret->GetInput() : GetInput());
    }
    ExchangeFieldElement(FInterpret, interpret);
}

void TInterfaceTool::PostMouseEvent(int code, TElement* receiver, TMouseButton button, TShiftState shift,
                                    int x, int y, bool active)
{
    Post(New<TZarnoMouseEvent>(code, this, receiver, shift, button, x, y, active));
}

void TInterfaceTool::PostKeyEvent(int code, TElement* receiver, int key, TShiftState shift)
{
    Post(New<TZarnoKeyEvent>(code, this, receiver, shift, key));
}

void TInterfaceTool::PostExternalDeviceEvent(int code, TElement* receiver, int button, double x, double y)
{
    Post(New<TZarnoExternalDeviceEvent>(code, this, receiver, button, x, y));
}

void TInterfaceTool::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // The inherited handling may free this tool. The reference is then null, and no member may be
    // touched any more.
    const Ref<TInterfaceTool> alive = this;
    Inherited::HandleMessage(message, handled);
    if (handled || !alive)
        return;

    // The event class is deduced from the handler's signature. The calls go through pointers to
    // virtual methods, so they reach a descendant's override.
    const auto offer = [&](auto handler) { Offer(*this, handler, message, handled); };
    switch (message.FMessage) {
    case tm_BreakInterpret:
        return offer(&Self::On_tm_BreakInterpret);
    case tm_ReView:
        return offer(&Self::On_tm_Review);
    case tm_ReViewByElement:
        return offer(&Self::On_tm_ReviewByElement);
    case tm_BreakAndReview:
        return offer(&Self::On_tm_BreakAndReview);
    case tm_Resize:
        return offer(&Self::On_tm_Resize);
    case tm_Keydown:
        return offer(&Self::On_tm_Keydown);
    case tm_MouseDown:
        return offer(&Self::On_tm_MouseDown);
    case tm_MouseUp:
        return offer(&Self::On_tm_MouseUp);
    case tm_MouseMove:
        return offer(&Self::On_tm_MouseMove);
    case tm_MouseWheelUp:
        return offer(&Self::On_tm_MouseWheelUp);
    case tm_MouseWheelDown:
        return offer(&Self::On_tm_MouseWheelDown);
    case tm_StartDrag:
        return offer(&Self::On_tm_StartDrag);
    case tm_DragOver:
        return offer(&Self::On_tm_DragOver);
    case tm_DragDrop:
        return offer(&Self::On_tm_DragDrop);
    case tm_DragEnd:
        return offer(&Self::On_tm_DragEnd);
    case tm_Cursor:
        return offer(&Self::On_tm_Cursor);
    case tm_ExternalDeviceDown:
        return offer(&Self::On_tm_ExternalDeviceDown);
    case tm_ExternalDeviceMove:
        return offer(&Self::On_tm_ExternalDeviceMove);
    }
}

bool TInterfaceTool::CanReview() const
{
    // Without an input or an interpret, or while the tool is idle, a review is left unhandled.
    return !Has(st_IDLE) && GetInput() && FInterpret;
}

void TInterfaceTool::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    if (CanReview())
        FInterpret->On_tm_ReView(message, handled);
}

void TInterfaceTool::On_tm_ReviewByElement(TZarnoMessage& message, bool& handled)
{
    if (CanReview())
        FInterpret->On_tm_ReViewByElement(message, handled);
}

void TInterfaceTool::On_tm_BreakInterpret(TZarnoMessage&, bool& handled)
{
    // If nothing is being drawn there is nothing to break, and the message stays unhandled.
    if (!FInterpret || !FInterpret->Has(st_BUSY))
        return;
    FInterpret->SetBreak(true);
    handled = true;
}

void TInterfaceTool::On_tm_BreakAndReview(TZarnoMessage& message, bool& handled)
{
    if (!FInterpret)
        return;
    handled = true;
    // A drawing in progress just gets the flag, and no second review is posted. Otherwise an
    // ordinary tm_ReView with the same receiver and data goes into the queue.
    if (FInterpret->Has(st_BUSY)) {
        FInterpret->Set(st_BREAK_AND_DOIT, true);
        return;
    }
    auto review = New<TZarnoMessage>(tm_ReView, this, message.FReceiver, message.FData);
    // The duty to free the data passes on with them.
    review->FKillData = std::exchange(message.FKillData, false);
    Post(std::move(review));
}

TIntegerListElement* TInterfaceTool::GetCurs()
{
    // NewCursorname and GetCursors use the result without a check. NoCursors and ClearCursors read
    // the field itself and take null as an empty list.
    return NamedPart(FCurs, "CURSORS");
}

bool TInterfaceTool::NoCursors() const
{
    return !FCurs || FCurs->NoElements();
}

void TInterfaceTool::ClearCursors()
{
    if (FCurs)
        FCurs->FreeAll();
}

void TInterfaceTool::NewCursorname(const QString& name)
{
    TWorld* world = WorldOf(this) ? WorldOf(this) : World();
    // The tool's own world comes first, then the global one. With no register list to look in, the
    // cursor is crDefault.
    TStringListElement* known = world ? world->GetSysReg()->GetCursors() : nullptr;
    // Positions in the register's list count from 0 and cursor numbers from 1, so the third name
    // there becomes cursor 3. The order of these calls gives the index that SetCursorIndex takes.
    GetCurs()->AddNamed<TIntegerElement>(name)->FValue =
        known ? known->IndexOf(known->FindElementName(name)) + 1 : crDefault;
}

TCursor TInterfaceTool::GetCursors(int index)
{
    return GetCurs()->GetInteger(index);
}

TCursor TInterfaceTool::GetCursor()
{
    // With no cursor chosen, FCursor is -1 and the clamp gives the first one. An empty list has to
    // be ruled out before, because std::clamp needs an upper bound that is not below the lower.
    return NoCursors() ? crDefault : GetCursors(std::clamp(FCursor, 0, FCurs->GetLastIndex()));
}

void TInterfaceTool::SetCursor(TCursor cursor)
{
    // FCursor stays as it is, so GetCursor does not report a cursor that was set this way.
    PostCursorToOwners(cursor);
}

void TInterfaceTool::PostCursorToOwners(TCursor cursor)
{
    for (TEntity* owner : Owners())
        Post(New<TZarnoCursorEvent>(tm_Cursor, this, owner, cursor));
}

void TInterfaceTool::SetCursorIndex(int index)
{
    if (index == FCursor)
        return;
    // An index outside the list means none: with three cursors, 3 stores -1 and posts crDefault.
    const bool listed = !NoCursors() && index >= 0 && index < FCurs->Count();
    FCursor = listed ? index : -1;
    PostCursorToOwners(listed ? GetCursors(index) : crDefault);
}

void TInterfaceTool::SetSelected(bool selected)
{
    // The tool does not become active here; that is up to the owner that gets the message. Null
    // data stands for no tool.
    PostMsgToOwners(tm_ToolSelected, selected ? this : nullptr);
}

void TInterfaceTool::On_Activate()
{
    // Without this reset, a tool left at index 0 would return early from SetCursorIndex, and its
    // owners would not be sent its cursor again.
    FCursor = -1;
    SetCursorIndex(0);
    if (NoCursors() && !IKnowIDontHaveAnyCursors())
        PostProtocolLine("a tool " + GetName() + " has no cursors !");
    SetActive(true);
}

} // namespace kib
