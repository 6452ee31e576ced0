#pragma once

#include "app/mapview/interprets/area_interprets.h"

/// The interprets of bare lines, areas and nodes, which have no look of their own.
namespace kib {

class TNode;

/// Draws single elements of one class, and never goes inside anything.
class ShapeInterpret : public TRectInterpret {
public:
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* /*element*/) override { return false; }
};

class TPolyLineElementInterpret : public ShapeInterpret {
    KIB_CLASS(TPolyLineElementInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override;
    void Process(TElement* element) override;

    TColor FColor = clBlack;
    /// Marks the vertices.
    bool FLinePoints = false;
};

/// Fills each part, and marks its reference point.
class TAreaElementInterpret : public ShapeInterpret {
    KIB_CLASS(TAreaElementInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    TColor FColor = clAqua;
    /// For an area of several parts.
    TColor FMultiColor = clRed;
};

class TAreaAsLineInterpret : public TAreaElementInterpret {
    KIB_CLASS(TAreaAsLineInterpret, TAreaElementInterpret)
public:
    void Process(TElement* element) override;
};

/// Fills as the interprets of the forest's areas do.
class TAreaElementInterpretX : public TAreaElementInterpret, public AreaSettings {
    KIB_CLASS(TAreaElementInterpretX, TAreaElementInterpret)
public:
    void Reset(TDevice* device) override;
    void Close() override;
    void Process(TElement* element) override;
};

/// A triangle with the number of branches.
class TNodeInterpret : public ShapeInterpret {
    KIB_CLASS(TNodeInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override { return GetDevice() && IsItsClass(element); }
    void Process(TElement* element) override;

protected:
    /// The label stands that many pixels to the right of the node and above it.
    void DrawNode(const TNode& node, const TPen& pen, const QString& label, int fontSize, int offset = 5);
};

/// Coloured by the status that a check has left as the node's name.
class TNodeInterpretEx : public TNodeInterpret {
    KIB_CLASS(TNodeInterpretEx, TNodeInterpret)
public:
    void Process(TElement* element) override;
};

/// Labels each branch with its number, whether its line starts here (N) or ends (R), and whether an area
/// lies on its left.
class TNodeInterpretAnal : public TNodeInterpret {
    KIB_CLASS(TNodeInterpretAnal, TNodeInterpret)
public:
    void Process(TElement* element) override;
};

} // namespace kib
