/*
 * Decides whether a polyline is a border, from the elements that own it. UnitsBeside climbs from
 * the line to the areas it bounds and collects the unit that each belongs to; CarriersIn climbs to
 * the line elements that carry it in given layers. The boolean tools turn these lists into
 * FResult, where true means an ordinary line, and so an input that is no polyline gives true.
 * TFindAreaPseudoBorders works the other way round: it walks the line elements of an entity and
 * lists those with one unit on both sides.
 */
#include "app/geomtools/cleaning/border_tests.h"

#include "app/gis/cadastre/parcel_part.h"
#include "app/gis/forest/stands.h"
#include "app/mapview/elements/forest_areas.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

/// What `unitOf` answers for the areas that the line bounds, without nulls. A hole counts as its area.
std::vector<TElement*> UnitsBeside(TElement* line, const std::function<TElement*(TAreaElement&)>& unitOf)
{
    // One entry comes from each owning area, and repeats are kept: the same unit twice means that
    // it lies on both sides. So an empty list is a line beside no unit, and a single entry the
    // edge of one.
    std::vector<TElement*> units;
    if (!Is<TPolyLineElement>(line))
        return units;
    for (TEntity* owner : line->Owners()) {
        if (auto* area = As<TAreaElement>(owner))
            units.push_back(unitOf(area->GetHoleOwnerArea() ? *area->GetHoleOwnerArea() : *area));
    }
    // Callers that gather data in step with this list must skip the areas for which they answer
    // null, or the indices part.
    std::erase(units, nullptr);
    return units;
}

/// The line elements that carry the polyline in one of the layers.
std::vector<TKavonLineElement*> CarriersIn(const TElement* line, const QStringList& layers)
{
    std::vector<TKavonLineElement*> carriers;
    if (!Is<TPolyLineElement>(line))
        return carriers;
    const auto isListed = [&](const TEntity* layer) {
        return layers.contains(layer->GetName(), Qt::CaseInsensitive);
    };
    for (TEntity* owner : line->Owners()) {
        // A carrier is listed once, even if several of its owners are among the layers. Layer
        // names are compared without regard to case.
        if (auto* carrier = As<TKavonLineElement>(owner);
            carrier && std::ranges::any_of(carrier->Owners(), isListed))
            carriers.push_back(carrier);
    }
    return carriers;
}

const ClassInfo* FrameClassOf(const QString& name, const ClassInfo& standard)
{
    // An empty name quietly takes the standard class; an unknown one takes it too, but after a
    // message.
    const ClassInfo* found = GetZarnoClass(name);
    if (!found && !name.isEmpty())
        ShowMessage("ForestBorderTestTool: UnknownClass - " + name);
    return found ? found : &standard;
}

} // namespace

KIB_PUBLISH(TForestBorderTestTool, "t_BorderTests")
{
    p.Field("FrameClassName", &Self::FFrameClassName);
    p.Field("RefFrameClassName", &Self::FRefFrameClassName);
    p.Field("KURespect", &Self::FKURespect);
}

void TForestBorderTestTool::DoIt()
{
    const ClassInfo& groupClass = Tgis_PorostniSkupina::StaticClass();
    // The classes are kept after the first run, so a changed name takes effect only once the class
    // field is null again.
    if (!FFrameClass)
        FFrameClass = FrameClassOf(FFrameClassName, Tgis_Porost::StaticClass());
    if (!FRefFrameClass)
        FRefFrameClass = FrameClassOf(FRefFrameClassName, groupClass);

    // Runs parallel to frames: a number is pushed exactly when the lambda answers a frame, and
    // UnitsBeside drops only the nulls.
    std::vector<int> cadastres;
    const auto frames = UnitsBeside(GetInput(), [&](TAreaElement& area) -> TElement* {
        // If the areas are carried by another class than stand groups, those that belong to a
        // stand group as well are left out.
        if (FRefFrameClass != &groupClass && area.FindClassInOwners(groupClass))
            return nullptr;
        TElement* unit = area.FindClassInOwners(*FRefFrameClass);
        // With two different classes the frame is sought among the owners of the unit; with the
        // same class the unit is the frame.
        TElement* frame =
            unit && FRefFrameClass != FFrameClass ? unit->FindClassInOwners(*FFrameClass) : unit;
        // Without KURespect both sides get 0, so the comparison of cadastral units below cannot
        // fail.
        if (frame)
            cadastres.push_back(
                FKURespect && Is<Tgis_PorostniSkupina>(unit) ? unit->GetPropertyIntByName("KU_KOD") : 0);
        return frame;
    });
    // No frame gives true, a single one false. The same frame on both sides gives true, but with
    // KURespect and the units 5 and 7 it gives false. The first two entries are compared.
    FResult = frames.empty() || (frames.size() > 1 && frames[0] == frames[1] && cadastres[0] == cadastres[1]);
}

KIB_PUBLISH(TSRFBorderTestTool, "t_BorderTests")
{
    p.Field("TEZ", &Self::FTEZ);
}

void TSRFBorderTestTool::DoIt()
{
    const ClassInfo& areaClass = FTEZ ? TTEZPlocha::StaticClass() : TSRFPlocha::StaticClass();
    const auto units = UnitsBeside(GetInput(), [&](auto& area) { return area.FindClassInOwners(areaClass); });
    // Stands for fewer than two units: true with none, false with one, which is the edge of an
    // area.
    FResult = units.empty();
    if (units.size() < 2)
        return;
    const auto agree = [&](const char* name) {
        return units[0]->GetPropertyIntByName(name) == units[1]->GetPropertyIntByName(name);
    };
    // Groups are compared as objects, so two fellings without a group agree on this point.
    const auto groupOf = [](TElement* unit) { return unit->FindClassInOwners<Tgis_PorostniSkupina>(); };
    FResult = agree("Znacka") &&
              (!FTEZ || (agree("Zpusob") && agree("Nalehavost") && groupOf(units[0]) == groupOf(units[1])));
}

KIB_PUBLISH(TPolyLineISFromZAKTool, "t_BorderTests") {}

void TPolyLineISFromZAKTool::DoIt()
{
    // A polyline may have several carriers; one in this layer is enough for false.
    FResult = CarriersIn(GetInput(), {"LIN_ZAK"}).empty();
}

KIB_PUBLISH(THraniceSKPTestTool, "t_ParcelyTestTools")
{
    p.Field("UseParZar", &Self::FUseParZar);
}

void THraniceSKPTestTool::DoIt()
{
    std::vector<TElement*> parts = UnitsBeside(GetInput(), [&](TAreaElement& area) -> TElement* {
        // With UseParZar a line between a part with ParZar and one without has a single entry
        // left, and so counts as a border.
        auto* part = As<Tgis_ParcelaCast>(area.FindClassInOwners(Tgis_ParcelaCast::StaticClass()));
        return part && (!FUseParZar || part->FParZar) ? part : nullptr;
    });
    if (parts.empty()) {
        FResult = true;
        return;
    }
    if (parts.size() < 2) {
        FResult = false;
        return;
    }
    // The casts hold because the lambda answers parcel parts or null, and the nulls are gone.
    const auto* a = static_cast<Tgis_ParcelaCast*>(parts[0]);
    const auto* b = static_cast<Tgis_ParcelaCast*>(parts[1]);
    // The numbers are compared, not the group objects. Parts of the groups 12 and 12 in one
    // cadastral unit give true; 12 and 13 give false.
    FResult = a->GetKU_KOD() == b->GetKU_KOD() && a->GetSKUPAR_CIS() == b->GetSKUPAR_CIS();
}

KIB_PUBLISH(TPolyLineISFromPARTool, "t_ParcelyTestTools") {}

void TPolyLineISFromPARTool::DoIt()
{
    FResult = CarriersIn(GetInput(), {"LIN_PAR"}).empty();
}

KIB_PUBLISH(TPolyLineISFromLayerTool, "t_BorderTests")
{
    p.Property("Layers", &Self::GetLayers, &Self::SetLayers);
    p.Computed("LNames", &Self::GetLNames).Public();
}

void TPolyLineISFromLayerTool::SetLayers(const QString& text)
{
    FLayers = text;
    // GetLNames makes the list if need be, which is why FLNames can be used directly on the next
    // line.
    GetLNames()->FreeAll();
    FLNames->SetNamesString(text);
}

TStringListElement* TPolyLineISFromLayerTool::GetLNames()
{
    if (!FLNames)
        FLNames = AddNamed<TStringListElement>("LNames");
    return FLNames;
}

void TPolyLineISFromLayerTool::DoIt()
{
    const TStringListElement* names = GetLNames();
    QStringList layers;
    // Without names no carrier matches, and every line is an ordinary one.
    for (int i = 0; i < names->Count(); ++i)
        layers << names->GetNameAtIndex(i);
    FResult = CarriersIn(GetInput(), layers).empty();
}

KIB_PUBLISH(TPresnostTestTool, "t_BorderTests")
{
    p.Property("Values", &Self::GetValues, &Self::SetValues);
    p.Field("LayerName", &Self::FLayerName);
    p.Computed("Vals", &Self::GetVals).Public();
}

void TPresnostTestTool::SetValues(const QString& text)
{
    FValues = text;
    GetVals()->SetValuesString(text);
}

TIntegerListElement* TPresnostTestTool::GetVals()
{
    if (!FVals)
        FVals = AddNamed<TIntegerListElement>("Values");
    return FVals;
}

void TPresnostTestTool::DoIt()
{
    // The layer is tested first, then the code. With the values 1 and 3, a carrier in the layer
    // with code 3 gives false and one with 2 gives true; the codes of carriers in other layers do
    // not count.
    FResult = std::ranges::none_of(CarriersIn(GetInput(), {FLayerName}), [this](auto* carrier) {
        return GetVals()->ValueExists(carrier->FPresnost);
    });
}

KIB_PUBLISH(TFindAreaPseudoBorders, "t_BorderTests")
{
    p.Field("RefAreasLayer", &Self::FRefAreasLayer);
    p.Property("RefAreaClassName", &Self::GetRefAreaClassName, &Self::SetRefAreaClassName);
}

void TFindAreaPseudoBorders::SetRefAreaClassName(const QString& name)
{
    FRefAreaClassName = name;
    // An unknown name leaves the class null, and DoIt then puts out an empty list.
    FRefAreaClass = GetZarnoClass(name);
}

void TFindAreaPseudoBorders::DoIt()
{
    TOwnerEntity* found = New<TOwnerEntity>().Release();
    // The output is set before the input is tested, so the caller gets a list, if an empty one,
    // even when there is nothing to search.
    SetOutput(found);
    const auto* lines = As<TEntity>(GetInput());
    if (!lines || !FRefAreaClass)
        return;
    ProgressScope progress(*this, "Hledání pseudohranic ploch", lines->GetLastIndex());
    const TSuperList elements = lines->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        progress.MoveTo(i);
        auto* line = As<TGeometryElement>(elements[i]);
        if (!line)
            continue;
        // One broken element does not end the search.
        try {
            const auto units = UnitsBeside(line->GetGeometry(), [&](TAreaElement& area) {
                return area.FindClassWithOwnerInOwners(*FRefAreaClass, FRefAreasLayer);
            });
            // Counts how often the first unit occurs: A, A lists the line, while A, B or a lone A
            // does not.
            if (!units.empty() && std::ranges::count(units, units.front()) > 1)
                found->AddElement(line);
        } catch (const std::exception&) {
            ShowMessage("pseudoborders err " + QString::number(i));
        }
    }
}

KIB_PUBLISH(TGeometryCheckTool, "t_BorderTests")
{
    p.Field("Layer", &Self::FLayer);
}

} // namespace kib
