#pragma once

#include "draw/interpret/interpret.h"
#include "platform/core/color.h"

namespace kib {

/// Draws the errors of the checks where they lie: the faulty line with a square at every vertex, the faulty
/// area hatched, a point as a cross in squares; then a red square at the error's position and a dotted red
/// box around the error.
class TErrorGeometryElementInterpret : public TRectInterpret {
    KIB_CLASS(TErrorGeometryElementInterpret, TRectInterpret)
public:
    void Reset(TDevice* device) override;
    bool QGoInside(TElement* /*element*/) override { return false; }
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    void Process(TElement* element) override;
    bool IsItsClass(TElement* element) override;
    bool CanUniGoInside(TElement* /*element*/) override { return false; }

    /// 0 draws grey, so black cannot be chosen.
    TColor FColor = 0;

private:
    void Square(TDoubleCoord centre, double halfSize);

    double FSmallHalfSize = 0;
    double FBigHalfSize = 0;
};

/// Writes the name of every element that it visits to a text file device.
class TTextDeviceInterpret : public TInterpret {
    KIB_CLASS(TTextDeviceInterpret, TInterpret)
public:
    void Process(TElement* element) override;
};

} // namespace kib
