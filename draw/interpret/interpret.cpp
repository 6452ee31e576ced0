/*
 * Runs a tree of drawing tools over elements. Reset hands the device down the tree, Process passes
 * an element to each sub-interpret whose IsItsClass accepts it, and Close takes the device away.
 * st_BUSY marks a running DoIt and keeps a second call or a redraw message from starting another
 * inside it. A drawing that fails with a standard exception ends quietly, and may post a message
 * that starts it again.
 */
#include "draw/interpret/interpret.h"

#include "draw/interpret/view_rect.h"
#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TInterpret, "I_Basic")
{
    p.Field("Device", &TInterpret::FDevice).NotStored();
    p.Command("NextSubInterpret", &TInterpret::SetNextSubInterpret);
    p.Field("NoRect", &TInterpret::FNoRect);
    p.Field("NoResetReviewByELement", &TInterpret::FNoResetReviewByELement);
    p.Alias("NextInterpret", "NextSubInterpret").Public();
    p.Field("Printing", &TInterpret::FPrinting).Public();
    p.Method("Reset", &TInterpret::Reset, {"Device"});
    p.Method("Close", &TInterpret::Close);
}

KIB_PUBLISH(TRectInterpret, "I_Basic")
{
    const std::pair<const char*, double TDoubleRect::*> sides[] = {{"MinX", &TDoubleRect::MinX},
                                                                   {"MinY", &TDoubleRect::MinY},
                                                                   {"MaxX", &TDoubleRect::MaxX},
                                                                   {"MaxY", &TDoubleRect::MaxY}};
    // A structured binding cannot be captured by name before C++20, hence the captures that copy
    // member into side.
    for (const auto& [name, member] : sides) {
        p.Property(
             name, [side = member](TRectInterpret& self) { return self.FRect.*side; },
             [side = member](TRectInterpret& self, double value) { self.FRect.*side = value; })
            .Public();
    }
}

KIB_PUBLISH(TVirtualInterpret, "I_Basic") {}

void TInterpret::Create()
{
    Inherited::Create();
    SetSubInterprets();
}

// Returns a copy of the list, so a loop over it does not depend on the tool list staying the same
// while sub-interprets run. Tools that are no interprets are left out.
std::vector<Ref<TInterpret>> TInterpret::SubInterprets() const
{
    std::vector<Ref<TInterpret>> interprets;
    for (int i = 0, count = ToolsCount(); i < count; ++i) {
        if (auto* interpret = As<TInterpret>(GetTool(i)))
            interprets.emplace_back(interpret);
    }
    return interprets;
}

void TInterpret::SetNextSubInterpret(TTool* interpret)
{
    if (interpret)
        AddTool(interpret);
}

void TInterpret::FreeSubInterprets()
{
    if (!NoTools())
        GetTools()->FreeAll();
}

void TInterpret::Reset(TDevice* device)
{
    SetBreak(false);
    Set(st_BUSY, false);
    SetDevice(device);
    for (const auto& interpret : SubInterprets()) {
        interpret->Reset(device);
        interpret->FPrinting = FPrinting;
    }
}

void TInterpret::Close()
{
    SetDevice(nullptr);
    for (const auto& interpret : SubInterprets())
        interpret->Close();
}

void TInterpret::SetBreak(bool requested)
{
    Inherited::SetBreak(requested);
    for (const auto& interpret : SubInterprets())
        interpret->SetBreak(true);
}

void TInterpret::DoIt()
{
    if (Has(st_BUSY))
        return;
    Set(st_BUSY, true);
    try {
        BeforeDoIt();
        Inherited::DoIt();
        WalkEnded();
        AfterDoIt();
    } catch (const std::exception&) {
        // One element that cannot be drawn must not cost the rest of the map.
        WalkEnded();
        // st_BUSY is still set here, so calling DoIt directly would return at once; the redraw is
        // posted as a message instead.
        if (Has(st_BREAK_AND_DOIT))
            RequestRedraw();
    }
    Set(st_BUSY, false);
    SetBreak(false);
}

void TInterpret::RequestRedraw()
{
    try {
        AfterDoIt();
    } catch (const std::exception&) {
        // The new drawing starts from a Reset, whatever state this one has left.
    }
    PostMsg(tm_ReView, this);
}

void TInterpret::Process(TElement* element)
{
    // Drawing can free the element or a later sub-interpret, so both references are tested again
    // on each round. More than one sub-interpret may accept the same element.
    const Ref<TElement> alive = element;
    for (const auto& interpret : SubInterprets()) {
        if (alive && interpret && interpret->IsItsClass(element)) {
            interpret->SetInput(element);
            interpret->DoIt();
            ProcessOutput(interpret->GetOutput());
        }
    }
}

void TInterpret::HandleMessage(TZarnoMessage& message, bool& handled)
{
    Inherited::HandleMessage(message, handled);
    if (handled)
        return;
    if (message.FMessage == tm_ReView)
        On_tm_ReView(message, handled);
    else if (message.FMessage == tm_ReViewByElement)
        On_tm_ReViewByElement(message, handled);
}

void TInterpret::On_tm_ReView(TZarnoMessage& message, bool& handled)
{
    handled = true;
    // An element that has gone since the message was sent differs from none given: the first draws
    // nothing, the second redraws the present input.
    if (Has(st_BUSY) || message.FData.Expired())
        return;
    if (!message.FData)
        return DoIt();

    const Ref<TElement> input = GetInput();
    SetInput(message.FData);
    DoIt();
    // Gives back the former input. DoIt swallows standard exceptions, so a failed drawing gets
    // here too.
    SetInput(input);
}

void TRectInterpret::Reset(TDevice* device)
{
    Inherited::Reset(device);
    // Without a device the former rectangle stays.
    if (device)
        FRect = VisibleModelRect(*device);
}

Owned<TInterpret> CreateInterpret(const QString& className)
{
    const ClassInfo* found = GetZarnoClass(className);
    // The class is tested before an object is made, so an unknown name or a class of another kind
    // gives null and leaves nothing to free.
    if (!found || !found->InheritsFrom<TInterpret>() || !found->CanCreate())
        return nullptr;
    return OwnedAs<TInterpret>(found->New());
}

} // namespace kib
