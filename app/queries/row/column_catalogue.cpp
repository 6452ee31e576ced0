/*
 * Fills a query with its standard columns and publishes the classes for one column and for the set
 * of them. NovyDotaz empties the set, walks the table of names and widths level by level, takes
 * the type of each column from the property of the same name on TLHCPrezCele, and lets pridej
 * append it. The order of the table is thus the order of the columns. A column keeps its type as a
 * TTypeKind and translates it to and from text through kKindNames.
 */
#include "app/queries/row/column_catalogue.h"

#include "app/forest/base/text_helpers.h"
#include "app/queries/row/query_row.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

// Stands in the table in place of a bare true. {"ODDELENI", 4, kExported} ends up with "ANO" in
// FExportovat, while {"ODD", 4} ends up with "NE".
constexpr bool kExported = true;

struct StandardColumn {
    // Must be a property of TLHCPrezCele, since NovyDotaz reads the column's type from there. A
    // new entry therefore needs a published property first.
    const char* name;
    // Copied to FDelkaFtString whatever the type is, so numbers have a text width as well.
    int width;
    // Off unless the entry says otherwise, so most entries can leave it out.
    bool exported = false;
};

// A run of columns that share a level. A level may have several runs: "Porost" and "Oddeleni" each
// occur twice, because the position in the table decides where a column stands, and merging the
// runs would move columns.
struct LevelColumns {
    // Goes into FObjekt as plain text and plays no part in finding the type. DRUH_POZ is listed
    // under "Porost", "JinyPozemek" and "OSTATNI"; all three take their type from the same row
    // property and differ only in level and width.
    const char* level;
    std::vector<StandardColumn> columns;
};

// clang-format off
const LevelColumns kStandardColumns[] = {
    {"Oddeleni", {
        {"ODD", 4}, {"ODDELENI", 4, kExported},
    }},
    {"Dilec", {
        {"DIL", 1}, {"DILEC", 1, kExported},
    }},
    {"Porost", {
        {"POR", 1}, {"POROST", 1, kExported}, {"POR_P", 10}, {"POR_V", 10}, {"PAS_OHR", 1}, {"LES_OBL", 3},
        {"LES_PODOBL", 4}, {"KAT_SPEC", 3}, {"ZVL_STATUT", 3}, {"ZVL_STATUT_XML", 20}, {"MAJ_KOD", 10},
        {"MAJ_DRUH", 2}, {"MAJ_NAZ", 200}, {"SDR_POR", 1}, {"DRUH_POZ", 2}, {"OLH", 10}, {"POR_TEXT", 255},
        {"HIST_ROZD", 10}, {"HIST_LHC", 10}, {"HIST_LHPOD", 12}, {"KATEG_ST", 4}, {"HlavniKATEGORIE", 4},
        {"DRUH_UZIV_ST", 2}, {"TER_SK_POR_ST", 2}, {"ORG_UR1", 3}, {"ORG_UR2", 3}, {"ORG_UR3", 3},
        {"ORG_UROVEN1_nazev", 80}, {"ORG_UROVEN2_nazev", 80}, {"ORG_UROVEN3_nazev", 80}, {"OLH_nazev", 80},
        {"DRUH_POZ_nazev", 80}, {"LES_OBL_nazev", 80}, {"LES_PODOBL_nazev", 80}, {"ZVL_STATUT_nazev", 80},
        {"LV_C", 40}, {"PARCIS_C", 40}, {"PARPOD_C", 40}, {"PARDIL_C", 40}, {"PARVYM_C", 40},
        {"DRUH_POZ_C", 40}, {"PUPFL_C", 40}, {"TEZB_VYP_C", 40}, {"TEZB_MAX_C", 40}, {"LesniPoz_C", 40},
        {"JinePoz_C", 40}, {"RodneCis_C", 40}, {"JmePrijm_C", 200}, {"ICO_C", 40}, {"ObchodJm_C", 40},
        {"Zastupce_C", 40}, {"PSC_C", 40}, {"AdrObec_C", 40}, {"AdrUlice_C", 40}, {"AdrCDomu_C", 40},
        {"Obec_C", 40}, {"OSTATNI_C", 40}, {"KOD_C", 40}, {"DOPLKOD_C", 40}, {"CISJEDN_C", 40},
        {"DATVYDANI_C", 40}, {"UZIVATEL_C", 200}, {"ZADATEL_C", 200}, {"CISORG_C", 40}, {"ODB_SPR_C", 40},
        {"NAJDATE_C", 40}, {"NAJPLAT_C", 40}, {"CJ_ROZHOD_C", 40}, {"NAHRADA_C", 40}, {"POZN_C", 40},
        {"UZIV_C", 40}, {"DOHODA_C", 40}, {"CjOU_C", 40}, {"LES_URAD_nazev_C", 40}, {"ZONACE", 10},
        {"NP_ZONA_2020", 10}, {"CISLO_ZONY", 3},
    }},
    {"KATEGORIE", {
        {"KATEGORIE", 4}, {"KAT_SPEC", 4},
    }},
    {"ZVLASTNISTATUT", {
        {"ZVL_STAT", 10}, {"ZVL_ST_naz", 40}, {"ZVL_ST_Zkr", 20},
    }},
    {"Porost", {
        {"JmePrijmZpln_C", 200}, {"PSCZpln_C", 40}, {"EMailZpln_C", 40}, {"ObecZpln_C", 40},
        {"TelefonZpln_C", 40}, {"UliceZpln_C", 40}, {"CDomuZpln_C", 40}, {"FaxZpln_C", 40},
        {"VPred_C", 40}, {"DnePred_C", 40}, {"PrilohyPred_C", 40}, {"ZastOU_C", 40}, {"TEZB_VYCH_C", 40},
        {"ZAS_CEL_C", 40}, {"PSC_txt_C", 40},
    }},
    {"PorostniSkupina", {
        {"PSK", 15}, {"SKUPINA", 15, kExported}, {"PSK_XML", 15}, {"LT", 5}, {"SLT", 2}, {"PLT", 3},
        {"LVS", 2}, {"PRIB_VZD", 4}, {"CIL_HS", 4}, {"CHS", 4}, {"HOSP_TVAR", 1}, {"TER_TYP", 2},
        {"TER_TYP_Nazev", 80}, {"Terenni_skupina", 3}, {"HOSP_ZP", 2}, {"HOSP_ZP_Nazev", 80},
        {"PSK_P", 10}, {"PSK_P0", 10}, {"PSK_V", 10}, {"DAN", 1}, {"DAN_Nazev", 20}, {"PSK_TEXT", 250},
        {"TxtNepis", 250}, {"TypManag", 10}, {"Face", 10}, {"BotanLok", 10}, {"ZoolLok", 10},
        {"GMFLok", 10}, {"StupPrir", 10}, {"StareOzn", 250}, {"KAT_PAR_KOD", 3}, {"SKUPPARC", 5},
        {"LES_URAD", 4}, {"KU_KOD", 10}, {"LES_URAD_Nazev", 80}, {"KU_NAZ", 80}, {"EVL_KOD", 15},
        {"PO_KOD", 15}, {"CHKO_KOD", 15}, {"CHKO_Z_KOD", 15}, {"NP_KOD", 15}, {"NP_Z_KOD", 15},
        {"NP_Z_KOD_2020", 15}, {"NPP_KOD", 15}, {"NPR_KOD", 15}, {"PP_KOD", 15}, {"PR_KOD", 15},
        {"SCHU_KOD", 15}, {"STR_VRS", 15}, {"ST_PR", 15}, {"SP_MNG", 15}, {"NPS_Z_CIS", 15},
        {"DIL_PLO", 15}, {"KodLokDruh", 15}, {"MNG_REZIM", 15},
    }},
    {"Etaz", {
        {"ETAZ", 4}, {"HS", 5}, {"ETAZ_PP", 10}, {"ETAZ_PS", 10}, {"OBMYTI", 3}, {"OBN_DOBA", 3},
        {"POC_OBNOVY", 3}, {"PROC_HS", 3}, {"VEK", 3}, {"ZAKM", 2}, {"M_Z_ZASOBY", 2}, {"KVAL_HS", 2},
        {"Rok_zjisteni_zasoby", 4}, {"MZD", 3}, {"MZD_XML", 3}, {"HOSP_TV", 2}, {"PRO_P", 10},
        {"PRO_NAL", 2}, {"PRO_POC", 2}, {"TV_P", 10}, {"TV_NAL", 2}, {"TV_POC", 2}, {"TO_P", 10},
        {"TO_NAL", 2}, {"TO_DUVOD", 2}, {"TO_ZPUSOB", 2}, {"OMEZ_TEZ", 2}, {"EKOL_HOD", 3},
        {"ODVOZ_TEZ", 1}, {"TVYB_P", 10}, {"TVYB_NAL", 2}, {"ProcentoTODleObmObn", 3}, {"MZDDleHS", 3},
        {"ZP_TEZ_ST", 2}, {"TER_TYP_ST", 3}, {"NALEH_ST", 2}, {"ZAL_DRUH", 2}, {"ZAL_P_ETAZ", 10},
        {"ZastoupeniDrevin", 3}, {"ZastoupeniDrevinZal", 3}, {"Etaz_ZAS_CELK", 6}, {"Etaz_ZAS_HA", 5},
        {"Etaz_OBJ_SOUS", 5}, {"EtazN_ObjemHaTV", 5}, {"Etaz_TV", 5}, {"Etaz_TO", 5}, {"VekovyStupen", 3},
        {"DruhVykonu", 3}, {"TAG_NPS", 30},
    }},
    {"Evidence", {
        {"CisloDokladu", 5}, {"DruhUkonu", 3}, {"DruhPohybu", 3}, {"Vykon", 3}, {"PodVykon", 2},
        {"Rok_EV", 3}, {"Mesic_EV", 2}, {"Drevina_EV", 3}, {"Plocha_EV", 10}, {"Mnozstvi_EV", 10},
        {"Poznamka_EV", 80}, {"PrirustekHoliny", 2}, {"Kod_EV", 10}, {"NazevCinnosti", 80},
        {"Srafa_EV", 12}, {"JeMZD_EV", 4},
    }},
    {"Drevina", {
        {"DR_ZKR", 3}, {"DREVINA", 3}, {"DR_KOD", 3}, {"ZAST", 3}, {"TLOUSTKA", 2}, {"VYSKA", 2},
        {"BON_A", 2}, {"ZAS_TAB_HA", 4}, {"DR_ZAS_HA", 4}, {"DR_ZAS_CEL", 6}, {"POCET_KMENU", 7},
        {"VYCETNI_ZAKLADNA", 5}, {"GEN_KLAS", 3}, {"VYB_STRInt", 4}, {"DR_PUVOD", 2},
        {"DR_PUVOD_nazev", 80}, {"HMOT", 5}, {"IMISE", 4}, {"PROC_SOUS", 3}, {"OBJ_SOUS", 5},
        {"DR_KVAL", 3}, {"BON_R", 2}, {"BON_RVyhl", 2}, {"DR_CBP", 5}, {"PLOCHA_DREVINY", 10},
        {"POC_JEHL", 5}, {"N_ProcentoTV", 3}, {"N_ObjemHaTV", 4}, {"DR_TV", 5}, {"DR_TO", 5},
        {"BarvaTV", 15}, {"DR_TVYB", 5}, {"Jehlicnaty", 2}, {"RedukovanaPlochaDrDleZasoby", 10},
    }},
    {"Zalesneni", {
        {"Jehlicnaty_ZAL", 2}, {"ZAL_DRUH", 1}, {"ZAL_P_DREV", 10}, {"ZAL_DR", 3}, {"ZAL_DR_P", 3},
    }},
    {"Poskozeni", {
        {"POSKOZ_D", 3}, {"POSKOZ_R", 3}, {"POSKOZ_ST", 3}, {"POSKOZ_R10", 3},
    }},
    {"Bezlesi", {
        {"BZL", 4}, {"BZL_P0", 10}, {"BZL_P", 10}, {"BZL_V", 10}, {"BZL_VYUZ", 100}, {"BZL_DRUH", 3},
        {"KAT_PAR_KOD_BZL", 3}, {"SKUPPARC_BZL", 3}, {"LES_URAD_BZL", 4}, {"KU_KOD_BZL", 10},
        {"KU_NAZ_BZL", 80}, {"LT_BZL", 3}, {"SLT_BZL", 2}, {"PLT_BZL", 2}, {"LVS_BZL", 2},
        {"EVL_KODBzl", 15}, {"PO_KODBzl", 15}, {"CHKO_KODBzl", 15}, {"CHKO_Z_KODBzl", 15},
        {"NP_KODBzl", 15}, {"NP_Z_KOD1Bzl", 15}, {"NP_Z_KOD_2020Bzl", 15}, {"NPP_KODBzl", 15},
        {"NPR_KODBzl", 15}, {"PP_KODBzl", 15}, {"PR_KODBzl", 15}, {"SCHU_KODBzl", 15},
    }},
    {"JinyPozemek", {
        {"JP", 4}, {"JP_PUPFL", 2}, {"JP_P0", 10}, {"JP_P", 10}, {"JP_V", 10}, {"DRUH_POZ", 3},
        {"JP_VYUZ", 100}, {"JP_DRUH", 3}, {"KAT_PAR_KOD_JP", 3}, {"SKUPPARC_JP", 3}, {"LES_URAD_JP", 4},
        {"KU_KOD_JP", 10}, {"KU_NAZ_JP", 80}, {"EVL_KODJP", 15}, {"PO_KODJP", 15}, {"CHKO_KODJP", 15},
        {"CHKO_Z_KODJP", 15}, {"NP_KODJP", 15}, {"NP_Z_KOD1JP", 15}, {"NP_Z_KOD_2020JP", 15},
        {"NPP_KODJP", 15}, {"NPR_KODJP", 15}, {"PP_KODJP", 15}, {"PR_KODJP", 15}, {"SCHU_KODJP", 15},
        {"LVS_JP", 2}, {"LT_JP", 3}, {"SLT_JP", 2}, {"PLT_JP", 3},
    }},
    {"OSTATNI", {
        {"OP", 4}, {"OP_P0", 10}, {"OP_P", 10}, {"OP_V", 10}, {"DRUH_POZ", 3}, {"OP_VYUZ", 100},
        {"OP_DRUH", 3}, {"KAT_PAR_KOD_OST", 3}, {"SKUPPARC_OST", 3}, {"LES_URAD_OST", 4},
        {"KU_KOD_OST", 10}, {"KU_NAZ_OST", 80}, {"EVL_KODOP", 15}, {"PO_KODOP", 15}, {"CHKO_KODOP", 15},
        {"CHKO_Z_KODOP", 15}, {"NP_KODOP", 15}, {"NP_Z_KOD1OP", 15}, {"NP_Z_KOD_2020OP", 15},
        {"NPP_KODOP", 15}, {"NPR_KODOP", 15}, {"PP_KODOP", 15}, {"PR_KODOP", 15}, {"SCHU_KODOP", 15},
    }},
    {"Oddeleni", {
        {"LHC_KOD", 10}, {"LHC_NAZ", 30}, {"LHP_OD", 15}, {"LHP_DO", 15}, {"LHO_OD", 15}, {"LHO_DO", 15},
    }},
};
// clang-format on

/// In the order of TTypeKind. Both kinds of string have one name.
const QStringList kKindNames = {"Unknown", "Integer",   "Char",  "Enumeration", "Float",   "String",  "Set",
                                "Class",   "Method",    "WChar", "LString",     "WString", "Variant", "Array",
                                "Record",  "Interface", "Int64", "DynArray",    "String"};

} // namespace

// The type is published twice from the one field FTypeKind: as a readable name through the
// accessors, and as the raw value. A write through either changes both.
KIB_PUBLISH(TKolonkaDotazu, "LesDotaz")
{
    p.Field("Kolonka", &Self::FKolonka);
    p.Field("Objekt", &Self::FObjekt);
    p.Field("Podminka", &Self::FPodminka);
    // Reading gives the field as it is, but writing goes through the setter, so a value that comes
    // in by name is normalised too.
    p.Property("Exportovat", &Self::FExportovat, &Self::SetExportovat);
    p.Property("TypeKind_nazev", &Self::GetTypeKind_nazev, &Self::SetTypeKind_nazev);
    p.Field("DelkaFtString", &Self::FDelkaFtString);
    p.Field("TypeKind", &Self::FTypeKind).Public();
}

void TKolonkaDotazu::SetExportovat(const QString& text)
{
    // The text is trimmed and put in upper case first, so " ano" gives "ANO". An empty text gives
    // "NE". Until the setter has run, the field is empty and holds neither.
    FExportovat = UpperTrimmed(text).startsWith(u'A') ? "ANO" : "NE";
}

QString TKolonkaDotazu::GetTypeKind_nazev() const
{
    // The enumeration value serves as the index, so kKindNames must keep the order of TTypeKind;
    // index 4, for instance, reads "Float". A value outside the list, which has indexes 0 to 18,
    // gives "DivnyTyp" instead of failing.
    return kKindNames.value(FTypeKind, "DivnyTyp");
}

void TKolonkaDotazu::SetTypeKind_nazev(const QString& name)
{
    // The search stops at the first match, so "String" gives index 5 and not 18, where the name
    // stands again. "DivnyTyp" is not in the list, so writing it back leaves the type as it was.
    if (const qsizetype kind = kKindNames.indexOf(name); kind >= 0)
        FTypeKind = static_cast<TTypeKind>(kind);
}

KIB_PUBLISH(TKolonkaDotazuMN, "LesDotaz")
{
    p.Field("Nazev", &Self::FNazev).NotStored();
    p.Field("OdkudPochazi", &Self::FOdkudPochazi).NotStored();
    // The names describe the parameters by position, so they must follow the order of the C++
    // signature: the type comes before the width, and the export flag is last.
    p.Method("pridej", &Self::pridej,
             {"Kolonka", "Objekt", "Podminka", "TypeKind", "DelkaFtString", "Exportovat"});
    p.Method("NovyDotaz", &Self::NovyDotaz);
}

// Appends without looking for an equal column. The same property may occur more than once, as the
// standard table itself needs for DRUH_POZ.
void TKolonkaDotazuMN::pridej(const QString& property, const QString& level, const QString& condition,
                              TTypeKind kind, int width, const QString& exported)
{
    // The set creates the element, and the fields are then filled in place through the reference.
    TKolonkaDotazu& column = *AddNew();
    column.FKolonka = property;
    column.FObjekt = level;
    column.FPodminka = condition;
    // Uses the setter rather than the field, so that whatever text the caller passes is stored as
    // "ANO" or "NE".
    column.SetExportovat(exported);
    column.FTypeKind = kind;
    column.FDelkaFtString = width;
}

// Sets columns only; FNazev and FOdkudPochazi are not assigned here.
void TKolonkaDotazuMN::NovyDotaz()
{
    // Must come before the loop. Otherwise a second call would append the standard columns to
    // those already there.
    SmazVsechnyPrvkyVMnozine();
    for (const auto& [level, columns] : kStandardColumns) {
        for (const StandardColumn& column : columns) {
            const QString name = column.name;
            // Looked up by name alone on the query row, so the type follows the published property
            // and need not be repeated in the table. The result is dereferenced at once, which is
            // why each name in the table has to exist there.
            const TTypeKind kind = TLHCPrezCele::StaticClass().FindProperty(name)->type.kind;
            // The empty argument is the condition: standard columns start without one. The flag
            // becomes text because pridej takes it in the form in which the column stores it.
            pridej(name, level, {}, kind, column.width, column.exported ? "ANO" : "NE");
        }
    }
}

} // namespace kib
