/*
 * Keeps the display settings of one map layer and passes them by property name to the interpret
 * that draws it. A setting written through its published name is stored in its field first and
 * then pushed, so the fields hold the state even while no interpret is attached. A newly attached
 * interpret is sent either the text settings or those for lines and fill. The push methods check
 * the layer's type or its text flag themselves, so callers need not.
 */
#include "app/mapview/themes/thematic_maps.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

constexpr const char* kTextInterpret = "TGeneralTextInterpret";
constexpr const char* kVirtualTextInterpret = "TVirtualAtributesTextInterpret";

// The setter stores the value before it calls the push, because the push reads the fields and is
// not given the value. Settings that share a push are sent together: writing BorderColor sends all
// three border settings.
template <class V>
void PublishSetting(Publisher<TThematicLayer>& p, const char* name, V TThematicLayer::*field,
                    void (TThematicLayer::*push)())
{
    p.Property(name, field, [field, push](TThematicLayer& layer, V value) {
        layer.*field = value;
        (layer.*push)();
    });
}

} // namespace

KIB_PUBLISH(TThematicLayer, "e_ThematicMap")
{
    p.Field("LayerName", &Self::FLayerName);
    p.Field("Comment", &Self::FComment);
    p.Field("ItemsString", &Self::FItemsString);
    PublishSetting(p, "SimpleLines", &Self::FSimpleLines, &Self::PushSimpleLines);
    PublishSetting(p, "LinePoints", &Self::FLinePoints, &Self::PushLinePoints);
    PublishSetting(p, "LinePointsColor", &Self::FLinePointsColor, &Self::PushLinePoints);
    PublishSetting(p, "UseLinePointsColor", &Self::FUseLinePointsColor, &Self::PushLinePoints);
    PublishSetting(p, "DrawBorder", &Self::FDrawBorder, &Self::PushBorder);
    PublishSetting(p, "BorderColor", &Self::FBorderColor, &Self::PushBorder);
    PublishSetting(p, "BorderSymbol", &Self::FBorderSymbol, &Self::PushBorder);
    PublishSetting(p, "PropertyName", &Self::FPropertyName, &Self::PushText);
    PublishSetting(p, "TextSize", &Self::FTextSize, &Self::PushText);
    PublishSetting(p, "FillBackGround", &Self::FFillBackGround, &Self::PushFill);
    p.Field("NoColor", &Self::FNoColor);
    p.Field("SetupScript", &Self::FSetupScript);
    p.Computed("IsAreasLayer", &Self::IsAreasLayer).Public();
    p.Computed("IsLinesLayer", &Self::IsLinesLayer).Public();
}

// The old child goes before the new one is looked up, so a layer never shows two data layers. With
// null layers it stays empty.
void TThematicLayer::LinkTo(TEntity* layers)
{
    FreeAll();
    if (layers)
        AddElement(layers->FindElementName(FLayerName));
    ResetAndUpdate();
}

void TThematicLayer::SetInterpret(TInterpret* interpret)
{
    Inherited::SetInterpret(interpret);
    if (FAsText)
        return PushText();
    PushLinePoints();
    PushSimpleLines();
    PushFill();
}

// FAsText is set first because PushText sends nothing without it.
void TThematicLayer::SetAsText(bool asText)
{
    FAsText = asText;
    if (asText) {
        SetInterpretName(FVirtualData ? kVirtualTextInterpret : kTextInterpret);
        PushText();
    }
}

// The order of the two switches does not matter: whichever of text and virtual data is turned on
// last, the virtual text interpret is chosen.
void TThematicLayer::SetVirtualData(bool virtualData)
{
    FVirtualData = virtualData;
    if (virtualData) {
        SetInterpretName(kVirtualTextInterpret);
        PushText();
    }
}

// Without an interpret nothing is sent and the values wait in the fields.
void TThematicLayer::Push(std::initializer_list<std::pair<const char*, Value>> settings)
{
    if (TInterpret* interpret = GetInterpret()) {
        for (const auto& [name, value] : settings)
            interpret->SetPropertyByName(name, value);
    }
}

void TThematicLayer::PushBorder()
{
    if (IsAreasLayer())
        Push({{"DrawBorder", FDrawBorder}, {"BorderColor", FBorderColor}, {"BorderSymbol", FBorderSymbol}});
}

void TThematicLayer::PushFill()
{
    Push({{"FillBackGround", FFillBackGround}});
}

void TThematicLayer::PushLinePoints()
{
    if (IsLinesLayer()) {
        Push({{"LinePoints", FLinePoints},
              {"LinePointsColor", FLinePointsColor},
              {"UseLinePointsColor", FUseLinePointsColor}});
    }
}

void TThematicLayer::PushSimpleLines()
{
    if (IsLinesLayer())
        Push({{"SimpleLines", FSimpleLines}});
}

void TThematicLayer::PushText()
{
    if (FAsText) {
        // The height goes over as a string, while the two switches go as booleans.
        Push({{"ProcessClassName", GetLayerClassName()},
              {"PropText", FPropertyName},
              {"PropX", "X"},
              {"PropY", "Y"},
              {"ValHeight", FloatToStr(FTextSize)},
              {"ValFont", "Arial"},
              {"AbsSize", true},
              {"UseColor", true}});
    }
}

} // namespace kib
