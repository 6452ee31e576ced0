#pragma once

#include "draw/interpret/interpret.h"

namespace kib {

class TAreaElement;
class TPointElement;
class TPolyLineElement;
class TTextElement;

/// Marks lines, areas, points and texts on top of the map. It draws in exclusive-or, so a second run takes
/// the marks away.
class TSelectedGeometryInterpret : public TRectInterpret {
    KIB_CLASS(TSelectedGeometryInterpret, TRectInterpret)

public:
    void Reset(TDevice* device) override;
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

    /// 0 means silver.
    TColor FColor = 0;

private:
    void UsePen(int width, TPenStyle style = TPenStyle::psSolid) const;
    void DrawOutline(const TDoubleRect& rect) const;
    void DrawSquare(TDoubleCoord center, double halfSide) const;
    void MarkLine(const TPolyLineElement& line) const;
    void MarkArea(TAreaElement& area) const;
    void MarkPoint(const TPointElement& point) const;
    void MarkText(const TTextElement& text) const;

    // Half sides of the squares at vertices, in the model.
    double FBigR = 0;
    double FSmallR = 0;
};

} // namespace kib
