/*
 * Publishes the catalogue's raster, layer, style and map records under text names, and defines the
 * methods that do more than hold a value. Most classes are plain records whose fields are reached
 * directly. The others derive what they show from the tree: a raster from its position among the
 * children, a type number from the element's name, a row's name from its two texts. Some lists are
 * made when they are first asked for, so a call that reads can add a child.
 */
#include "app/gis/catalogue/layers.h"

#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/support/publishing.h"
#include "draw/raster/raster_collection.h"
#include "platform/core/numbers.h"

namespace kib {

KIB_PUBLISH(TZarno01RasterEntity, "e_Zarno01Projects")
{
    p.Method("GetRC", &Self::GetRC, {"Index"});
    p.Method("SetRC", &Self::SetRC, {"Index", "Collection"});
}

// Both bounds are tested before Get is called: with two collections, 0 and 1 reach a child, while
// -1 and 2 give null.
TRasterCollection* TZarno01RasterEntity::GetRC(int index) const
{
    return index >= 0 && index < Count() ? As<TRasterCollection>(Get(index)) : nullptr;
}

void TZarno01RasterEntity::SetRC(int index, TRasterCollection* collection)
{
    // The collection must leave its list before the position is judged, because that list may be
    // this one. In A, B, C, moving A to 2 leaves a count of 2, so A goes to the end; moving it to
    // 1 gives B, A, C. The index thus counts without the moved collection.
    if (Self* former = OwnerOf<Self>(collection))
        former->RemoveElement(collection);
    InsertElement(index >= 0 && index < Count() ? index : Count(), collection);
}

KIB_PUBLISH(TZarno01RasterInfo, "e_Zarno01Projects")
{
    p.Field("LHC", &Self::FLHC);
    p.Field("Visible", &Self::FVisible);
    p.Computed("R1", &Self::GetR1);
    p.Computed("R2", &Self::GetR2);
}

KIB_PUBLISH(TZarno01LayerInfo, "e_Zarno01Projects")
{
    p.Field("LHC", &Self::FLHC);
    p.Field("Visible", &Self::FVisible);
    p.Field("DataExists", &Self::FDataExists);
    p.Field("Directory", &Self::FDirectory);
}

KIB_PUBLISH(TZarno01KRElement, "e_Zarno01Projects")
{
    p.Field("Nazev", &Self::FNazev);
    p.Field("RealFileName", &Self::FRealFileName);
    p.Field("Exists", &Self::FExists);
    // Writing either value unloads the item, since the setter ignores what it is given; false does
    // not bring data back.
    p.Property("Empty", &Self::NoElements, [](Self& item, bool) { item.Unload(); }).NotStored();
}

void TZarno01KRElement::Unload()
{
    // The cadastre is emptied while it can still be found among the children; the call below then
    // frees the item's own children, the cadastre included.
    if (auto* cadastre = FindElementClass<Tgis_ParcelModel>())
        cadastre->HardFreeAll();
    HardFreeAll();
}

KIB_PUBLISH(TZarno01KatastrRepository, "e_Zarno01Projects")
{
    p.Field("Visible", &Self::FVisible);
}

KIB_PUBLISH(TZarno01UserLayerInfo, "e_Zarno01Projects")
{
    p.Field("Modified", &Self::FModified);
    p.Field("Shared", &Self::FShared);
    p.Field("NoDETSync", &Self::FNoDETSync);
    p.Field("PARSync", &Self::FPARSync);
    p.Field("HateLines", &Self::FHateLines);
    p.Field("Restriction", &Self::FRestriction);
    p.Field("Group", &Self::FGroup);
    p.Field("Section", &Self::FSection);
}

KIB_PUBLISH(TZarno01LayerOptionsInfo, "e_Zarno01Projects")
{
    p.Field("Transparency", &Self::FTransparency);
    p.Field("ActiveFolder", &Self::FActiveFolder);
    p.Field("BorderColor", &Self::FBorderColor);
    p.Field("BorderSymbol", &Self::FBorderSymbol);
    p.Field("MapTextColor", &Self::FMapTextColor);
    p.Field("IcoCode", &Self::FIcoCode);
    p.Field("InfoSetRows", &Self::FInfoSetRows);
    p.Field("MapSetRows", &Self::FMapSetRows);
    p.Field("MinScale", &Self::FMinScale);
    p.Field("MaxScale", &Self::FMaxScale);
    p.Field("DrawBorder", &Self::FDrawBorder);
    p.Field("InfoSet", &Self::FInfoSet);
    p.Field("MapSet", &Self::FMapSet);
    p.Field("ConditionalView", &Self::FConditionalView);
    p.Field("InfoText", &Self::FInfoText);
    p.Field("InfoProps", &Self::FInfoProps);
    p.Field("InfoSetName", &Self::FInfoSetName);
    p.Field("InfoSetText", &Self::FInfoSetText);
    p.Field("InfoSetProps", &Self::FInfoSetProps);
    p.Field("MapText", &Self::FMapText);
    p.Field("MapProps", &Self::FMapProps);
    p.Field("MapSetName", &Self::FMapSetName);
    p.Field("MapSetText", &Self::FMapSetText);
    p.Field("MapSetProps", &Self::FMapSetProps);
    p.Field("IcoFile", &Self::FIcoFile);
}

KIB_PUBLISH(TZarno01_42Info, "e_Zarno01Projects")
{
    constexpr int kDefaultCode = 13;
    // Gives a number a second name under which it is text. Text that is no integer stores the
    // fallback: "abc" puts 0 in FROK but 13 in FColor. A new object still holds 0 in all four
    // numbers. The inner lambdas copy the member pointer and the fallback, because they are called
    // after this function has ended.
    const auto asText = [&](const char* name, int Self::*number, int fallback) {
        p.Property(
            name, [=](Self& info) { return QString::number(info.*number); },
            [=](Self& info, const QString& text) { info.*number = StrToIntDef(text, fallback); });
    };
    p.Field("ROK", &Self::FROK);
    p.Property("TYPH", &Self::GetTYPH, &Self::SetTYPH);
    p.Field("TYPZ", &Self::FTYPZ);
    p.Field("Color", &Self::FColor);
    p.Field("Symbol", &Self::FSymbol);
    asText("ROK_String", &Self::FROK, 0);
    asText("TYPZ_String", &Self::FTYPZ, kDefaultCode);
    asText("Color_String", &Self::FColor, kDefaultCode);
    asText("Symbol_String", &Self::FSymbol, kDefaultCode);
}

int TZarno01_42Info::GetTYPH() const
{
    // The name is the only place where the number is kept. "7" gives 7, and a name that is no
    // integer gives 0, just as the name "0" does.
    return StrToIntDef(GetName(), 0);
}

KIB_PUBLISH(TZarno01Styles, "e_Zarno01Projects")
{
    p.Field("DefaultStyleName", &Self::FDefaultStyleName);
}

KIB_PUBLISH(TZarno01StyleInfo, "e_Zarno01Projects")
{
    p.Field("Code", &Self::FCode);
    p.Field("Color", &Self::FColor);
    p.Field("Symbol", &Self::FSymbol);
    p.Field("Comment", &Self::FComment);
}

KIB_PUBLISH(TZarno01MapInfoULayer, "e_Zarno01Projects") {}

KIB_PUBLISH(TZarno01MapInfoULayers, "e_Zarno01Projects") {}

KIB_PUBLISH(TZarno01MapInfo, "e_Zarno01Projects")
{
    PublishDerived(p, "ULayers", &Self::GetULayers);
    // The question goes through GetULayers, so asking it also creates a missing list.
    p.Computed("NoULayers", [](Self& map) { return map.GetULayers()->NoElements(); });
}

TZarno01MapInfoULayers* TZarno01MapInfo::GetULayers()
{
    // The search goes by class, so an existing list serves whatever its name is; "ULAYERS" is only
    // given to a new one.
    auto* layers = FindElementClass<TZarno01MapInfoULayers>();
    return layers ? layers : AddNamed<TZarno01MapInfoULayers>("ULAYERS");
}

KIB_PUBLISH(TZarno01CondView, "e_Zarno01Projects")
{
    p.Field("ElseValue", &Self::FElseValue);
}

KIB_PUBLISH(TZarno01CondViewRow, "e_Zarno01Projects")
{
    // The two texts that make up the name are published through their setters, so that a write
    // also renames the row. FOriginalCondition has no part in the name and can be a plain field.
    p.Property("Condition", &Self::GetCondition, &Self::SetCondition);
    p.Field("OriginalCondition", &Self::FOriginalCondition);
    p.Property("result", &Self::GetResult, &Self::SetResult);
}

void TZarno01CondViewRow::SetCondition(const QString& condition)
{
    // The text must be stored before the renaming, which reads both members. Condition "a" on a
    // new row gives the name "a | ", and result "5" then gives "a | 5".
    FCondition = condition;
    Rename();
}

void TZarno01CondViewRow::SetResult(const QString& result)
{
    FResult = result;
    Rename();
}

} // namespace kib
