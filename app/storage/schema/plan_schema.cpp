/*
 * Describes the tables of a plan once for both forms: which columns each has, which property and
 * cell each column serves, and in which forms and editions it is used. The column functions feed
 * DescribeTables, whose result PlanSchema keeps for the life of the program. PlanTableInfo::Schema
 * turns one description into the definition of a table in one form, and CreatePlanTables creates
 * the tables from these. Rows of proposals share one table, so their columns are also offered
 * separately for each kind of proposal.
 */
#include "app/storage/schema/plan_schema.h"

namespace kib {
namespace {

using enum ColumnRule;
using enum Edition;
using enum PlanForm;
using enum PlanTable;

PlanColumn Text(const QString& name, int width)
{
    return PlanColumn(TextColumn(name, width));
}

PlanColumn Integer(const QString& name)
{
    return PlanColumn(IntegerColumn(name));
}

PlanColumn Real(const QString& name)
{
    return PlanColumn(FloatColumn(name));
}

// Reading rounds to six decimals. Real alone leaves the value as it is stored.
PlanColumn Rounded(const QString& name)
{
    return Real(name).Rule(SixDecimals);
}

// The column exists in the table, but having the role Spare it is neither read nor written as a
// colour.
PlanColumn SpareColor(const QString& name)
{
    return Integer(name).Spare();
}

/// The widths that several tables share.
constexpr int kCode = 10;
// These widths count in the Paradox form only, since Schema sets every size to 0 for SQLite.
constexpr int kDesignation = 12;
constexpr int kOwnerCode = 20;

// Both are spare, so they are part of the table but IsRead and IsWritten are false for them in
// either form.
PlanColumns Links()
{
    return {Integer("ID").Spare(), Integer("VAZBA").Spare()};
}

/// The SQLite form repeats on each row the designations from the compartment down to the row's parent.
PlanColumns Ancestors(PlanTable parent)
{
    // The order must follow PlanTable, because the loop stops at the first level below the parent.
    // Ancestors(Storey) gives ODD, DIL, POR, PSK and ETAZ; Ancestors(Stand) stops before Group;
    // Ancestors(Header) gives nothing.
    const std::pair<PlanTable, PlanColumn> levels[] = {
        {Compartment, Integer("ODD")},        {SubCompartment, Text("DIL", kDesignation)},
        {Stand, Text("POR", kDesignation)},   {Group, Text("PSK", kDesignation).Rule(GroupName)},
        {Storey, Text("ETAZ", kDesignation)}, {Species, Text("DR_ZKR", kCode)},
    };
    PlanColumns columns;
    for (const auto& [level, column] : levels) {
        if (level > parent)
            break;
        // These are copies for the SQLite rows: written from the element above, but not read back
        // into it.
        columns.push_back(column.OwnedBy(level).Only(Sqlite).NotRead());
        // No modifier sets this role, so it is assigned once the column is in the list.
        columns.back().role = ColumnRole::Ancestor;
    }
    return columns;
}

PlanColumns HeaderColumns()
{
    // Optional() frees a column in both forms, whereas Optional(Paradox) leaves it required in the
    // SQLite form.
    PlanColumns columns = {
        Integer("ID").Of("RId"),
        Integer("LHC_KOD"),
        Text("LHC_NAZ", 255),
        Text("LHP_OD", 20),
        Text("LHP_DO", 20),
        Text("Puv_Dat", 40).Of("PUVOD_DAT").Rule(Origin),
        Integer("LHC_IND_TO"),
        Integer("LHC_IND_TV"),
        PlanColumn(DateColumn("KU_DATUM")),
        Integer("LHC_KOD_ID").Optional(),
        Integer("LHP_NEZDAR").Optional(),
        Text("LHO", 1).Optional(),
        Rounded("MVYCH_DO40").Optional(Paradox),
    };
    // Property and column have the same name here, and being appended one by one these columns get
    // no colour companions.
    for (const char* name : {"ETAT_TO", "ETAT_TV", "ETAT", "ETAT_TVYB", "TEZ_PROC", "NOR_PAS", "LHC_PN_PRO",
                             "LHC_IND", "LHC_MAX"})
        columns.push_back(Integer(name).Optional(Paradox));
    for (const char* name : {"LHP_Z_OD", "LHP_Z_DO", "LHP_Z_VOQ", "LHP_VOQ", "LHP_LIC", "LHP_Z_LIC"})
        columns.push_back(Text(name, 255).Optional(Paradox));
    // The results of an inventory.
    for (const char* name : {"LHC_PIL", "PRIR_CEL", "LHC_INV_ZAS_CEL"})
        columns.push_back(Integer(name).Only(Sqlite).Optional());
    for (const char* name : {"LHC_PIL_HA", "LHC_PIL_CHYB", "PRIR_HA", "PRIR_CHYB", "LHC_INV_ZAS_HA",
                             "LHC_INV_ZAS_CHYB", "PLOCHA_PIL"})
        columns.push_back(Real(name).Only(Sqlite).Optional());
    return columns;
}

PlanColumns StandColumns()
{
    // Reading in the SQLite form does not depend on this set. It limits writing there, while in
    // the Paradox form Bradlin alone reads and writes Vyb_Les and BezPrir.
    const Editions selectionForest = Bradlin | Bukvin | DolVras2027;
    // Colour columns stand on their own where a companion would not do. KATEGORIE is not read, and
    // its companion would inherit that although the colour is to be read. ZVL_STATUS would get the
    // companion ZVL_STATUS_br, but the column is called ZVL_STATUT_br. The colours of Vyb_Les and
    // BezPrir exist in the SQLite form only, unlike their values.
    return {
        Text("POR", kDesignation).Colored(),
        Text("MAJ_KOD", kOwnerCode).Colored(),
        Integer("MAJ_DRUH").Colored(),
        Integer("KATEGORIE").Rule(MainCategory).NotRead(),
        ColorColumn("KATEGORIE_br", "KATEGORIE"),
        ColorColumn("KTG_STR_br", "KTG_STR"),
        Text("PAS_OHR", kCode).Colored(),
        Text("LES_OBL", kCode).Colored(),
        Text("LES_PODOBL", 4).Colored(),
        Integer("KAT_SPEC").Colored(),
        Text("ZVL_STATUS", 40).Of("ZVL_STATUT").Rule(NoSpaces).NotRead(Sqlite),
        ColorColumn("ZVL_STATUT_br", "ZVL_STATUT"),
        Text("POR_TEXT", 0).Only(Sqlite).Colored(),
        Text("Vyb_Les", 1).InEditions(Bradlin, selectionForest),
        Integer("BezPrir").InEditions(Bradlin, selectionForest),
        ColorColumn("Vyb_Les_br", "Vyb_Les").Only(Sqlite).InEditions({}, selectionForest),
        ColorColumn("BezPrir_br", "BezPrir").Only(Sqlite).InEditions({}, selectionForest),
        Text("HOS", kCode).Only(Sqlite).InEditions({}, selectionForest).Colored(),
        Integer("ORG_UROVEN1").Rule(OrgLevel).Colored(),
        Integer("ORG_UROVEN2").Rule(OrgLevel).Colored(),
        Integer("ORG_UROVEN3").Rule(OrgLevel).Colored(),
        Text("SDR_POR", kCode).Colored(),
        Text("DRUH_POZ", kCode).Colored(),
        Text("OLH", kOwnerCode).Of("OLH_98").Colored("OLH"),
        Text("ZONACE", 3).InEditions(Park, Park),
        Integer("CISLO_ZONY").InEditions(Park, Park),
    };
}

/// The cells of non-stocked and other land end in "_BZL" and "_JP".
PlanColumns SiteColumns(const QString& cellSuffix, int pltWidth = 5)
{
    // Only the cell takes the suffix, not the property or the column. With "_BZL", LVS keeps its
    // property, and its companion LVS_br holds the colour of the cell LVS_BZL. The property is
    // read here, so Of must already have been applied, as it is for CHS, whose cell thus becomes
    // CIL_HS_BZL.
    const auto site = [&](const PlanColumn& column) {
        return column.Optional().Colored(column.property + cellSuffix);
    };
    // In the SQLite form CIL_HS and CHS both hold the property CIL_HS and its colour, so a change
    // to one of them concerns the other.
    return {
        site(Integer("LVS")),        site(Text("LT", 5)),     site(Text("SLT", 3)),
        site(Text("PLT", pltWidth)), site(Integer("CIL_HS")), site(Integer("CHS").Of("CIL_HS").Only(Sqlite)),
    };
}

PlanColumns ProtectionColumns()
{
    // Plans may lack any of these columns, so each is optional. NP_Z_KOD does without this helper
    // because its cell is NP_Z_KOD1 and not the property's own name.
    const auto code = [](const PlanColumn& column) { return column.Optional().Colored(); };
    return {
        code(Text("EVL_KOD", 25)),
        code(Text("NPP_KOD", 25)),
        code(Text("NPR_KOD", 25)),
        code(Integer("PO_KOD")),
        code(Integer("CHKO_KOD")),
        code(Integer("CHKO_Z_KOD")),
        code(Integer("NP_KOD")),
        Integer("NP_Z_KOD").Optional().Colored("NP_Z_KOD1"),
        code(Text("NP_Z_KOD_2020", 3).Rule(KeptIfEmpty)),
        code(Integer("PP_KOD")),
        code(Integer("PR_KOD")),
        code(Integer("SCHU_KOD")),
        code(Text("MNG_REZIM", 4)),
    };
}

PlanColumns GroupColumns()
{
    // Some names occur twice on purpose, and Schema makes one column of them. KodLokDruh is
    // written in certain editions by its first entry and read in all editions by its second; a
    // single entry with InEditions would limit reading in the Paradox form to Park. PSK_P_br is
    // the companion of PSK_P for the cell PSK_P_VOQ, and is read once more for the cell PSK_P but
    // not written from it.
    const PlanColumns columns = {
        Text("PSK", kDesignation).Rule(GroupName).Colored(),
        Integer("KU_KOD").Colored(),
        Integer("LES_URAD").Rule(ForestOffice).Colored(),
        Integer("PRIB_VZD").Colored(),
        Text("HOSP_TVAR", kCode).Colored(),
        Text("TER_TYP", kCode).Rule(TerrainType).Colored(),
        Text("Terenni_skupina", kCode).Colored(),
        Integer("Uzivatel").Colored(),
        Integer("HOSP_ZP").Colored(),
        Rounded("PSK_P").Colored("PSK_P_VOQ"),
        ColorColumn("PSK_P_br", "PSK_P").NotWritten(),
        Real("PSK_P0").Rule(Hundredths).Colored(),
        Rounded("PSK_V").Colored(),
        Integer("KVAL_P").Colored(),
        Integer("POT_VLAST").Colored(),
        Text("SKUPPARC", kOwnerCode).Colored(),
        Text("DAN", kCode).Colored(),
        Text("TXTNEPIS", 255).Of("TxtNepis").Colored(),
        Integer("PocCasti").Of("PocetCasti"),
        Text("PSK_TEXT", 0).Only(Sqlite).Colored(),
        Text("StareOzn", 25).Optional().Colored(),
        Text("CISLO_TEL", 80).Of("CISLO_TEL_XML").Optional(),

        Text("Face", 1).InEditions(Toval, Toval),
        Text("BotanLok", 10).InEditions(Toval, Toval),
        Text("ZoolLok", 10).InEditions(Toval, Toval),
        Text("GMFLok", 12).Only(Paradox).InEditions(Toval, {}),
        Text("StupPrir", 3).InEditions(Toval, Toval | DolVras2027),
        Text("TypManag", 12).InEditions(Toval | DolVras, Toval | DolVras),
        Text("KodLokDruh", 10).InEditions(Park, DolVras2027 | Bukvin).NotRead(),
        Text("KodLokDruh", 10).Optional().NotWritten(),
        Text("STR_VRS", 3).Only(Sqlite).InEditions({}, DolVras2027 | Bukvin),
        Text("STP", 3).Only(Paradox).InEditions(Park, {}).NotRead(),
        Text("DIL_PLO", 3).InEditions(Park, Park),
        Text("ST_PR", 4).InEditions(Park, Park),
        Text("SP_MNG", 4).InEditions(Park, Park),
        Text("NPS_Z_CIS", 5).InEditions(Park, Park),

        Integer("TYP_POR").Only(Paradox).Spare(),
        Text("PrirStan", 10).Only(Paradox).Spare(),
        Text("Biotop", 10).Only(Paradox).Spare(),
        Text("RSO", 6).Only(Paradox).Spare(),
        Text("Revize", 10).Only(Paradox).Spare(),
        Text("Prioritni", 4).Only(Paradox).Spare(),
        Integer("Rok_Sum").Only(Paradox).Spare(),
        Text("StupPriroz", 3).Only(Paradox).Spare(),
        SpareColor("MAJ_KOD_br").Only(Paradox),
        SpareColor("OLH_br").Only(Paradox),
    };
    // Each of the three lists has already been expanded with its colour columns, and joining them
    // adds no more.
    return columns + SiteColumns("") + ProtectionColumns();
}

PlanColumns StoreyColumns()
{
    // A value kept on the storey's row but belonging to the group above. Several storeys can read
    // into the same group, and since an empty value is skipped, a later storey without one does
    // not wipe out what an earlier one brought.
    PlanColumn layering =
        Text("STR_VRS", 3).OwnedBy(Group).Rule(SkippedIfEmpty).InEditions(Park, Park | Bukvin | DolVras2027);
    // Unlike the columns from Ancestors, this one is read as well as written.
    layering.role = ColumnRole::Ancestor;
    // MZD is listed once for each form because its type differs: text in the Paradox form, an
    // integer in SQLite. PROC_HS and ZAL_P are not read, so their colours are listed separately
    // and remain readable. In the SQLite form the colour of ZAL_P_VOQ goes into two columns,
    // ZAL_P_VOQ_br and ZAL_P_br.
    return {
        Text("ETAZ", kDesignation).Colored(),
        Text("HS", kCode).Colored(),
        Rounded("ETAZ_PP").Colored(),
        Rounded("ETAZ_PS").Colored(),
        Integer("PODIL_ET").Optional(Paradox).Colored(),
        Integer("OBMYTI").Colored(),
        Integer("OBN_DOBA").Colored(),
        Integer("POC_OBNOVY").Colored(),
        Integer("PROC_HS").Optional().NotRead(),
        ColorColumn("PROC_HS_br", "PROC_HS"),
        Integer("VEK").Colored(),
        // Since 2011 the Paradox form keeps the stocking in the second, which wins where there are both.
        Integer("ZAKM").Optional(Paradox).Colored(),
        Integer("ZAKM_ET").Of("ZAKM").Optional().NotRead(Sqlite).Colored(),
        Integer("Metoda_zjisteni_zasoby").Of("M_Z_ZASOBY").Colored(),
        Integer("KVAL_HS").Colored(),
        Integer("Rok_zjisteni_zasoby").Rule(SurveyYear).Colored(),
        Text("MZD", kCode).Of("MZDs").Rule(Share).Only(Paradox).Colored(),
        Integer("MZD").Of("MZDs").Rule(Share).Only(Sqlite).Colored(),
        Text("HOSP_TV", kCode).Colored(),
        Text("EtVedle", 1).Optional(Paradox).Colored(),
        Text("TO_ZPUSOB", kCode).Colored(),
        Integer("OMEZ_TEZ").Optional(Paradox).Colored(),
        Real("TBH_P").Optional().Colored("TBH_P_VOQ"),
        Integer("ProcentoTBH").Optional().Colored(),
        layering,
        Text("EKOL_HOD", 3).Spare(),
        ColorColumn("EKOL_HOD_br", "EKOL_HOD"),
        ColorColumn("ZAL_P_VOQ_br", "ZAL_P_VOQ"),

        Text("TO_DUVOD", kCode).Only(Sqlite).Colored(),
        Real("PRO_P").Only(Sqlite).Colored(),
        Real("TV_P").Only(Sqlite).Colored("TV_P_VOQ"),
        Real("TO_P").Only(Sqlite).Colored("TO_P_VOQ"),
        Text("PRO_NAL", kCode).Only(Sqlite).Colored(),
        Text("TV_NAL", kCode).Only(Sqlite).Colored(),
        Text("TO_NAL", kCode).Only(Sqlite).Colored(),
        Integer("PRO_POC").Only(Sqlite).Colored(),
        Integer("TV_POC").Only(Sqlite).Colored(),
        Text("ZAL_DRUH", kCode).Only(Sqlite).Colored(),
        Real("ZAL_P").Of("ZAL_P_VOQ").Only(Sqlite).NotRead(),
        ColorColumn("ZAL_P_br", "ZAL_P_VOQ").Only(Sqlite),

        Text("TL_TR", 5).Only(Paradox).Spare(),
        Integer("ZAP").Only(Paradox).Spare(),
        SpareColor("HOSP_ZP_br").Only(Paradox),
    };
}

PlanColumns SpeciesColumns()
{
    // The columns with the rule Blank keep their place in the table but are written empty,
    // whatever the property holds. HMOT is the reverse of a required column: it may be missing,
    // and where it is present it is written but not read.
    PlanColumns columns = {
        Text("DR_ZKR", kCode).Colored(),
        Integer("ZAST").Colored(),
        Integer("TLOUSTKA").Colored(),
        Integer("VYSKA").Colored(),
        Integer("BON_A").Colored(),
        Integer("ZAS_TAB_HA").Colored(),
        Integer("DR_ZAS_HA").Colored(),
        Integer("DR_ZAS_CELK").Of("DR_ZAS_CEL").Colored(),
        Integer("POCET_KMENU").Colored(),
        Rounded("VYCETNI_ZAKLADNA").Colored(),
        Text("GEN_KLAS", 4).Colored(),
        Text("VYB_STR", kCode).Colored(),
        Text("PUVOD_DR", 4).Of("DR_PUVOD").Colored(),
        Text("IMISE", 6).Rule(Immission).Colored(),
        Integer("PROC_SOUS").Colored(),
        Text("DR_KVAL", 4).Colored(),
        Integer("BON_R").Colored(),
        Rounded("Vi").Colored(),
        Integer("METODA_ZJISTENI_PRIRUSTU"),
        Integer("DR_CBP").Rule(Increment),
        Rounded("PLOCHA_DREVINY").Colored(),
        Text("ZPZADZAS", 4),
        Text("STAV_ZPRAC", 4).Of("DR_STAV_ZPRAC").Rule(Blank),
        SpareColor("STAV_ZPRAC_br"),
        Integer("GEN_PUVOD").Colored(),
        Text("GEN_PUVOD_OBLAST", 10).Colored(),
        Integer("RS_KLON").Colored(),
        Real("HMOT").Optional().NotRead(),
        Integer("POC_JEHL").Colored(),

        Text("ZpZadTv", 4).Only(Sqlite),
        Text("ZpZadTo", 4).Only(Sqlite),
        Text("TV_STAV_ZPRAC", 4).Only(Sqlite).Rule(Blank),
        Text("TO_STAV_ZPRAC", 4).Only(Sqlite).Rule(Blank),
        Integer("DR_TV").Only(Sqlite).Colored(),
        Integer("N_ProcentoTV").Only(Sqlite).Colored(),
        Integer("N_ObjemHaTV").Only(Sqlite).Colored(),
        Integer("DR_TO").Only(Sqlite).Colored(),
    };
    // In the Paradox form these are read and written in Bradlin alone. In the SQLite form every
    // edition reads them where they are present, and Bradlin alone writes them.
    for (const char* name : {"TVyb", "TL8_16", "TL16_24", "TL24_36", "TL36_52", "TL52_72", "TL72_plus"})
        columns.push_back(Integer(name).InEditions(Bradlin, Bradlin));
    return columns;
}

/// What the three kinds of land without stands have in common. `kind` is "BZL", "JP" or "OST".
PlanColumns LandColumns(const QString& kind)
{
    // Gives the cell the kind as its suffix, while column and property keep the plain name: for
    // "JP", KU_KOD has the cell KU_KOD_JP and the companion KU_KOD_br.
    const auto common = [&](const PlanColumn& column) {
        return column.Colored(column.property + '_' + kind);
    };
    // The areas have the kind in the column's name but not in the property's: BZL_P0, JP_P0 and
    // OST_P0 all go into Plocha0. MAJ_KOD and MAJ_DRUH are written but not read, whereas their
    // colours, listed apart, are both read and written.
    const PlanColumns columns = {
        Integer(kind).Colored(),
        Text("MAJ_KOD", kOwnerCode).NotRead(),
        Integer("MAJ_DRUH").NotRead(),
        ColorColumn("MAJ_KOD_br", "MAJ_KOD_" + kind),
        ColorColumn("MAJ_DRUH_br", "MAJ_DRUH_" + kind),
        common(Integer("KU_KOD")),
        common(Integer("LES_URAD").Rule(ForestOffice)),
        Rounded(kind + "_P0").Of("Plocha0").Colored(kind + "_P0"),
        Rounded(kind + "_P").Of("Plocha").Colored(kind + "_P_st"),
        Rounded(kind + "_V").Of("Vymera").Colored(kind + "_V_st"),
        common(Integer("KVAL_P")),
        Text(kind + "_VYUZ", 70).Colored(),
        common(Integer("POT_VLAST")),
        common(Text("SKUPPARC", kOwnerCode)),
        common(Text("INV_CIS", 6)),
        Text("CISLO_TEL", 80).Of("CISLO_TEL_Lom").Optional(),
    };
    return Links() + Ancestors(Stand) + columns + ProtectionColumns();
}

PlanColumns NonStockedColumns()
{
    // The suffix must match the names of this land's cells, such as LT_BZL, because the colours
    // are looked up by them.
    return LandColumns("BZL") + SiteColumns("_BZL") +
           PlanColumns{Text("BZL_DRUH", kCode).Colored(), Text("Vyuziti", 2).Spare(),
                       SpareColor("VYUZITI_br"), SpareColor("DRUH_POZ_br")};
}

PlanColumns OtherLandColumns()
{
    // PLT is 4 wide here instead of the usual 5, which matters in the Paradox form. DRUH_POZ
    // passes only its digits when written, so a text without digits is stored as "0".
    return LandColumns("JP") + SiteColumns("_JP", 4) +
           PlanColumns{
               Text("JP_PUPFL", kCode).Colored(), Text("DRUH_POZ", kCode).Rule(Digits).Colored("DRUH_POZ_JP"),
               Text("JP_DRUH", kCode).Colored(),  Text("Vyuziti", 2).Spare(),
               Text("Kategorie", 14).Spare(),     SpareColor("VYUZITI_br")};
}

PlanColumns OtherAreaColumns()
{
    // The column VYUZITI holds the property OP_DRUH, and as Of comes first, its colour is that of
    // the cell OP_DRUH. Other areas have no site columns.
    return LandColumns("OST") + PlanColumns{Text("DRUH_POZ", kCode).Colored("DRUH_POZ_OST"),
                                            Text("VYUZITI", 2).Of("OP_DRUH").Colored()};
}

// The lists of both species and afforestation proposals replace the property by Of; as it stands
// it would be the column's own name.
PlanColumn ProposalSpecies()
{
    return Text("N_Zkratka_Dreviny", kCode);
}

PlanColumn ProposalEntry()
{
    return Text("ZpZadTV", 4);
}

/// NAVRH has the columns of all its kinds of row.
PlanColumns ProposalColumns()
{
    // The list is meant for the table's definition, not for a single row: N_Plocha, for one,
    // occurs in it for ZAL_P, TO_P and TV_P, and Schema keeps the first of each name. Cleaning is
    // left out because its columns all occur among those of thinning. A column added for cleaning
    // alone would have to be brought in here.
    PlanColumns columns = Links() + AfforestationProposalColumns() + PlanColumns{SpareColor("Druh_br")};
    for (const ProposalKind kind : {ProposalKind::Regeneration, ProposalKind::Thinning})
        columns = columns + StoreyProposalColumns(kind) + SpeciesProposalColumns(kind);
    return columns;
}

PlanColumns NoteColumns()
{
    // The note is spare, so the column is there but not read or written as a property. Its width
    // is the length of one piece of a note.
    return Links() + PlanColumns{Text("Poznamka", kNotePieceLength).Spare(), SpareColor("Poznamka_br")};
}

std::vector<PlanTableInfo> DescribeTables()
{
    const auto under = [](PlanTable parent, const PlanColumns& own) {
        return Links() + Ancestors(parent) + own;
    };
    // One property fills two columns: ZVL_STATUT takes the text, and IZVL_STAT takes its digits
    // and is not read back.
    const PlanColumns status = {
        Text("ZVL_STATUT", kCode).Colored(),
        Integer("IZVL_STAT").Of("ZVL_STATUT").Rule(StatusNumber).Optional().NotRead()};
    const PlanColumns category = {Text("KTG_STR", kCode).Of("KATEGORIE").Colored()};
    // The damage table has VAZBA but no ID, so it cannot use `under`, which would add both. Its
    // key relies on VAZBA and Druh_poskozeni instead.
    const PlanColumns damage = {Integer("VAZBA").Spare(), Integer("Druh_poskozeni").Of("POSKOZ_D").Colored(),
                                Integer("Stupen_poskozeni").Of("POSKOZ_R").Colored()};
    const PlanColumns afforestation = {Rounded("ZAL_P").Colored(), Text("ZAL_DR", kCode).Colored(),
                                       Integer("ZAL_DR_P").Colored(), Integer("ZpZadZal")};
    // ID has a different type in each form, so it is listed twice and Schema picks the entry that
    // is present in the form asked for.
    const PlanColumns counter = {Text("TABULKA", 20).Spare(), Real("ID").Only(Paradox).Spare(),
                                 Integer("ID").Only(Sqlite).Spare()};
    // clang-format off
    return {
        {Header, "LHC", "lhc", {}, "", "", "ID", HeaderColumns()},
        {Compartment, "ODDELENI", "Oddeleni", Header, "ODDELENI", "ODD", "VAZBA;ODD;ID",
         under(Header, {Integer("ODD").Colored()})},
        {SubCompartment, "DILEC", "dilec", Compartment, "DILEC", "DIL", "VAZBA;DIL;ID",
         under(Compartment, {Text("DIL", kDesignation).Colored()})},
        {Stand, "POROST", "porost", SubCompartment, "POROST", "POR", "VAZBA;POR;ID",
         under(SubCompartment, StandColumns())},
        {Status, "ZvlSt", "ZvlSt", Stand, "ZVL_STATUT", "ZVL_STATUT", "VAZBA;ID", under(Stand, status)},
        {Category, "PREKRYV", "prekryv", Stand, "PREKRYV", "KTG_STR", "VAZBA;ID", under(Stand, category)},
        {Group, "PS", "ps", Stand, "PS", "PSK", "VAZBA;PSK;ID", under(Stand, GroupColumns())},
        {Storey, "ETAZ", "etaz", Group, "ETAZ", "ETAZ", "VAZBA;ETAZ;ID", under(Group, StoreyColumns())},
        {Species, "DREVINA", "drevina", Storey, "DREVINA", "DR_ZKR", "VAZBA;ID", under(Storey, SpeciesColumns())},
        {Damage, "POSKOZ", "poskoz", Species, "", "Druh_poskozeni", "VAZBA;Druh_poskozeni",
         damage + Ancestors(Species)},
        {Afforestation, "", "zalesneni", Storey, "ZALESNENI", "ZAL_DR", "", under(Storey, afforestation)},
        {NonStocked, "BEZLESI", "bezlesi", Stand, "BEZLESI", "BZL", "VAZBA;BZL;ID", NonStockedColumns()},
        {OtherLand, "JINE_POZ", "jine_poz", Stand, "JINE_POZ", "JP", "VAZBA;JP;ID", OtherLandColumns()},
        {OtherArea, "OST_POZ", "ost_poz", Stand, "OST_POZ", "OST", "VAZBA;OST;ID", OtherAreaColumns()},
        {Proposal, "NAVRH", "", Storey, "NAVRH", "N_Zkratka_Dreviny", "VAZBA;N_Druh_Vykonu;ID", ProposalColumns()},
        {StandNote, "POR_POZN", "", Stand, "POR_POZN", "", "VAZBA;ID", NoteColumns()},
        {GroupNote, "PS_POZN", "", Group, "PS_POZN", "", "VAZBA;ID", NoteColumns()},
        {Counter, "ID", "id", {}, "", "TABULKA", "TABULKA", counter},
    };
    // clang-format on
}

} // namespace

TableSchema PlanTableInfo::Schema(PlanForm form) const
{
    TableSchema schema{.name = Name(form), .columns = {}};
    for (const PlanColumn& column : columns) {
        // The first entry of a name decides the column's definition. The test of the form must
        // come along with it, or the text MZD of the Paradox form would displace the integer one
        // in SQLite.
        if (!column.presentIn.testFlag(form) || schema.IndexOf(column.field.name) >= 0)
            continue;
        schema.columns.push_back(column.field);
        if (form == Sqlite)
            schema.columns.back().size = 0; // so that no text is ever cut
    }
    // Header and Counter have no parent and keep their key in both forms. Other tables get two
    // separate indexes in the SQLite form instead, so each of them needs the columns VAZBA and ODD
    // there. `under` brings both, except that Compartment has ODD as a column of its own.
    if (form == Paradox || !parent)
        schema.key = key;
    else
        schema.indexes = {{"VAZBA"}, {"ODD"}};
    // Compartment thus ends up with three indexes: VAZBA, ODD and ID.
    if (form == Sqlite && table == Compartment)
        schema.indexes.push_back({"ID"});
    return schema;
}

std::span<const PlanTableInfo> PlanSchema()
{
    // DescribeTables runs once, at the first call. Nothing that it calls may use PlanSchema or
    // InfoOf, because entering this initialisation again from within itself is undefined
    // behaviour.
    static const std::vector<PlanTableInfo> tables = DescribeTables();
    return tables;
}

const PlanTableInfo& InfoOf(PlanTable table)
{
    // The value of the enumeration is used as the index, so the entries in DescribeTables must
    // stand in the order of PlanTable with none left out. A new table has to be inserted at the
    // same place in both.
    return PlanSchema()[size_t(table)];
}

// The same columns serve a different property for each kind: N_Plocha holds PRO_P, TV_P or TO_P. A
// kind without an entry makes `at` throw std::out_of_range.
const PlanColumns& StoreyProposalColumns(ProposalKind kind)
{
    // The rule differs by kind: given " 1 2 ", Trimmed writes "1 2" for cleaning and thinning, and
    // NoSpaces writes "12" for regeneration.
    const auto urgency = [](const char* property, ColumnRule rule) {
        return Text("N_Nalehavost", 4).Of(property).Rule(rule).Colored();
    };
    // Regeneration has no Pocet_Zasahu value, so its colour is listed alone; it is read into the
    // cell TO_POC but not written from it.
    static const std::map<ProposalKind, PlanColumns> columns = {
        {ProposalKind::Cleaning,
         {Rounded("N_Plocha").Of("PRO_P").Colored(), urgency("PRO_NAL", Trimmed),
          Integer("Pocet_Zasahu").Of("PRO_POC").Colored()}},
        {ProposalKind::Thinning,
         {Rounded("N_Plocha").Of("TV_P").Colored("TV_P_VOQ"), urgency("TV_NAL", Trimmed),
          Integer("Pocet_Zasahu").Of("TV_POC").Colored()}},
        {ProposalKind::Regeneration,
         {Rounded("N_Plocha").Of("TO_P").Colored("TO_P_VOQ"), urgency("TO_NAL", NoSpaces),
          Text("Duvod", kCode).Of("TO_DUVOD").Colored(),
          ColorColumn("Pocet_Zasahu_br", "TO_POC").NotWritten()}},
    };
    return columns.at(kind);
}

// Cleaning has no entry here, so asking for it throws std::out_of_range; callers must pass
// thinning or regeneration.
const PlanColumns& SpeciesProposalColumns(ProposalKind kind)
{
    const auto state = [](const char* property) { return Text("STAV_ZPRAC", 4).Of(property).Rule(Blank); };
    // The species' symbol is written into the row but not read back into DR_ZKR. Thinning leaves
    // ProposalEntry with its own property, ZpZadTV, while regeneration redirects it.
    static const std::map<ProposalKind, PlanColumns> columns = {
        {ProposalKind::Thinning,
         {ProposalSpecies().Of("DR_ZKR").NotRead(), Integer("N_Objem").Of("DR_TV").Colored(),
          Integer("N_Procento").Of("N_ProcentoTV").Colored(),
          Integer("N_ObjemHa").Of("N_ObjemHaTV").Colored(), ProposalEntry(), state("TV_STAV_ZPRAC")}},
        {ProposalKind::Regeneration,
         {ProposalSpecies().Of("DR_ZKR").NotRead(), Integer("N_Objem").Of("DR_TO").Colored(),
          ProposalEntry().Of("ZpZadTO"), state("TO_STAV_ZPRAC")}},
    };
    return columns.at(kind);
}

const PlanColumns& AfforestationProposalColumns()
{
    // One row concerns two elements: the kind and its colour belong to the storey above, since the
    // companion takes over the owner, and the other columns belong to the afforestation itself.
    // Only the digits of ZAL_DRUH are written, or "0" if it has none.
    static const PlanColumns columns = {
        Integer(kProposalKindColumn).Of("ZAL_DRUH").OwnedBy(Storey).Rule(Digits).Colored(),
        Rounded("N_Plocha").Of("ZAL_P").Colored(),
        ProposalSpecies().Of("ZAL_DR").Colored(),
        Integer("N_Procento").Of("ZAL_DR_P").Colored(),
        ProposalEntry().Of("ZpZadZal"),
    };
    return columns;
}

void CreatePlanTables(Database& database)
{
    const PlanForm form = FormOf(database);
    // All tables are created in one transaction, and an exception on the way leaves before Commit.
    Transaction transaction(database);
    for (const PlanTableInfo& table : PlanSchema()) {
        // Some tables are kept in one form only, so the others are passed over before a definition
        // is made.
        if (table.ExistsIn(form))
            database.CreateTable(table.Schema(form));
    }
    transaction.Commit();
}

} // namespace kib
