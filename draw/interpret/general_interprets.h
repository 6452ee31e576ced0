#pragma once

#include "draw/interpret/interpret.h"

/// Interprets that are told by their properties what to draw and where each drawing value comes from: a
/// fixed value, a property of the element (Prop...), or a tool such as an interpretation table (Tool...).
namespace kib {

class TColorPalette;
class TCommandLine;

class TGeneralInterpret : public TRectInterpret {
    KIB_CLASS(TGeneralInterpret, TRectInterpret)
public:
    /// Runs the script file with this interpret as its active element, so that it sets the properties.
    void SetFileName(const QString& fileName);
    /// Made on first use.
    TCommandLine* GetCommandLine();

    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    bool IsItsClass(TElement* element) override;

    QString FSymbolsFile;
    /// What it descends into, and what it draws. Null for nothing.
    TElementClass FInsideClass = nullptr;
    TElementClass FProcessClass = nullptr;

protected:
    /// What the property gives if one is named, else what the tool gives; no value if there is neither.
    static Value ValueFor(TElement& element, const QString& property, TResultTool* tool);

private:
    Ref<TCommandLine> FCommandLine;
};

class TGeneralColorInterpret : public TGeneralInterpret {
    KIB_CLASS(TGeneralColorInterpret, TGeneralInterpret)
public:
    /// Owned.
    TColorPalette* GetPalette() const;
    void SetPalette(TColorPalette* palette);

    /// The element's colour from PropColor or ToolColor, or else Color. With ColorByKavon that number is a
    /// colour code, and with ColorByPalette an index into the interpret's palette.
    TColor ColorFor(TElement& element) const;

    TColor FColor = clBlack;
    bool FUseColor = false;
    bool FColorByKavon = false;
    QString FPropColor;
    Ref<TResultTool> FToolColor;
    bool FColorByPalette = false;

private:
    Ref<TColorPalette> FPalette;
};

class TGeneralXYInterpret : public TGeneralColorInterpret {
    KIB_CLASS(TGeneralXYInterpret, TGeneralColorInterpret)
public:
    double FValX = 0;
    double FValY = 0;
    QString FPropX;
    QString FPropY;
    Ref<TResultTool> FToolX;
    Ref<TResultTool> FToolY;
    double FValHeight = 0;
    QString FPropHeight;
    Ref<TResultTool> FToolHeight;
};

class TGeneralBrushInterpret : public TGeneralXYInterpret {
    KIB_CLASS(TGeneralBrushInterpret, TGeneralXYInterpret)
public:
    bool FUseBrush = false;
    int FBrush = 0;
    QString FPropBrush;
    Ref<TResultTool> FToolBrush;
};

} // namespace kib
