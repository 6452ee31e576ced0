#pragma once

#include "app/mapview/elements/formatted_text.h"
#include "draw/interpret/general_interprets.h"
#include "geo/kavon/interprets.h"

/// Labels made of the properties of the elements that are drawn.
namespace kib {

class TGeometryTextAnnotation;

/// One line in a system font for each element, or for each part of its multi-area.
class TGeneralTextInterpret : public TGeneralXYInterpret {
    KIB_CLASS(TGeneralTextInterpret, TGeneralXYInterpret)
public:
    void Process(TElement* element) override;
    /// Each item of PropText, followed by a blank.
    QString LabelOf(TElement& element) const;

    /// Names of properties and 'quoted texts', with commas between.
    QString FPropText;
    QString FPropFont;
    QString FValFont;
    /// The height is that on the screen or page, whatever the scale. Otherwise it grows with the map.
    bool FAbsSize = false;
    bool FDontCenter = false;

private:
    /// False if the element is to have no label.
    bool ChooseFont(TElement& element);
    std::vector<TDoubleCoord> PlacesOf(TElement& element) const;
    /// No label that is placed further than this from the view can reach into it.
    double Reach() const;
};

/// Writes a block of lines for each element, with the variable texts filled from its properties.
class TGeneralFormatedTextBlockInterpret : public TGeneralXYInterpret {
    KIB_CLASS(TGeneralFormatedTextBlockInterpret, TGeneralXYInterpret)
public:
    /// The template: a child, made on first use.
    TFormatedTextBlock* GetTextBlock();
    void SetTextBlock(TFormatedTextBlock* block);
    void Process(TElement* element) override;

    bool FAbsSize = false;

private:
    /// The upper left corner in the model; nothing if the element's position cannot be read.
    std::optional<TDoubleCoord> CornerOf(TElement& element, bool inPixels) const;
};

/// Draws annotations in stroked fonts, with their leader lines.
class TGeometryTextAnnotationInterpret : public TKavonTextInterpret {
    KIB_CLASS(TGeometryTextAnnotationInterpret, TKavonTextInterpret)
public:
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    bool CanUniGoInside(TElement* element) override;
    void Process(TElement* element) override;

private:
    void DrawText(TGeometryTextAnnotation& annotation);
};

} // namespace kib
