/*
 * Walks a parcel model unit by unit and group by group and files what it finds into named lists of
 * one output entity. The survey class holds the walk, and the check derived from it replaces the
 * three hooks, so it shares the progress, the break handling and the list cache. A list is made
 * when it is first asked for, so it can stand in the output and be empty. When the survey resets
 * the groups, it writes their recorded area and KVAL_P first, and its later tests read those new
 * values.
 */
#include "app/geomtools/parcels/group_survey.h"

#include "app/geomtools/parcels/model_walk.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"

#include <QLocale>

namespace kib {

namespace {

// Writes the fewest digits that read back as the same double: 1234.5678 stays whole, where the
// default six digits would give 1234.57.
QString Shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

/// A list entry that names a mismatch and holds what it concerns.
void AddEntry(TRectEntity& list, const QString& name, const std::vector<TElement*>& members)
{
    auto* entry = list.Add<TRectEntity>();
    entry->SetName(name);
    for (TElement* member : members)
        entry->AddAndUpdateRect(member);
    // The list takes in the entry's rectangle after the members are in; done earlier, it would
    // work from an entry still without them.
    list.UpdateRect(entry);
}

// Names of the lists in the output, indexed by the value of TKontrola_SKP::Error, so their order
// must be that of the enum. ErrorList also searches the output by these texts.
constexpr const char* kErrorNames[] = {
    "Prázdné KU!",
    "KU bez PARcel!",
    "KU bez SKP!",
    "Číslování SKP!",
    "MultiPAR SUM!",
    "PAR bez KU!",
    "PAR bez SKP!",
    "Prázdná SKP!",
    "SKP neobsahuje PARcely!",
    "SKP nemá DET!",
    "SKP obsahuje PARZAR NE!",
    "SKP:PAR SUM!",
    "SKP Chybná KVAL_P!",
    "SKP0 obsahuje PARZAR ANO!",
    "SKP0 má Geometrii!",
    "SKP0 má DET!",
    "SKP:DET nesoulad KVAL_P!",
    "SKP:DET SUM!",
    "SKP část!",
};
// Catches a missing or surplus name; two names in swapped places pass it unnoticed.
static_assert(std::size(kErrorNames) == TKontrola_SKP::kErrorCount);

// Published names in the same order as the enum: index 3 is KUNumbering, here Er_KUNumbering and
// above "Číslování SKP!".
constexpr const char* kErrorProperties[] = {
    "Er_EmptyKU",       "Er_KUNoPAR",     "Er_KUNoSKP",         "Er_KUNumbering",   "Er_MultiPARCheckSum",
    "Er_PARNoKU",       "Er_PARNoSKP",    "Er_EmptySKP",        "Er_SKPNoPar",      "Er_SKPNoDET",
    "Er_SKPParzar",     "Er_SKP_PARCheckSum", "Er_SKPKvalp",    "Er_SKP0Parzar",    "Er_SKP0Geometry",
    "Er_SKP0DET",       "Er_SKPDETKvalp", "Er_SKP_DETCheckSum", "Er_SKPPart",
};
static_assert(std::size(kErrorProperties) == TKontrola_SKP::kErrorCount);

} // namespace

KIB_PUBLISH(TFindSKPInParcelModel, "t_ParcelyUtils")
{
    p.Field("Comment", &Self::FComment);
    p.Field("aPlochaDigit", &Self::FaPlochaDigit);
    p.Field("aSKPDigit", &Self::FaSKPDigit);
    p.Field("ByZeroParcela", &Self::FByZeroParcela);
    p.Field("ByMultiParcela", &Self::FByMultiParcela);
    p.Field("ByMultiArea", &Self::FByMultiArea);
    p.Field("ByDeviation", &Self::FByDeviation);
    p.Field("Reset_KVALP_Vymera", &Self::FReset_KVALP_Vymera);
    p.Field("DontUsePARVYM", &Self::FDontUsePARVYM);
    p.Computed("OE", &Self::GetOE).Public();
    p.Computed("SKPZero", &Self::GetSKPZero).Public();
    p.Computed("SKPMulti", &Self::GetSKPMulti).Public();
    p.Computed("SKPDeviation", &Self::GetSKPDeviation).Public();
    p.Command("PText", &Self::SetPText).Public();
}

TEntity* TFindSKPInParcelModel::GetOE()
{
    if (!FOE) {
        FOE = Add<TOwnerEntity>();
        SetOutput(FOE.Get());
    }
    return FOE;
}

// The name is given only when the list is made; a later call with another name returns the same
// list unrenamed.
TRectEntity* TFindSKPInParcelModel::List(Ref<TRectEntity>& cache, const QString& name)
{
    if (!cache) {
        cache = GetOE()->Add<TRectEntity>();
        cache->SetName(name);
    }
    return cache;
}

TRectEntity* TFindSKPInParcelModel::GetSKPZero()
{
    // One list serves both tests, so ByMultiParcela has to be set before the first request to have
    // a say in the name.
    return List(FSKPZero, FByMultiParcela ? "Multi Parcela" : "Zero Parcela");
}

TRectEntity* TFindSKPInParcelModel::GetSKPMulti()
{
    return List(FSKPMulti, "Multi");
}

TRectEntity* TFindSKPInParcelModel::GetSKPDeviation()
{
    return List(FSKPDeviation, "Deviation");
}

// The sum takes in parts whatever their FParZar, and a parcel without parts gives 0.
double TFindSKPInParcelModel::RecordedArea(const Tgis_Parcela& parcel) const
{
    if (!FDontUsePARVYM)
        return parcel.FVymera;
    double sum = 0;
    for (Tgis_ParcelaCast* part : parcel.Parts())
        sum += part->FVymera;
    return sum;
}

void TFindSKPInParcelModel::DoIt()
{
    auto* model = As<Tgis_ParcelModel>(GetInput());
    if (!model)
        return;
    // 0 counts as not set, here and for the drawn area. The default -4 keeps four decimals of a
    // hectare, which is whole square metres.
    if (FaSKPDigit == 0)
        FaSKPDigit = -4;
    if (FaPlochaDigit == 0)
        FaPlochaDigit = -4;
    GetOE()->SetName("SKP");
    StartProgress(FComment, 0, 0);
    ProcessBefore();
    // A walk that changes the groups goes to its end.
    const auto brokenOff = [&] {
        if (HeedsBreak())
            return StopsAtBreak(FComment + ": přerušeno, výběr zůstal, jak byl.");
        LetMessagesRun();
        return false;
    };
    bool broken = false;
    for (Tgis_Katastr* unit : model->ElementsOf<Tgis_Katastr>()) {
        if ((broken = brokenOff()))
            break;
        // Comes before the test for groups, so that a unit without groups still reaches the hook;
        // the check reports such units there.
        ProcessKU(*unit);
        const std::vector<Tgis_SkupinaParcel*> groups = GroupsOf(*unit);
        if (groups.empty())
            continue;
        SetMaxProgress(static_cast<int>(groups.size()) - 1);
        FPText = "Katastr " + unit->GetName();
        int index = 0;
        // The groups are copied into Refs before the walk and tested again just before use,
        // because brokenOff can let messages run between two groups.
        for (const Ref<Tgis_SkupinaParcel>& group :
             std::vector<Ref<Tgis_SkupinaParcel>>(groups.begin(), groups.end())) {
            SetProgress(index++);
            if ((broken = brokenOff()))
                break;
            if (group)
                ProcessSKP(*group);
        }
        // The break above leaves just the loop over groups; this one ends the loop over units too,
        // and EndProgress still runs.
        if (broken)
            break;
    }
    EndProgress();
}

// The reset comes first and the tests after it, since a test may overrule what the reset wrote: a
// group set to KVAL_P 1 with its sum can end with KVAL_P 4 and area 0.
void TFindSKPInParcelModel::ProcessSKP(Tgis_SkupinaParcel& group)
{
    const std::vector<Tgis_Parcela*> parcels = WholeParcelsOf(group);
    const std::vector<Tgis_ParcelaCast*> parts = SinglePartsOf(group);
    if (FReset_KVALP_Vymera) {
        group.FKVAL_P = 1;
        double sum = 0;
        for (Tgis_Parcela* parcel : parcels)
            sum += RecordedArea(*parcel);
        // Single parts count only with FParZar, whole parcels count in full: a parcel of 1.2 with
        // single parts of 0.3 (FParZar) and 0.5 (not) gives 1.5.
        for (Tgis_ParcelaCast* part : parts) {
            if (part->FParZar)
                sum += part->FVymera;
        }
        group.FVymera = sum;
    }
    // Files the group in the list in either mode, but touches its figures only during a reset.
    // With clearArea false the summed area stays, marked by KVAL_P 4.
    const auto distrust = [&](TRectEntity* list, bool clearArea) {
        list->AddAndUpdateRect(&group);
        if (!FReset_KVALP_Vymera)
            return;
        group.FKVAL_P = 4;
        if (clearArea)
            group.FVymera = 0;
    };

    bool flagged = false;
    // ByMultiParcela wins when both switches are set. It flags a group for having any single part
    // at all, even one with a recorded area; ByZeroParcela looks at the elements' own multiparcel
    // mark and area.
    if (FByMultiParcela) {
        flagged = std::ranges::any_of(parcels, [](Tgis_Parcela* parcel) { return parcel->FVymera == 0; }) ||
                  !parts.empty();
    } else if (FByZeroParcela) {
        const auto doubtful = [](const Tgis_ParcelaElement* element) {
            return element->GetMultiparcela() || element->FVymera == 0;
        };
        flagged = std::ranges::any_of(parcels, doubtful) || std::ranges::any_of(parts, doubtful);
    }
    if (flagged)
        distrust(GetSKPZero(), true);

    if (FByMultiArea) {
        auto* shape = As<TMultiAreaElement>(group.GetGeometry());
        if (shape && shape->Count() > 1)
            distrust(GetSKPMulti(), true);
    }

    // Must stay the last test: a group that an earlier one marked 4 during a reset is passed over
    // here. Without a reset the KVAL_P found in the model decides.
    if (FByDeviation && group.FKVAL_P == 1) {
        // Both areas are compared in square metres. For 1 ha recorded the tolerance is 2.5 * 100 +
        // 50 = 300, so 1.02 ha drawn passes and 1.04 ha is listed. Recorded 0 leaves no tolerance
        // at all.
        const double recorded = Simple_RoundTo(group.FVymera, FaSKPDigit) * 10000;
        const double drawn = Simple_RoundTo(group.GetPlocha_ha(), FaPlochaDigit) * 10000;
        const double tolerance = 2.5 * std::sqrt(recorded) + 0.005 * recorded;
        // A comparison that cannot be made (NaN) counts as a deviation.
        if (!(std::abs(recorded - drawn) <= tolerance))
            distrust(GetSKPDeviation(), false);
    }
}

KIB_PUBLISH(TKontrola_SKP, "t_ParcelyUtils")
{
    p.Field("ARE_PAR", &Self::FARE_PAR);
    p.Field("ARE_DET", &Self::FARE_DET);
    p.Field("NotChecked", &Self::FNotChecked).NotStored();
    // Reading such a property goes through ErrorList and so makes the list if it is not there yet.
    // The index is captured by value because the getter outlives the loop.
    for (int i = 0; i < kErrorCount; ++i) {
        p.Computed(kErrorProperties[i], [i](Self& self) { return self.ErrorList(static_cast<Error>(i)); })
            .Public();
    }
}

TRectEntity* TKontrola_SKP::ErrorList(Error error)
{
    const int index = static_cast<int>(error);
    // The cached list is asked before the output is searched: ProcessBefore may have renamed
    // PARNoKU, and a search for its first name would miss it.
    Ref<TRectEntity>& list = lists_[index];
    if (!list) {
        list = As<TRectEntity>(GetOE()->FindElementName(kErrorNames[index]));
        if (!list)
            List(list, kErrorNames[index]);
    }
    return list;
}

void TKontrola_SKP::ProcessBefore()
{
    // Asked for at once, so that the list exists for renaming even when no part is at fault.
    TRectEntity* noUnit = ErrorList(Error::PARNoKU);
    FNotChecked.clear();
    if (!FARE_PAR) {
        noUnit->SetName("ARE_PAR není nastavena!");
        FNotChecked = "vrstva ARE_PAR není nastavena";
        return;
    }
    SetProgressText("Kontrola vrstvy " + FARE_PAR->GetName());
    LetMessagesRun();
    // An empty layer leaves NotChecked empty, as there was no part to pass over.
    if (FARE_PAR->NoElements()) {
        noUnit->SetName("ARE_PAR je prázdná!");
        return;
    }
    for (TElement* element : FARE_PAR->Elements()) {
        // The first foreign element ends the check; parts before it stay filed in their lists.
        auto* part = As<Tgis_ParcelaCast>(element);
        if (!part) {
            noUnit->SetName("ARE_PAR neobsahuje parcely, ale " + element->ClassName() + " !");
            FNotChecked = "vrstva " + FARE_PAR->GetName() + " neobsahuje jen části parcel, ale i " +
                          element->ClassName();
            return;
        }
        // A part without a unit, or with a unit code below 1, is filed under PARNoKU and its group
        // is not looked at. Group 0 is a valid group here; a negative number counts as none.
        if (part->GetKatastr() && part->GetKU_KOD() >= 1) {
            if (!part->GetSkupinaParcel() || part->GetSKUPAR_CIS() < 0)
                ErrorList(Error::PARNoSKP)->AddAndUpdateRect(part);
        } else {
            noUnit->AddAndUpdateRect(part);
        }
    }
}

void TKontrola_SKP::ProcessKU(Tgis_Katastr& unit)
{
    const std::vector<Tgis_Parcela*> parcels = ParcelsOf(unit);
    const std::vector<Tgis_SkupinaParcel*> groups = GroupsOf(unit);
    if (groups.empty() && parcels.empty()) {
        ErrorList(Error::EmptyKU)->AddAndUpdateRect(&unit);
        return;
    }
    if (parcels.empty()) {
        ErrorList(Error::KUNoPAR)->AddAndUpdateRect(&unit);
    } else {
        for (Tgis_Parcela* parcel : parcels) {
            const double sum = parcel->GetMultiVymera();
            // Just under 0.0001 ha, one square metre: 1.2345 against a sum of 1.2346 is reported,
            // while rounding noise is not.
            if (std::abs(parcel->FVymera - sum) <= 0.00009)
                continue;
            const std::vector<Tgis_ParcelaCast*> parts = parcel->Parts();
            AddEntry(*ErrorList(Error::MultiPARCheckSum),
                     parcel->GetName() + " V:" + Shortest(parcel->FVymera) + " Sum:" + Shortest(sum),
                     {parts.begin(), parts.end()});
        }
    }
    // The numbering test reads numbers.front(), so a unit without groups has to leave here.
    if (groups.empty()) {
        ErrorList(Error::KUNoSKP)->AddAndUpdateRect(&unit);
        return;
    }
    std::vector<int> numbers;
    for (Tgis_SkupinaParcel* group : groups)
        numbers.push_back(group->GetCislo());
    std::ranges::stable_sort(numbers);
    // Sorted numbers must start at 0 or 1 and rise by one: 0,1,2 and 1,2,3 pass; 2,3 and 1,3 fail,
    // and so does the duplicate in 1,2,2.
    bool gapless = numbers.front() == 0 || numbers.front() == 1;
    for (size_t i = 1; gapless && i < numbers.size(); ++i)
        gapless = numbers[i] == numbers[i - 1] + 1;
    if (!gapless)
        ErrorList(Error::KUNumbering)->AddAndUpdateRect(&unit);
}

// Replaces the survey's step without calling it, so the By... switches and the recomputing of
// areas do nothing in this tool. DontUsePARVYM still counts, through RecordedArea.
void TKontrola_SKP::ProcessSKP(Tgis_SkupinaParcel& group)
{
    const bool noContent = group.GetNoParcela() && group.GetNoParcast();
    const bool noForest = group.GetNoPorosty() && group.GetNoSkupiny();
    if (noContent) {
        ErrorList(noForest ? Error::EmptySKP : Error::SKPNoPar)->AddAndUpdateRect(&group);
        return;
    }
    const bool numbered = group.GetCislo() != 0;
    if (noForest && numbered)
        ErrorList(Error::SKPNoDET)->AddAndUpdateRect(&group);

    // Two flags rather than one, because a group can hold parts of both kinds.
    bool included = false;
    bool excluded = false;
    double drawn = 0;
    double recorded = 0;
    const auto mark = [&](const Tgis_ParcelaCast& part) { (part.FParZar ? included : excluded) = true; };
    for (Tgis_Parcela* parcel : WholeParcelsOf(group)) {
        for (Tgis_ParcelaCast* part : parcel->Parts())
            mark(*part);
        drawn += parcel->GetPlocha();
        recorded += RecordedArea(*parcel);
    }
    for (Tgis_ParcelaCast* part : SinglePartsOf(group)) {
        mark(*part);
        drawn += part->GetPlocha();
        recorded += part->FVymera;
    }

    // Group 0 follows the opposite rule: parts with FParZar, a shape or stands are findings there.
    // Its sums are not compared.
    if (!numbered) {
        if (included)
            ErrorList(Error::SKP0Parzar)->AddAndUpdateRect(&group);
        if (!group.GetNoGeometry())
            ErrorList(Error::SKP0Geometry)->AddAndUpdateRect(&group);
        if (!noForest)
            ErrorList(Error::SKP0DET)->AddAndUpdateRect(&group);
        return;
    }
    if (excluded)
        ErrorList(Error::SKPParzar)->AddAndUpdateRect(&group);
    // One list for two comparisons, drawn and recorded area, so a group can get two entries in it.
    // Asking for it here makes it exist even without a finding.
    TRectEntity* sums = ErrorList(Error::SKP_PARCheckSum);
    if (std::abs(group.GetPlocha() - drawn) > 1) {
        AddEntry(*sums,
                 group.GetName() + " P:" + Shortest(Simple_RoundTo(group.GetPlocha(), -2)) +
                     " SUMp:" + Shortest(Simple_RoundTo(drawn, -2)),
                 {&group});
    }
    // A recorded area of 0 is accepted with KVAL_P 4, the pair that the survey writes for a group
    // it distrusts.
    if (group.FVymera == 0 && group.FKVAL_P != 4)
        ErrorList(Error::SKPKvalp)->AddAndUpdateRect(&group);
    if (group.FVymera > 0 && std::abs(group.FVymera - recorded) > 0.0001) {
        AddEntry(*sums,
                 group.GetName() + " V:" + Shortest(Simple_RoundTo(group.FVymera, -4)) +
                     " SUMv:" + Shortest(Simple_RoundTo(recorded, -4)),
                 {&group});
    }
}

} // namespace kib
