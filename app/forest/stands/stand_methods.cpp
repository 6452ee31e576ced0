/*
 * Binds the free functions of this folder to names on three types, the stand, the collection of
 * stands and the stand group. There is one publishing function for each type, and the registration
 * at the end passes them to the publishers. Most functions are bound as they are. Small adapters
 * reshape those whose result is a structure, a count or an optional, so that a caller by name gets
 * one simple value.
 */
#include "app/forest/stands/stand_methods.h"

#include "app/forest/stands/code_names.h"
#include "app/forest/stands/designation_tools.h"
#include "app/forest/stands/park_rule.h"
#include "app/forest/stands/stand_protection.h"
#include "app/forest/stands/storey_checks.h"
#include "app/forest/tree/all.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"

namespace kib {
namespace {

template <class T>
void PublishProtectionPrint(Publisher<T>& p)
{
    // One adapter serves the four names, with a member pointer choosing the part of the print to
    // return. Each call builds the whole print anew, so asking for all four builds it four times.
    // The overload of ProtectionPrintOf follows from T: stand or stand group.
    const auto publish = [&](const char* name, auto ProtectionPrint::*member) {
        p.Method(name,
                 [=](T& element, bool groupsOnly) { return ProtectionPrintOf(element, groupsOnly).*member; },
                 {"jenSkupiny"});
    };
    publish("OchrCHKO_NP_Nazvy", &ProtectionPrint::largeAreas);
    publish("OchrMChU_Nazvy", &ProtectionPrint::smallAreas);
    publish("OchrNatura_Nazvy", &ProtectionPrint::natura);
    publish("OCHR_PRIR_pocet_RadkuProTisk", &ProtectionPrint::rows);
}

/// By name a search gives what it has found. A caller that wants to know more passes a value element, such as
/// a script's BOOLEAN variable, for each flag: whether the match is the only one, and whether a list was
/// malformed.
template <class T, class Match>
void PublishSearch(Publisher<T>& p, const char* name, Match (*search)(const T&, const QString&),
                   std::initializer_list<const char*> parameters = {"oznaceni"})
{
    // The adapter has the same four arguments for all searches, while `parameters` names those
    // that the search offers, in the same order: designation, uniqueness flag, malformed flag.
    p.Method(name,
             [=](T& within, const QString& designation, TElement* unique, TElement* malformed) {
                 const Match found = search(within, designation);
                 // An argument that is not a value element is passed over, and the search result
                 // is returned all the same.
                 if (auto* flag = As<TTypeElement>(unique))
                     flag->SetAsBoolean(found.unique);
                 // The check must happen at compile time, because a plain DesignationMatch has no
                 // member `malformed` and the branch would not compile for it.
                 if constexpr (std::is_base_of_v<TemplateMatch, Match>) {
                     if (auto* flag = As<TTypeElement>(malformed))
                         flag->SetAsBoolean(found.malformed);
                 }
                 // Null when nothing matches. A DesignationMatch is then still marked unique, so a
                 // caller has to test the element before relying on the flag.
                 return found.element;
             },
             parameters);
}

void PublishStoreyChecks(Publisher<TPorost>& p)
{
    const auto designation = {"oznaceni"};
    // Turns a counting function into a yes or no: a count of 0 gives false, 1 or more gives true.
    const auto any = [](auto count) {
        return [=](TPorost& stand, const QString& name) { return count(stand, name) > 0; };
    };
    // These searches return an optional. By name a caller learns only whether there is a value,
    // not the value itself.
    const auto found = [](auto find) {
        return
            [=](TPorost& stand, const QString& name, int age) { return find(stand, name, age).has_value(); };
    };
    p.Method("PocetEtaziBezIndexu", PocetEtaziBezIndexu, designation);
    p.Method("PocetEtaziSIndexem", PocetEtaziSIndexem, designation);
    p.Method("PocetEtaziStejnehoOzn", PocetEtaziStejnehoOzn, designation);
    p.Method("ObsahujeEtazBezIndexu", any(PocetEtaziBezIndexu), designation);
    p.Method("ObsahujeEtazSIndexem", any(PocetEtaziSIndexem), designation);
    p.Method("ObsahujeShodnouEtaz", ObsahujeShodnouEtaz, designation);
    p.Method("ObsahujeOJednoMensiEtaz", ObsahujeOJednoMensiEtaz, designation);
    p.Method("ObsahujeMladsiEtazSVyssimIndexem", found(ObsahujeMladsiEtazSVyssimIndexem),
             {"oznaceni", "vek"});
    p.Method("ObsahujeMladsiEtazSNizsimIndexem", found(ObsahujeMladsiEtazSNizsimIndexem),
             {"oznaceni", "vek"});
    PublishSearch(p, "HledanaEtazvPorostu", HledanaEtazvPorostu);
}

void PublishOnStand(Publisher<TPorost>& p)
{
    p.Method("GetMAJ_DRUHdleTab", GetMAJ_DRUHdleTab);
    p.Method("GetOLHzMAJ_KODdleTab", GetOLHzMAJ_KODdleTab);
    p.Method("GeOLH_z_OLH_ID", GeOLH_z_OLH_ID);
    p.Method("dejOLH_98dleTb_OLH", dejOLH_98dleTb_OLH, {"OLH_ID", "OLH_PRAV_TIT"});
    p.Method("vPoliVsudeStejnaHodnota", vPoliVsudeStejnaHodnota, {"pole", "jenSkupiny"});
    p.Method("SmazZruseneStatutyOchPrir", SmazZruseneStatutyOchPrir);
    p.Method("SmazZruseneStatutyOchPrirProBukvin", SmazZruseneStatutyOchPrirProBukvin);
    p.Method("DoplnOchrPrir", DoplnOchrPrir);
    p.Method("DoplnOchrPrirJenBzlJineOst", DoplnOchrPrirJenBzlJineOst);
    p.Method("DoplnOchrPrirText", DoplnOchrPrirText);
    p.Method("VynulujOchrprir", VynulujOchrprir);
    p.Method("SmazNulyVNasOchrPrir", SmazNulyVNasOchrPrir);
    PublishProtectionPrint(p);
    PublishStoreyChecks(p);
}

void PublishOnStands(Publisher<TPorostMN>& p)
{
    p.Computed("PrvniVolneOznPorostu", PrvniVolneOznPorostu);
    p.Method("VsunPorMinusZaPorostPosunOznaceni", VsunPorMinusZaPorostPosunOznaceni, {"PuvAktPorst"});
    // Two names here, since the match of this search carries no malformed flag. The template
    // search below names a third, "chyba", for it.
    PublishSearch(p, "HledanaPSK", HledanaPSK, {"vPSK", "existujeJenJednaPSK"});
    PublishSearch(p, "HledanaEtaz", HledanaEtaz, {"vEtaz", "existujeJenJednaEtaz"});
    PublishSearch(p, "VzorovaPSK", VzorovaPSK, {"vPSK", "existujeJenJednaPSK", "chyba"});
}

void PublishOnGroup(Publisher<TPorostniSkupina>& p)
{
    // The same four names as on the stand, but with the complementary content: a group gives the
    // designations that are not uniform across its stand.
    PublishProtectionPrint(p);
    p.Method("PrvniMistoPSKDleTovalRSH", PrvniMistoPSKDleTovalRSH);
    p.Method("PrvniMistoPSKDleTovalDoPozn", PrvniMistoPSKDleTovalDoPozn);
}

} // namespace

// An operation added to one of the publishing functions above needs no further step here; one for
// another type needs its own Extend call.
void RegisterStandMethods()
{
    Publisher<TPorost>::Extend(PublishOnStand);
    Publisher<TPorostMN>::Extend(PublishOnStands);
    Publisher<TPorostniSkupina>::Extend(PublishOnGroup);
}

} // namespace kib
