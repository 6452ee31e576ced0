/*
 * Turns the areas of a read layer, or label points lying in areas closed by lines, into the units
 * of a forest model. In the main builder LevelOf picks stand or stand group, DesignationOf reads
 * the numbers and names, TargetUnit finds or makes the chain of units, and the transfer list and
 * LinkToParcelGroup then fill and link the lowest one. The attribute check runs before the first
 * unit is made. FError stays 1 until a run reaches its end. The high-level builder walks its own
 * shorter chain, without check or transfer list.
 */
#include "app/geomtools/models/forest_builder.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/models/layer_values.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/forest/forest_model.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "app/shell/interaction/parcel_model_selector.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

// Takes ASCII letters only: "B2" passes, while "", "2B" and "Č" (code 268) do not.
bool BeginsWithLetter(const QString& text)
{
    return !text.isEmpty() && text[0].isLetter() && text[0].unicode() < 128;
}

/// The items of the general transfer list that name a unit property, and the three reserved targets.
struct TransferResult {
    // Each text starts as "0", so a target that the list does not name reads as zero when it is
    // later turned into a number.
    QString fixedArea = "0";
    QString quality = "0";
    QString parcelCode = "0";
};

/// Applies the general transfer list from the read area to the unit. FIXEDAREA and FIXEDAREAINDEX are
/// written to `fixedTarget` when one is given.
TransferResult ApplyForestTransfer(const TStringListElement& list, TElement& area, Tgis_ForestUnit& unit,
                                   TElement* fixedTarget)
{
    TransferResult result;
    for (int i = 0; i < list.Count(); ++i) {
        const TStringElement& item = list.GetSElems(i);
        const QString name = TransferItemName(item);
        const QString& value = item.FValue;
        // In a DYNAMIC item the value is both the source attribute and the name of the new
        // property. This test has to come before those on the value, or such an item with the
        // value FIXEDAREA would look for an attribute called DYNAMIC.
        if (name.compare("DYNAMIC", Qt::CaseInsensitive) == 0) {
            unit.GetPropertiesAnyway()->SetPropertyByName(value, AttributeText(area, value));
        } else if (value.compare("FIXEDAREA", Qt::CaseInsensitive) == 0) {
            // For the reserved targets the item's name is the source: an item PLO with the value
            // FIXEDAREA reads attribute PLO. The caller gets the text as read, while the target
            // gets a number, 0 where the text is none.
            result.fixedArea = AttributeText(area, name);
            if (fixedTarget)
                fixedTarget->SetPropertyByName("FixedArea", NumberOfText(result.fixedArea).value_or(0));
        } else if (value.compare("FIXEDAREAINDEX", Qt::CaseInsensitive) == 0) {
            result.quality = AttributeText(area, name);
            if (fixedTarget)
                fixedTarget->SetPropertyByName("FixedAreaIndex", IntegerOfText(result.quality).value_or(0));
        } else if (value.compare("KATPAR_KOD", Qt::CaseInsensitive) == 0) {
            // The code is only returned, as it is a property of the parcel group and not of the
            // unit.
            result.parcelCode = AttributeText(area, name);
        } else {
            // An item without a name yields empty text here, so it sets the unit's property to an
            // empty text.
            unit.SetPropertyByName(value, AttributeText(area, name));
        }
    }
    return result;
}


} // namespace

KIB_PUBLISH(TCreateForestModel, "T_CreateForestModel")
{
    p.Property("ForestModel", &Self::GetForestModel, &Self::SetForestModel);
    p.Field("ParcelModel", &Self::FParcelModel);
    p.Field("SkupinaGroup", &Self::FSkupinaGroup);
    p.Field("PorostGroup", &Self::FPorostGroup);
    p.Field("LHCPropertyName", &Self::FLHCPropertyName);
    p.Field("LSPropertyName", &Self::FLSPropertyName);
    p.Field("OddeleniPropertyName", &Self::FOddeleniPropertyName);
    p.Field("DilecPropertyName", &Self::FDilecPropertyName);
    p.Field("PorostPropertyName", &Self::FPorostPropertyName);
    p.Field("SkupinaPropertyName", &Self::FSkupinaPropertyName);
    p.Field("KatastrPropertyName", &Self::FKatastrPropertyName);
    p.Field("SkupinaParcelPropertyName", &Self::FSkupinaParcelPropertyName);
    p.Field("UseAttributes", &Self::FUseAttributes);
    p.Field("CreateByLinesAndPoints", &Self::FCreateByLinesAndPoints);
    p.Field("SKPByComment", &Self::FSKPByComment);
    p.Field("LHCTranslate", &Self::FLHCTranslate);
    p.Field("LHCTranslateString", &Self::FLHCTranslateString);
    p.Field("JPRL_Translate_SK", &Self::FJPRL_Translate_SK);
    p.Computed("FMSelector", &Self::GetFMSelector).Public();
    p.Computed("PMSelector", &Self::GetPMSelector).Public();
}

// The forest model is the builder's output seen under its own type. An output of another class
// gives null, which is why the builders test the result before they use it.
Tgis_ForestModel* TCreateForestModel::GetForestModel() const
{
    return As<Tgis_ForestModel>(GetOutput());
}

void TCreateForestModel::SetForestModel(Tgis_ForestModel* model)
{
    SetOutput(model);
}

TForestModelSelector* TCreateForestModel::GetFMSelector()
{
    // Made on the first request and kept, so later calls hand out the same selector.
    if (!FFMSelector)
        FFMSelector = Add<TForestModelSelector>();
    return FFMSelector;
}

TParcelModelSelector* TCreateForestModel::GetPMSelector()
{
    // Created by name, as the parcel selector belongs to the shell.
    if (!FPMSelector)
        FPMSelector = As<TParcelModelSelector>(CreateElement("TParcelModelSelector", "PMSelector"));
    return FPMSelector;
}

// The stand-group number is tested first, so it wins when both group settings are equal. An
// element that is no TGeometryElement has no group and is passed over.
TCreateForestModel::Level TCreateForestModel::LevelOf(const TElement& element) const
{
    const auto* area = As<TGeometryElement>(&element);
    if (!area)
        return Level::None;
    if (area->GetGroup() == FSkupinaGroup)
        return Level::Group;
    if (area->GetGroup() == FPorostGroup)
        return Level::Stand;
    return Level::None;
}

// Looks the code up trimmed and in upper case, the form in which CreateModel stores the keys: with
// "A1=101", the text " a1 " gives 101. A code outside the table is read as a number itself, so
// "77" gives 77 and "X" gives 0. An entry mapped to 0 counts as absent.
int TCreateForestModel::TranslatedLHC(const QString& code) const
{
    if (const int number = translation_.value(code.trimmed().toUpper()); number != 0)
        return number;
    return IntegerOfText(code).value_or(0);
}

TCreateForestModel::Designation TCreateForestModel::DesignationOf(TElement& element, bool translate) const
{
    Designation d;
    d.lhc = translate && FLHCTranslate ? TranslatedLHC(AttributeText(element, FLHCPropertyName))
                                       : AttributeInteger(element, FLHCPropertyName);
    // An empty, unreadable, zero or negative district counts as district 1.
    d.district = std::max(AttributeInteger(element, FLSPropertyName), 1);
    d.compartment = AttributeInteger(element, FOddeleniPropertyName);
    d.subCompartment = AttributeText(element, FDilecPropertyName);
    // The stand has to be settled before the sub-compartment, which may be derived from it below.
    d.stand = AttributeText(element, FPorostPropertyName);
    if (d.stand.isEmpty())
        d.stand = "a";
    // With FJPRL_Translate_SK a blank or "_" sub-compartment becomes "-", and other texts stay,
    // digits included. Without it, a text that does not begin with an ASCII letter gives way to
    // the stand's name in capitals: "3" with stand "b" becomes "B", and when both are empty the
    // result is "A".
    if (translate && FJPRL_Translate_SK) {
        d.subCompartment = d.subCompartment.trimmed();
        if (d.subCompartment.isEmpty() || d.subCompartment == "_")
            d.subCompartment = "-";
    } else if (!BeginsWithLetter(d.subCompartment)) {
        d.subCompartment = d.stand.toUpper();
    }
    d.group = AttributeText(element, FSkupinaPropertyName);
    // Only under this flag does an empty group name become "0"; otherwise it goes on to the model
    // as it is.
    if (translate && FJPRL_Translate_SK) {
        d.group = d.group.trimmed();
        if (d.group.isEmpty())
            d.group = "0";
    }
    return d;
}

// The calls pass only their own number or name and no parent, so they have to run from the top
// level down. Callers sort out Level::None beforehand, since any level but Stand goes on to the
// group here.
Tgis_ForestUnit* TCreateForestModel::TargetUnit(const Designation& d, Level level, bool /*plainGroup*/)
{
    Tgis_ForestModel* model = GetForestModel();
    model->CreateLHCCislo(d.lhc);
    model->CreateLSCislo(d.district);
    model->CreateOddeleniCislo(d.compartment);
    model->CreateDilecName(d.subCompartment);
    Tgis_Porost* stand = model->CreatePorostName(d.stand);
    // A stand that could not be made also leaves here, as null, before a group is asked for under
    // it.
    if (!stand || level == Level::Stand)
        return stand;
    return model->CreateSkupinaName(d.group);
}

bool TCreateForestModel::CheckAttributes(const TEntity& elements, const QStringList& textNames,
                                         const QStringList& numberNames)
{
    QStringList problems;
    int record = 0;
    for (TElement* element : elements.ElementsView()) {
        // Counted before the level test, so the number in a message is the element's place in the
        // whole collection, starting at 1.
        ++record;
        if (LevelOf(*element) == Level::None)
            continue;
        for (const QString& name : textNames + numberNames) {
            if (name.isEmpty())
                continue;
            // The first missing attribute ends the record. Its message carries no record number,
            // so the same gap in other records collapses into one line in RefuseRecords.
            if (!element->HasPropertyByName(name)) {
                problems << "vrstva nemá atribut " + name;
                break;
            }
            // With translation on, the forest-unit attribute may hold a code such as "A1" and is
            // exempt from the integer test. Empty numbers pass too, as they read as 0.
            if (numberNames.contains(name) && !(FLHCTranslate && name == FLHCPropertyName) &&
                !IntegerOfText(AttributeText(*element, name)))
                problems << NotAnIntegerProblem(record, name, AttributeText(*element, name));
        }
        // The count still includes repeats: ten records lacking the same attribute end the scan
        // and show as a single line.
        if (problems.size() >= 10)
            break;
    }
    return RefuseRecords(problems);
}

// A layer without lines passes silently, and lines without a target layer only raise a message; in
// both cases the caller goes on to the areas. Group lists are switched off here, so the lines
// either go through the one line list or are added unchanged.
void TCreateForestModel::TransferLines()
{
    TEntity* lines = DataPart("LIN", TPolyLineCollection::StaticClass());
    if (!lines)
        return;
    if (!FLinesLayer)
        return ShowMessage(Prefixed(": Není nastavena entita pro linie"));
    CreateSimpleModel(*lines, *FLinesLayer, nullptr, true, GetNoLineTransferModel() ? nullptr
                                                                                    : GetLineTransferModel(),
                      GetNoLineTransferModel());
}

void TCreateForestModel::LinkToParcelGroup(TElement& area, Tgis_ForestUnit& unit, bool newParcelModel,
                                           bool fillGroup, const QString& fixedArea, const QString& quality,
                                           const QString& parcelCode)
{
    // The link is optional: it needs the parcel model and both attribute names.
    if (!FParcelModel || FKatastrPropertyName.isEmpty() || FSkupinaParcelPropertyName.isEmpty())
        return;
    const int cadastre = AttributeInteger(area, FKatastrPropertyName);
    const int number = AttributeInteger(area, FSkupinaParcelPropertyName);
    // Blank and unreadable numbers arrive as 0 and mean that this element has no parcel group.
    if (cadastre < 1 || number < 1)
        return;
    if (!FParcelModel->CreateKatastrCislo(cadastre))
        return;
    // The call names no cadastre, so the right one has to be made just before it.
    Tgis_SkupinaParcel* group = FParcelModel->CreateSkupinaParcelCislo(number);
    if (!group)
        return;
    // Values and shape are written only when the parcel model was empty at the start of the run,
    // so the groups of an existing model keep theirs and merely get linked.
    if (newParcelModel && fillGroup) {
        group->GetPropertiesAnyway();
        group->SetPropertyByName("AddVymera", fixedArea);
        group->SetPropertyByName("KVAL_P", IntegerOfText(quality).value_or(0));
        group->SetPropertyByName("KATPAR_KOD", IntegerOfText(parcelCode).value_or(0));
        if (TGeometry* shape = GeometryOf(&area))
            group->AddGeometry(shape);
    }
    if (auto* stand = As<Tgis_Porost>(&unit))
        stand->SetSkupinaParcel(group);
    else if (auto* standGroup = As<Tgis_PorostniSkupina>(&unit))
        standGroup->SetSkupinaParcel(group);
}

void TCreateForestModel::CreateModel()
{
    FError = 1;
    if (FCreateByLinesAndPoints)
        return CreateModelFromLinesAndPoints();
    Tgis_ForestModel* model = GetForestModel();
    if (!model || !GetData() || GetData()->NoElements())
        return;
    // Areas alone make a model as well: a layer of stand groups seldom comes with its borders.
    TEntity* areas = DataPart("ARE", TAreaCollection::StaticClass());
    // The check stands before TransferLines, so a refused layer leaves the line layer untouched as
    // well.
    if (areas && !CheckAttributes(*areas, {FDilecPropertyName, FPorostPropertyName, FSkupinaPropertyName},
                                  {FLHCPropertyName, FLSPropertyName, FOddeleniPropertyName}))
        return;
    TransferLines();
    SetProgress(0);
    if (!areas)
        return;
    // Taken once before the loop: LinkToParcelGroup itself adds to the parcel model, which would
    // no longer look new after the first linked area.
    const bool newParcelModel = FParcelModel && FParcelModel->NoElements();
    translation_.clear();
    if (FLHCTranslate) {
        // Pairs without "=" or with nothing before it are dropped. " a1 = 101" is stored as A1
        // with 101, and of two equal keys the last one wins.
        for (const QString& pair : FLHCTranslateString.split(',')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals > 0)
                translation_.insert(pair.left(equals).trimmed().toUpper(),
                                    IntegerOfText(pair.mid(equals + 1)).value_or(0));
        }
    }
    const TStringListElement* transfer = GetNoTransferModel() ? nullptr : GetTransferModel();
    const TSuperList elements = areas->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        StepProgress(i, int(elements.size()));
        TElement* area = elements[i];
        const Level level = LevelOf(*area);
        if (level == Level::None)
            continue;
        Tgis_ForestUnit* unit = TargetUnit(DesignationOf(*area, true), level, false);
        if (!unit)
            continue;
        TGeometry* shape = GeometryOf(area);
        // Several areas may carry the same designation, so a shape is added to the unit and does
        // not replace an earlier one.
        if (shape)
            unit->AddGeometry(shape);
        if (!transfer)
            continue;
        const TransferResult result = ApplyForestTransfer(*transfer, *area, *unit, shape);
        // For the same reason the unit may come by more than once, yet the layer must hold it a
        // single time.
        AddToLayerOnce(FAreasLayer, unit);
        LinkToParcelGroup(*area, *unit, newParcelModel, true, result.fixedArea, result.quality,
                          result.parcelCode);
    }
    model->UpdateAll();
    FError = 0;
}

void TCreateForestModel::CreateModelFromLinesAndPoints()
{
    FError = 1;
    Tgis_ForestModel* model = GetForestModel();
    if (!model || !GetData() || GetData()->NoElements())
        return;
    auto* lines = As<TRectEntity>(FLinesLayer.Get());
    // This is only reported and the run goes on. With no line layer the tree stays empty, so the
    // points end up listed under A0.
    if (!lines || lines->NoElements())
        ShowMessage(Prefixed(": Vrstva linií chybí nebo je prázdná!"));
    SetProgress(0);
    TEntity* points = DataPart("PNT", TPointCollection::StaticClass());
    if (!points)
        return;
    if (!CheckAttributes(*points, {FDilecPropertyName, FPorostPropertyName, FSkupinaPropertyName},
                         {FLHCPropertyName, FLSPropertyName, FOddeleniPropertyName}))
        return;

    // Holds the areas already claimed by a point. It is emptied first, so that the result of a
    // former run does not mix with this one.
    auto* solved = NamedPart<TAreaCollection>("SolvedA");
    solved->FreeAll();
    Owned<TEntity> built = lines ? BuildAreasOfLines(*lines) : nullptr;
    Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    if (built) {
        Owned<TAddEntityToQTree> filler = New<TAddEntityToQTree>();
        filler->SetInput(built);
        filler->SetOutput(tree);
        filler->DoIt();
    }
    const bool newParcelModel = FParcelModel && FParcelModel->NoElements();
    const TStringListElement* transfer = GetNoTransferModel() ? nullptr : GetTransferModel();
    const auto named = [this](TElement& point) {
        // Compartment 12, sub-compartment B and stand a give "12Ba", the name under which a point
        // appears in the error lists.
        return AttributeText(point, FOddeleniPropertyName) + AttributeText(point, FDilecPropertyName) +
               AttributeText(point, FPorostPropertyName);
    };
    const auto listUnder = [this, &named](const QString& list, TElement& point) {
        auto* entity = GetErrs()->NamedPart<TOwnerEntity>(list);
        point.SetName(named(point));
        entity->AddElement(&point);
    };
    const TSuperList elements = points->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        StepProgress(i, int(elements.size()));
        TElement* point = elements[i];
        auto* carrier = As<TGeometryElement>(point);
        if (!carrier)
            continue;
        const TDoubleCoord at = carrier->GetRefPoint();
        auto* area = As<TAreaElement>(FindEntryAt(*tree, at, 0));
        if (!area) {
            // A0 collects the points for which no area is found.
            listUnder("A0", *point);
            continue;
        }
        // The first point found in an area keeps it; later points in the same area go to Ax and
        // build nothing.
        if (solved->Contains(area)) {
            listUnder("Ax", *point);
            continue;
        }
        // Added before the level test, so an area counts as claimed even when its point belongs to
        // no group that is built.
        solved->AddElement(area);
        const Level level = LevelOf(*point);
        if (level == Level::None)
            continue;
        Designation d = DesignationOf(*point, false);
        // Lowered only after DesignationOf, so a sub-compartment derived from the stand keeps its
        // capital.
        d.stand = d.stand.toLower();
        Tgis_ForestUnit* unit = TargetUnit(d, level, true);
        if (!unit)
            continue;
        unit->SetGeometry(area);
        if (transfer) {
            // The call matters for what it writes to the unit and the area. The returned texts
            // would serve only to fill a parcel group, which this path leaves out by passing false
            // to LinkToParcelGroup.
            const TransferResult result = ApplyForestTransfer(*transfer, *point, *unit, area);
            Q_UNUSED(result);
        }
        AddToLayerOnce(FAreasLayer, unit);
        LinkToParcelGroup(*point, *unit, newParcelModel, false, {}, {}, {});
    }
    model->UpdateAll();
    FError = 0;
}

KIB_PUBLISH(TCreateSimpleHighLevelForestModel, "T_CreateForestModel")
{
    p.Field("LHCGroup", &Self::FLHCGroup);
    p.Field("OddeleniGroup", &Self::FOddeleniGroup);
    p.Field("DilecGroup", &Self::FDilecGroup);
}

// An area goes only as deep as its group asks: one of FOddeleniGroup passes the forest unit and
// district and stops at the compartment, one of FDilecGroup goes a step further. Where group
// settings coincide, the higher level wins. An unreadable number counts as 0, or as 1 for the
// district.
void TCreateSimpleHighLevelForestModel::CreateModel()
{
    FError = 1;
    Tgis_ForestModel* model = GetForestModel();
    if (!model || !GetData() || GetData()->NoElements())
        return;
    SetProgress(0);
    TEntity* areas = DataPart("ARE", TAreaCollection::StaticClass());
    if (!areas)
        return;
    const TSuperList elements = areas->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        StepProgress(i, int(elements.size()));
        auto* area = As<TGeometryElement>(elements[i]);
        if (!area)
            continue;
        const int group = area->GetGroup();
        if (group != FLHCGroup && group != FOddeleniGroup && group != FDilecGroup)
            continue;
        Tgis_ForestUnit* unit = model->CreateLHCCislo(AttributeInteger(*area, FLHCPropertyName));
        // The district is made on the way down but takes no shape itself, as no group setting
        // selects it.
        if (unit && group != FLHCGroup) {
            model->CreateLSCislo(std::max(AttributeInteger(*area, FLSPropertyName), 1));
            unit = model->CreateOddeleniCislo(AttributeInteger(*area, FOddeleniPropertyName));
            if (unit && group != FOddeleniGroup)
                unit = model->CreateDilecName(AttributeText(*area, FDilecPropertyName));
        }
        // By now the unit is the deepest level asked for, or null when a step that is tested on
        // the way gave none.
        if (unit && area->GetGeometry())
            unit->AddGeometry(area->GetGeometry());
    }
    model->UpdateAll();
    FError = 0;
}

} // namespace kib
