/*
 * Draws forest and cadastral areas by their colour and symbol codes. Reset opens the symbol
 * library; QProcessBefore, QGoInside and CanUniGoInside steer the walk and pick what lies in view;
 * Process turns the codes into a look and paints it. Close lets the library go. The derived
 * interprets differ in the class that they name and in where the codes come from, which the two
 * family bases read from the element.
 */
#include "app/mapview/interprets/area_interprets.h"

#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/forest/divisions.h"
#include "app/mapview/elements/forest_areas.h"
#include "app/mapview/interprets/exact_class.h"
#include "draw/geometry/palette.h"
#include "draw/symbol/settings.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TGeometryAreaElementInterpret, "i_Geometry")
{
    p.Field("Color", &Self::FColor);
    PublishSettings(p);
    p.Method("ReadAllSymbols", &Self::ReadAllSymbols);
}

// The classes made by the header's macro only declare GetElementClass; each needs a line here,
// which defines it and publishes the interpret.
#define KIB_DRAWS(Name, Element)                                                                             \
    KIB_PUBLISH(Name, "i_Geometry") {}                                                                       \
    const ClassInfo& Name::GetElementClass() const                                                           \
    {                                                                                                        \
        return Element::StaticClass();                                                                       \
    }

KIB_DRAWS(Tgis_ForestUnitInterpret, Tgis_ForestUnit)
KIB_DRAWS(Tgis_LSInterpret, Tgis_LS)
KIB_DRAWS(Tgis_OddeleniInterpret, Tgis_Oddeleni)
KIB_DRAWS(Tgis_PorostInterpret, Tgis_Porost)
KIB_DRAWS(Tgis_PorostniSkupinaInterpret, Tgis_PorostniSkupina)
KIB_DRAWS(Tgis_UserAreaElementInterpret, Tgis_UserAreaElement)
KIB_DRAWS(TTezPlochaInterpret, TTEZPlocha)
KIB_DRAWS(TSRFPlochaInterpret, TSRFPlocha)
KIB_DRAWS(Tgis_LTInterpret, Tgis_LT)
KIB_DRAWS(Tgis_KatastralElementInterpret, Tgis_KatastralElement)
KIB_DRAWS(Tgis_KatastrInterpret, Tgis_Katastr)
KIB_DRAWS(Tgis_SkupinaParcelInterpret, Tgis_SkupinaParcel)
KIB_DRAWS(Tgis_ParcelaInterpret, Tgis_Parcela)
KIB_DRAWS(Tgis_ParcelaCastInterpret, Tgis_ParcelaCast)

void AreaSettings::OpenLibrary()
{
    PlosneZnacky = New<TPlosneZnacky>(SymbolLibraryFile("Srafy.txt"));
}

AreaLook AreaSettings::LookOf(int colorCode, int symbol, TColor imposedColor) const
{
    // An imposed colour is used as it is, while a colour code goes through DejBarvicku. With
    // UseSymbol on and Symbol 3 an element of symbol 7 is filled with 3; with it off, with 7.
    AreaLook look{FUseColor ? imposedColor : DejBarvicku(colorCode), FUseSymbol ? FSymbol : symbol,
                  FUseColor};
    if (FDrawBorder)
        look.border = BorderPen(FBorderColor, FBorderSymbol);
    return look;
}

const ClassInfo& TGeometryAreaElementInterpret::GetElementClass() const
{
    return TGeometryElement::StaticClass();
}

void TGeometryAreaElementInterpret::ReadAllSymbols()
{
    if (PlosneZnacky)
        PlosneZnacky->PridejVsechnyZnacky();
}

void TGeometryAreaElementInterpret::Reset(TDevice* device)
{
    Inherited::Reset(device);
    OpenLibrary();
}

void TGeometryAreaElementInterpret::Close()
{
    PlosneZnacky = nullptr;
    Inherited::Close();
}

bool TGeometryAreaElementInterpret::IsItsClass(TElement* element)
{
    // The class has to match exactly, and derived ones do not count: a Tgis_UserAreaElement is a
    // Tgis_PorostniSkupina too, but Tgis_PorostniSkupinaInterpret does not claim it.
    return IsExactly<TAreaCollection>(element) || (element && &element->Class() == &GetElementClass());
}

bool TGeometryAreaElementInterpret::QProcessBefore(TElement* element)
{
    // A collection is not drawn itself, but passing it overwrites this interpret's colour and
    // symbol settings, which then hold for what follows until the next such collection.
    if (IsExactly<TGeometryElementCollection>(element)) {
        const auto& collection = static_cast<TGeometryElementCollection&>(*element);
        FUseColor = collection.FUseColor;
        FColor = collection.FColor;
        FUseSymbol = collection.FUseSymbol;
        FSymbol = collection.FSymbol;
        return false;
    }
    if (!GetDevice() || !element->InheritsFrom(GetElementClass()))
        return false;
    const auto& area = static_cast<TGeometryElement&>(*element);
    return area.GetDoubleRect().Overlaps(FRect) &&
           (area.GetNoGeometry() ? AllowNoGeometry() : IsWorthDrawing(area, *GetDevice()));
}

bool TGeometryAreaElementInterpret::QGoInside(TElement* element)
{
    // When the caller descends by itself, area collections are refused here, and CanUniGoInside
    // answers for them, after a test against FRect.
    if (FCallerDescends && IsExactly<TAreaCollection>(element))
        return false;
    return &element->Class() != &GetElementClass() && Is<TEntity>(element) && !Is<TGeometry>(element);
}

bool TGeometryAreaElementInterpret::CanUniGoInside(TElement* element)
{
    return FCallerDescends && IsExactly<TAreaCollection>(element) &&
           static_cast<TAreaCollection*>(element)->GetDoubleRect().Overlaps(FRect);
}

void TGeometryAreaElementInterpret::Process(TElement* element)
{
    // Needs a device and an element of GetElementClass(), which QProcessBefore checks. An element
    // whose geometry is no area is passed over.
    auto& carrier = static_cast<TGeometryElement&>(*element);
    if (auto* area = GeometryOf<TAreaElement>(element); area && PlosneZnacky) {
        const AreaLook look = LookOf(Get_Color(carrier), Get_Symbol(carrier), FColor);
        PaintArea(*GetDevice(), *area, look, *PlosneZnacky, FRect);
    }
}

int Tgis_ForestUnitInterpret::Get_Color(TGeometryElement& element)
{
    // The cast holds only while GetElementClass() names a kind of Tgis_ForestUnit, so an interpret
    // built on this base has to name one.
    return static_cast<Tgis_ForestUnit&>(element).FBarva;
}

int Tgis_ForestUnitInterpret::Get_Symbol(TGeometryElement& element)
{
    return static_cast<Tgis_ForestUnit&>(element).FZnacka;
}

int Tgis_KatastralElementInterpret::Get_Color(TGeometryElement& element)
{
    return static_cast<Tgis_KatastralElement&>(element).FBarva;
}

int Tgis_KatastralElementInterpret::Get_Symbol(TGeometryElement& element)
{
    return static_cast<Tgis_KatastralElement&>(element).FZnacka;
}

} // namespace kib
