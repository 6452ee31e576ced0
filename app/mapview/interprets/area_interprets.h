#pragma once

#include "draw/interpret/interpret.h"
#include "geo/kavon/area_painter.h"

/// The interprets of the areas of the forest and the cadastre.
namespace kib {

class TGeometryElement;

/// What a layer can impose on the areas that it shows, and the symbols that they are filled with.
struct AreaSettings {
    /// Publishes all but the colour, on an interpret that derives from this.
    template <class T>
    static void PublishSettings(Publisher<T>& p)
    {
        p.Field("UseColor", &AreaSettings::FUseColor);
        p.Field("Symbol", &AreaSettings::FSymbol);
        p.Field("UseSymbol", &AreaSettings::FUseSymbol);
        p.Field("BorderColor", &AreaSettings::FBorderColor);
        p.Field("BorderSymbol", &AreaSettings::FBorderSymbol);
        p.Field("DrawBorder", &AreaSettings::FDrawBorder);
    }

    void OpenLibrary();
    /// `imposedColor` applies with UseColor.
    AreaLook LookOf(int colorCode, int symbol, TColor imposedColor) const;

    bool FUseColor = false;
    int FSymbol = 0;
    bool FUseSymbol = false;
    TColor FBorderColor = clBlack;
    /// The width of the border; see BorderPen.
    int FBorderSymbol = 0;
    bool FDrawBorder = false;
    /// There from Reset to Close.
    Owned<TPlosneZnacky> PlosneZnacky;
};

/// Draws the elements of one class by their colour and symbol codes. It walks through collections, and
/// never into what it draws.
class TGeometryAreaElementInterpret : public TRectInterpret, public AreaSettings {
    KIB_CLASS(TGeometryAreaElementInterpret, TRectInterpret)
public:
    /// The class that it draws.
    virtual const ClassInfo& GetElementClass() const;
    /// Loads the whole library, so that it can be listed.
    void ReadAllSymbols();

    void Reset(TDevice* device) override;
    void Close() override;
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    bool CanUniGoInside(TElement* element) override;
    void Process(TElement* element) override;

    TColor FColor = clBlack;

protected:
    virtual int Get_Color(TGeometryElement& /*element*/) { return 10; }
    virtual int Get_Symbol(TGeometryElement& /*element*/) { return 1; }
    virtual bool AllowNoGeometry() const { return false; }
};

class Tgis_ForestUnitInterpret : public TGeometryAreaElementInterpret {
    KIB_CLASS(Tgis_ForestUnitInterpret, TGeometryAreaElementInterpret)
public:
    const ClassInfo& GetElementClass() const override;

protected:
    int Get_Color(TGeometryElement& element) override;
    int Get_Symbol(TGeometryElement& element) override;
};

class Tgis_KatastralElementInterpret : public TGeometryAreaElementInterpret {
    KIB_CLASS(Tgis_KatastralElementInterpret, TGeometryAreaElementInterpret)
public:
    const ClassInfo& GetElementClass() const override;

protected:
    int Get_Color(TGeometryElement& element) override;
    int Get_Symbol(TGeometryElement& element) override;
};

/// An interpret that differs from its base only in the class that it draws.
#define KIB_AREA_INTERPRET(Name, Base)                                                                       \
    class Name : public Base {                                                                               \
        KIB_CLASS(Name, Base)                                                                                \
    public:                                                                                                  \
        const ClassInfo& GetElementClass() const override;                                                   \
    }

KIB_AREA_INTERPRET(Tgis_LSInterpret, Tgis_ForestUnitInterpret);
KIB_AREA_INTERPRET(Tgis_OddeleniInterpret, Tgis_ForestUnitInterpret);
KIB_AREA_INTERPRET(Tgis_PorostInterpret, Tgis_ForestUnitInterpret);
KIB_AREA_INTERPRET(Tgis_PorostniSkupinaInterpret, Tgis_ForestUnitInterpret);
KIB_AREA_INTERPRET(Tgis_UserAreaElementInterpret, Tgis_ForestUnitInterpret);
KIB_AREA_INTERPRET(TTezPlochaInterpret, Tgis_ForestUnitInterpret);
KIB_AREA_INTERPRET(TSRFPlochaInterpret, Tgis_ForestUnitInterpret);
KIB_AREA_INTERPRET(Tgis_LTInterpret, Tgis_ForestUnitInterpret);
KIB_AREA_INTERPRET(Tgis_KatastrInterpret, Tgis_KatastralElementInterpret);
KIB_AREA_INTERPRET(Tgis_SkupinaParcelInterpret, Tgis_KatastralElementInterpret);
KIB_AREA_INTERPRET(Tgis_ParcelaInterpret, Tgis_KatastralElementInterpret);
KIB_AREA_INTERPRET(Tgis_ParcelaCastInterpret, Tgis_KatastralElementInterpret);

} // namespace kib
