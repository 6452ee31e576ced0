/*
 * Defines which names a query row offers for the unit, its levels and its evidence, and which
 * property each one forwards to. The tables are plain data, one for each level. Most levels are
 * reached through kLevelOf, while the header, the owner's record and the evidence have finders of
 * their own. The two publishing functions pair each table with its level and pass both to
 * PublishTerms, which throws on a property the level's class lacks, so a misspelt entry stops the
 * publishing. The published accessors refer back to the groups, which is why the tables live at
 * namespace scope.
 */
#include "app/codelists/books/code_books.h"
#include "app/forest/evidence/evidence.h"
#include "app/queries/row/row_properties.h"
#include "app/queries/row/terms.h"

namespace kib {
namespace {

using enum Reach;

// Each group: the type, how a read and a write reach the level, the names, and what an absent level reads as.
// clang-format off

const TermGroup kHeader[] = {
    {tkInteger, Always, Never, {
        "LHC_KOD", "LHC_KOD_ID", "ETAT_TO", "ETAT_TV", "ETAT_TO_XML", "ETAT_TV_XML", "ETAT", "TEZ_PROC",
        "NOR_PAS", "LHC_PN_PRO", "LHC_IND", "LHC_IND_TV", "LHC_IND_TO", "LHC_MAX",
    }},
    {tkUString, Always, Never, {
        "LHC_NAZ", "LHP_OD", "LHP_DO", {"LHO_OD", "LHP_OD"}, {"LHO_DO", "LHP_DO"}, "VOPR_KOD", "PUVOD_DAT",
        "LHP_Z_OD", "LHP_Z_DO", "LHP_Z_VOQ", "LHP_VOQ", "LHP_LIC", "LHP_Z_LIC", {"LHO_Z_OD", "LHP_Z_OD"},
        {"LHO_Z_DO", "LHP_Z_DO"}, {"LHO_Z_VOQ", "LHP_Z_VOQ"}, {"LHO_VOQ", "LHP_VOQ"},
        {"LHO_LIC", "LHP_LIC"}, {"LHO_Z_LIC", "LHP_Z_LIC"}, "MVYCH_DO40_XML", "VYCH_DO40_XML",
    }},
    {tkFloat, Always, Never, {"MVYCH_DO40", "VYCH_DO40"}},
};

// The first three names share one property, so a value written through ODDEL is also what ODD and
// ODDELENI read.
const TermGroup kCompartment[] = {
    {tkInteger, Always, Always, {"ODD", {"ODDEL", "ODD"}, {"ODDELENI", "ODD"}, "ODD_ID"}},
};

// The inner braces make an alias: DILEC reads and writes DIL. Without them the two strings would
// be two names, each needing a property of its own.
const TermGroup kSubCompartment[] = {
    {tkUString, Always, Always, {"DIL", {"DILEC", "DIL"}}},
};

// POR_P and POR_V stand side by side without inner braces and so are two separate properties,
// while OLH in braces reads and writes OLH_98. ZVL_ST_Pridej can only be written: its reading is
// Never, so it is published as a command. Reading with Always gets a reference to a stand, so the
// value for an absent level never comes into play here.
const TermGroup kStand[] = {
    {tkUString, Always, Always, {
        "POR", {"POROST", "POR"}, "PAS_OHR", "LES_OBL", "LES_PODOBL", "ZVL_STATUT", "ZVL_STATUT_XML",
        "MAJ_KOD", "SDR_POR", "DRUH_POZ", {"OLH", "OLH_98"}, "POR_TEXT", "HIST_ROZD", "HIST_LHPOD",
        "KATEG_ST", "TER_SK_POR_ST", "ORG_UROVEN1", "ORG_UROVEN2", "ORG_UROVEN3",
        {"ORG_UR1", "ORG_UROVEN1"}, {"ORG_UR2", "ORG_UROVEN2"}, {"ORG_UR3", "ORG_UROVEN3"}, "HOS",
    }},
    {tkFloat, Always, Never, {"POR_P", "POR_V"}},
    {tkUString, Always, Never, {
        "ZONACE", "NP_ZONA_2020", "MAJ_NAZ", "HlavniKATEGORIE", "ORG_UROVEN1_nazev", "ORG_UROVEN2_nazev",
        "ORG_UROVEN3_nazev", "OLH_nazev", "DRUH_POZ_nazev", "LES_OBL_nazev", "LES_PODOBL_nazev",
        "ZVL_STATUT_nazev",
    }},
    {tkInteger, Always, Never, {"CISLO_ZONY"}},
    {tkInteger, Always, Always, {"KAT_SPEC", "MAJ_DRUH", "HIST_LHC", "DRUH_UZIV_ST"}},
    {tkUString, Never, Always, {"ZVL_ST_Pridej"}},
};

// All of it is read only. The groups say Always, but FindOwnerRecord ignores the reach and may
// return null; each name then reads as the group's default value. LES_URAD_nazev_C is the one name
// here that differs from its property.
const TermGroup kOwnerRecord[] = {
    {tkUString, Always, Never, {
        "LV_C", "PARCIS_C", "PARPOD_C", "PARDIL_C", "PARVYM_C", "DRUH_POZ_C", "PUPFL_C", "RodneCis_C",
        "JmePrijm_C", "ICO_C", "ObchodJm_C", "Zastupce_C", "AdrObec_C", "AdrUlice_C", "AdrCDomu_C",
        "Obec_C", "OSTATNI_C", "CISJEDN_C", "DATVYDANI_C", "UZIVATEL_C", "ZADATEL_C", "CISORG_C",
        "ODB_SPR_C", "NAJDATE_C", "NAJPLAT_C", "CJ_ROZHOD_C", "NAHRADA_C", "POZN_C", "UZIV_C", "DOHODA_C",
        "CjOU_C", {"LES_URAD_nazev_C", "LES_URAD_nazev_C1"}, "JmePrijmZpln_C", "PSCZpln_C", "EMailZpln_C",
        "ObecZpln_C", "TelefonZpln_C", "UliceZpln_C", "CDomuZpln_C", "FaxZpln_C", "VPred_C", "DnePred_C",
        "PrilohyPred_C", "ZastOU_C", "PSC_txt_C",
    }},
    {tkInteger, Always, Never, {
        "TEZB_VYP_C", "TEZB_MAX_C", "PSC_C", "KOD_C", "DOPLKOD_C", "TEZB_VYCH_C", "ZAS_CEL_C",
    }},
    {tkFloat, Always, Never, {"LesniPoz_C", "JinePoz_C"}},
};

// With Never for writing the name is published as a computed value, so it cannot be assigned
// through the row.
const TermGroup kCategory[] = {
    {tkUString, Always, Never, {"KATEGORIE"}},
};

// ZVL_STAT reads ZVL_STATUT of the row's TZvlSt element. The stand's table has a name ZVL_STATUT
// too, but that one forwards to TPorost, so the two can differ.
const TermGroup kStatus[] = {
    {tkUString, Always, Never, {{"ZVL_STAT", "ZVL_STATUT"}, "ZVL_ST_naz", "ZVL_ST_zkr"}},
};

// Reading and writing differ in reach: a read always gets a group, while a write without a current
// group does nothing. PSK_XML uses the three-part form, reading PSK_XML but writing PSK. The codes
// in the IfPresent groups read as the default value when there is no current group. PSK_PRIDPOZN
// is a command that writes PRIDPOZN.
const TermGroup kStandGroup[] = {
    {tkUString, Always, IfPresent, {
        "PSK", {"SKUPINA", "PSK"}, {"PSK_XML", "PSK_XML", "PSK"}, "LT", "SLT", "PLT", "CHS", "HOSP_TVAR",
        "TER_TYP", "Terenni_skupina", "DAN", "PSK_TEXT", "TxtNepis", "TypManag", "Face", "BotanLok",
        "ZoolLok", "GMFLok", "StupPrir", "StareOzn", "SKUPPARC", "EVL_KOD", "NP_Z_KOD_2020",
    }},
    {tkUString, IfPresent, IfPresent, {"NPP_KOD", "NPR_KOD"}},
    {tkUString, Always, Never, {
        "STAN_RADA", "TER_TYP_Nazev", "HOSP_ZP_Nazev", "DAN_Nazev", "Kraj", "LES_URAD_Nazev",
        {"LES_URAD_NazevBezCis", "LES_URAD_NazevBezCisla"}, "KU_NAZ", "KVAL_P_nazev", "NMD_Text",
        "DTO_Text", "KodLokDruh", "MNG_REZIM", "STR_VRS", "DIL_PLO", "ST_PR", "SP_MNG", "NPS_Z_CIS",
    }},
    {tkInteger, Always, IfPresent, {
        "PRIB_VZD", "CIL_HS", "Uzivatel", "HOSP_ZP", "POT_VLAST", "LVS", "KVAL_P", "KAT_PAR_KOD",
        "LES_URAD", "KU_KOD", "PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD",
    }},
    {tkInteger, IfPresent, IfPresent, {"PP_KOD", "PR_KOD", "SCHU_KOD"}},
    {tkFloat, Always, IfPresent, {"PSK_P", "PSK_P0", "PSK_V"}},
    {tkUString, Never, IfPresent, {{"PSK_PRIDPOZN", "PRIDPOZN"}}},
};

// Most writes need a current storey, but MZDs, MZDi, TV_PMenit and Rok_zjisteni_zasoby are written
// with Always. ZAL_DRUH and ZAL_DRUH_ETAZ read the same property and differ only without a current
// storey: the first then gives the default value, the second still asks a storey. The storey's
// ZAL_P goes by ZAL_P_ETAZ, because the plain name belongs to the afforestation table.
const TermGroup kStorey[] = {
    {tkUString, Always, IfPresent, {
        "ETAZ", "HS", "HOSP_TV", "PRO_NAL", "TV_NAL", "TO_NAL", "TO_DUVOD", "TO_ZPUSOB", "EKOL_HOD",
        "TVYB_NAL",
    }},
    {tkUString, Always, Always, {"MZDs"}},
    {tkInteger, Always, Never, {
        "HSi", "PROC_HS", "MZD", "PRO_NALi", "TV_NALi", "ProcentoTODleObmObn", "MZDDleHS", "MZDzeZales",
        "ZastoupeniDrevin", "ZastoupeniDrevinZal", "Etaz_ZAS_CELK", "Etaz_ZAS_HA", "Etaz_OBJ_SOUS",
        "EtazN_ObjemHaTV", "Etaz_TV", "Etaz_TO", "PocitaneZakmeneniInt", "VekovyStupen",
        "NejmensiTabulkovaZasoba", "DruhVykonu", "ProcPodpurDrKtgPhs", "ProcHlavDrKtgPhs", "IEtaze",
        "ZAST_SOUSI_VETAZI",
    }},
    {tkFloat, Always, IfPresent, {
        "ETAZ_PP", "ETAZ_PS", "PRO_P", "TV_P", "TO_P", "TVYB_P", {"ZAL_P_ETAZ", "ZAL_P"}, "ZAL_P_VOQ",
    }},
    {tkEnumeration, Always, IfPresent, {"ETAZ_PSMenit", "PRO_PMenit", "TO_PMenit"}},
    {tkEnumeration, Always, Always, {"TV_PMenit"}},
    {tkInteger, Always, IfPresent, {
        "OBMYTI", "OBN_DOBA", "POC_OBNOVY", "VEK", "ZAKM", "M_Z_ZASOBY", "KVAL_HS", "PRO_POC", "TV_POC",
        "OMEZ_TEZ", "ZP_TEZ_ST", "TER_TYP_ST", "NALEH_ST",
    }},
    {tkInteger, Always, Always, {"Rok_zjisteni_zasoby", "MZDi"}},
    {tkUString, Always, Never, {
        "ODVOZ_TEZ", "MZD_XML", {"ZAL_DRUH_ETAZ", "ZAL_DRUH"}, "zasahDlePHS", "TAG_NPS",
    }},
    {tkUString, IfPresent, Never, {"ZAL_DRUH"}},
    {tkFloat, Always, Never, {"RedukovanaPlochaEtDleZasoby", "PocitaneZakmeneniFlo"}},
    {tkEnumeration, Always, Never, {"MusiBytMZD", "JeIndex_vxyz"}},
};

// Every access is IfPresent, so a row without a species reads as absent and ignores writes. Two
// groups set their own absent value: DR_ZKR and DREVINA give three spaces, and Jehlicnaty gives
// true. Expressions that test these must expect them for rows without a species. Some names
// shorten a longer property, as KontrolniDR_ZAS_HA does for KontrolniDR_ZAS_HADleETAZ_PS.
const TermGroup kSpeciesRow[] = {
    {tkUString, IfPresent, IfPresent, {"DR_ZKR", {"DREVINA", "DR_ZKR"}}, "   "},
    {tkUString, IfPresent, IfPresent, {
        "GEN_KLAS", "VYB_STR", "DR_PUVOD", "IMISE", "DR_KVAL", "ZPZADZAS", "DR_STAV_ZPRAC", "BarvaTV",
        "ZpZadTV", "TV_STAV_ZPRAC", "ZpZadTO", "TO_STAV_ZPRAC",
    }},
    {tkInteger, IfPresent, Never, {
        "DR_KOD", "POCET_KMENUVypocteny", "KontrolniN_ObjemHaTV", "VypoctenaTabulkovaZasoba",
        "VypoctenaDR_ZAS_HAzTabulek", {"KontrolniDR_ZAS_HA", "KontrolniDR_ZAS_HADleETAZ_PS"},
        {"VypoctenaDR_ZAS_CELzTabulek", "VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS"}, "KontrolniDR_ZAS_CEL",
    }},
    {tkInteger, IfPresent, IfPresent, {
        "ZAST", "TLOUSTKA", "VYSKA", "BON_A", "ZAS_TAB_HA", "DR_ZAS_HA", "DR_ZAS_CEL", "POCET_KMENU",
        "VYB_STRInt", "PROC_SOUS", "OBJ_SOUS", "BON_R", "BON_RVyhl", "METODA_ZJISTENI_PRIRUSTU", "DR_CBP",
        "POC_JEHL", "N_ProcentoTV", "N_ObjemHaTV", "DR_TV", "DR_TO", "DR_TVYB",
    }},
    {tkFloat, IfPresent, IfPresent, {"VYCETNI_ZAKLADNA", "Vi"}},
    {tkFloat, IfPresent, Never, {
        "VYCETNI_ZAKLADNATabul", "HMOT", "PLOCHA_DREVINY", "RedukovanaPlochaDrDleZasoby",
    }},
    {tkUString, IfPresent, Never, {"DR_PUVOD_nazev"}},
    {tkEnumeration, IfPresent, Never, {"Jehlicnaty"}, true},
};

// Read only, and a row without a current damage record gives the default value for each of the
// four.
const TermGroup kDamage[] = {
    {tkInteger, IfPresent, Never, {"POSKOZ_D", "POSKOZ_R", "POSKOZ_ST", "POSKOZ_R10"}},
};

// ZAL_DR and ZAL_P_st are two names, not an alias, since the pair has no braces of its own;
// ZAL_P_DREV is an alias of ZAL_P. As with the species rows, Jehlicnaty_ZAL reads as true when
// there is no record.
const TermGroup kAfforestation[] = {
    {tkEnumeration, IfPresent, Never, {"Jehlicnaty_ZAL"}, true},
    {tkFloat, IfPresent, Never, {"ZAL_P", {"ZAL_P_DREV", "ZAL_P"}}},
    {tkUString, IfPresent, Never, {"ZAL_DR", "ZAL_P_st"}},
    {tkInteger, IfPresent, Never, {"ZAL_DR_P"}},
};

// The suffix keeps these names apart from the stand group's, as all tables publish into the same
// row: NP_KOD is the group's and NP_KODJP this element's. NP_Z_KOD1JP forwards to NP_Z_KOD,
// without the digit. SCHU_KODJP is the one writable name that needs a current element; the others
// are written with Always.
const TermGroup kOtherLand[] = {
    {tkUString, Always, Always, {
        {"EVL_KODJP", "EVL_KOD"}, {"NP_Z_KOD_2020JP", "NP_Z_KOD_2020"}, {"NPP_KODJP", "NPP_KOD"},
        {"NPR_KODJP", "NPR_KOD"},
    }},
    {tkInteger, Always, Always, {
        {"PO_KODJP", "PO_KOD"}, {"CHKO_KODJP", "CHKO_KOD"}, {"CHKO_Z_KODJP", "CHKO_Z_KOD"},
        {"NP_KODJP", "NP_KOD"}, {"NP_Z_KOD1JP", "NP_Z_KOD"}, {"PP_KODJP", "PP_KOD"},
        {"PR_KODJP", "PR_KOD"}, {"LVS_JP", "LVS"},
    }},
    {tkInteger, Always, IfPresent, {{"SCHU_KODJP", "SCHU_KOD"}}},
    {tkInteger, Always, Never, {
        "JP", {"MAJ_DRUH_JP", "MAJ_DRUH"}, {"LES_URAD_JP", "LES_URAD"}, {"KU_KOD_JP", "KU_KOD"},
        {"KVAL_P_JP", "KVAL_P"}, {"KAT_PAR_KOD_JP", "KAT_PAR_KOD"},
    }},
    {tkUString, Always, Never, {
        "JP_PUPFL", "JP_P_st", "JP_V_st", {"DRUH_POZ_JP", "DRUH_POZ"}, "JP_VYUZ", "JP_DRUH",
        {"MAJ_KOD_JP", "MAJ_KOD"}, {"MAJ_NAZ_JP", "MAJ_NAZ"}, {"LES_URAD_JP_Nazev", "LES_URAD_Nazev"},
        {"KU_NAZ_JP", "KU_NAZ"}, {"SKUPPARC_JP", "SKUPPARC"}, {"SLT_JP", "SLT"}, {"LT_JP", "LT"},
        {"PLT_JP", "PLT"},
    }},
    {tkFloat, Always, Never, {"JP_P0", "JP_P", "JP_V"}},
};

// Follows the pattern of kOtherLand, but here every write needs a current element and is otherwise
// dropped. The level's own figures and the names from the registers cannot be written.
const TermGroup kNonStockedLand[] = {
    {tkUString, Always, IfPresent, {
        {"EVL_KODBzl", "EVL_KOD"}, {"NP_Z_KOD_2020Bzl", "NP_Z_KOD_2020"}, {"NPP_KODBzl", "NPP_KOD"},
        {"NPR_KODBzl", "NPR_KOD"},
    }},
    {tkInteger, Always, IfPresent, {
        {"PO_KODBzl", "PO_KOD"}, {"CHKO_KODBzl", "CHKO_KOD"}, {"CHKO_Z_KODBzl", "CHKO_Z_KOD"},
        {"NP_KODBzl", "NP_KOD"}, {"NP_Z_KOD1Bzl", "NP_Z_KOD"}, {"PP_KODBzl", "PP_KOD"},
        {"PR_KODBzl", "PR_KOD"}, {"SCHU_KODBzl", "SCHU_KOD"}, {"LVS_BZL", "LVS"},
    }},
    {tkInteger, Always, Never, {
        "BZL", {"LES_URAD_BZL", "LES_URAD"}, {"KU_KOD_BZL", "KU_KOD"}, {"KVAL_P_BZL", "KVAL_P"},
        {"KAT_PAR_KOD_BZL", "KAT_PAR_KOD"},
    }},
    {tkFloat, Always, Never, {"BZL_P0", "BZL_P", "BZL_V"}},
    {tkUString, Always, Never, {
        "BZL_P_st", "BZL_V_st", "BZL_VYUZ", "BZL_DRUH", {"LES_URAD_BZL_nazev", "LES_URAD_Nazev"},
        {"KU_NAZ_BZL", "KU_NAZ"}, {"SKUPPARC_BZL", "SKUPPARC"}, {"SLT_BZL", "SLT"}, {"PLT_BZL", "PLT"},
        {"LT_BZL", "LT"},
    }},
};

// OP and OST read the same property, as do OP_VYUZ and OST_VYUZ. The areas are not such twins:
// OST_P is a number, while OP_P is text read from OP_P_XML. An expression that calculates needs
// the OST names.
const TermGroup kOtherArea[] = {
    {tkUString, Always, IfPresent, {
        {"EVL_KODOP", "EVL_KOD"}, {"NP_Z_KOD_2020OP", "NP_Z_KOD_2020"}, {"NPP_KODOP", "NPP_KOD"},
        {"NPR_KODOP", "NPR_KOD"},
    }},
    {tkInteger, Always, IfPresent, {
        {"PO_KODOP", "PO_KOD"}, {"CHKO_KODOP", "CHKO_KOD"}, {"CHKO_Z_KODOP", "CHKO_Z_KOD"},
        {"NP_KODOP", "NP_KOD"}, {"NP_Z_KOD1OP", "NP_Z_KOD"}, {"PP_KODOP", "PP_KOD"},
        {"PR_KODOP", "PR_KOD"}, {"SCHU_KODOP", "SCHU_KOD"},
    }},
    {tkInteger, Always, Never, {
        "OST", {"LES_URAD_OST", "LES_URAD"}, {"KU_KOD_OST", "KU_KOD"}, {"KAT_PAR_KOD_OST", "KAT_PAR_KOD"},
        {"KVAL_P_OST", "KVAL_P"}, {"POT_VLAST_OST", "POT_VLAST"}, {"OP", "OST"},
    }},
    {tkFloat, Always, Never, {"OST_P0", "OST_P", "OST_V"}},
    {tkUString, Always, Never, {
        "OST_P_st", "OST_V_st", "OST_VYUZ", "OP_DRUH", {"KU_NAZ_OST", "KU_NAZ"},
        {"DRUH_POZ_OST", "DRUH_POZ"}, {"SKUPPARC_OST", "SKUPPARC"}, "OP_P_XML", "OP_P0_XML", "OP_V_XML",
        {"OP_P", "OP_P_XML"}, {"OP_P0", "OP_P0_XML"}, {"OP_V", "OP_V_XML"}, {"OP_VYUZ", "OST_VYUZ"},
    }},
};

// The suffix EV marks names that would be too general for the whole row, such as Rok or Kod; the
// property itself goes without it. JeMZD_EV is published as text, not as a Boolean.
const TermGroup kEvidence[] = {
    {tkInteger, Always, Never, {
        "CisloDokladu", "DruhPohybu", "Vykon", "PodVykon", {"Rok_EV", "Rok"}, {"Mesic_EV", "Mesic"},
        "PrirustekHoliny", {"Kod_EV", "Kod"},
    }},
    {tkUString, Always, Never, {
        "DruhUkonu", {"Drevina_EV", "Drevina"}, {"Poznamka_EV", "Poznamka"}, "NazevCinnosti",
        {"Srafa_EV", "Srafa"}, {"JeMZD_EV", "JeMZD"},
    }},
    {tkFloat, Always, Never, {{"Plocha_EV", "Plocha"}, {"Mnozstvi_EV", "Mnozstvi"}}},
};

// clang-format on

/// The current stand's owner in the unit's register, or null.
TObecnyLesniPrvek* FindOwnerRecord(TLHCPrezCele& row, Reach)
{
    // Taken with Always, so there is a stand to read the key from even if the row has no current
    // one.
    const TPorost& stand = row.Always<TPorost>();
    TCiselZarno* books = CodeBooksOf(row.Unit());
    // Without code books there is no register to search, and the names of kOwnerRecord fall back
    // to their default value.
    if (!books)
        return nullptr;
    // The owner is identified by kind and code together. The kind is a number in the stand and is
    // turned into text for the lookup.
    return books->majetkyMN()->NajdiMAJ_DRUH_MAJ_KOD(QString::number(stand.FMAJ_DRUH), stand.FMAJ_KOD);
}

// The reach is not needed, since a row can always name its unit; the parameter is there to fit the
// signature of RowLevel::find.
TObecnyLesniPrvek* FindHeader(TLHCPrezCele& row, Reach)
{
    return &row.Unit();
}

TObecnyLesniPrvek* FindEvidence(TLHCPrezCele& row, Reach)
{
    // The reach is ignored here as well; the unit, not the row's current element, supplies the
    // evidence line.
    return row.Unit().RadekLHEvidenceVzdy();
}

} // namespace

void PublishHeaderTerms(RowPublisher& p)
{
    // The level may be a temporary: the accessors copy its finder and keep references only to the
    // group and the property.
    PublishTerms(p, {TLHC::StaticClass, FindHeader}, kHeader);
}

// Goes from the compartment down to the evidence. A new table takes effect only once it is paired
// with its level here, and the class must be the one that owns the properties listed.
void PublishPathTerms(RowPublisher& p)
{
    PublishTerms(p, kLevelOf<TOddeleni>, kCompartment);
    PublishTerms(p, kLevelOf<TDilec>, kSubCompartment);
    PublishTerms(p, kLevelOf<TPorost>, kStand);
    // The owner's record is not a level of the row, so it comes with its own class and finder
    // instead of kLevelOf.
    PublishTerms(p, {Tmajetky::StaticClass, FindOwnerRecord}, kOwnerRecord);
    PublishStandValues(p);
    PublishTerms(p, kLevelOf<TKategorie1>, kCategory);
    PublishTerms(p, kLevelOf<TZvlSt>, kStatus);
    PublishTerms(p, kLevelOf<TPorostniSkupina>, kStandGroup);
    PublishTerms(p, kLevelOf<TEtaz>, kStorey);
    PublishTerms(p, kLevelOf<TDrevina>, kSpeciesRow);
    PublishTerms(p, kLevelOf<TPoskozeni>, kDamage);
    PublishTerms(p, kLevelOf<TZalesneni>, kAfforestation);
    PublishTerms(p, kLevelOf<TJinyPozemek>, kOtherLand);
    PublishTerms(p, kLevelOf<TBezlesi>, kNonStockedLand);
    PublishTerms(p, kLevelOf<TOstatni>, kOtherArea);
    PublishTerms(p, {TRadekLHEvidence::StaticClass, FindEvidence}, kEvidence);
}

} // namespace kib
