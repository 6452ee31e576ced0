#include "app/storage/modules/sqlite_module.h"

#include "app/codelists/mensuration/minimum_shares.h"
#include "app/storage/modules/module_tables.h"
#include "app/storage/modules/mzd_rules.h"
#include "app/storage/rows/emptying.h"
#include "app/storage/schema/decree_schema.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"

namespace kib {

KIB_PUBLISH(TFOVR98VCL, "OVR98VCL")
{
    p.Method("adresarLHPzparams", &Self::adresarLHPzparams);
    p.Method("adresarPHSzparams", &Self::AdresarPHS);
    p.Method("zavriSouboryLHP", [](Self& self) { self.Plan().Close(); });
    p.Method("OtevriSouboryLHP", &Self::Connect);
    p.Method("naplnCiselnikVCL", &Self::naplnCiselnikVCL);
    p.Method("NactiMelDRVyhlDBKdyzJe", &Self::NactiMelDRVyhlDBKdyzJe);
    p.Method("najdiTabulku", &Self::najdiTabulku, {"jmeno_tabulky"});
    p.Method("SmazVsePHSvcl", &Self::SmazPHS, {"Dotaz"});
}

TFOVR98VCL::TFOVR98VCL(QString planFile, PlanAccess access)
    : TDb98Module(ExtractFileDir(planFile), access, TableSetForm::Sqlite), planFile_(std::move(planFile))
{
    FName = "FOVR98VCL";
}

void TFOVR98VCL::Create()
{
    Inherited::Create();
    OpenCodeTables();
    Connect();
    NactiMelDRVyhlDBKdyzJe();
}

void TFOVR98VCL::Connect()
{
    const SqliteMode mode = ReadsOnly() ? SqliteMode::ReadOnly : SqliteMode::ReadWrite;
    const QString categoryFile = JoinPath(AdresarPHS(), "KategPor.s3db");
    SetPlan(Database::Sqlite(planFile_, mode));
    decree_ = Database::Sqlite(JoinPath(AdresarPHS(), "PHS.s3db"), mode);
    categories_ = FileExists(categoryFile) ? Database::Sqlite(categoryFile, mode) : nullptr;
    FinishDecreeFolderSaves();
    planViews_.clear();
    OpenDecreeTables();
    naplnCiselnikVCL();
}

void TFOVR98VCL::FinishDecreeFolderSaves()
{
    // The statistics keep their table of target species, a Paradox table, in the decree folder beside
    // PHS.s3db. A Paradox plan's opening finishes what an ended save left there as it opens its decree
    // tables; this opening opens none, and what a killed save left (a file aside, the lock of the folder's
    // journal half made) would stay until the next statistics. The plan's own tables need nothing of it:
    // where it cannot be finished now (a folder that may not be written, a colleague's save that does not
    // end, a wait broken off), the statistics finish it before they read the table, and say why where they
    // cannot.
    try {
        Database::Paradox(AdresarPHS())->FinishInterruptedSaves();
    } catch (const TableError&) {
    }
}

void TFOVR98VCL::OpenCodeTables()
{
    const DatabasePtr codes = Database::Sqlite(SqliteCodeTablesPath(), SqliteMode::ReadOnly);
    for (const ModuleTable& entry : ModuleCodeTables())
        OpenTable(entry.table, codes, entry.sqliteName, entry.order);

    // The list that comes with the program is empty, and must not hide a user's full one.
    if (PhsSwitches.CiselnikZvlStBezOchrPrir) {
        OpenTable(CodeTable::TB_ZVL_Stat, codes, "ZVL_STBzOchr");
        if (Table(CodeTable::TB_ZVL_Stat)->IsEmpty())
            OpenTable(CodeTable::TB_ZVL_Stat, codes, "ZVL_STAT");
    }
}

void TFOVR98VCL::OpenDecreeTables()
{
    for (const ModuleTable& entry : ModuleDecreeTables()) {
        const QString name = entry.sqliteName;
        if (name.isEmpty())
            continue;
        const DatabasePtr& database =
            entry.table == CodeTable::TB_PorKtg1 && categories_ ? categories_ : decree_;
        if (!database->HasTable(name)) {
            if (database->Connection()->IsReadOnly())
                continue;
            database->CreateTable(*FindDecreeSchema(PlanForm::Sqlite, name));
        }
        OpenTable(entry.table, database, name, entry.order);
    }
}

void TFOVR98VCL::naplnCiselnikVCL()
{
    tciselnikVCL* holder = NamedPart(holder_, "CiselnikVCL");
    for (auto& [purpose, table] : tables_)
        holder->SetTable(purpose, &table);
    SetCurrentSqliteHolder(holder);
}

void TFOVR98VCL::NactiMelDRVyhlDBKdyzJe()
{
    if (Dataset* rules = Table(CodeTable::TB_MelDrVyhl))
        LoadMzdRules(*rules, "V LiteTabulce MelDrVyhl");
    else
        SetLoadedMzdTable({});
}

TMujTFDQueryTTable* TFOVR98VCL::najdiTabulku(const QString& name)
{
    for (auto entry = tables_.rbegin(); entry != tables_.rend(); ++entry) {
        if (entry->second.TableName().compare(name, Qt::CaseInsensitive) == 0)
            return &entry->second;
    }
    const DatabasePtr& plan = Plan().GetDatabase();
    if (!plan->HasTable(name))
        return nullptr;
    TMujTFDQueryTTable& view = planViews_.try_emplace(name.toUpper(), plan, name).first->second;
    view.Open();
    return &view;
}

bool TFOVR98VCL::SmazPHS(bool ask)
{
    WritablePlan();
    return SmazVsePHSvcl(*decree_, categories_.get(), ask);
}

} // namespace kib
