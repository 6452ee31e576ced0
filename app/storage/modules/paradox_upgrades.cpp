/*
 * Adds to an older Paradox plan the columns and widths that it lacks. The wishes are short texts
 * of column names for each table, which MissingColumns compares with the table and turns into
 * field definitions from the plan schema, so an upgrade can be repeated. The work has two stages:
 * NeedsUpgrade and UpgradePlan cover what reading needs, and UpgradePlanForWriting adds the rest.
 * The plan's tables should be closed before columns are changed.
 */
#include "app/storage/modules/paradox_upgrades.h"

#include "platform/dataset/dataset.h"

namespace kib {

namespace {

using enum PlanTable;
using Additions = std::vector<ColumnAddition>;

const QString kColorSuffix = "_br";
// Names are parted by exactly one space. A second space, or one at the end, would yield an empty
// name, which no schema has.
const QString kProtectionCodes = "EVL_KOD+ PO_KOD+ CHKO_KOD+ CHKO_Z_KOD+ NP_KOD+ NP_Z_KOD+ NPP_KOD+ NPR_KOD+ "
                                 "PP_KOD+ PR_KOD+ SCHU_KOD+";

/// The texts that describe the use of land were shorter once.
constexpr std::pair<PlanTable, const char*> kLandUseColumns[] = {
    {NonStocked, "BZL_VYUZ"}, {OtherLand, "JP_VYUZ"}, {OtherArea, "OST_VYUZ"}};
constexpr int kLandUseWidth = 70;

const QString& NameOf(PlanTable table)
{
    return InfoOf(table).paradoxName;
}

void Append(Additions& additions, const Additions& more)
{
    additions.insert(additions.end(), more.begin(), more.end());
}

// NeedsUpgrade and UpgradePlan both work from this list, so whatever is added here also makes
// plans without it count as old.
Additions AdditionsForReading(const PlanEdition& edition)
{
    const QString land = "CISLO_TEL Vyuziti INV_CIS+";
    Additions additions = {
        {Group, "CISLO_TEL TXTNEPIS+ PocCasti"},
        {Storey, "OMEZ_TEZ+ KVAL_HS+ EtVedle+"},
        {Species, "GEN_PUVOD+ GEN_PUVOD_OBLAST+ RS_KLON+"},
        {Header, "LHC_KOD_ID KU_DATUM LHC_IND_TV LHC_IND_TO"},
        {Stand, "LES_PODOBL+"},
        {Status, "IZVL_STAT"},
        {NonStocked, land},
        {OtherLand, land},
        {OtherArea, land},
    };
    if (edition.VerzeProPark) {
        Append(additions, {{Group, "MNG_REZIM+"},
                           {NonStocked, "MNG_REZIM+"},
                           {OtherLand, "MNG_REZIM+"},
                           {Storey, "STR_VRS"},
                           {Stand, "ZONACE CISLO_ZONY"}});
    }
    if (edition.VerzeProDolVras)
        additions.push_back({Group, "TYPMANAG"});
    Append(additions, NamedUpgrades().at("PridejTBH"));
    Append(additions, NamedUpgrades().at("PridejPLTaOchrPrir"));
    return additions;
}

std::vector<FieldDef> MissingColumns(Database& plan, const ColumnAddition& addition)
{
    const TableSchema present = plan.Schema(NameOf(addition.table));
    const TableSchema wanted = InfoOf(addition.table).Schema(PlanForm::Paradox);
    QStringList names;
    for (const QString& word : addition.columns.split(u' ')) {
        // A plus asks for the column and its colour: "LVS+" stands for LVS and LVS_br.
        if (word.endsWith(u'+'))
            names << word.chopped(1) << word.chopped(1) + kColorSuffix;
        else
            names << word;
    }
    std::vector<FieldDef> missing;
    for (const QString& name : names) {
        // For "TBH_P+ ProcentoTBH+" and a table that has only TBH_P, the result is TBH_P_br,
        // ProcentoTBH and ProcentoTBH_br. Each name must be in the wanted schema, or the look-up
        // fails for a plan that lacks it.
        if (present.IndexOf(name) < 0)
            missing.push_back(wanted.columns.at(wanted.IndexOf(name)));
    }
    return missing;
}

bool IsTooNarrow(Database& plan, PlanTable table, const QString& column)
{
    const TableSchema schema = plan.Schema(NameOf(table));
    const int index = schema.IndexOf(column);
    // A column that does not exist is not too narrow. A size of 69 is, 70 is not.
    return index >= 0 && schema.columns[index].size < kLandUseWidth;
}

/// The national parks kept a storey's layering as its ecological value before it had a column.
void CopyLayering(Database& plan)
{
    Dataset storeys;
    storeys.Open(plan.OpenStore(NameOf(Storey)));
    const Field value = storeys.FindField("EKOL_HOD");
    const Field layering = storeys["STR_VRS"];
    // Without EKOL_HOD there is nothing to copy and the loop does not start. STR_VRS must exist
    // already, so the columns are added before this is called.
    for (storeys.First(); value && !storeys.Eof(); storeys.Next()) {
        storeys.Edit();
        layering.SetString(value.AsString());
        storeys.Post();
    }
    storeys.Close();
}

} // namespace

const std::map<QString, Additions>& NamedUpgrades()
{
    const QString zone = "NP_Z_KOD_2020+";
    // Each key becomes a published method of TOvr98, and some are also fetched with at() in this
    // file, which throws if the key is not found.
    static const std::map<QString, Additions> upgrades = {
        {"PridejTBH", {{Storey, "TBH_P+ ProcentoTBH+"}}},
        {"PridejPLTaOchrPrir",
         {{Group, "LVS+ PLT+ " + kProtectionCodes},
          {NonStocked, "LVS+ PLT+ " + kProtectionCodes + " LT+ SLT+ CIL_HS+"},
          {OtherLand, "LVS+ " + kProtectionCodes + " LT+ SLT+ PLT+ CIL_HS+"},
          {OtherArea, kProtectionCodes}}},
        {"doplnPROC_HSdoEtaze", {{Storey, "PROC_HS"}}},
        {"PridejPolozkyEtazeProVelvanu", {{Storey, "TL_TR ZAP"}}},
        {"PridejPolozkySkupinyProVelvanu", {{Group, "TYP_POR STP DIL_PLO ST_PR SP_MNG NPS_Z_CIS"}}},
        {"PridejStareOzn", {{Group, "StareOzn+"}}},
        {"PridejZONA_2020", {{Group, zone}, {NonStocked, zone}, {OtherLand, zone}, {OtherArea, zone}}},
        {"PridejCIL_HS", {{Group, "CIL_HS+"}}},
        {"pridejTovalKdyzNeni", {{Group, "FACE BOTANLOK ZOOLLOK StupPrir TYPMANAG GMFLok"}}},
        {"pridejVelvanaPrirStan",
         {{Group, "PrirStan Biotop RSO Revize Prioritni Rok_Sum StupPriroz KodLokDruh"}}},
    };
    return upgrades;
}

void AddPlanColumns(Database& plan, const Additions& additions)
{
    // The tables are changed together, and an exception on the way leaves the transaction
    // uncommitted. Callers may already have one open around this.
    Transaction transaction(plan);
    // What is missing is worked out anew for each entry, so a table may occur several times, as
    // Group does, and a column asked for twice is added once.
    for (const ColumnAddition& addition : additions)
        plan.AddColumns(NameOf(addition.table), MissingColumns(plan, addition));
    transaction.Commit();
}

bool NeedsUpgrade(Database& plan, const PlanEdition& edition)
{
    // While a table is held, asking for its columns does not read the file again.
    std::vector<std::shared_ptr<TableStore>> held;
    for (const ColumnAddition& addition : AdditionsForReading(edition)) {
        // A missing table answers the question at once, and must not reach the calls below, which
        // read its columns.
        if (!plan.HasTable(NameOf(addition.table)))
            return true;
        held.push_back(plan.OpenStore(NameOf(addition.table)));
        if (!MissingColumns(plan, addition).empty())
            return true;
    }
    // Widths come last, when the columns are known to exist and the three tables are still held.
    return std::ranges::any_of(kLandUseColumns,
                               [&](const auto& use) { return IsTooNarrow(plan, use.first, use.second); });
}

void UpgradePlan(Database& plan, const PlanEdition& edition)
{
    // The table must exist before its columns are compared. It is made from the full schema, so
    // its entry in the additions then finds nothing missing. This happens outside the transaction,
    // so the table stays even if the rest fails.
    if (!plan.HasTable(NameOf(Status)))
        plan.CreateTable(InfoOf(Status).Schema(PlanForm::Paradox));

    Transaction transaction(plan);
    // This has to be asked before the columns are added, as STR_VRS is there afterwards in any
    // case. Copying only when the column is new keeps later entries from being overwritten with
    // EKOL_HOD.
    const bool gainsLayering = edition.VerzeProPark && plan.Schema(NameOf(Storey)).IndexOf("STR_VRS") < 0;
    AddPlanColumns(plan, AdditionsForReading(edition));
    if (gainsLayering)
        CopyLayering(plan);
    for (const auto& [table, column] : kLandUseColumns) {
        if (IsTooNarrow(plan, table, column))
            plan.WidenColumn(NameOf(table), column, kLandUseWidth);
    }
    transaction.Commit();
}

void AddColorColumns(Database& plan)
{
    Transaction transaction(plan);
    for (const PlanTableInfo& info : PlanSchema()) {
        if (!info.ExistsIn(PlanForm::Paradox))
            continue;
        const TableSchema present = plan.Schema(info.paradoxName);
        const TableSchema wanted = info.Schema(PlanForm::Paradox);
        std::vector<FieldDef> colors;
        for (const FieldDef& column : wanted.columns) {
            if (!column.name.endsWith(kColorSuffix, Qt::CaseInsensitive))
                continue;
            // A column that the plan does without needs no colour either.
            const QString colored = column.name.chopped(kColorSuffix.size());
            // A plan without CIL_HS gets no CIL_HS_br. The second condition lets through a column
            // that ends like a colour but has no partner in the schema. Colour columns that the
            // table already has are not sorted out here.
            if (present.IndexOf(colored) >= 0 || wanted.IndexOf(colored) < 0)
                colors.push_back(column);
        }
        plan.AddColumns(info.paradoxName, colors);
    }
    transaction.Commit();
}

void UpgradePlanForWriting(Database& plan, const PlanEdition& edition)
{
    // This is a copy, so the entries appended below do not change the shared map.
    Additions additions = NamedUpgrades().at("doplnPROC_HSdoEtaze");
    if (edition.VerzeProPark) {
        Append(additions, NamedUpgrades().at("PridejPolozkyEtazeProVelvanu"));
        Append(additions, NamedUpgrades().at("PridejPolozkySkupinyProVelvanu"));
    }
    if (edition.VerzeProSLPBradlin) {
        Append(additions, {{Stand, "Vyb_Les BezPrir"},
                           {Species, "TVyb TL8_16 TL16_24 TL24_36 TL36_52 TL52_72 TL72_plus"}});
    }
    Transaction transaction(plan);
    AddPlanColumns(plan, additions);
    // Colours follow the columns, because a colour is added only where its column is present;
    // those just added are then seen too.
    AddColorColumns(plan);
    transaction.Commit();
}

} // namespace kib
