/*
 * Walks the forest unit down through compartments, sub-compartments, stands and groups and writes
 * their elements from the plan, the map or both. SaveLHC picks the walk: SaveODD follows the
 * plan's records and, with FKIB, looks their units up on the map, while SaveMapCompartments
 * follows the map alone. Units found only on the map are added by the same map methods with
 * lacking set. Both walks share the position in FPRLString, which the messages quote, and the
 * model's actual units, which have to be set from the top down before an outline is written.
 */
#include "app/exchange/plan/plan_writer.h"

#include "app/codelists/books/code_books.h"
#include "app/exchange/plan/symbol_codes.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/tree/all.h"
#include "app/gis/forest/forest_model.h"
#include "app/storage/unit/forest_unit.h"
#include "platform/core/collation.h"
#include "platform/core/numbers.h"
#include "platform/core/scoped_value.h"

#include <QRegularExpression>

namespace kib {

namespace {

// The values index position_ and run from the outermost unit to the innermost; SetPosition relies
// on that order.
enum PositionLevel { kCompartment, kSubCompartment, kStand, kGroup };

/// The user has pressed the break button of the progress window: the file ends before this compartment.
const QString kBroken = QStringLiteral("Export přerušen uživatelem před oddělením ");

std::optional<int> FirstNumberIn(const QString& text)
{
    // Takes the first run of digits only: "17a2" gives 17.
    static const QRegularExpression digits("[0-9]+");
    return TryStrToInt(digits.match(text).captured());
}

void Tidy(TOddeleni& compartment)
{
    // The operations change the compartment in memory, so they have to run before its attributes
    // are filled and its sub-compartments are read.
    for (const char* operation :
         {"SmazZruseneStatutyOchPrir", "Dopln10kdeNeniKategorie", "smazprazdneZalesneni"})
        compartment.CallMethodByName(operation);
    if (SbiratMZDHospSoub)
        compartment.CallMethodByName("VyberMzdHsLTADoplndoMZDHospSoubMN");
}

/// The units of the map that no unit of the plan is named as, in the map's order.
template <class MapUnit, class PlanUnit>
std::vector<MapUnit*> NotInPlan(const std::vector<MapUnit*>& onMap, const std::vector<PlanUnit*>& inPlan,
                                QString PlanUnit::*designation)
{
    std::vector<MapUnit*> lacking;
    for (MapUnit* unit : onMap) {
        const auto named = [&](const PlanUnit* each) {
            return SameText(each->*designation, unit->GetName());
        };
        if (std::ranges::none_of(inPlan, named))
            lacking.push_back(unit);
    }
    return lacking;
}

/// What a planner reads as the area of an outline: the one recorded for its shape, else the one drawn.
double OutlineHectares(const Tgis_PorostniSkupina& area)
{
    // A recorded area of zero or less counts as not recorded.
    const double recorded = area.GetVymera();
    return recorded > 0 ? recorded : area.GetPlocha();
}

} // namespace

bool TExportLHCtoXML::CheckPSKValue(const QString& name, int from, int limit)
{
    // The lower bound belongs to the range and the limit does not: with 0 and 100, "17a" fits by
    // its 17, while "100" falls into the range that starts at 100. A name without a number fits no
    // range.
    const std::optional<int> number = FirstNumberIn(name);
    return number && from <= *number && *number < limit;
}

int TExportLHCtoXML::Calculate_PSK_ZNACKA(TPorostniSkupina* group)
{
    // A null group gives an empty list of storeys, and the symbol is still asked for.
    std::vector<StoreyStocking> storeys;
    for (TEtaz* storey : group ? group->Storeys() : std::vector<TEtaz*>())
        storeys.push_back({storey->GetPropertyIntByName("VEK"), storey->GetPropertyIntByName("ZAKM")});
    return ExchangeSymbolOfStoreys(storeys);
}

void TExportLHCtoXML::SetPosition(int level, const QString& designation)
{
    // Setting a level blanks the deeper ones, so nothing of the unit before stays in the text.
    // After "12", "B", "a" and " 3" the position reads "12Ba 3"; setting the stand to "b" makes it
    // "12Bb".
    position_[level] = designation;
    std::fill(position_.begin() + level + 1, position_.end(), QString());
    FPRLString = position_[kCompartment] + position_[kSubCompartment] + position_[kStand] + position_[kGroup];
}

void TExportLHCtoXML::SaveRecord(const QString& tag, TElement& record, const std::function<void()>& content)
{
    // Noted before the content is written, so that code run for nested elements can find the
    // record they belong to. The entry stays until the next record of the same tag replaces it.
    records_[tag] = &record;
    TDTDModelElement* definition = Definition(tag);
    FillElementAttributes(definition, &record);
    SaveElement(definition, content);
}

void TExportLHCtoXML::SaveRecords(const QString& tag, TLesniMnozina& records)
{
    for (TObecnyLesniPrvek* record : records.ElementsOf<TObecnyLesniPrvek>())
        SaveRecord(tag, *record);
}

void TExportLHCtoXML::SaveMapUnit(const QString& tag, Tgis_ForestUnit& unit,
                                  const std::function<void()>& content)
{
    // The counterpart of SaveRecord for units of the map: the attributes come through
    // FillGElementAttributes, and nothing is noted in records_.
    TDTDModelElement* definition = Definition(tag);
    FillGElementAttributes(definition, &unit);
    SaveElement(definition, content);
}

// The unit.

void TExportLHCtoXML::SaveLHC()
{
    TDTDModelElement* definition = Definition("LHC");
    if (!definition)
        return ReportIncomplete("No LHC in DTD");
    // Both switches hold for everything written below, nested elements included, and go back to
    // their former values on every way out.
    const ScopedValue underBark(ZasobyBezKury, true);
    const ScopedValue exchangeCuts(EtatXmlBezIndexu, true);
    if (FKZL && FKZL_ETAPA >= 2) {
        // The script runs before any attribute of the unit is filled, so what it changes can still
        // reach the header.
        RunScript(paths_.value("ImportLHCScript"));
        if (FVOQ)
            FLesniCelek->LHC()->FExportProKZL = true;
    }

    // The header has one of three sources: the plan's record with FVOQ, this object's own fields
    // for KZL below stage 3, and otherwise the unit of the map. The definition is emptied first so
    // that no values from an earlier use remain.
    definition->ClearAttributes();
    if (FVOQ) {
        FillElementAttributes(definition, FLesniCelek->LHC());
        FillLHCtoSelf();
    } else if (FKZL && FKZL_ETAPA < 3) {
        FillElementAttributes(definition, this);
    } else {
        FillGElementAttributes(definition, FForestModel->GetActualLHC());
    }

    SaveElement(definition, [&] {
        SaveOutline("LHC", FKIB ? FForestModel->GetActualLHC() : nullptr, "No LHC geometry");
        if (Declares("LHC", "ODD")) {
            // With FVOQ the plan leads and the map is only looked up; without it the compartments
            // come from the map alone.
            FVOQ ? SaveODD() : SaveMapCompartments();
            if (FKIB)
                ReportGroupsOutsideStands();
        }
        // An inventory in the model goes before one in a file: with both flags set, InsertSPI is
        // not called.
        if (FSPIKIB)
            SaveSPI();
        else if (FSPI)
            InsertSPI();
        // The walk leaves the position of its last unit behind, and the blocks and layers that
        // follow belong to no compartment.
        FPRLString.clear();
        if (FKZL && FKZL_ETAPA >= 5)
            SaveKOM();
        if (Declares("LHC", "KZL"))
            SaveKZL();
        SaveLayers("KBO", FKBONames, &Self::SavePointEntity);
        SaveLayers("KLO", FKLONames, &Self::SaveLineEntity);
        SaveLayers("KPO", FKPONames, &Self::SaveAreaEntity);
        SaveLayers("KTO", FKTONames, &Self::SaveTextEntity);
        if (FVOQ)
            SaveCodeLists();
    });
}

void TExportLHCtoXML::FillLHCtoSelf()
{
    const TLHC& header = *FLesniCelek->LHC();
    FLHC_KOD = header.FLHC_KOD;
    FLHC_NAZ = header.FLHC_NAZ;
    FLHP_OD = header.FLHP_OD;
}

void TExportLHCtoXML::SaveCodeLists()
{
    TCiselZarno& books = *FLesniCelek->CiselZarno();
    const std::pair<const char*, TLesniMnozina*> lists[] = {
        {"HS", books.cisHsMN()}, {"OU1", books.OrgUr1MN()}, {"OU2", books.OrgUr2MN()}};
    // A list goes out only if the schema declares its element under LHC, so the same code serves
    // schemas with fewer lists.
    for (const auto& [tag, rows] : lists) {
        if (Declares("LHC", tag))
            SaveRecords(tag, *rows);
    }
    if (Declares("LHC", "SCHU"))
        SaveSCHU();
    if (Declares("LHC", "MZD"))
        SaveMZD();
}

void TExportLHCtoXML::SaveSCHU()
{
    for (TElement* row : FLesniCelek->CiselZarno()->CisSCHUMN()->Items()) {
        // Rows whose code is zero, negative or not a number are left out.
        if (StrToIntDef(row->GetPropertyStringByName("SCHU_KOD"), 0) > 0)
            SaveRecord("SCHU", *row);
    }
}

void TExportLHCtoXML::SaveMZD()
{
    // With SbiratMZDHospSoub set, the rows are expanded first, since the loop below reads the list
    // that this call works on.
    TCiselZarno& books = *FLesniCelek->CiselZarno();
    if (SbiratMZDHospSoub)
        books.RozvinMZDHospSoub1();

    TDTDModelElement& definition = *Definition("MZD");
    // Rows are compared by what would be written, not by identity: all attribute values in upper
    // case, each closed by a quotation mark. The mark keeps "AB", "C" apart from "A", "BC". Of
    // rows that differ only in case, the first is written as it stands.
    QSet<QString> written;
    for (TElement* row : books.MZDHospSoubMN()->Items()) {
        FillElementAttributes(&definition, row);
        QString values;
        for (const Txs_Attribute* attribute : definition.GetAttributes()->ElementsOf<Txs_Attribute>())
            values += attribute->FValue.toUpper() + u'"';
        if (!written.contains(values))
            SaveElement(&definition);
        written.insert(values);
    }
}

// Plan data.

void TExportLHCtoXML::SaveODD()
{
    // A missing list counts as an empty one; with FKIB, every compartment of the map is then
    // written as lacking in the plan.
    const TStringListElement* list = FLesniCelek->SeznamOddeleni();
    const QStringList entries = list ? list->CreateStringList() : QStringList();
    SetMaxProgress(int(entries.size()) - 1);
    QSet<int> inPlan;
    for (int index = 0; const QString& entry : entries) {
        const int number = FirstNumberIn(entry).value_or(0);
        // Collects the numbers for SaveMapOnlyCompartments at the end, which takes any compartment
        // not in the set as unknown to the plan. An entry without a number counts as 0.
        inPlan.insert(number);
        SetPosition(kCompartment, QString::number(number));
        SetProgress(index++);
        SetProgressText("ODD: " + FPRLString);
        LetMessagesRun();
        // Asked after the messages have run, since the press of the button arrives with them. The
        // return also skips the compartments found only on the map: the set is incomplete, and
        // those not yet reached would pass for missing ones.
        if (BreakWork())
            return ReportIncomplete(kBroken + FPRLString);

        auto* compartment = As<TOddeleni>(
            FLesniCelek->LHC()->OddeleniMN()->Adopt(FLesniCelek->OddeleniDleCislaBezTransformace(number)));
        if (!compartment)
            return ReportIncomplete("ODD Error: " + FPRLString);
        Tgis_Oddeleni* onMap = nullptr;
        if (FKIB) {
            // No LS is left as the actual one when the compartment is looked up by its number.
            FForestModel->SetActualLS(nullptr);
            onMap = FForestModel->GetOddeleniCislo(number);
            if (!onMap)
                return ReportIncomplete("G ODD Error: " + FPRLString);
        }

        Tidy(*compartment);
        SaveRecord("ODD", *compartment, [&] {
            SaveOutline("ODD", onMap, "ODD " + FPRLString + " No geometry");
            // A sub-compartment missing on the map ends this loop but not the export: the units
            // found only on the map still follow, and the next compartment is taken.
            for (TDilec* subCompartment : compartment->SubCompartments()) {
                if (!SaveDIL(*subCompartment))
                    break;
            }
            if (!onMap)
                return;
            for (Tgis_Dilec* lacking :
                 NotInPlan(onMap->ItemsOf<Tgis_Dilec>(), compartment->SubCompartments(), &TDilec::FDIL))
                SaveMapSubCompartment(*lacking, true);
        });
    }
    // Comes after the whole loop, as it needs the number of every compartment in the plan.
    if (FKIB)
        SaveMapOnlyCompartments(inPlan);
}

bool TExportLHCtoXML::SaveDIL(TDilec& subCompartment)
{
    SetPosition(kSubCompartment, subCompartment.FDIL);
    // Looked up by its bare name, without the compartment, so SaveODD has to have found the
    // compartment on the map just before.
    Tgis_Dilec* onMap = FKIB ? FForestModel->GetDilecName(subCompartment.FDIL) : nullptr;
    const bool missing = FKIB && !onMap;
    SaveRecord("DIL", subCompartment, [&] {
        // The element is written with its attributes but without stands, and the false returned
        // below makes SaveODD stop at this sub-compartment.
        if (missing)
            return ReportIncomplete("G DIL Error: " + FPRLString);
        SaveOutline("DIL", onMap, "DIL: " + FPRLString + " No geometry");
        for (TPorost* stand : subCompartment.Stands()) {
            if (!SavePOR(*stand))
                break;
        }
        if (!onMap)
            return;
        // Compares with all stands of the plan, also those not written because the loop above
        // stopped early; they are not taken for stands known only to the map.
        const std::vector<TPorost*> inPlan = subCompartment.Stands();
        for (Tgis_Porost* lacking : NotInPlan(onMap->ItemsOf<Tgis_Porost>(), inPlan, &TPorost::FPOR))
            SaveMapStand(*lacking, true);
    });
    return !missing;
}

bool TExportLHCtoXML::SavePOR(TPorost& stand)
{
    const QString name = stand.GetPropertyStringByName("POR");
    SetPosition(kStand, name);
    // The lookup is also what makes the stand the actual one: GetActualPorost below relies on it.
    const bool missing = FKIB && !FForestModel->GetPorostName(name);
    SaveRecord("POR", stand, [&] {
        if (missing)
            return ReportIncomplete("G POR Error: " + FPRLString);
        SaveRecords("KAT", *stand.Kategorie1MN());
        Tgis_Porost* onMap = FKIB ? FForestModel->GetActualPorost() : nullptr;
        for (TPorostniSkupina* group : stand.Groups())
            SavePSK(*group);
        // Follows the plan's groups directly, so that all PSK elements of the stand come together,
        // before those for land.
        if (onMap)
            SaveMapOnlyGroups(stand, *onMap);
        SaveLand("BZL", *stand.BezlesiMN(), "CPB");
        SaveLand("JP", *stand.JinyPozemekMN(), "CPJ");
        SaveLand("OP", *stand.OstatniMN(), {});
    });
    return !missing;
}

void TExportLHCtoXML::SavePSK(TPorostniSkupina& group)
{
    TDTDModelElement* definition = Definition("PSK");
    if (!definition)
        return;
    records_["PSK"] = &group;
    SetPosition(kGroup, " " + group.FPSK);
    // The lookup drops the blanks of the plan's name, so " 12 a" is sought as "12a". It also
    // selects the group whose outline and parcels are written below, as neither Save_OBRAZ nor
    // SaveCPP is handed one.
    Tgis_PorostniSkupina* onMap =
        FKIB ? FForestModel->GetSkupinaName(QString(group.FPSK).remove(u' ')) : nullptr;
    // Unlike a missing sub-compartment or stand, a missing group does not end the walk: it is
    // reported and still written with its storeys.
    if (FKIB && !onMap)
        ReportIncomplete("G PSK Error: " + FPRLString);

    if (onMap)
        CompareAreas(group, *onMap);

    FillElementAttributes(definition, &group);
    // Set after the attributes are filled, so the symbol derived from the map's group replaces any
    // value taken from the record.
    definition->GetAttributes()->SetAttributeByName("PSK_ZNACKA", QString::number(ExchangeSymbolOf(onMap)));
    SaveElement(definition, [&] {
        if (FKIB)
            Save_OBRAZ("PSK_OBRAZ");
        for (TEtaz* storey : group.Storeys())
            SaveETZ(*storey);
        SaveCPP("CPP");
    });
}

void TExportLHCtoXML::SaveMapOnlyGroups(TPorost& stand, Tgis_Porost& onMap)
{
    // Only the outer bounds matter here: the first limit parts forest from land, and the last
    // closes the whole range.
    const std::array<GroupRange, 4> ranges = GroupRanges();
    const int forestLimit = ranges.front().limit;
    const int landLimit = ranges.back().limit;
    // Groups go in by name without blanks and land by its number, which is how the names of the
    // map are put for the comparison.
    QSet<QString> inPlan;
    for (TPorostniSkupina* group : stand.Groups())
        inPlan.insert(QString(group->FPSK).remove(u' '));
    for (TLesniMnozina* lands : {static_cast<TLesniMnozina*>(stand.BezlesiMN()),
                                 static_cast<TLesniMnozina*>(stand.JinyPozemekMN()),
                                 static_cast<TLesniMnozina*>(stand.OstatniMN())}) {
        for (auto* land : lands->ElementsOf<TLesniPlosnyNeporostniPrvek>())
            inPlan.insert(QString::number(land->GetNumber()));
    }

    for (Tgis_PorostniSkupina* group : onMap.ItemsOf<Tgis_PorostniSkupina>()) {
        const QString name = QString(group->GetName()).remove(u' ');
        // Passes over names without a number or outside all ranges, with no message. With the
        // default limits, "17a" is written as a group and "150" is only reported.
        if (inPlan.contains(name) || !CheckPSKValue(name, 0, landLimit))
            continue;
        SetPosition(kGroup, " " + name);
        if (!CheckPSKValue(name, 0, forestLimit)) {
            // Land has no element of its own in the file without its record.
            SetErrorText("Plocha mapy chybí v plánu a nebyla zapsána: " + FPRLString);
            continue;
        }
        SetErrorText("Skupina mapy chybí v plánu, zapsána jen z mapy: " + FPRLString);
        SaveMapArea("PSK", *group, true);
    }
}

void TExportLHCtoXML::SaveMapOnlyCompartments(const QSet<int>& inPlan)
{
    for (Tgis_Oddeleni* compartment : FForestModel->Compartments()) {
        if (inPlan.contains(compartment->GetCislo()))
            continue;
        SetPosition(kCompartment, compartment->GetName());
        SaveMapCompartment(*compartment, true);
    }
}

void TExportLHCtoXML::ReportGroupsOutsideStands()
{
    // Both walks reach a group through its stand, so one without a stand would go unnoticed. This
    // goes over the layer itself and reports such groups; it writes none of them.
    const auto* layer = FLayers ? As<TEntity>(FLayers->FindElementName("ARE_DET")) : nullptr;
    if (!layer)
        return;
    const int forestLimit = GroupRanges().front().limit;
    for (Tgis_PorostniSkupina* group : layer->ElementsOf<Tgis_PorostniSkupina>()) {
        if (group->Get_Porost())
            continue;
        const QString name = group->GetName();
        // The limit only chooses the wording: a name whose number is at or above it, or that has
        // no number, is reported as land.
        SetErrorText((CheckPSKValue(name, 0, forestLimit) ? "Skupina mapy bez porostu nebyla zapsána: "
                                                          : "Plocha mapy bez porostu nebyla zapsána: ") +
                     name);
    }
}

/// The plan keeps areas to hundredths of a hectare; a wider difference is a change of the outline that the plan
/// has not taken in.
void TExportLHCtoXML::CompareAreas(TPorostniSkupina& group, Tgis_PorostniSkupina& onMap)
{
    // Half of the last digit kept: a planned 1.23 against an outline of 1.234 differs by 0.004 and
    // passes, while 1.236 differs by 0.006 and is reported as 1.23 against 1.24. An outline
    // without an area is not compared.
    constexpr double kRounding = 0.005;
    const double planned = group.GetPropertyFloatByName("PSK_P");
    const double outline = onMap.GetPlocha();
    if (outline <= 0 || std::abs(planned - outline) <= kRounding)
        return;
    SetErrorText(QString("Plocha skupiny %1 je v plánu %2 ha, obrys na mapě má %3 ha")
                     .arg(FPRLString.simplified(), FormatFloat(u"0.00", planned), FormatFloat(u"0.00", outline)));
}

void TExportLHCtoXML::SaveETZ(TEtaz& storey)
{
    // The nesting follows the calls: ZAL comes before the DRV rows of the storey, and each row
    // holds its own POS records.
    SaveRecord("ETZ", storey, [&] {
        SaveRecords("ZAL", *storey.ZalesneniMN());
        for (TDrevina* row : storey.Rows())
            SaveRecord("DRV", *row, [&] { SaveRecords("POS", *row->PoskozeniMN()); });
    });
}

void TExportLHCtoXML::SaveLand(const QString& tag, TLesniMnozina& records, const QString& parcelTag)
{
    for (auto* land : records.ElementsOf<TLesniPlosnyNeporostniPrvek>()) {
        const QString number = QString::number(land->GetNumber());
        SetPosition(kGroup, " " + number);
        SaveRecord(tag, *land, [&] {
            if (!FKIB)
                return;
            // The lookup has to come before the outline and the parcels, which are written for the
            // group it selects. On failure only this element stays without content; the loop goes
            // on with the next land.
            if (!FForestModel->GetSkupinaName(number))
                return ReportIncomplete("G " + tag + " Error: " + FPRLString);
            Save_OBRAZ(tag + "_OBRAZ");
            SaveCPP(parcelTag);
        });
    }
}

void TExportLHCtoXML::SaveCPP(const QString& tag)
{
    // Parcels need both FPARC and FKIB and a selected group; otherwise nothing is written and
    // nothing reported. The caller has to have selected the group already.
    Tgis_PorostniSkupina* group = FPARC && FKIB ? FForestModel->GetActualSkupina() : nullptr;
    TDTDModelElement* definition = group ? Definition(tag) : nullptr;
    if (!definition)
        return;
    const auto* parts = As<TEntity>(group->FindElementName("CPP"));
    if (!parts)
        return SetErrorText(tag + " Error: " + FPRLString);
    for (TElement* part : parts->Elements()) {
        // Every attribute is set anew from the part, looked up by the attribute's own name, so no
        // value is carried from one part to the next.
        for (Txs_Attribute* attribute : definition->GetAttributes()->ElementsOf<Txs_Attribute>())
            attribute->FValue = StrToXML(part->GetPropertyStringByName(attribute->GetName()));
        SaveElement(definition);
    }
}

// The map alone.

void TExportLHCtoXML::SaveMapCompartments()
{
    const std::vector<Tgis_Oddeleni*> compartments = FForestModel->Compartments();
    SetMaxProgress(int(compartments.size()) - 1);
    for (int index = 0; Tgis_Oddeleni * compartment : compartments) {
        SetPosition(kCompartment, compartment->GetName());
        SetProgress(index++);
        SetProgressText("ODD: " + FPRLString);
        LetMessagesRun();
        // A break ends the walk between compartments, so those already written are complete.
        if (BreakWork())
            return ReportIncomplete(kBroken + FPRLString);
        SaveMapCompartment(*compartment, false);
    }
}

void TExportLHCtoXML::SaveMapCompartment(Tgis_Oddeleni& compartment, bool lacking)
{
    SetPosition(kCompartment, compartment.GetName());
    // Units are made actual from the outside in: LS, compartment, then sub-compartment, stand and
    // group in the methods called below.
    FForestModel->SetActualLS(compartment.Get_LS());
    FForestModel->SetActualOddeleni(&compartment);
    SaveMapUnit("ODD", compartment, [&] {
        // Beside the plan's compartments, this one has its outline as they have.
        if (lacking)
            SaveOutline("ODD", &compartment, "ODD " + FPRLString + " No geometry");
        for (Tgis_Dilec* subCompartment : compartment.ItemsOf<Tgis_Dilec>())
            SaveMapSubCompartment(*subCompartment, lacking);
    });
}

void TExportLHCtoXML::SaveMapSubCompartment(Tgis_Dilec& subCompartment, bool lacking)
{
    SetPosition(kSubCompartment, subCompartment.GetName());
    FForestModel->SetActualDilec(&subCompartment);
    SaveMapUnit("DIL", subCompartment, [&] {
        SaveOutline("DIL", &subCompartment, "DIL: " + FPRLString + " No geometry");
        for (Tgis_Porost* stand : subCompartment.ItemsOf<Tgis_Porost>())
            SaveMapStand(*stand, lacking);
    });
}

std::array<TExportLHCtoXML::GroupRange, 4> TExportLHCtoXML::GroupRanges() const
{
    // Each range starts where the one before ends, so a number falls into exactly one as long as
    // the limits rise. By default 99 is PSK, 100 is BZL, 500 is JP and 900 is OP. A limit of zero
    // or less means the default. Callers take the first entry as forest and the last limit as the
    // end of land, so the order has to stay.
    const int land = FBZLValue > 0 ? FBZLValue : 100;
    const int other = FJPValue > 0 ? FJPValue : 500;
    const int rest = FOPValue > 0 ? FOPValue : 900;
    return {{{"PSK", 0, land}, {"BZL", land, other}, {"JP", other, rest}, {"OP", rest, 100'000}}};
}

void TExportLHCtoXML::SaveMapStand(Tgis_Porost& stand, bool lacking)
{
    if (!Declares("DIL", "POR"))
        return;
    SetPosition(kStand, stand.GetName());
    FForestModel->SetActualPorost(&stand);
    SaveMapUnit("POR", stand, [&] {
        // The ranges form the outer loop, so the elements come grouped by tag, PSK first, whatever
        // the order on the map. Names without a number match no range and are left out.
        for (const GroupRange& range : GroupRanges()) {
            const bool forest = range.tag == "PSK";
            for (Tgis_PorostniSkupina* group : stand.ItemsOf<Tgis_PorostniSkupina>()) {
                if (!CheckPSKValue(group->GetName(), range.from, range.limit))
                    continue;
                // The walk of the map alone names land without a blank before its number.
                SetPosition(kGroup, forest || lacking ? " " + group->GetName() : group->GetName());
                if (lacking) {
                    SetErrorText((forest ? "Skupina mapy chybí v plánu, zapsána jen z mapy: "
                                         : "Plocha mapy chybí v plánu, zapsána jen z mapy: ") +
                                 FPRLString);
                }
                SaveMapArea(range.tag, *group, lacking);
            }
        }
    });
}

void TExportLHCtoXML::SaveMapArea(const QString& tag, Tgis_PorostniSkupina& area, bool lacking)
{
    // Save_OBRAZ below is given only a tag, so the area has to be the actual one by then.
    FForestModel->SetActualSkupina(&area);
    TDTDModelElement* definition = Definition(tag);
    FillGElementAttributes(definition, &area);
    if (definition && lacking) {
        // An area that the plan lacks has no planned figures, so all three attributes come from
        // one outline value. They are set after the general filling and replace what it gave.
        const double hectares = OutlineHectares(area);
        Txs_Attributes& attributes = *definition->GetAttributes();
        // In the forms that the plan writes its own areas in.
        attributes.SetAttributeByName(tag + "_P", ExchangeArea(hectares, 2));
        attributes.SetAttributeByName(tag + "_P0", ExchangeArea(hectares, 4));
        attributes.SetAttributeByName(tag + "_V", ExchangeArea(hectares, 4));
    }
    SaveElement(definition, [&] { Save_OBRAZ(tag + "_OBRAZ"); });
}

} // namespace kib
