// The land of a stand that bears no trees, and the stand's categories, statuses and owners.

#include "app/codelists/tables/lookups.h"
#include "app/forest/stands/stand_protection.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

using Land = TLesniPlosnyNeporostniPrvek;

// Returns a list of its own, so callers can move parts to the deleted sets while walking through
// it.
std::vector<Land*> LandOf(const TOddeleni& compartment)
{
    return Gather(compartment.Stands(), &TPorost::NonStandAreas);
}

/// All but the other areas, which are no part of the forest.
std::vector<Land*> ForestLandOf(const TOddeleni& compartment)
{
    std::vector<Land*> land = LandOf(compartment);
    std::erase_if(land, [](Land* part) { return Is<TOstatni>(part); });
    return land;
}

// Moves the part to the deleted set of its kind in the stand, where the filters in keeping.h would
// free it. The last branch takes whatever is neither TBezlesi nor TJinyPozemek for a TOstatni, so
// a further kind of land needs a branch of its own before it.
void DeleteFromPlan(Land* part)
{
    TPorost& stand = *part->OwnerPorost();
    if (auto* nonStocked = As<TBezlesi>(part))
        stand.PresunDoSmazBezlesi(nonStocked);
    else if (auto* otherLand = As<TJinyPozemek>(part))
        stand.PresunDoSmazJinyPozemek(otherLand);
    else
        stand.PresunDoSmazOstatni(As<TOstatni>(part));
}

void smazDilceaPorostzKdeJsouJenOstatni(TOddeleni& compartment)
{
    for (TDilec* subCompartment : compartment.SubCompartments()) {
        for (TPorost* stand : subCompartment->Stands()) {
            // all_of is true for an empty list, so a stand without any parts is removed too.
            if (std::ranges::all_of(stand->Parts(), [](TElement* part) { return Is<TOstatni>(part); }))
                subCompartment->PresunDoSmazPorost(stand);
        }
        // Asked after the loop, so that it sees the stands just removed. A sub-compartment that
        // never had stands goes as well.
        if (subCompartment->Stands().empty())
            compartment.PresunDoSmazDilec(subCompartment);
    }
}

void RemoveAbolishedStatuses(TOddeleni& compartment)
{
    for (TPorost* stand : compartment.Stands())
        SmazZruseneStatutyOchPrir(*stand);
}

void Dopln10kdeNeniKategorie(TOddeleni& compartment)
{
    for (TPorost* stand : compartment.Stands()) {
        // A stand with any category at all is left as it is; "10" is only for those with none.
        if (stand->Kategorie1MN()->Items().empty())
            ReplaceCategories(*stand, "10");
    }
}

/// A stand whose owner the table lacks keeps its manager.
void DoplnOlH_DleTb_Majetky(TOddeleni& compartment)
{
    for (TPorost* stand : compartment.Stands()) {
        // The property can yield a blank or a lookup marker in place of a manager, and neither may
        // overwrite the stored one.
        const QString manager = stand->GetPropertyStringByName("OlH_DleTb_Majetky");
        if (!IsBlank(manager) && !IsLookupMarker(manager))
            Assign(*stand, "OLH_XML", manager);
    }
}

// Parts of the kind TOstatni are not counted.
int pocetBeslesiaJP(TOddeleni& compartment)
{
    return static_cast<int>(ForestLandOf(compartment).size());
}

void SmazSedaBezlesiJPaOst(TOddeleni& compartment)
{
    for (Land* part : LandOf(compartment)) {
        // Both conditions must hold: a part with an area of 0.001 or less stays, and so does one
        // whose MAJ_DRUH is 0.
        if (part->FVymera > 0.001 && part->MAJ_DRUH() != 0)
            DeleteFromPlan(part);
    }
}

void SmazBezlesiJPaOst(TOddeleni& compartment)
{
    // Takes the parts of all kinds, TOstatni included, whatever their area.
    std::ranges::for_each(LandOf(compartment), DeleteFromPlan);
}

/// Parts of one kind, number and cadastral territory become the first of them.
void SectiBezlesiaJP(TOddeleni& compartment)
{
    for (TPorost* stand : compartment.Stands()) {
        // The owning set stands in the key for the kind of land, so parts of different kinds never
        // merge even with equal numbers. The map is new for each stand, which keeps parts of
        // different stands apart.
        std::map<std::tuple<TLesniMnozina*, int, int>, Land*> firsts;
        for (Land* part : stand->NonStandAreas()) {
            // try_emplace inserts the part only if its key is new and returns the entry in either
            // case. If the entry is the part itself, it has just become the first and there is
            // nothing to add.
            Land& first =
                *firsts.try_emplace({part->OwnerLesniMnozina(), part->GetNumber(), part->FKU_KOD1}, part)
                     .first->second;
            if (&first == part)
                continue;
            // Areas of 0.30, 0.20 and 0.10 make the first part 0.50 and then 0.60. The addition
            // has to come before the part is moved to the deleted set.
            first.FPlocha = first.GetPlocha() + part->GetPlocha();
            first.FPlocha0 += part->FPlocha0;
            first.FVymera += part->FVymera;
            // The fields above are written directly, so the change has to be flagged by hand.
            first.SetBylEditovan(true);
            DeleteFromPlan(part);
        }
    }
}

void DoplnCastParcely(TOddeleni& compartment)
{
    // No result is used here or in the loop below; the calls are made for their effect on the
    // part.
    for (TPorostniSkupina* group : compartment.Groups())
        group->CastParcelyMN()->AktualniPrvekVzdyN();
    for (Land* part : ForestLandOf(compartment))
        part->CastParcely();
}

void maxOCHR_PRIR_pocet_RadkuProTisk(TOddeleni& compartment, bool groupsOnly)
{
    // Finds the largest row count in the compartment: over the groups, and over the forest land
    // too unless groupsOnly is set.
    int rows = 0;
    for (TPorostniSkupina* group : compartment.Groups())
        rows = std::max(rows, ProtectionPrintOf(*group, groupsOnly).rows);
    if (!groupsOnly) {
        for (Land* part : ForestLandOf(compartment))
            rows = std::max(rows, part->OCHR_PRIR_pocet_RadkuProTisk());
    }
    // Nothing is shown when no part has a row to print, so a run over many compartments reports
    // only those that matter.
    if (rows > 0)
        ShowMessage(QString("ODD %1   %2").arg(compartment.FODD).arg(rows));
}

template <class Level>
void smazCisloTel(Level& level)
{
    // Level may be a stand or a compartment, since both offer Parts().
    for (TLesniPlosnyPrvek* part : level.Parts()) {
        // Parts without numbers are skipped, so they are not flagged as edited for nothing.
        if (TNasobny_VlastnikMN* numbers = part->Nasobny_VlastnikMN(); !numbers->Items().empty()) {
            numbers->SmazVsechnyPrvkyVMnozine();
            part->SetBylEditovan(true);
        }
    }
}

/// The values of one property in the parts of a stand, or in its stand groups.
QStringList ValuesInParts(TPorost& stand, const QString& property, bool groupsOnly)
{
    QStringList values;
    for (TLesniPlosnyPrvek* part : stand.Parts()) {
        // Blank values are kept in the list, so its last entry belongs to the last part even if
        // that part has no value.
        if (!groupsOnly || Is<TPorostniSkupina>(part))
            values.append(part->GetPropertyStringByName(property));
    }
    return values;
}

/// The value that goes with vPoliVsudeStejnaHodnota: that of the last part.
QString VHodnVPoli(TPorost& stand, const QString& property, bool groupsOnly)
{
    const QStringList values = ValuesInParts(stand, property, groupsOnly);
    // Without matching parts the result is this fixed text, so an empty result means that the last
    // part's value is empty.
    return values.isEmpty() ? "prvni hodnPole" : values.last();
}

/// The last value that is neither blank nor "0".
QString VHodnVPoliProVsechno(TPorost& stand, const QString& property, bool groupsOnly)
{
    QStringList values = ValuesInParts(stand, property, groupsOnly);
    // For the values "5", "0" and "" this leaves "5", where VHodnVPoli would return the empty last
    // one.
    values.removeIf([](const QString& value) { return BezMezerANuly(value).isEmpty(); });
    return values.isEmpty() ? QString() : values.last();
}

bool vPoliVsudeStejnaHodnotaProVsechno(TPorost& stand, const QString& property, bool groupsOnly)
{
    // One part with such a value is enough for true; the values are not compared with each other.
    return !VHodnVPoliProVsechno(stand, property, groupsOnly).isEmpty();
}

} // namespace

void RegisterLandParts()
{
    Publisher<TPorost>::Extend([](Publisher<TPorost>& p) {
        // The names follow the order of the arguments after the stand: the property first, then
        // groupsOnly.
        const auto parameters = {"Pole", "jenVPorostnichskupinach"};
        p.Method("smazCisloTel", smazCisloTel<TPorost>);
        p.Method("VHodnVPoli", VHodnVPoli, parameters);
        p.Method("VHodnVPoliProVsechno", VHodnVPoliProVsechno, parameters);
        p.Method("vPoliVsudeStejnaHodnotaProVsechno", vPoliVsudeStejnaHodnotaProVsechno, parameters);
    });
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("smazDilceaPorostzKdeJsouJenOstatni", smazDilceaPorostzKdeJsouJenOstatni);
        p.Method("SmazZruseneStatutyOchPrir", RemoveAbolishedStatuses);
        p.Method("Dopln10kdeNeniKategorie", Dopln10kdeNeniKategorie);
        p.Method("DoplnOlH_DleTb_Majetky", DoplnOlH_DleTb_Majetky);
        p.Method("pocetBeslesiaJP", pocetBeslesiaJP);
        p.Method("SmazSedaBezlesiJPaOst", SmazSedaBezlesiJPaOst);
        p.Method("SmazBezlesiJPaOst", SmazBezlesiJPaOst);
        p.Method("SectiBezlesiaJP", SectiBezlesiaJP);
        p.Method("DoplnCastParcely", DoplnCastParcely);
        p.Method("maxOCHR_PRIR_pocet_RadkuProTisk", maxOCHR_PRIR_pocet_RadkuProTisk,
                 {"jenVPorostnichskupinach"});
        // The same template serves the stand above, so both levels clear the numbers in one way.
        p.Method("smazCisloTel", smazCisloTel<TOddeleni>);
    });
}

} // namespace kib
