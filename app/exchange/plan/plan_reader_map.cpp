/*
 * Turns the elements of the plan into forest units, drawn elements on named layers, inventory
 * records and parcels, and gives them their geometry. Units are created by number or name without
 * naming a parent, so the order of elements in the file matters. A method that creates something
 * with a shape hands it to BeginGeometry, which makes it the target; where there is nothing to
 * fill, EndGeometry clears the target, so that later vertices do not land in the previous object.
 * Load_P, Load_L and Load_B then build rings, lines and points in whatever target is set.
 */
#include "app/exchange/plan/plan_reader.h"

#include "app/forest/tree/stand_group.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/forest/forest_model.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/properties.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/numbers.h"

namespace kib {

namespace {

// Areas of this PLO_DRUH belong to the stand groups, unless the file or a kind map names another
// layer for them.
constexpr int kDetailKind = 110;

/// What a parcel part is to the plan.
constexpr int kOutsidePlan = -1;
constexpr int kInPlan = 1;

bool StartsWithLetter(const QString& name)
{
    // Only the unaccented letters A to Z in either case pass. A digit, an accented letter or an
    // empty name does not.
    return !name.isEmpty() && name[0].unicode() < 128 && name[0].isLetter();
}

template <class Element>
Element* AddDrawing(TEntity& layer, int kind, int colour, int symbol)
{
    // The layer creates the element and so holds it from the start. Kind, colour and symbol are
    // cut to 16 bits, so 65537 would become 1.
    Element* element = layer.Add<Element>();
    element->FDruh = quint16(kind);
    element->FBarva = quint16(colour);
    element->FZnacka = quint16(symbol);
    return element;
}

/// With the look that the attributes of that prefix give, such as LIN_DRUH.
template <class Element>
Element* AddDrawing(TEntity& layer, const PlanTag& tag, const std::string& prefix)
{
    return AddDrawing<Element>(layer, tag.Integer(prefix + "_DRUH"), tag.Integer(prefix + "_BARVA"),
                               tag.Integer(prefix + "_ZNACKA"));
}

int ParcelColour(int type, int number)
{
    // Outside the plan a building plot, which has a negative number, gets 4 and other land 11. A
    // part in the plan gets 9, and type 0 gets 10.
    if (type == kOutsidePlan)
        return number < 0 ? 4 : 11;
    return type == kInPlan ? 9 : 10;
}

} // namespace

// The forest.

void TLHC_XMLLoader::Load_LHC(const PlanTag& tag)
{
    EndGeometry();
    // Kept even when no forest model is attached, so the code is known in that case too.
    FLHC_KOD = tag.Text("LHC_KOD");
    if (!FLHCModel)
        return;
    Tgis_LHC& unit = *FLHCModel->CreateLHCCislo(tag.Integer("LHC_KOD"));
    FLHCModel->CreateLSCislo(1);
    // The year is what follows the last dot: "1.1.2013" gives 2013, and so does "2013" with no dot
    // at all. Anything that is no number gives 0.
    unit.FROK = StrToIntDef(TrimBlanks(tag.Text("LHP_OD").section(u'.', -1)), 0);
    unit.FLHC_VOQ = tag.Text("LHP_VOQ");
    unit.FNazev = tag.Text("LHC_NAZ");
}

void TLHC_XMLLoader::Load_ODD(const PlanTag& tag)
{
    EndGeometry();
    if (FLHCModel)
        FLHCModel->CreateOddeleniCislo(tag.Integer("ODD"));
}

void TLHC_XMLLoader::Load_DIL(const PlanTag& tag)
{
    EndGeometry();
    const QString name = tag.Designation();
    // Without a letter nothing is created here. The flag makes Load_POR create the sub-compartment
    // from the name of the stand instead.
    if (!StartsWithLetter(name)) {
        FDilecBYPorost = true;
    } else if (FLHCModel) {
        Tgis_Dilec* subCompartment = FLHCModel->CreateDilecName(name);
        if (FG_DIL)
            BeginGeometry(tag, gsArea, subCompartment);
    }
}

void TLHC_XMLLoader::Load_POR(const PlanTag& tag)
{
    EndGeometry();
    if (!FLHCModel)
        return;
    const QString name = tag.Designation().isEmpty() ? "a" : tag.Designation();
    // The sub-compartment has to exist before its stand is created. With the flag set, a stand "b"
    // first gets a sub-compartment "B", and a nameless stand becomes "a" in "A".
    if (FDilecBYPorost)
        FLHCModel->CreateDilecName(name.toUpper());
    if (Tgis_Porost* stand = FLHCModel->CreatePorostName(name))
        stand->FHOS = tag.Text("HOS");
}

void TLHC_XMLLoader::Load_PSK(const PlanTag& tag)
{
    // Nameless, it would show the name of its class; the plan's tables call it so.
    QString name = tag.Designation();
    if (tag.Name() == "PSK" && TrimBlanks(name).isEmpty())
        name = kUnnamedGroup;
    // The group is created in the model even if no layers are attached; then just its geometry is
    // passed over.
    Tgis_PorostniSkupina* group = FLHCModel ? FLHCModel->CreateSkupinaName(name) : nullptr;
    if (!group || !FLayers)
        return EndGeometry();
    // The group may be in the layer already, and is not listed twice.
    if (TEntity& layer = Layer(TAreaCollection::StaticClass(), "ARE_DET"); !layer.Contains(group))
        layer.AddElement(group);
    BeginGeometry(tag, gsArea, group);
    // EndGeometry clears target_ but not this, so storeys that come after the group's geometry
    // still find their group.
    lastGroup_ = group;
}

void TLHC_XMLLoader::Load_ETZ(const PlanTag& tag)
{
    // Both values stay text until StoreysOf reads them. A storey that comes before any group is
    // ignored.
    if (lastGroup_)
        lastGroup_->NamedPart<TStringListElement>("ETZ")->AddNameString(tag.Text("VEK"), tag.Text("ZAKM"));
}

// The drawing.

TEntity& TLHC_XMLLoader::Layer(const ClassInfo& layerClass, const QString& name)
{
    // The name alone decides: a layer that exists is returned whatever its class, and layerClass
    // counts only when a new one is made. FLayers must be attached.
    if (auto* layer = As<TEntity>(FLayers->FindElementName(name)))
        return *layer;
    return *As<TEntity>(FLayers->AddNamed(layerClass, name));
}

QString TLHC_XMLLoader::LayerNameOf(const PlanTag& tag, TEntity* kindMap, std::string_view kindAttribute,
                                    const QString& usual)
{
    // The element's own layer name comes first, then the kind map, then the usual name. Using an
    // own name also sets FNewFormat, and UpdateLayers then derives no lines for the stand groups.
    if (const QString own = tag.Text("L_"); !own.isEmpty() && !FIgnoreL_ && !FFormat2013) {
        FNewFormat = true;
        return own;
    }
    const auto* mapped =
        kindMap ? As<TStringElement>(kindMap->FindElementName(tag.Text(kindAttribute))) : nullptr;
    // A kind that is mapped to an empty name counts as not mapped. A KLO element with no own name
    // and no mapping therefore goes to LIN_SLU.
    return mapped && !mapped->FValue.isEmpty() ? mapped->FValue : usual;
}

void TLHC_XMLLoader::Load_KLO(const PlanTag& tag)
{
    if (!FLayers)
        return EndGeometry();
    TEntity& layer =
        Layer(TPolyLineCollection::StaticClass(), LayerNameOf(tag, FLIN_Druhy_L, "LIN_DRUH", "LIN_SLU"));
    BeginGeometry(tag, gsLine, AddDrawing<TKavonLineElement>(layer, tag, "LIN"));
}

void TLHC_XMLLoader::Load_KBO(const PlanTag& tag)
{
    if (!FLayers)
        return EndGeometry();
    TEntity& layer =
        Layer(TPointCollection::StaticClass(), LayerNameOf(tag, FPNT_Druhy_L, "BOD_DRUH", "PNT_SLU"));
    auto* point = AddDrawing<TKavonPointElement>(layer, tag, "BOD");
    // The point geometry is added now because Load_B only moves a point that exists. It also
    // carries the angle.
    tag.CopyTo(*point->Add<TPointElement>(), "Angle", "BOD_UHELZN");
    BeginGeometry(tag, gsPoint, point);
}

void TLHC_XMLLoader::Load_KPO(const PlanTag& tag)
{
    if (!FLayers)
        return EndGeometry();
    // PLO_DRUH 110 suggests ARE_DET and any other kind ARE_SRF. The name may still come from the
    // element or the kind map, so the comparison below ignores case and also catches "are_det".
    // ARE_DET is thus left to the groups of the forest model.
    const QString usual = tag.Integer("PLO_DRUH") == kDetailKind ? "ARE_DET" : "ARE_SRF";
    QString name = LayerNameOf(tag, FARE_Druhy_L, "PLO_DRUH", usual);
    // These only lend the stand groups their colours.
    if (name.compare("ARE_DET", Qt::CaseInsensitive) == 0)
        name = "ARE_DETW";
    BeginGeometry(tag, gsArea,
                  AddDrawing<TKavonAreaElement>(Layer(TAreaCollection::StaticClass(), name), tag, "PLO"));
}

void TLHC_XMLLoader::Load_KTO(const PlanTag& tag)
{
    if (!FLayers)
        return EndGeometry();
    TEntity& layer =
        Layer(TTextCollection::StaticClass(), LayerNameOf(tag, FTXT_Druhy_L, "TXT_STYL", "TXT_TXT"));
    auto* text = AddDrawing<TKavonTextElement>(layer, tag.Integer("TXT_STYL"), 13, 0);
    // Load_B updates the rectangle of this geometry when the vertex arrives, so it has to exist by
    // then.
    text->Add<TTextElement>();
    text->SetText(tag.Text("TEXT"));
    tag.CopyTo(*text, "Direction", "TXT_UHEL");
    BeginGeometry(tag, gsText, text);
}

void TLHC_XMLLoader::Load_CES(const PlanTag& tag)
{
    // Set before the layers are checked, so the file counts as the new format even when it is read
    // without them.
    FNewFormat = true;
    if (!FLayers)
        return EndGeometry();
    auto* road =
        AddDrawing<TKavonLineElement>(Layer(TPolyLineCollection::StaticClass(), "LIN_CELDS"), 2100, 13, 0);
    // Every attribute of the tag is kept as a text property under its own name, so none has to be
    // known here.
    TElement& properties = *road->GetPropertiesAnyway();
    tag.ForEachAttribute(
        [&](const QString& name, const QString& value) { properties.SetPropertyStringByName(name, value); });
    BeginGeometry(tag, gsLine, road);
}

void TLHC_XMLLoader::Load_Test(const PlanTag& tag)
{
    // Without a test layer the element is null, and BeginGeometry then merely ends the previous
    // geometry.
    BeginGeometry(tag, gsArea, FTestLayer ? AddDrawing<TKavonAreaElement>(*FTestLayer, 1, 9, 1) : nullptr);
}

void TLHC_XMLLoader::LoadInventoryRecord(const PlanTag& tag)
{
    TElement* record = inventory_.Add(FPILModel, tag);
    // Other records take no geometry and leave the present target as it is.
    if (tag.Name() != "HOS" && tag.Name() != "VS")
        return;
    // A record that is no forest unit gives null here, and the geometry that follows is passed
    // over.
    auto* area = As<Tgis_ForestUnit>(record);
    if (area) {
        area->FBarva = tag.Name() == "HOS" ? 14 : 9;
        area->FZnacka = 1;
    }
    BeginGeometry(tag, gsArea, area);
}

// The cadastre.

void TLHC_XMLLoader::Load_PAR(const PlanTag& tag)
{
    // P_KN_LHP gives 1 and P_KN_0 gives 0; any other element that is handled here gives -1.
    LoadParcelPart(tag, tag.Name() == "P_KN_LHP" ? kInPlan : tag.Name() == "P_KN_0" ? 0 : kOutsidePlan);
}

void TLHC_XMLLoader::LoadParcelPart(const PlanTag& tag, int type)
{
    if (!FParcelModel || !FLayers)
        return EndGeometry();
    Tgis_Katastr& unit = *FParcelModel->CreateKatastrCislo(tag.Integer("KATUZE_KOD"));
    // The first name that is not empty stays; later parcels of the same unit do not replace it.
    if (unit.FNazev.isEmpty())
        unit.FNazev = tag.Text("NAZEV");

    // Building plots have negative numbers.
    const int number = int(qint64(tag.Integer("PARCIS")) * (tag.Integer("DRUH") == 1 ? -1 : 1));
    // PARCIS 120 gives -120 with DRUH 1 and 120 otherwise, so a building plot and a land parcel of
    // one number stay apart. The product is formed in 64 bits because negating the smallest int
    // would overflow.
    Tgis_Parcela& parcel = *FParcelModel->CreateParcelaCislo(number, tag.Integer("PARPOD"), 0);
    Tgis_ParcelaCast& part = *FParcelModel->CreateParCast();
    part.FZmena = tag.Text("ZMENA");
    part.FSuperID = type;
    part.FZnacka = 1;
    part.FBarva = ParcelColour(type, number);
    // AddRing passes this on to the borders of the part, and Load_PAR_B shows it in the name of
    // the mark.
    part.FATR_PUV = tag.Integer("ATR_PUV");
    // Only a part in the plan fills in the data of its parcel. The others leave the parcel as it
    // is, so they cannot overwrite values that were read before.
    if (type == kInPlan) {
        tag.CopyTo(parcel, "Vymera", "VYMERA");
        parcel.FKultura = tag.Integer("DRUPOZ_KOD");
        parcel.FLV = tag.Integer("LV");
        part.FKulturaC = tag.Integer("DRUPOZ_LHP");
        part.FPoznamka = tag.Text("POZNAMKA");
        tag.CopyTo(part, "PUPFL_Text", "PUPFL_KN");
        tag.CopyTo(part, "PUPFLc_Text", "PUPFL_LHP");
    }

    // The two flags steer UpdateLayers: the first keeps it from deriving lines for the stand
    // groups, the second makes it derive those of the parcels.
    FNewFormat = true;
    FPAR = true;
    Layer(TGeometryElementCollection::StaticClass(), "ARE_PAR").AddElement(&part);
    BeginGeometry(tag, gsArea, &part);
}

void TLHC_XMLLoader::Load_PAR_B(const PlanTag& tag)
{
    if (!FLayers)
        return EndGeometry();
    auto* mark = AddDrawing<TKavonPointElement>(Layer(TGeometryElementCollection::StaticClass(), "PNT_PAR"),
                                                8210, 11, 1022);
    mark->Add<TPointElement>();
    // The mark belongs to the parcel part that is current in the model, so it has to follow that
    // part in the file. Unit 600001, part "12/3" and FATR_PUV 2 give the name "P 600001 12/3 (2)".
    if (Tgis_ParcelaCast* part = FParcelModel ? FParcelModel->GetActualParCast() : nullptr) {
        mark->SetName(
            QString("P %1 %2 (%3)").arg(part->GetKU_KOD()).arg(part->GetName()).arg(part->FATR_PUV));
        mark->SetProperties(part);
    } else {
        mark->SetName("P -");
    }
    BeginGeometry(tag, gsPoint, mark);
}

void TLHC_XMLLoader::Load_L_KN_KAT(const PlanTag& tag)
{
    FNewFormat = true;
    if (!FLayers)
        return EndGeometry();
    TEntity& layer = Layer(TGeometryElementCollection::StaticClass(), "LIN_KU");
    BeginGeometry(tag, gsLine, AddDrawing<TKavonLineElement>(layer, 36, 11, 15640));
}

// Geometry.

void TLHC_XMLLoader::BeginGeometry(const PlanTag& tag, TGeometryStatus status, TGeometryElement* element)
{
    // Done even when there is no element, so that the vertices which follow cannot reach the
    // previous target.
    EndGeometry();
    if (!element)
        return;
    FGeometryStatus = status;
    target_ = element;
    targetDepth_ = tag.Depth();
}

void TLHC_XMLLoader::EndGeometry()
{
    FGeometryStatus = gsNil;
    // FActual_GArea is not cleared. With this status the next ring starts a new main area, so the
    // old one is not used again.
    FAreaStatus = asNil;
    target_ = nullptr;
    targetDepth_ = 0;
    FActual_GLine = nullptr;
}

void TLHC_XMLLoader::Load_L(const PlanTag& /*tag*/)
{
    // Points and texts have no line; Load_B sets their position directly.
    if (!target_ || (FGeometryStatus != gsArea && FGeometryStatus != gsLine))
        return;
    const Owned<TPolyLineElement> line = New<TPolyLineElement>();
    // The line goes to the target while it is still empty. Load_B then adds the vertices through
    // this reference, which is why the same line must be kept here.
    FActual_GLine = line.Get();
    if (FGeometryStatus == gsArea)
        AddRing(*line);
    else
        target_->SetGeometry(line);
}

void TLHC_XMLLoader::AddRing(TPolyLineElement& border)
{
    // The index lets the lines that are later derived from the parcel borders be told apart by
    // FATR_PUV.
    if (const auto* part = As<Tgis_ParcelaCast>(target_))
        border.SetGIndex(part->FATR_PUV);
    const Owned<TPolyLineAreaElement> ring = New<TPolyLineAreaElement>();
    ring->AddBorder(&border);
    FActual_Hole = ring.Get();
    // Load_P resets the status, so the first ring after it is a main area and the rest are its
    // holes. The sequence P, L, L, P, L gives a main area with one hole and then a second main
    // area.
    if (FAreaStatus == asNil || !FActual_GArea) {
        target_->AddGeometry(ring);
        FActual_GArea = ring.Get();
        FAreaStatus = asMain;
    } else {
        FActual_GArea->AddHole(ring);
        FAreaStatus = asHole;
    }
}

void TLHC_XMLLoader::Load_B(const PlanTag& tag)
{
    // Without a target the text of the vertex is not even parsed, so geometry that is passed over
    // raises no error here.
    if (!target_)
        return;
    const TDoubleCoord vertex = tag.Vertex();
    // A line collects its vertices, whereas a point or a text has one position, and a further
    // vertex would replace it.
    if (FActual_GLine) {
        FActual_GLine->AddXY(vertex.X, vertex.Y);
    } else if (auto* point = GeometryOf<TPointElement>(target_)) {
        point->SetXY(vertex.X, vertex.Y);
    } else if (auto* text = As<TKavonTextElement>(target_)) {
        text->SetStartPoint(vertex);
        text->GetGeometry()->UpdateRect(text->GetStartPoint());
    }
}

} // namespace kib
