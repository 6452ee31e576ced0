#pragma once

#include "draw/interpret/interpret.h"

namespace kib {

class TRectEntity;

/// Draws the points of a TVOQ_Info as double circles, up to the scale 1:30 000, and their labels below 1:10
/// 000.
class Tgis_PSK_VOQInterpret : public TRectInterpret {
    KIB_CLASS(Tgis_PSK_VOQInterpret, TRectInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    void Process(TElement* element) override;

    /// A layer's settings give these to every interpret. The points keep their own colours.
    TColor FColor = clBlack;
    bool FUseColor = false;

private:
    void DrawBelow(const TRectEntity& node, bool withLabels);
};

} // namespace kib
