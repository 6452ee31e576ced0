#pragma once

#include "draw/device/device.h"
#include "kernel/recursor.h"
#include "kernel/reflection/class_info.h"
#include "platform/core/error.h"

namespace kib {

/// Asks an interpret to draw its input again, or only the element that is the message's data.
inline constexpr int tm_ReView = 34;
/// Asks for the whole input to be drawn again within the rectangle of the message's data.
inline constexpr int tm_ReViewByElement = 35;

/// Abandons a running drawing.
class EBreakInterpret : public Error {
public:
    EBreakInterpret() : Error("Konec intepretace") {}
};

/// A walker that draws elements on a device. Reset gives it the device, DoIt draws its input as often as
/// wanted, and Close takes the device away again.
///
/// A descendant says which elements it takes and overrides Process. The base itself is a dispatcher: it
/// offers every element of the tree to its sub-interprets, which are its tools.
class TInterpret : public TRecursor {
    KIB_CLASS(TInterpret, TRecursor)
public:
    void Create() override;

    /// The interpret never frees its device.
    TDevice* GetDevice() const { return FDevice; }
    void SetDevice(TDevice* device) { FDevice = device; }

    /// Prepares this interpret and its sub-interprets for drawing on the device.
    virtual void Reset(TDevice* device);
    /// Names the layer whose elements follow.
    virtual void ResetLayer(TElement* /*layer*/) {}
    virtual void Close();

    /// Does nothing while it is running. No exception leaves it; after one, with st_BREAK_AND_DOIT set, the
    /// interpret posts itself a request to draw again.
    void DoIt() override;
    virtual void BeforeDoIt() {}
    virtual void AfterDoIt() {}
    /// Sub-interprets are broken off in either case, until their next Reset.
    void SetBreak(bool requested) override;
    bool IsPossibleToQuit() override { return !Has(st_BUSY); }
    bool CheckLoadDuplicity() const override { return true; }

    bool QProcessBefore(TElement* /*element*/) override { return true; }
    void Process(TElement* element) override;
    /// Whether this interpret, as a sub-interpret, takes the element.
    virtual bool IsItsClass(TElement* element) { return element != nullptr; }
    /// Whether the universal interpret goes on into an element that this one has drawn.
    virtual bool CanUniGoInside(TElement* /*element*/) { return false; }

    /// Adds the last sub-interpret. Null is ignored.
    void SetNextSubInterpret(TTool* interpret);
    /// Where a descendant creates its own sub-interprets.
    virtual void SetSubInterprets() {}
    virtual void FreeSubInterprets();
    /// Receives the output of each sub-interpret that has run.
    virtual void ProcessOutput(TElement* /*output*/) {}

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    virtual void On_tm_ReView(TZarnoMessage& message, bool& handled);
    virtual void On_tm_ReViewByElement(TZarnoMessage& /*message*/, bool& /*handled*/) {}

    /// The device is a printer.
    bool FPrinting = false;
    /// An option for the interprets of elements.
    bool FNoRect = false;
    /// The device is not cleared before the area of one element is drawn again.
    bool FNoResetReviewByELement = false;
    /// Set while a script's universal interpret runs this one. Where CanUniGoInside allows it, that caller
    /// finds an interpret for each child itself, so this one need not descend.
    bool FCallerDescends = false;

protected:
    /// Always runs after the walk of DoIt, however that has ended.
    virtual void WalkEnded() {}

private:
    std::vector<Ref<TInterpret>> SubInterprets() const;
    void RequestRedraw();

    Ref<TDevice> FDevice;
};

/// An interpret that knows what part of the model the device shows, so that it can pass over the rest.
class TRectInterpret : public TInterpret {
    KIB_CLASS(TRectInterpret, TInterpret)
public:
    void Reset(TDevice* device) override;

    /// Covers the view, also a rotated one.
    TDoubleRect FRect;
};

/// The base of interprets that draw nothing real.
class TVirtualInterpret : public TRectInterpret {
    KIB_CLASS(TVirtualInterpret, TRectInterpret)
};

/// Null unless an interpret class of that name is registered.
Owned<TInterpret> CreateInterpret(const QString& className);

} // namespace kib
