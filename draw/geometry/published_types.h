/*
 * Converts pen and brush styles, font styles and rectangles to and from the generic Value that
 * published properties use. Font styles travel as an integer of bits, and a rectangle as one text,
 * so To and From must keep the same order of bounds.
 */
#pragma once

// Lets the drawing styles and model rectangles be the types of published properties.

#include "draw/geometry/plane.h"
#include "kernel/reflection/value_traits.h"
#include "platform/core/drawing_styles.h"

namespace kib {

KIB_ENUM(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame")
KIB_ENUM(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
         "bsCross", "bsDiagCross")

template <>
struct ValueTraits<TFontStyles> {
    static TypeInfo Type() { return {tkSet}; }
    static Value To(TFontStyles styles) { return styles.Bits; }
    static TFontStyles From(const Value& value) { return {static_cast<quint8>(value.ToInteger())}; }
};

/// As the text "MinX;MinY;MaxX;MaxY".
template <>
struct ValueTraits<TDoubleRect> {
    static TypeInfo Type() { return {tkUString}; }
    static Value To(const TDoubleRect& rect)
    {
        QStringList bounds;
        for (const double bound : {rect.MinX, rect.MinY, rect.MaxX, rect.MaxY})
            bounds.append(Value(bound).ToText());
        return bounds.join(u';');
    }
    static TDoubleRect From(const Value& value)
    {
        const QStringList bounds = value.ToText().split(u';');
        // value() gives an empty string for a part that is missing, so a text with fewer than four
        // parts does not read past the end of the list.
        const auto bound = [&](int index) { return Value(bounds.value(index)).ToFloat(); };
        return {bound(0), bound(1), bound(2), bound(3)};
    }
};

} // namespace kib
