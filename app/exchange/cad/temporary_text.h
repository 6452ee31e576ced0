#pragma once

#include "draw/geometry/rect_entity.h"
#include "draw/interpret/interpret.h"

namespace kib {

/// A text as a drawing brought it, before it means anything: a parcel number, a building number, the code
/// of a cadastral area. Its rectangle is the text's extent in the drawing, its reference point the text's
/// origin, and its name the text itself.
class TtmpText : public TRectEntity {
    KIB_CLASS(TtmpText, TRectEntity)
public:
    /// Lines are separated by CR LF.
    QString FText;
    /// The font number of the source file.
    int FFontCode = 0;
    QString FFontName;
    /// Bold 1, italic 2, underline 4, strike-out 8.
    quint8 FFontStyle = 0;
    int FTextColor = 0;
    /// In model units.
    double FTextHeight = 0;
    /// The screen font size at 1:10,000. 0 until the text is first drawn, which derives it from the height.
    double FTextSize = 0;
    /// Of the base line, in radians.
    double FTextAngle = 0;
};

/// Draws temporary texts so that an imported drawing can be looked over: a red cross at the reference point,
/// the rectangle in green, and the text in its screen font, or a short stroke where that would be too small
/// to read. Takes TtmpText itself and no descendant.
class TTMPTextInterpret : public TInterpret {
    KIB_CLASS(TTMPTextInterpret, TInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    void Process(TElement* element) override;
};

} // namespace kib
