/*
 * Finishes the map after the elements have been read: it fits rectangles, colours the stand groups
 * and derives border lines from areas. UpdateLayers sets the order. Shapes are fitted first, then
 * the forest model is updated, then the groups get their colours, and line layers are extracted
 * from the area layers last. FNewFormat and FPAR, which the loading methods set, decide whether
 * the borders of groups and of parcels are made. In test mode nothing but the test layer is
 * fitted.
 */
#include "app/exchange/plan/plan_reader.h"

#include "app/exchange/plan/symbol_codes.h"
#include "app/geomtools/search/line_extractor.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "geo/kavon/elements.h"
#include "geo/network/finders.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "kernel/values/list_elements.h"
#include "platform/core/numbers.h"

namespace kib {

namespace {

void FitRectangle(TEntity* layer)
{
    if (auto* bounded = As<TRectEntity>(layer))
        bounded->ResetAndUpdate();
}

// The elements go first and the layer itself last, once their rectangles are up to date. An
// element without geometry is passed over.
void FitShapes(TEntity& layer)
{
    for (const TGeometryElement* element : layer.ElementsOf<TGeometryElement>()) {
        TGeometry* shape = element->GetGeometry();
        if (Is<TPolyLineElement>(shape))
            shape->CalculateLabelProps();
        else if (shape)
            shape->RecalculateRect();
    }
    FitRectangle(&layer);
}

std::vector<StoreyStocking> StoreysOf(Tgis_PorostniSkupina& group)
{
    // Load_ETZ kept both values as text, so they become numbers here, and text that is no number
    // counts as 0. A group without storeys gives an empty list.
    std::vector<StoreyStocking> storeys;
    if (const auto* list = As<TStringListElement>(group.FindElementName("ETZ"))) {
        for (const TStringElement* storey : list->ElementsOf<TStringElement>())
            storeys.push_back({StrToIntDef(storey->GetName(), 0), StrToIntDef(storey->FValue, 0)});
    }
    return storeys;
}

/// In a stand with a management set, the groups are stages of growth numbered 1 to 4.
void ColourByStage(Tgis_PorostniSkupina& group)
{
    static const QHash<int, int> stageColours = {{1, 14}, {2, 11}, {3, 9}, {4, 6}};
    const Tgis_Porost* stand = group.Get_Porost();
    const bool staged = stand && stand->GetHOS_Number() > 0;
    // Without such a stand the symbol is set to 1 and the colour stays as it was. In a staged
    // stand, group "3" gets colour 9, and a name outside 1 to 4 gets 15.
    group.FZnacka = staged ? kStageSymbol : 1;
    if (staged)
        group.FBarva = stageColours.value(StrToIntDef(group.GetName(), 0), 15);
}

/// Every ring of the areas becomes the geometry of a new line element, which is passed to `dress`.
template <class Dress>
void AddBorderLines(TEntity& areas, TEntity& lines, Dress dress)
{
    const auto extractor = New<TLineExtractor>();
    extractor->SetInput(&areas);
    extractor->FNoDuplicates = true;
    extractor->DoIt();
    for (TPolyLineElement* border : extractor->GetLines()->ElementsOf<TPolyLineElement>()) {
        auto* line = lines.Add<TKavonLineElement>();
        // The geometry has to be in place before `dress` runs, since the parcels' version reads
        // the index of the line. Lines are added to those the layer already holds; none are
        // removed.
        line->SetGeometry(border);
        dress(*line);
    }
    FitRectangle(&lines);
}

} // namespace

void TLHC_XMLLoader::UpdateLayers()
{
    if (FTest) {
        if (FTestLayer)
            FitShapes(*FTestLayer);
        return;
    }
    if (!FLayers || FLayers->NoElements())
        return;

    for (TRectEntity* layer : FLayers->ElementsOf<TRectEntity>()) {
        if (!layer->NoElements())
            FitShapes(*layer);
    }
    if (FLHCModel)
        FLHCModel->UpdateAll();
    // Comes after the loop above, which has fitted the areas whose reference points are used here.
    UpdatePSKByWorkLevel();
    if (!FNewFormat)
        FindDetLines();
    if (FPAR)
        FindParcelLines();
}

void TLHC_XMLLoader::UpdatePSKByWorkLevel()
{
    // The order of the tests matters: TakeColoursOfDetailAreas uses both the layers and the model.
    // When it returns true, the colours of the file stand and the storeys are not consulted.
    if (!FLayers || !FLHCModel || TakeColoursOfDetailAreas())
        return;
    for (auto* group : Layer(TAreaCollection::StaticClass(), "ARE_DET").ElementsOf<Tgis_PorostniSkupina>()) {
        // The storeys dress each group first, so that ColourByStage can then replace the symbol
        // and, in a staged stand, the colour. Groups without storeys keep the first look.
        DressByStoreys(*group, StoreysOf(*group));
        if (FFormat2013 && group->FindElementName("ETZ"))
            ColourByStage(*group);
    }
}

bool TLHC_XMLLoader::TakeColoursOfDetailAreas()
{
    // Load_KPO gathers the file's detail areas in this layer. Each one passes its colour and
    // symbol to the stand group found at its reference point.
    auto* layer = As<TEntity>(FLayers->FindElementName("ARE_DETW"));
    if (!layer)
        return false;
    // Has to run before the loop, which reads the reference points.
    const auto placer = New<TMultiAreaPointPlacer>();
    placer->SetInput(layer);
    placer->DoIt();

    const auto selector = New<TForestModelSelector>();
    selector->FForestModel = FLHCModel;
    selector->FFrameClass = &Tgis_PorostniSkupina::StaticClass();
    QSet<int> colours;
    for (const TKavonAreaElement* area : layer->ElementsOf<TKavonAreaElement>()) {
        colours.insert(area->FBarva);
        selector->FX = area->GetRefX();
        selector->FY = area->GetRefY();
        selector->DoIt();
        if (Tgis_ForestUnit* group = selector->GetActualFrame()) {
            group->FBarva = area->FBarva;
            group->FZnacka = area->FZnacka;
        }
    }
    layer->Free();
    // Areas coloured 9, 9 and 9 leave one entry in the set, so the answer is false and the caller
    // goes on to dress the groups by storeys. Areas coloured 9 and 11 leave two, and the copied
    // look is kept.
    return colours.size() > 1;
}

void TLHC_XMLLoader::FindDetLines()
{
    if (!FLayers)
        return;
    TEntity& lines = Layer(TPolyLineCollection::StaticClass(), "LIN_DET");
    AddBorderLines(Layer(TAreaCollection::StaticClass(), "ARE_DET"), lines,
                   [](TKavonLineElement& line) { line.FDruh = 1; });
}

void TLHC_XMLLoader::FindParcelLines()
{
    TEntity& lines = Layer(TGeometryElementCollection::StaticClass(), "LIN_PAR");
    AddBorderLines(Layer(TGeometryElementCollection::StaticClass(), "ARE_PAR"), lines,
                   [](TKavonLineElement& line) {
                       line.FDruh = 8210;
                       line.FBarva = 0x9C00;
                       line.FZnacka = 17350;
                       // AddRing gave the border of a parcel part its FATR_PUV as index. The index
                       // read here is cut to eight bits, so 258 would become 2.
                       line.FPresnost = quint8(line.GetGIndex());
                   });
}

} // namespace kib
