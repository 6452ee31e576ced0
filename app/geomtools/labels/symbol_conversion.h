#pragma once

#include "app/geomtools/labels/text_measuring.h"
#include "draw/interpret/interpret.h"
#include "draw/symbol/point/point_symbols.h"

/// Turn texts and point symbols into the lines that draw them, or into areas around them. Without an output
/// each tool makes a collection, which it owns. Error stays 1 unless the device, input and output are fit.
namespace kib {

class TKavonTextToLines : public TCheckKavonTextRectangle {
    KIB_CLASS(TKavonTextToLines, TCheckKavonTextRectangle)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Device", "Comment", "Output"}; }
};

class TKavonTextToShapes : public TKavonTextToLines {
    KIB_CLASS(TKavonTextToShapes, TKavonTextToLines)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override
    {
        return Inherited::PositionalProperties() << "CreateGeometryElements";
    }
    /// Adds the parallelogram around the text to the output, named by the text.
    void CreateShape(TKavonTextElement* element);

    /// Each area is carried by an element with the text's properties.
    bool FCreateGeometryElements = false;
};

class TKavonPointToLines : public TTool {
    KIB_CLASS(TKavonPointToLines, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Device", "Comment", "Output"}; }

    Ref<TDevice> FDevice;
    QString FComment;

protected:
    void DrawSymbol(TKavonPointElement& element, TDevice& device);

private:
    Owned<TKavoNSymbols> symbols_ = New<TKavoNSymbols>(SymbolLibraryFile("Fonty.txt"));
};

/// Draws any symbolised elements of the input as an interpret shows them, and keeps each stroke as a plain
/// black line element: what a map looks like becomes geometry. Without InterpretName the map's usual
/// interpretation is used; a name that is no registered interpret draws nothing.
class TCopyAsSimpleLines : public TTool {
    KIB_CLASS(TCopyAsSimpleLines, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Device", "Comment", "Output", "InterpretName"}; }
    TInterpret* GetInterpret() const { return FInterpret; }

    Ref<TDevice> FDevice;
    QString FComment;
    QString FInterpretName;

private:
    Owned<TInterpret> MakeInterpret() const;
    Owned<TInterpret> FInterpret;
};

class TKavonPointToShapes : public TKavonPointToLines {
    KIB_CLASS(TKavonPointToShapes, TKavonPointToLines)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override
    {
        return Inherited::PositionalProperties() << "CreateGeometryElements";
    }
    /// Adds the rectangle around the symbol to the output, named "kind:symbol".
    void CreateShape(TKavonPointElement* element);

    bool FCreateGeometryElements = false;
};

} // namespace kib
