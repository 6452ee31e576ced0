/*
 * Turns the areas, lines and points of read layer data into forest map elements. Each builder
 * fetches a kind of geometry with DataPart, passes over areas whose group differs from
 * FAreasGroup, fills new elements with geometry, and copies attributes through a transfer list.
 * Harvest areas are also linked to a stand group, found by position first and by attributes
 * second. Districts and their units are looked up by name before being made, so several areas can
 * feed one element; both builders share District for that. The last tool reads no layer data: it
 * links the elements of two existing layers through a quad tree.
 */
#include "app/geomtools/models/thematic_builders.h"

#include "app/geomtools/models/layer_values.h"
#include "app/gis/forest/forest_model.h"
#include "app/mapview/elements/forest_areas.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {


/// Plain copies: the target's property named by each item's value takes the source's named by the item.
void CopyItems(const TStringListElement* list, TElement& from, TElement& to)
{
    // A null list is how callers say that the transfer is switched off; the element then keeps
    // just its geometry and links.
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        const TStringElement& item = list->GetSElems(i);
        const QString name = TransferItemName(item);
        to.SetPropertyByName(item.FValue, AttributeText(from, name));
    }
}

/// Every read point becomes a point of the class in the layer, with the transfer list's copies.
template <class Point>
void MakePoints(TCreateModelFromLayer& builder, TEntity* layer, const TStringListElement* transfer)
{
    TEntity* points = builder.DataPart("PNT", TPointCollection::StaticClass());
    if (!points)
        return;
    // Asked after the check for points, so data without points brings no message about a missing
    // layer.
    if (!layer)
        return ShowMessage(builder.Prefixed(": Není nastavena entita pro body"));
    for (TGeometryElement* point : points->ElementsOf<TGeometryElement>()) {
        // Release gives up the local ownership, so the element depends on the layer it is added to
        // just below.
        auto* made = New<Point>().Release();
        made->SetGeometry(point->GetGeometry());
        AddToLayerOnce(layer, made);
        CopyItems(transfer, *point, *made);
    }
}

// Accepts unaccented Latin letters alone: "b1" passes, while "1b", an empty text and "Č" (code
// 268, above 127) do not. The test for empty must come first, because the next one reads the first
// character.
bool BeginsWithLetter(const QString& text)
{
    return !text.isEmpty() && text[0].isLetter() && text[0].unicode() < 128;
}

} // namespace

KIB_PUBLISH(TCreateSRFModel, "T_CreateForestModel")
{
    p.Field("AreasGroup", &Self::FAreasGroup);
}

void TCreateSRFModel::CreateModel()
{
    // Stands at 1 until the last line sets it to 0, so the early return for empty data leaves the
    // error set. A missing areas layer is just reported: the points are still built and the run
    // ends with 0.
    FError = 1;
    if (!GetData() || GetData()->NoElements()) {
        PostTextMsg(tm_AddToProtocol, Prefixed(": Nebyla nalezena žádná data která by stála za import"));
        return;
    }
    const TStringListElement* transfer = GetNoTransferModel() ? nullptr : GetTransferModel();
    if (TEntity* areas = DataPart("ARE", TAreaCollection::StaticClass())) {
        if (!FAreasLayer) {
            ShowMessage(Prefixed(": Není nastavena entita pro Plochy"));
        } else {
            for (TGeometryElement* area : areas->ElementsOf<TGeometryElement>()) {
                if (area->GetGroup() != FAreasGroup)
                    continue;
                auto* made = New<TSRFPlocha>().Release();
                made->SetGeometry(area->GetGeometry());
                AddToLayerOnce(FAreasLayer, made);
                CopyItems(transfer, *area, *made);
            }
        }
    }
    // Points are taken whatever their group; FAreasGroup filters the areas alone.
    MakePoints<TSRFBod>(*this, FPointsLayer, transfer);
    FError = 0;
}

KIB_PUBLISH(TCreateTEZModel, "T_CreateForestModel")
{
    p.Field("AreasGroup", &Self::FAreasGroup);
}

void TCreateTEZModel::CreateModel()
{
    FError = 1;
    if (!GetData() || GetData()->NoElements())
        return;
    const TStringListElement* transfer = GetNoTransferModel() ? nullptr : GetTransferModel();
    MakePoints<TTEZBod>(*this, FPointsLayer, transfer);
    TEntity* areas = DataPart("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    Tgis_ForestModel* model = GetForestModel();
    TForestModelSelector* selector = GetFMSelector();
    selector->FForestModel = model;
    selector->FFrameClass = &Tgis_PorostniSkupina::StaticClass();
    const TSuperList elements = areas->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        StepProgress(i, int(elements.size()));
        auto* area = As<TGeometryElement>(elements[i]);
        if (!area || area->GetGroup() != FAreasGroup)
            continue;
        // Held locally through the whole pass, because whether anything else has taken the element
        // is decided at its end by NoOwners.
        Owned<TTEZPlocha> harvest = New<TTEZPlocha>();
        harvest->SetGeometry(area->GetGeometry());
        // The geometry has to be set before this, since the new element itself is asked for its
        // reference point.
        const TDoubleCoord at = harvest->GetRefPoint();
        selector->FX = at.X;
        selector->FY = at.Y;
        // The selector is shared by all areas. Without this reset, an area for which it finds
        // nothing, or is not run, could be linked to the group of the area before it.
        selector->SetActualFrame(nullptr);
        if (model)
            selector->DoIt();
        if (auto* group = As<Tgis_PorostniSkupina>(selector->GetActualFrame())) {
            harvest->Set_Skupina(group);
        } else if (model) {
            // Reached when no group lies under the reference point. The group is then named by the
            // area's own attributes, which needs a model to hold it.
            const int lhc = AttributeInteger(*area, FLHCPropertyName);
            const int district = AttributeInteger(*area, FLSPropertyName);
            const int compartment = AttributeInteger(*area, FOddeleniPropertyName);
            const QString stand = AttributeText(*area, FPorostPropertyName);
            QString sub = AttributeText(*area, FDilecPropertyName);
            // A sub-compartment that does not begin with a letter is replaced by the stand's
            // letter, so CreateSkupina gets a usable value for both.
            if (!BeginsWithLetter(sub))
                sub = stand;
            const QString designation = AttributeText(*area, FSkupinaPropertyName);
            // The district is not among the conditions, as it falls back to 1. With lhc 5,
            // district 0, compartment 12, stand "B", an empty sub and designation "4", the call
            // becomes CreateSkupina(5, 1, 12, "B", "B", "4"). With compartment 0 no group is asked
            // for and the area stays unlinked. The member keeps the outcome of the last area that
            // came this way.
            FUseAttributes = lhc > 0 && compartment > 0 && BeginsWithLetter(stand) && !designation.isEmpty();
            if (FUseAttributes) {
                if (Tgis_PorostniSkupina* group =
                        model->CreateSkupina(lhc, district > 0 ? district : 1, compartment, sub, stand, designation))
                    harvest->Set_Skupina(group);
            }
        }
        CopyItems(transfer, *area, *harvest);
        if (FAreasLayer)
            AddToLayerOnce(FAreasLayer, harvest);
        // A harvest area linked to no group and put into no layer would be lost.
        if (harvest->NoOwners())
            GetErrs()->NamedPart<TOwnerEntity>("Nezařazené")->AddElement(harvest);
    }
    // Once after the loop rather than per area, when all groups and links are in place.
    if (model)
        model->UpdateAll();
    FError = 0;
}

KIB_PUBLISH(TCreateTYPModel, "T_CreateForestModel")
{
    p.Field("AreasGroup", &Self::FAreasGroup);
}

void TCreateTYPModel::CreateModel()
{
    // Remains 1 when there is no data or no area part, even if lines were already transferred.
    FError = 1;
    if (!GetData() || GetData()->NoElements())
        return;
    // A layer of areas alone is built as well: the lines, when there are any, only go into their layer.
    if (TEntity* lines = DataPart("LIN", TPolyLineCollection::StaticClass())) {
        if (!FLinesLayer)
            ShowMessage(Prefixed(": Není nastavena entita pro linie"));
        else
            CreateSimpleModel(*lines, *FLinesLayer, nullptr, true,
                              GetNoLineTransferModel() ? nullptr : GetLineTransferModel(), GetNoLineTransferModel());
    }
    TEntity* areas = DataPart("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    const TStringListElement* transfer = GetNoTransferModel() ? nullptr : GetTransferModel();
    const TSuperList elements = areas->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        StepProgress(i, int(elements.size()));
        auto* area = As<TGeometryElement>(elements[i]);
        if (!area || area->GetGroup() != FAreasGroup)
            continue;
        Owned<Tgis_LT> type = New<Tgis_LT>();
        if (area->GetGeometry())
            type->AddGeometry(area->GetGeometry());
        if (transfer) {
            for (int j = 0; j < transfer->Count(); ++j) {
                const TStringElement& item = transfer->GetSElems(j);
                const QString name = TransferItemName(item);
                // For an item named DYNAMIC, the value names both the source attribute and the
                // target, and the text goes into the separate property set. With the value "AGE",
                // the area's AGE is stored there as AGE; an item named "X" with that value writes
                // the area's X to the element's own AGE.
                if (name.compare("DYNAMIC", Qt::CaseInsensitive) == 0)
                    type->GetPropertiesAnyway()->SetPropertyByName(item.FValue, AttributeText(*area, item.FValue));
                else
                    type->SetPropertyByName(item.FValue, AttributeText(*area, name));
            }
        }
        // Without a layer the element is kept under the errors instead of vanishing when its local
        // owner ends.
        if (FAreasLayer)
            AddToLayerOnce(FAreasLayer, type);
        else
            GetErrs()->NamedPart<TOwnerEntity>("Nezařazené")->AddElement(type);
    }
    FError = 0;
}

KIB_PUBLISH(TCreateREV, "T_CreateForestModel")
{
    p.Field("AreasGroup", &Self::FAreasGroup);
    p.Field("RevPropertyName", &Self::FRevPropertyName);
}

// Finds the district by name, or makes it and adds it to the layer, where the next area of that
// name will meet it. FAreasLayer is used unchecked, so callers must test it first. The name
// matches regardless of case, FNazev exactly, and the first match wins.
Tgis_LS* TCreateREV::District(TElement& area)
{
    const QString name = AttributeText(area, FRevPropertyName);
    for (Tgis_LS* district : FAreasLayer->ElementsOf<Tgis_LS>()) {
        if (district->GetName().compare(name, Qt::CaseInsensitive) == 0 || district->FNazev == name)
            return district;
    }
    auto* district = New<Tgis_LS>().Release();
    district->SetName(name);
    // A text that is no number, or is zero, is stored in FNazev as well: "Sever" and "0" set both,
    // "12" sets the name alone. The value is read only once it is known to exist.
    if (const std::optional<int> number = IntegerOfText(name); !number || *number == 0)
        district->FNazev = name;
    FAreasLayer->AddElement(district);
    return district;
}

void TCreateREV::CreateModel()
{
    if (!GetData() || GetData()->NoElements())
        return;
    // As for forest types, areas alone make districts.
    TransferLines();
    TEntity* areas = DataPart("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    if (!FAreasLayer)
        return ShowMessage(Prefixed(": Není nastavena entita pro Plochy"));
    const TStringListElement* transfer = GetNoTransferModel() ? nullptr : GetTransferModel();
    for (TGeometryElement* area : areas->ElementsOf<TGeometryElement>()) {
        if (area->GetGroup() != FAreasGroup)
            continue;
        Tgis_LS* district = District(*area);
        if (area->GetGeometry())
            district->AddGeometry(area->GetGeometry());
        // District adds a new district to the layer before it has geometry, so the layer's
        // rectangle must be brought up to date after each area.
        if (auto* rect = As<TRectEntity>(FAreasLayer.Get()))
            rect->UpdateRect(district);
        // Runs for each area of a district, so where areas of one name differ in a listed
        // attribute, the last one read prevails.
        CopyItems(transfer, *area, *district);
    }
}

KIB_PUBLISH(TCreateLU, "T_CreateForestModel")
{
    p.Field("LUPropertyName", &Self::FLUPropertyName);
}

void TCreateLU::CreateModel()
{
    TEntity* areas = DataPart("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    SetProgress(0);
    if (!FAreasLayer)
        return ShowMessage(Prefixed(": Není nastavena entita pro Plochy"));
    const TStringListElement* transfer = GetNoTransferModel() ? nullptr : GetTransferModel();
    for (TGeometryElement* area : areas->ElementsOf<TGeometryElement>()) {
        if (area->GetGroup() != FAreasGroup)
            continue;
        // The inherited lookup by FRevPropertyName gives the parent; here the geometry goes to the
        // unit and not to the district.
        Tgis_LS* district = District(*area);
        if (!district->GetLUs())
            district->SetLUs(New<TGis_LuCollection>().Release());
        TGis_LuCollection* units = district->GetLUs();
        const QString name = AttributeText(*area, FLUPropertyName);
        // The search covers this district's units alone, so one unit name used in two districts
        // makes two units.
        auto* unit = As<TGis_LU>(units->FindElementName(name));
        if (!unit) {
            unit = units->Add<TGis_LU>();
            unit->SetName(name);
            // The same rule as for FNazev of a district: a nonzero number stays out of FLU_NAZ.
            if (const std::optional<int> number = IntegerOfText(name); !number || *number == 0)
                unit->FLU_NAZ = name;
        }
        if (area->GetGeometry())
            unit->AddGeometry(area->GetGeometry());
        CopyItems(transfer, *area, *unit);
    }
}

KIB_PUBLISH(TFindDETforTEZ, "t_TEZDET")
{
    p.Field("DET", &Self::FDET);
    p.Field("TEZ", &Self::FTEZ);
}

void TFindDETforTEZ::DoIt()
{
    if (!FDET || !FTEZ)
        return ShowMessage("Chybí jedna z vrstev DET nebo TEZ");
    if (FTEZ->NoElements())
        return;
    // Built once from all of DET, so that each harvest area needs a point query and not a pass
    // over the whole layer.
    Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->AddEntriesOf(*FDET);
    ProgressScope progress(*this, "Zařazování těžebních ploch ke skupinám", FTEZ->GetLastIndex());
    SetProgressText("0/0");
    int linked = 0;
    const TSuperList elements = FTEZ->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        progress.MoveTo(i);
        auto* harvest = As<Tgis_UserAreaElement>(elements[i]);
        if (!harvest)
            continue;
        auto* group = As<Tgis_PorostniSkupina>(FindEntryAt(*tree, harvest->GetRefPoint(), 0));
        // An entry that is itself a user area is refused even when it passes as a stand group, so
        // one harvest area is not linked to another.
        if (!group || Is<Tgis_UserAreaElement>(group))
            continue;
        harvest->Set_Skupina(group);
        ++linked;
        // Shows links made against elements passed, and changes on a link alone: links at the
        // first and fourth elements give "1/1" and then "2/4".
        SetProgressText(QString::number(linked) + "/" + QString::number(i + 1));
    }
}

} // namespace kib
