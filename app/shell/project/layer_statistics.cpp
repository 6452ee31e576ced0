/*
 * Takes the element count and area of each layer as a baseline, then refreshes a second pair of
 * figures for comparison with it. Infos are matched to layers by layer name. CreateFor has to come
 * before UpdateFor on an info, because the baseline also settles whether areas are summed.
 */
#include "app/shell/project/layer_statistics.h"

#include "app/gis/support/units.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

double HectaresOf(const TEntity& layer)
{
    double squareMetres = 0;
    for (auto* element : layer.ElementsOf<TGeometryElement>())
        squareMetres += ShapeArea(*element);
    return squareMetres / kSquareMetresPerHectare;
}

} // namespace

KIB_PUBLISH(TStatLayerInfo, "e_Stat")
{
    p.Field("IsNew", &TStatLayerInfo::FIsNew);
    p.Field("Count", &TStatLayerInfo::FCount);
    p.Field("NewCount", &TStatLayerInfo::FNewCount);
    p.Field("IsArea", &TStatLayerInfo::FIsArea);
    p.Field("Area", &TStatLayerInfo::FArea);
    p.Field("NewArea", &TStatLayerInfo::FNewArea);
}

void TStatLayerInfo::CreateFor(const TEntity& layer)
{
    // Decided once, from the layer's name; UpdateFor reads the flag, so it is set first.
    FIsArea = layer.GetName().contains("ARE");
    UpdateFor(layer);
    FCount = FNewCount;
    FArea = FNewArea;
}

void TStatLayerInfo::UpdateFor(const TEntity& layer)
{
    FNewCount = layer.ElementsCount();
    FNewArea = FIsArea ? HectaresOf(layer) : 0;
}

KIB_PUBLISH(TStatLayerInfos, "e_Stat") {}

TStatLayerInfo& TStatLayerInfos::AddInfo(const TEntity& layer)
{
    auto* info = AddNamed<TStatLayerInfo>(layer.GetName());
    info->CreateFor(layer);
    return *info;
}

void TStatLayerInfos::CreateFor(const TEntity& layers)
{
    for (const auto* layer : layers.ElementsOf<TEntity>())
        AddInfo(*layer);
}

void TStatLayerInfos::UpdateFor(const TEntity& layers)
{
    for (const auto* layer : layers.ElementsOf<TEntity>()) {
        // A new layer's baseline is its present state: with 5 elements Count and NewCount are both
        // 5, and only IsNew tells it apart.
        if (auto* info = As<TStatLayerInfo>(FindElementName(layer->GetName())))
            info->UpdateFor(*layer);
        else
            AddInfo(*layer).FIsNew = true;
    }
}

} // namespace kib
