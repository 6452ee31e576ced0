/*
 * Describes the tables of the central database as data, from which both lookups by name and the
 * SQL that creates the tables are derived. Key lists are built on one another, so a child's key
 * begins with its parent's whole key. MakeTables puts the descriptions together once,
 * CentralTables keeps them for the rest of the run, and the other functions read them from there.
 * The order of tables, keys and columns carries meaning, so a reordering changes behaviour and not
 * just layout.
 */
#include "app/codelists/central/central_tables.h"

#include "platform/core/error.h"

#include <algorithm>

namespace kib {
namespace {

using enum CentralKind;

// The constants below build on this one and on each other. They are initialised from top to
// bottom, so each must stay beneath those it uses.
const std::vector<CentralColumn> kUnitKey = {{"LHC_KOD", Integer}, {"LHC_KOD_ID", Integer}};

std::vector<CentralColumn> Joined(std::vector<CentralColumn> first, const std::vector<CentralColumn>& then)
{
    // The first list is a copy of its own, so extending it leaves the shared key constants and the
    // tables' lists unchanged.
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Six columns identify a stand. Each level below adds one: seven for a stand group, eight for a
// storey, nine for a species.
const std::vector<CentralColumn> kStandKey =
    Joined(kUnitKey, {{"ODD", Integer}, {"ODD_ID", Integer}, {"DIL", Text}, {"POR", Text}});
const std::vector<CentralColumn> kGroupKey = Joined(kStandKey, {{"PSK", Text}});
const std::vector<CentralColumn> kStoreyKey = Joined(kGroupKey, {{"ETAZ", Text}});
const std::vector<CentralColumn> kSpeciesKey = Joined(kStoreyKey, {{"DR_ZKR", Text}});
const std::vector<CentralColumn> kOtherLandKey =
    Joined(kStandKey, {{"JP", Integer}, {"JP_ID", Integer}, {"MAJ_KOD", Text}});

std::vector<CentralTable> MakeTables()
{
    // Each entry gives name, keys, further columns and parent. A third value in a column sets its
    // model property: OLH goes to OLH_98, "-" marks one taken by other means, and without it
    // LHP_OD keeps its own name. Rows are copied by position, so a column inserted in the middle
    // shifts all that follow and must be matched in every database. A parent has to be listed
    // before its children.
    return {
        {"LHC",
         kUnitKey,
         {{"LHC_NAZ", Text},
          {"LHP_OD", Date},
          {"LHP_DO", Date},
          {"ETAT_TO", Integer},
          {"ETAT_TC", Integer, "-"}},
         {}},
        {"MAJETEK", Joined(kUnitKey, {{"MAJ_KOD", Text}}), {{"MAJ_NAZ", Text}}, "LHC"},
        {"POROST",
         kStandKey,
         {{"MAJ_KOD", Text},
          {"LES_OBL", Text},
          {"PAS_OHR", Text},
          {"OLH", Text, "OLH_98"},
          {"OR_UR1_KOD", Text, "-"},
          {"OR_UR2_KOD", Text, "-"},
          {"OR_UR3_KOD", Text, "-"},
          {"HIST_ROZD", Text},
          {"POR_TEXT", Text},
          {"HIST_LHC", Integer},
          {"HIST_LHPOD", Text},
          {"KATEG_ST", Text},
          {"DRUH_UZIV_ST", Integer},
          {"TER_SK_POR_ST", Text}},
         "LHC"},
        {"PREKRYV", Joined(kStandKey, {{"KATEGORIE", Text}}), {}, "POROST"},
        {"POROST_SKUP",
         kGroupKey,
         {{"KVAL_P", Integer},
          {"LES_URAD", Integer},
          {"SLT", Text},
          {"TER_TYP", Text},
          {"PSK_P0", Real},
          {"PSK_V", Real},
          {"PSK_P", Real},
          {"LT", Text},
          {"PRIB_VZD", Integer},
          {"PSK_TEXT", Text}},
         "POROST"},
        {"PS_V_KU", Joined(kGroupKey, {{"KU_KOD", Integer}}), {{"PSK_P", Real}}, "POROST_SKUP"},
        {"ETAZ",
         kStoreyKey,
         {{"HOSP_TV", Text},       {"ETAZ_PS", Real},    {"ETAZ_PP", Real},    {"VEK", Integer},
          {"ZAKM", Integer},       {"HS", Text},         {"OBMYTI", Integer},  {"OBN_DOBA", Integer},
          {"PRO_P", Real},         {"PRO_NAL", Text},    {"PRO_POC", Integer}, {"TV_P", Real},
          {"TV_NAL", Text},        {"TV_POC", Integer},  {"TO_P", Real},       {"TO_DUVOD", Text},
          {"TO_NAL", Text},        {"TVYB_P", Real},     {"TVYB_NAL", Text},   {"ZP_TEZ_ST", Integer},
          {"TER_TYP_ST", Integer}, {"NALEH_ST", Integer}},
         "POROST_SKUP"},
        {"DREVINA",
         kSpeciesKey,
         {{"DR_PUVOD", Text},
          {"IMISE", Text},
          {"GEN_KLAS", Text},
          {"VYB_STR", Text},
          {"ZAST", Integer},
          {"VYSKA", Integer},
          {"TLOUSTKA", Integer},
          {"BON_R", Integer},
          {"BON_A", Integer},
          {"DR_ZAS_HA", Integer},
          {"DR_ZAS_CEL", Integer},
          {"DR_KVAL", Text},
          {"DR_TV", Integer},
          {"DR_TO", Integer},
          {"OBJ_SOUSI", Integer, "PROC_SOUS"}},
         "ETAZ"},
        {"SKODY",
         Joined(kSpeciesKey, {{"POSKOZ_D", Integer}}),
         {{"POSKOZ_R", Integer}, {"POSKOZ_ST", Integer}},
         "DREVINA"},
        {"DREV_ZALES",
         Joined(kStoreyKey, {{"ZAL_DR", Text}}),
         {{"ZAL_DRUH", Text, "-"}, {"ZAL_DR_P", Integer}, {"ZAL_P", Real}},
         "ETAZ"},
        {"BEZLESI",
         Joined(kStandKey, {{"BZL", Integer}, {"BZL_ID", Integer, "-"}}),
         {{"KVAL_P", Integer},
          {"KU_KOD", Integer},
          {"BZL_P0", Real},
          {"BZL_V", Real},
          {"BZL_P", Real},
          {"BZL_DRUH", Text},
          {"BZL_VYUZ", Text}},
         "POROST"},
        {"JINE_POZ",
         kOtherLandKey,
         {{"KU_KOD", Integer},
          {"KVAL_P", Integer},
          {"DRUH_POZ", Text},
          {"LES_URAD", Integer},
          {"JP_P0", Real},
          {"JP_V", Real},
          {"JP_P", Real},
          {"JP_DRUH", Text},
          {"JP_VYUZ", Text}},
         "POROST"},
        {"PARC_PL_JP",
         Joined(kOtherLandKey,
                {{"PAR_SKU_KN", Integer}, {"PAR_CIS", Integer}, {"PAR_POD", Integer}, {"PAR_DIL", Integer}}),
         {},
         "JINE_POZ"},
    };
}

} // namespace

QString CentralSqlType(CentralKind kind)
{
    switch (kind) {
    case CentralKind::Integer:
        return "INTEGER";
    case CentralKind::Real:
        return "DOUBLE PRECISION";
    case CentralKind::Date:
        return "TIMESTAMP";
    case CentralKind::Text:
        // Text leaves the switch for the final return, which also gives any value outside the enum
        // a type.
        break;
    }
    return "VARCHAR(4000)";
}

std::vector<CentralColumn> CentralTable::AllColumns() const
{
    // Returns a new list on each call: for MAJETEK it is LHC_KOD, LHC_KOD_ID, MAJ_KOD, MAJ_NAZ.
    return Joined(keys, columns);
}

QStringList CentralTable::KeyNames() const
{
    QStringList names;
    for (const CentralColumn& key : keys)
        names << key.name;
    return names;
}

int CentralTable::ParentKeyCount() const
{
    // Relies on the parent's keys being the first part of the table's own. SKODY has ten keys and
    // its parent DREVINA nine, so nine are shared and only POSKOZ_D is its own. LHC has no parent
    // and gives 0.
    return parent.isEmpty() ? 0 : int(CentralTableNamed(parent).keys.size());
}

const std::vector<CentralTable>& CentralTables()
{
    // Built at the first call and never changed, so references to its tables stay valid while the
    // program runs. That call must come after the key constants above are initialised, hence not
    // from a static initialiser in another source.
    static const std::vector<CentralTable> tables = MakeTables();
    return tables;
}

const CentralTable& CentralTableNamed(const QString& name)
{
    const auto& tables = CentralTables();
    // The name may be in any case, but must otherwise match in full.
    const auto found = std::ranges::find_if(tables, [&](const CentralTable& table) {
        return table.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == tables.end())
        throw Error("Centrální databáze LHP nemá tabulku " + name + '.');
    // Refers into the static list, so the caller may keep it without a copy.
    return *found;
}

QString CentralSchemaSql()
{
    QString sql =
        "-- The tables of the central plan database, for PostgreSQL. Every row carries the key of its\n"
        "-- parent; the primary key is the table's key list. Whole rows are copied by position, so\n"
        "-- every database between which units are copied has these columns in this order.\n";
    for (const CentralTable& table : CentralTables()) {
        sql += "\nCREATE TABLE " + table.name + " (\n";
        // Keys come first and in list order, which makes the created table match the positions
        // that whole-row copies depend on.
        for (const CentralColumn& column : table.AllColumns()) {
            const bool key = table.KeyNames().contains(column.name);
            // Every column line can end in a comma because the PRIMARY KEY line always follows,
            // even for PREKRYV, which has keys only. LHC_KOD becomes "LHC_KOD INTEGER NOT NULL,"
            // and LHP_OD becomes "LHP_OD TIMESTAMP,".
            sql += "    " + column.name + ' ' + CentralSqlType(column.kind) + (key ? " NOT NULL" : "") + ",\n";
        }
        sql += "    PRIMARY KEY (" + table.KeyNames().join(", ") + ")\n);\n";
    }
    return sql;
}

} // namespace kib
