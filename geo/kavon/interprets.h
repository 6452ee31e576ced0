#pragma once

#include "draw/interpret/interpret.h"
#include "draw/symbol/area/area_symbol_set.h"
#include "draw/symbol/line/line_symbol_set.h"
#include "draw/symbol/point/point_symbols.h"

/// The interprets of plain lines, points, texts and areas. Each takes its element class, or a collection.
namespace kib {

class TKavoNElement;
class TKavonTextElement;
class TGeometryElement;
class TTextElement;

/// Draws an element by its colour and symbol codes, unless the interpret (which a layer sets) or else the
/// element's collection has a colour or a symbol for all. A plain geometry element in a collection of the
/// interpret's kind, as layers read from files come, has no codes of its own: it takes the collection's or
/// the interpret's look, or else a black hairline (an area its outline, a point a small cross).
class TKavonInterpret : public TRectInterpret {
    KIB_CLASS(TKavonInterpret, TRectInterpret)
public:
    void Reset(TDevice* device) override;

    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    bool CanUniGoInside(TElement* element) override;
    void Process(TElement* element) override;

    TColor FColor = clBlack;
    bool FUseColor = false;
    int FSymbol = 0;
    bool FUseSymbol = false;

protected:
    struct Look {
        TColor color;
        int symbol;
        /// The colour is not the element's own.
        bool colorImposed;
    };

    virtual const ClassInfo& GetElementClass() const = 0;
    /// The collection whose plain geometry elements it draws.
    virtual const ClassInfo& GetCollectionClass() const = 0;
    /// Also decides whether the element is in view, since only it knows how far its symbol reaches.
    virtual void Draw(TGeometryElement& element, const Look& look) = 0;
    /// Called in the first drawing that meets an element of the interpret's kind, and again in a drawing
    /// after the symbol folder or its files have changed.
    virtual void OpenLibrary() = 0;

    /// A symbol whose point lies outside the view may still reach into it.
    void DrawPointSymbol(TKavoNSymbols& symbols, const TGeometry& point, int symbol, TColor color);

private:
    bool IsGroupInView(TElement* element) const;
    bool IsPlainMember(TElement* element);
    void DrawElement(TGeometryElement& element);

    /// Opens the symbol library, or opens it again, once a drawing.
    bool LibraryReady();

    /// The state of the symbol library when it was opened.
    std::optional<QString> library_;
    bool libraryChecked_ = false;
};

/// Symbol codes from 1000 on are those of Linie.txt. Any other is a hairline: 2 dashed, 3 dotted, 4 and 5
/// dashed with one and two dots, the rest full. A line's loop mark is drawn at its reference point, in the
/// line's colour. A line of colour 0 is drawn in the layer's Color, as the stand-group borders are.
class TKavonLineInterpret : public TKavonInterpret {
    KIB_CLASS(TKavonLineInterpret, TKavonInterpret)
public:
    /// Hairlines in place of the symbols.
    bool FSimpleLines = false;
    /// Marks the vertices, in the line's colour unless UseLinePointsColor is set.
    bool FLinePoints = false;
    TColor FLinePointsColor = clBlack;
    bool FUseLinePointsColor = false;

protected:
    const ClassInfo& GetElementClass() const override;
    const ClassInfo& GetCollectionClass() const override;
    void Draw(TGeometryElement& element, const Look& shown) override;
    void OpenLibrary() override;

private:
    Owned<TLinioveZnacky> lineSymbols_;
    Owned<TKavoNSymbols> marks_;
};

/// Symbol codes are those of Fonty.txt. A point whose font is not listed there shows as a small cross.
class TKavonPointInterpret : public TKavonInterpret {
    KIB_CLASS(TKavonPointInterpret, TKavonInterpret)

protected:
    const ClassInfo& GetElementClass() const override;
    const ClassInfo& GetCollectionClass() const override;
    void Draw(TGeometryElement& element, const Look& look) override;
    void OpenLibrary() override;

private:
    void DrawPoint(const TGeometry& point, const Look& look);

    Owned<TKavoNSymbols> symbols_;
};

/// Symbol codes are those of AreaLook. The hatches of neighbours line up.
class TKavonAreaInterpret : public TKavonInterpret {
    KIB_CLASS(TKavonAreaInterpret, TKavonInterpret)
public:
    bool FDrawBorder = false;
    TColor FBorderColor = clBlack;
    /// The width code of BorderPen.
    int FBorderSymbol = 0;
    bool FFillBackGround = false;

protected:
    const ClassInfo& GetElementClass() const override;
    const ClassInfo& GetCollectionClass() const override;
    void Draw(TGeometryElement& element, const Look& look) override;
    void OpenLibrary() override;

private:
    Owned<TPlosneZnacky> symbols_;
};

/// A text that follows its style takes the style's colour. A descendant that draws other texts overrides
/// IsItsClass, QProcessBefore and Process, and finds the font bound to the device and the text.
class TKavonTextInterpret : public TKavonInterpret {
    KIB_CLASS(TKavonTextInterpret, TKavonInterpret)
public:
    void Reset(TDevice* device) override;

    /// Null before the first drawing that meets a text.
    TBGIFont* GetBGIFont() const { return font_; }
    TBGIText* GetTextInfo() const { return text_; }
    /// A font file was missing or damaged, and the last one asked for is of no use.
    bool FontError() const { return font_ && font_->FChybaFontu && !font_->OuKej(); }

protected:
    const ClassInfo& GetElementClass() const override;
    const ClassInfo& GetCollectionClass() const override;
    void Draw(TGeometryElement& element, const Look& look) override;
    void OpenLibrary() override;

private:
    Owned<TBGIText> text_ = New<TBGIText>();
    Owned<TBGIFont> font_;
};

/// The wording and start point of a text without layout values, with the layout that such texts are drawn in.
void PlainLayout(const TTextElement& from, TBGIText& to);
/// Copies the wording, the start point and the layout values.
void CopyLayout(TKavonTextElement& from, TBGIText& to);
/// The layout values back, as a style has left them: kind, attributes, colour, line kind, text mode,
/// direction, font, height, width factor, slant and spacing.
void TakeLayout(const TBGIText& from, TKavonTextElement& to);

} // namespace kib
