/*
 * Registers the names under which a stand's data, summaries and collections can be read, written
 * and called. Small factories return lambdas that remember a position, a property name or a code
 * table, so that one function serves many names. KIB_PUBLISH runs the three helpers for plain data
 * and summaries, then publishes each collection by one pattern, and the methods last. Properties
 * of the current land-register territory depend on state in the stand: they work the areas out
 * afresh from the groups and then take the stand's current row.
 */
#include "app/forest/links/category_table.h"
#include "app/forest/stands/code_names.h"
#include "app/forest/stands/stand_protection.h"
#include "app/forest/tree/compartment.h"
#include "app/forest/tree/publishing.h"

namespace kib {
namespace {

void Rename(TPorost& stand, const QString& designation)
{
    // The mark comes before the change, as in the renaming of a group. The plain POR property
    // calls SetPOR without it.
    stand.NastavBylEditovan();
    stand.SetPOR(designation);
}

QString ExchangeThreatZone(TPorost& stand)
{
    const QString zone = stand.GetPAS_OHR();
    // An empty zone or "-" goes out as "D", and other values pass unchanged, so the exchange text
    // is never empty. The write side of PAS_OHR_XML stores into FPAS_OHR directly, so a "D" that
    // is read and written back becomes a real value of the stand.
    return zone.isEmpty() || zone == u"-" ? "D" : zone;
}

auto JoinedStatuses(const char* property, const char* separator)
{
    // The lambda keeps the two pointers and not the characters, so callers must pass string
    // literals or other texts that live as long as the published property. The rows are joined at
    // each read: with "/" as separator, statuses 2 and 6 read "2/6".
    return [=](TPorost& stand) { return stand.ZvlStMN()->ZaSebouStr(property, separator); };
}

void PublishStatus(Publisher<TPorost>& p, const char* name, int position)
{
    // The position is captured by value because the lambdas are used long after this function has
    // returned. It counts from zero, so ZVL_STATUT2 stands for position 1.
    p.Property(
         name, [position](TPorost& stand) { return stand.GetStatus(position); },
         [position](TPorost& stand, const QString& status) { stand.SetStatus(position, status); })
        .NotStored();
}

void PublishOrgLevel(Publisher<TPorost>& p, const char* name, int position)
{
    // Positions count from zero here too: ORG_UROVEN1 is position 0. Unlike the statuses, the
    // levels are not marked NotStored.
    p.Property(
        name, [position](TPorost& stand) { return stand.GetOrgLevel(position); },
        [position](TPorost& stand, const QString& text) { stand.SetOrgLevel(position, text); });
}

auto ForAllParts(const char* property)
{
    // Gives a setter that hands one value to all parts of the stand, so a single assignment
    // overwrites what the parts had before. It changes nothing in a stand without parts.
    return [property](TPorost& stand, const QString& value) {
        // The property is set by its published name, so one loop serves parts of different
        // classes, and each runs its own setter.
        for (TLesniPlosnyPrvek* part : stand.Parts())
            part->SetPropertyStringByName(property, value);
    };
}

QString OwnerNameOf(TPorost& stand)
{
    // The owner's code and kind go into the look-up together.
    return OwnerName(stand, stand.FMAJ_KOD, stand.FMAJ_DRUH);
}

/// For codes that their tables hold aligned, spaces included.
auto NameOfAlignedCode(CodeTable table, const char* property)
{
    // The property is read by name at each call, so computed ones such as
    // CisloAktualnihoKatastruZeSkupin serve as well as fields. Its text reaches the table
    // untouched; taking the spaces out here would make aligned codes miss their entries.
    return [=](TPorost& stand) { return CodeName(stand, table, stand.GetPropertyStringByName(property)); };
}

TRadekPole& CurrentTerritory(TPorost& stand)
{
    // The rows are derived from the groups, so they are worked out again before one is taken;
    // otherwise a change of areas or groups since the last call would not show. Callers read a
    // value from the row at once and don't keep the reference, since the next call works the rows
    // out anew.
    stand.PlochyKatastruZeSkupin();
    return stand.CurrentRow();
}

void PublishDesignationAndStatuses(Publisher<TPorost>& p)
{
    PublishInterpreted(p, "POR", &TPorost::FPOR, &TPorost::SetPOR, &TPorost::FPOR);
    // Writes the same designation as POR, but through Rename, so the stand is also marked as
    // edited.
    PublishInterpreted(p, "PORed", &TPorost::FPOR, Rename, &TPorost::FPOR);
    // Read through a getter but written straight into the field, so what is read need not be the
    // bare content of FPAS_OHR.
    PublishInterpreted(p, "PAS_OHR", &TPorost::GetPAS_OHR, &TPorost::FPAS_OHR, &TPorost::FPAS_OHR);
    p.Property("PAS_OHR_XML", ExchangeThreatZone, &TPorost::FPAS_OHR).NotStored();
    PublishInterpreted(p, "LES_OBL", &TPorost::GetLES_OBL, &TPorost::SetLES_OBL, &TPorost::FLES_OBL);
    PublishInterpreted(p, "LES_PODOBL", &TPorost::FLES_PODOBL, &TPorost::SetLES_PODOBL,
                       &TPorost::FLES_PODOBL);
    // Spaces are left out for reading only; the write goes through the same setter as LES_PODOBL.
    p.Property(
         "LES_PODOBL_XML", [](TPorost& stand) { return BezMezer(stand.FLES_PODOBL); },
         &TPorost::SetLES_PODOBL)
        .NotStored();
    p.Property(
         "LES_OBL_XML", [](TPorost& stand) { return BezMezer(stand.GetLES_OBL()); }, &TPorost::SetLES_OBL)
        .NotStored();
    p.Field("KAT_SPEC", &TPorost::FKAT_SPEC);
    PublishStatus(p, "ZVL_STATUT", 0);
    // Puts all statuses into one text with "$" between them, and takes such a text back through a
    // single setter. It uses the rows' own ZVL_STATUT_XML property, where the two names below use
    // ZVL_STATUT.
    p.Property("ZVL_STATUT_XML", JoinedStatuses("ZVL_STATUT_XML", "$"), &TPorost::SetZVL_STATUT_XML)
        .NotStored();
    p.Computed("ZVL_STATUTLom", JoinedStatuses("ZVL_STATUT", "/"));
    p.Computed("ZVL_STATUTMezery", JoinedStatuses("ZVL_STATUT", " "));
    PublishStatus(p, "ZVL_STATUT2", 1);
    PublishStatus(p, "ZVL_STATUT3", 2);
    p.Command("ZVL_ST_Pridej", &TPorost::ZVL_ST_Pridej);
    p.Command("KTG_Pridej", &TPorost::KTG_Pridej);
}

void PublishOwnerAndHistory(Publisher<TPorost>& p)
{
    p.Field("MAJ_KOD", &TPorost::FMAJ_KOD);
    p.Field("MAJ_DRUH", &TPorost::FMAJ_DRUH);
    p.Computed("MAJ_NAZ", OwnerNameOf);
    p.Property("MAJ_NAZ_xml", OwnerNameOf, SetMAJ_NAZ_xml).NotStored();
    PublishCodeName(p, "MAJ_DR_NAZ", CodeTable::TB_Druh_vla, "MAJ_DRUH");
    p.Field("SDR_POR", &TPorost::FSDR_POR);
    p.Field("DRUH_POZ", &TPorost::FDRUH_POZ);
    p.Field("OLH_98", &TPorost::FOLH_98);
    // A second name for the field of OLH_98; assigning either changes both.
    p.Field("OLH_98n", &TPorost::FOLH_98);
    // The text serves both as the published name and as the column asked for, so the two can't be
    // changed separately. The pointer may be captured because it points to a literal.
    for (const char* column : {"OLH_LIC", "OLH_PRAV_TIT", "OLH_ID"})
        p.Computed(column, [column](TPorost& stand) { return ManagerColumn(stand, column); });
    p.Property("OLH_XML", GetOLH_XML, SetOLH_XML).NotStored();
    p.Field("POR_TEXT", &TPorost::FPOR_TEXT);
    // Gives the note for reading only; POR_TEXT is the name to write through.
    p.Computed("POR_TEXT_Vse_BezZavin", &TPorost::FPOR_TEXT);
    p.Command("PRIDPOZN", &TPorost::PRIDPOZN);
    p.Command("OCHR_KOD_KAT", SetOCHR_KOD_KAT);
    p.Command("CHKO_Z_RIMSKY", SetCHKO_Z_RIMSKY);
    p.Field("HIST_ROZD", &TPorost::FHIST_ROZD);
    p.Field("HIST_LHC", &TPorost::FHIST_LHC);
    p.Field("HIST_LHPOD", &TPorost::FHIST_LHPOD);
    p.Field("KATEG_ST", &TPorost::FKATEG_ST);
    p.Computed("HlavniKATEGORIE", &TPorost::HlavniKATEGORIE);
    // The same value as ZVL_STATUT, without a way to write it.
    p.Computed("HlavniZVL_STATUT", [](TPorost& stand) { return stand.GetStatus(0); });
    p.Computed("CisHlKATEG", &TPorost::CisHlKATEG);
    p.Command("KategNahrad", &TPorost::KategNahrad);
    p.Field("DRUH_UZIV_ST", &TPorost::FDRUH_UZIV_ST);
    p.Field("TER_SK_POR_ST", &TPorost::FTER_SK_POR_St);
    PublishOrgLevel(p, "ORG_UROVEN1", 0);
    PublishOrgLevel(p, "ORG_UROVEN2", 1);
    PublishOrgLevel(p, "ORG_UROVEN3", 2);
    // Positions 1 and 2 are the second and third level: "3" and "12" give "3_12". The underscore
    // stays even if a level is empty.
    p.Computed("Revir_usek",
               [](TPorost& stand) { return stand.GetOrgLevel(1) + u'_' + stand.GetOrgLevel(2); });
    // OrganisationName takes levels from 1 to 3, whereas GetOrgLevel takes positions from 0, so
    // ORG_UROVEN1_nazev belongs to position 0.
    for (int level = 1; level <= 3; ++level) {
        p.Computed(QString("ORG_UROVEN%1_nazev").arg(level),
                   [level](TPorost& stand) { return OrganisationName(stand, level); });
    }
    p.Property(
         "ORG_UROVEN", [](TPorost& stand) { return stand.Org_UrovenMN()->ZaSebouStr("ORG_UROVEN", "$"); },
         &TPorost::SetORG_UROVEN)
        .NotStored();
}

void PublishSummaries(Publisher<TPorost>& p)
{
    p.Computed("OLH_nazev", OLH_nazev);
    PublishCodeName(p, "DRUH_POZ_nazev", CodeTable::TB_Druh_poz, "DRUH_POZ");
    p.Computed("CeleOznaceni", &TPorost::CeleOznaceni);
    p.Computed("CeleOznaceniKratce", &TPorost::CeleOznaceniKratce);
    // Not stored, because it is a position within rows that are worked out again when needed, and
    // no data of the stand.
    p.Field("PoradiAktualnihoKatastruZeSkupin", &TPorost::FAktualniVPoli).NotStored();
    // The method that works out the territory rows also returns the result shown here, so reading
    // this property refreshes the rows as a side effect.
    p.Computed("PocetKatastruZeSkupin", &TPorost::PlochyKatastruZeSkupin);
    p.Computed("LES_OBL_nazev", NameOfAlignedCode(CodeTable::TB_LeOb98, "LES_OBL"));
    p.Computed("LES_PODOBL_nazev", NameOfAlignedCode(CodeTable::TB_Podob, "LES_PODOBL"));
    PublishCodeName(p, "PAS_OHR_nazev", CodeTable::TB_PaOh, "PAS_OHR");
    PublishCodeName(p, "SDR_POR_nazev", CodeTable::TB_sdr_por, "SDR_POR");
    p.Computed("ZVL_STATUT_nazev", JoinedStatuses("ZVL_STATUT_nazevZkr", " /"));
    p.Computed("PocetSkupinBezlaJPaOst", &TPorost::pocetSkupBzlJpOst);
    // The largest of the three counts and not their sum: 2, 0 and 3 give 3. Stand groups are left
    // out.
    p.Computed("NejvyssiPocetzBzlJPOst", [](TPorost& stand) {
        return std::max(
            {stand.BezlesiMN()->Count(), stand.JinyPozemekMN()->Count(), stand.OstatniMN()->Count()});
    });
    p.Computed("OlH_DleTb_Majetky", [](TPorost& stand) { return OwnerColumn(stand, "OLH"); });
    p.Computed("POR_V", &TPorost::PorostniPuda_V);
    p.Computed("POR_P", &TPorost::PorostniPuda);
    p.Computed("KategorieVcetnePrekryvu_zTabulkyPorostu", KategorieVcetnePrekryvu_zTabulkyPorostu);
    p.Computed("ZvlStVcetnePrekryvu_zTabulkyPorostu", ZvlStVcetnePrekryvu_zTabulkyPorostu);
    p.Computed("Texty_Z_KategPor", Texty_Z_KategPor);
    p.Property("VLASTNIK", &TPorost::GetVLASTNIK, &TPorost::SetVLASTNIK).NotStored();
    p.Field("ZONACE", &TPorost::FZONACE);
    // Shares its field with ZONACE, so the two can't hold different zones.
    p.Field("NP_ZONA_2020", &TPorost::FZONACE);
    p.Field("CISLO_ZONY", &TPorost::FCISLO_ZONY);
    // An assignment takes the path of PORed and so marks the stand as edited.
    p.Alias("TVL", "PORed").Stored();
    p.Field("Vyb_Les", &TPorost::FVyb_Les);
    p.Field("BezPrir", &TPorost::FBezPrir);
    p.Property("CHKO_Z_POR", GetCHKO_Z_POR, SetCHKO_Z_POR).NotStored();
    // Writing either of these two commands changes the parts and not the stand itself.
    p.Command("KU_KODpor", ForAllParts("KU_KOD_xml"));
    p.Command("CIS_TELpor", ForAllParts("CISLO_TEL_Lom"));
    p.Field("HOS", &TPorost::FHOS);

    // Finds its code through the published name of the property below, so a change of that name
    // has to be made here as well.
    p.Computed("NazevAktualnihoKatastruZeSkupin",
               NameOfAlignedCode(CodeTable::TB_KU6a, "CisloAktualnihoKatastruZeSkupin"))
        .Public();
    // Each read works out all territory rows again, and so does PlochaAktualnihoKatastruZeSkupin.
    // A loop that needs several values per territory pays for this at each of them.
    p.Computed("CisloAktualnihoKatastruZeSkupin", [](TPorost& stand) {
         return CurrentTerritory(stand).GetKlasifikator();
     }).Public();
    p.Computed("PlochaAktualnihoKatastruZeSkupin", [](TPorost& stand) {
         return CurrentTerritory(stand).FProPlocha;
     }).Public();
}

/// A collection of the stand with its deleted set, its current element, and its element by position.
template <class Set, class Holder>
void PublishCollection(Publisher<TPorost>& p, const QString& element, Set* (Holder::*live)(),
                       Set* (Holder::*deleted)())
{
    // One call makes four names: from "Bezlesi" come BezlesiMN, SmazanyBezlesiMN, Bezlesi and
    // GetIBezlesi. Holder is deduced separately from TPorost because a pointer to an inherited
    // accessor has the base class in its type.
    p.Computed(QString(element + "MN"), live).Public();
    p.Computed("Smazany" + element + "MN", deleted).Public();
    // The accessor is kept and called at each read, so the result follows the set's current
    // element. GetI below counts positions in the live set alone.
    p.Computed(element, [live](TPorost& stand) { return (stand.*live)()->GetAktualniPrvek(); }).Public();
    p.Method("GetI" + element, [live](TPorost& stand, int index) { return (stand.*live)()->At(index); },
             {"i"});
}

} // namespace

KIB_PUBLISH(TPorost, "E_LesOdd")
{
    PublishDesignationAndStatuses(p);
    PublishOwnerAndHistory(p);
    PublishSummaries(p);

    PublishCollection(p, "PorostniSkupina", &TPorost::PorostniSkupinaMN, &TPorost::SmazanyPorostniSkupinaMN);
    PublishCollection(p, "Bezlesi", &TPorost::BezlesiMN, &TPorost::SmazanyBezlesiMN);
    PublishCollection(p, "JinyPozemek", &TPorost::JinyPozemekMN, &TPorost::SmazanyJinyPozemekMN);
    PublishCollection(p, "Ostatni", &TPorost::OstatniMN, &TPorost::SmazanyOstatniMN);
    PublishCollection(p, "Kategorie1", &TPorost::Kategorie1MN, &TPorost::SmazanyKategorie1MN);
    PublishCollection(p, "ZvlSt", &TPorost::ZvlStMN, &TPorost::SmazanyZvlStMN);
    // Published by hand, as the organisational levels get only the two sets and no current element
    // or access by position. These names end in "Mn", where the pattern above gives "MN".
    p.Computed("Org_UrovenMn", &TPorost::Org_UrovenMN).Public();
    p.Computed("SmazanyOrg_UrovenMn", &TPorost::SmazanyOrg_UrovenMN).Public();
    p.Computed("OwnerDilec", &TPorost::OwnerDilec).Public();

    p.Method("PrvniLesniPrvek", &TPorost::PrvniLesniPrvek);
    p.Method("pocetSkupBzlJpOst", &TPorost::pocetSkupBzlJpOst);
    p.Method("PorostniSkupinaJmenem", &TPorost::PorostniSkupinaJmenem, {"VPsk"});
    p.Method("EZvl_st", &TPorost::EZvl_st, {"HLZvl_st"});
    p.Method("KopiePorostuBezPskJpBzl", &TPorost::KopiePorostuBezPskJpBzl);
    p.Method("KopiePorostu", &TPorost::KopiePorostu);
    p.Method("PresunDoSmazPorostniSkupinu", &TPorost::PresunDoSmazPorostniSkupinu, {"group"});
    p.Method("PresunDoSmazBezlesi", &TPorost::PresunDoSmazBezlesi, {"part"});
    p.Method("PresunDoSmazJinyPozemek", &TPorost::PresunDoSmazJinyPozemek, {"part"});
    p.Method("PresunDoSmazOstatni", &TPorost::PresunDoSmazOstatni, {"part"});
    p.Method("PresunDoSmazKategorie1", &TPorost::PresunDoSmazKategorie1, {"row"});
    p.Method("PresunDoSmazZvlSt", &TPorost::PresunDoSmazZvlSt, {"row"});
    p.Method("PresunDoSmazOrg_Uroven", &TPorost::PresunDoSmazOrg_Uroven, {"row"});
    p.Method("NastavBylEditovan", &TPorost::NastavBylEditovan);
    // The same function as behind PocetKatastruZeSkupin, for callers that want the territory rows
    // refreshed by an explicit call.
    p.Method("PlochyKatastruZeSkupin", &TPorost::PlochyKatastruZeSkupin);
    p.Method("Prevladajici_SLT", &TPorost::Prevladajici_SLT);
    p.Method("Prevladajici_LT", &TPorost::Prevladajici_LT);
    p.Method("Prevladajici_LVS", &TPorost::Prevladajici_LVS);
    p.Method("DoplnPLTzLT", &TPorost::DoplnPLTzLT);
    p.Method("DoplnPLTzLTAbyVyhovelVimbe", &TPorost::DoplnPLTzLTAbyVyhovelVimbe);
    p.Method("DoplnCIL_HSzLT", &TPorost::DoplnCIL_HSzLT);
}

} // namespace kib
