#pragma once

#include "geo/space/geometry_element.h"

#include <array>

namespace kib {

/// An element of a map drawing: a shape with a kind, a colour and a symbol, and no further meaning.
class TKavoNElement : public TPropertyGeometryElement {
    KIB_CLASS(TKavoNElement, TPropertyGeometryElement)
public:
    int GetGroup() const override { return FDruh; }
    void SetGroup(int group) override { FDruh = quint16(group); }

    /// Its number in an exported block.
    int FIdentifier = 0;
    /// The kind; for a text its style.
    quint16 FDruh = 0;
    /// A number in the palette.
    quint16 FBarva = 0;
    /// The point symbol, line symbol or fill.
    quint16 FZnacka = 0;
    /// For the callers' own use.
    bool FFlag = false;
};

/// The links of a line to nodes and areas in a block: 20 bytes, which the program only carries along.
using TLineAttributes = std::array<qint32, 5>;

/// The links of a line that holds on to nothing.
inline constexpr TLineAttributes NedrziSe = {-1, -1, -1, -1, -1};

class TKavonLineElement : public TKavoNElement {
    KIB_CLASS(TKavonLineElement, TKavoNElement)
public:
    /// The accuracy code.
    quint8 FPresnost = 0;
    /// A point symbol drawn at the line's reference point, such as the loop that joins two areas; 0 for none.
    quint16 FExtraZnacka = 0;
    TLineAttributes FLineAttributes = {};

private:
    QByteArray PackAttributes() const;
    void UnpackAttributes(const QByteArray& packed);
};

class TKavonPointElement : public TKavoNElement {
    KIB_CLASS(TKavonPointElement, TKavoNElement)
public:
    /// The accuracy code. The two halves of a loop mark carry their pair code here, 10 and 11.
    quint8 FPresnost = 0;
};

class TKavonAreaElement : public TKavoNElement {
    KIB_CLASS(TKavonAreaElement, TKavoNElement)
};

/// An area on its way into a block, carrying the attributes of the element that it lies in.
class TKavonExportAreaElement : public TKavonAreaElement {
    KIB_CLASS(TKavonExportAreaElement, TKavonAreaElement)
public:
    /// Takes a copy of the source's values, published and dynamic, under the names that it does not have
    /// itself.
    void SetExportProperties(TElement* source);
};

/// A free text. The wording is in its geometry, a TTextElement; the layout values are those of TBGIText.
class TKavonTextElement : public TKavoNElement {
    KIB_CLASS(TKavonTextElement, TKavoNElement)
public:
    /// Made at (0, 0) on first use.
    TCoordinate* GetStartPoint();
    void SetStartPoint(Owned<TCoordinate> point) { FStartPoint = std::move(point); }
    void SetStartPoint(TDoubleCoord point);

    /// What the text came in and is exported in: 0 IBM, 1 code page 852, 2 Kamenický, 3 Windows-1250.
    quint8 GetCodePage() const { return FCodePage; }
    void SetCodePage(quint8 codePage) { FCodePage = codePage; }

    quint8 FFont = 0;
    double FVyska = 0;
    double FKoefSirky = 1;
    /// The direction of the text line and the slant of its letters, in radians.
    double FSmer = 0;
    double FSklon = 0;
    double FRozestupy = 0;
    quint8 FAtributy = 0;
    quint8 FRezimTextu = 0;

private:
    Owned<TCoordinate> FStartPoint;
    quint8 FCodePage = 3;
};

} // namespace kib
