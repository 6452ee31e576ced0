#pragma once

#include "draw/geometry/coordinate.h"
#include "draw/geometry/rectangle.h"
#include "draw/symbol/settings.h"

namespace kib {

/// A point with what decides its look on the map.
class TBGIBaseElement : public T2DCoordinate {
    KIB_CLASS(TBGIBaseElement, T2DCoordinate)
public:
    int FCislo = 0;
    /// The kind; of a text, its style.
    qint16 FDruh = 0;
    /// A colour code.
    qint16 FBarva = 0;
    /// A symbol code; of a text, the line kind of its strokes.
    qint16 FZnacka = 0;
    quint8 FPresnost = 0;
};

class TRectBGIElement : public TBGIBaseElement {
    KIB_CLASS(TRectBGIElement, TBGIBaseElement)
public:
    /// Owned, and made on first use.
    virtual TRectangle* GetRect();
    void SetRect(TRectangle* rect) { FRect = Owned<TRectangle>(rect); }

    TDoubleRect GetRegion() const override;
    bool IsInRegion(const TDoubleRect& region) const { return region.Contains(GetRegion()); }
    bool IsOverRegion(const TDoubleRect& region) const { return region.Overlaps(GetRegion()); }

private:
    Owned<TRectangle> FRect;
};

/// A text and how it is laid out, for a TBGIFont to measure and draw.
class TBGIText : public TRectBGIElement {
    KIB_CLASS(TBGIText, TRectBGIElement)
public:
    /// The left end of the baseline. Owned, and made on first use.
    TCoordinate* GetVychoziBod();
    void SetVychoziBod(TCoordinate* point) { FVychoziBod = Owned<TCoordinate>(point); }
    TDoubleCoord StartPoint() { return GetVychoziBod()->GetCoord(); }
    void SetStartPoint(TDoubleCoord point) { GetVychoziBod()->SetCoord(point); }

    /// Chooses among the files of a font.
    TCodePage FCodePage = cpIBM;
    /// Plain Unicode; the font finds the characters in its code page.
    QString FVeta;
    quint8 FFont = 0;
    double FVyska = 0;
    double FKoefSirky = 0;
    /// Of the baseline, in radians anticlockwise.
    double FSmer = 0;
    /// In radians; positive leans to the right.
    double FSklon = 0;
    double FRozestupy = 0;
    TTextAtrib FAtributy;
    /// A TextMode.
    quint8 FRezimTextu = kTypographicPoints;

private:
    Owned<TCoordinate> FVychoziBod;
};

} // namespace kib
