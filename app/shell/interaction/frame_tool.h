#pragma once

#include "app/shell/interaction/interface_tool.h"

namespace kib {

/// Finds the unit of the model, such as a forest unit or a cadastral one, in which a point of the map lies.
/// Set X and Y, run it, and read its output, which is null outside every unit.
class TFrameSelector : public TTool {
    KIB_CLASS(TFrameSelector, TTool)

public:
    void DoIt() override {}
    /// Where a descendant locates the model that it searches.
    virtual void FindInput() {}

    double FY = 0;
    double FX = 0;
};

/// An interactive tool that works inside such a unit: the base of the map editors and selectors.
class TFrameTool : public TInterfaceTool {
    KIB_CLASS(TFrameTool, TInterfaceTool)

public:
    /// Set by the window each time that it activates the tool; may be null.
    Ref<TFrameSelector> FFrameSelector;
    /// Which of the window's selectors it wants. Empty, or an unknown name, means the active one.
    QString FFrameName;
};

} // namespace kib
