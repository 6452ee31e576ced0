/*
 * Opens a Paradox plan together with its decree folder and the code tables, and keeps all but the
 * plan's own tables in tables_, by purpose. Create loads the rules and the code tables and then
 * calls Connect, which opens the plan, upgrades the decree database if it may be written, and
 * opens the decree tables. Work that changes the plan's columns goes through ClosedPlan, so that
 * no table is open meanwhile.
 */
#include "app/storage/modules/paradox_module.h"

#include "app/codelists/mensuration/minimum_shares.h"
#include "app/storage/modules/module_tables.h"
#include "app/storage/modules/mzd_rules.h"
#include "app/storage/modules/paradox_upgrades.h"
#include "app/storage/modules/table_form.h"
#include "app/storage/rows/application_end.h"
#include "app/storage/rows/emptying.h"
#include "app/storage/schema/decree_schema.h"
#include "app/storage/sources/new_plans.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QTemporaryDir>
#include <QUuid>

namespace kib {

namespace {

using enum CodeTable;

/// The tables that link stands to protected areas, statuses and categories. They are created when missing.
QStringList LinkTables()
{
    // The prefix alone decides, and it heeds case. A schema table whose name starts with "Por" is
    // thus created when missing and gets a published VytvorTb_ method without further code.
    QStringList names;
    for (const TableSchema& schema : DecreeSchema(PlanForm::Paradox)) {
        if (schema.name.startsWith("Por"))
            names.append(schema.name);
    }
    return names;
}

/// A plan cannot do without these.
bool IsRequired(CodeTable table)
{
    return table == TB_Majetky || table == tb_Katastry || table == TB_HS;
}

// This runs before the base class is built, which takes the access as an argument. A folder that
// fails the write test turns a wish to write into reading; for a wish to read the test is not run.
PlanAccess PossibleAccess(const QString& folder, PlanAccess wanted)
{
    return wanted == PlanAccess::Write && TestZapisuDoAdresare(folder) ? wanted : PlanAccess::Read;
}

bool CanBeRenamed(const QString& folder)
{
    // The random id keeps the new name from meeting an existing folder. The path must not end in a
    // separator, or the new name would lie inside the folder itself.
    const QString aside = folder + u'-' + QUuid::createUuid().toString(QUuid::Id128);
    if (!QDir().rename(folder, aside))
        return false;
    // A failed first rename is simply the answer "no", but a failure on the way back would leave
    // the plan under the wrong name, so the checked call is used here.
    RenameFileChecked(aside, folder);
    return true;
}

} // namespace

KIB_PUBLISH(TOvr98, "Sp_ovr98")
{
    p.Computed("nutnoNacitatData2010aStarsi", [](Self& self) {
         return self.Plan().nutnoNacitatData2010aStarsi();
     }).Public();
    p.Computed("QKategPor", [](Self& self) { return &self.QKategPor; }).Public();
    p.Method("OtevriSoubory1", &Self::OtevriSoubory1);
    p.Method("ZavriSoubory1", &Self::ZavriSoubory1);
    // No edit is ever left pending, so there is none to abandon.
    p.Method("OtevriSouboryNegace", &Self::ZavriSoubory1);
    p.Method("OtestujZdaVOQ2011", &Self::OtestujZdaVOQ2011);
    p.Method("vyhledejQ_KategPor", &Self::vyhledejQ_KategPor);
    p.Method("testujPrejmAdresare", &Self::testujPrejmAdresare, {"coHlasit"});
    p.Method("VypisOtevreneTabulky", &Self::VypisOtevreneTabulky);
    p.Method("NactiMelDRVyhlDBKdyzJe", &Self::NactiMelDRVyhlDBKdyzJe, {"AdresarTabulky"});
    p.Method("SmazTabulkyPHS", [](Self& self) { return self.SmazPHS(false); });
    p.Method("PridejBarvy", [](Self& self) { AddColorColumns(self.ClosedPlan()); });
    // The methods keep references into the map. They stay good because NamedUpgrades returns a
    // static map that does not change.
    for (const auto& upgrade : NamedUpgrades())
        p.Method(upgrade.first,
                 [&upgrade](Self& self) { AddPlanColumns(self.ClosedPlan(), upgrade.second); });
    // Here the name is captured by value, since the list is gone after the loop. Opening the
    // decree tables again afterwards is what binds the new table to its purpose.
    for (const QString& table : LinkTables()) {
        p.Method(QString("VytvorTb_" + table), [table](Self& self) {
            self.CreateDecreeTable(table);
            self.OpenDecreeTables();
        });
    }
}

TOvr98::TOvr98(const QString& planFolder, PlanAccess access)
    : TDb98Module(planFolder, PossibleAccess(planFolder, access), TableSetForm::Paradox)
{
    FName = "Ovr98";
}

TOvr98::~TOvr98() = default;

void TOvr98::Create()
{
    Inherited::Create();
    // The rules come before Connect, because a damaged table may be deleted here, while the decree
    // database is not open yet.
    NactiMelDRVyhlDBKdyzJe(AdresarPHS());
    OpenCodeTables();
    Connect();
}

void TOvr98::Destroy()
{
    // The temporary folder is removed together with workingCopy_, so the files in it have to be
    // closed before that.
    if (workingCopy_)
        ZavriSoubory1();
    Inherited::Destroy();
}

void TOvr98::Connect()
{
    OtevriSoubory1();
    decree_ = Database::Paradox(AdresarPHS());
    // A plan that is only read keeps its decree folder untouched; OpenDecreeTables copes with what
    // is missing there.
    if (!ReadsOnly())
        UpgradeDecree();
    OpenDecreeTables();
}

void TOvr98::OtevriSoubory1()
{
    DatabasePtr plan = Database::Paradox(AdresarTabulek());
    std::unique_ptr<QTemporaryDir> copy;
    if (NeedsUpgrade(*plan, GetEdition())) {
        // The originals must not change, so the upgrade below then works on the copy. Otherwise it
        // changes the plan itself.
        if (ReadsOnly()) {
            copy = std::make_unique<QTemporaryDir>();
            if (!copy->isValid())
                throw FileError("Dočasnou složku pro převod tabulek nelze vytvořit: " +
                                FileErrorReason(copy->errorString()));
            KopirujSouboryAdresare(AdresarTabulek(), copy->path(), "*.DB");
            plan = Database::Paradox(copy->path());
        }
        UpgradePlan(*plan, GetEdition());
    }
    // The new plan has to take its place before workingCopy_ is replaced, since that removes the
    // former temporary folder, which the former plan may still be reading. An exception further up
    // leaves both as they were.
    SetPlan(plan);
    workingCopy_ = std::move(copy);
}

void TOvr98::PrepareForWriting()
{
    Plan().Close();
    UpgradePlanForWriting(*Plan().GetDatabase(), GetEdition());
}

Database& TOvr98::ClosedPlan()
{
    PlanTables& plan = WritablePlan();
    plan.Close();
    return *plan.GetDatabase();
}

void TOvr98::OpenCodeTables()
{
    // What is missing here shows in the look-ups, and does not keep the plan from opening.
    const auto open = [this](CodeTable table, const QString& name) {
        const QString path = ParadoxCodeTablePath(name + ".DB");
        if (FileExists(path))
            OpenTable(table, Database::Paradox(ExtractFileDir(path)), ExtractFileName(path));
    };
    for (const ModuleTable& entry : ModuleCodeTables()) {
        if (*entry.paradoxName != 0)
            open(entry.table, entry.paradoxName);
    }
    // This uses the same purpose as CIS_TETY. If the file is missing, the table opened by the loop
    // stays bound.
    if (GetEdition().VerzeProSLPBradlin)
        open(TB_TeTy1, "TechnTyp");

    // The list that comes with the program is empty, and must not hide a user's full one.
    if (PhsSwitches.CiselnikZvlStBezOchrPrir) {
        open(TB_ZVL_Stat, "ZVL_STBzOchr");
        // The loop has opened ZVL_STAT already, so a missing ZVL_STBzOchr leaves that one bound.
        // It is opened again only when the table now bound has no rows.
        if (Table(TB_ZVL_Stat) && Table(TB_ZVL_Stat)->IsEmpty())
            open(TB_ZVL_Stat, "ZVL_STAT");
    }
}

void TOvr98::UpgradeDecree()
{
    const auto tryToAdd = [this](const QString& table, const FieldDef& column) {
        try {
            decree_->AddColumns(table, {column});
        } catch (const TableError&) {
            // The table can be read without it, and the next opening tries again.
        }
    };
    // Tables can still be open from an earlier connection, and columns are only added to closed
    // ones.
    for (const ModuleTable& entry : ModuleDecreeTables()) {
        if (Dataset* table = Table(entry.table))
            table->Close();
    }
    // This comes first, so that nothing is created in a folder that holds no decree database.
    decree_->AddColumns("TAB_HS", {TextColumn("ODVOZ_TEZ", 1)});
    // Unlike the column before, these two are optional: a TableError on one of them does not stop
    // the opening.
    tryToAdd("TAB_HS", TextColumn("SEST_DTO", 2));
    tryToAdd("KATASTRY", IntegerColumn("ORP"));
    CreateMissingOrganisationLevels(decree_, 3);
    for (const QString& table : LinkTables())
        CreateDecreeTable(table);
}

// The name must be one of the Paradox decree schema, because the schema found is used at once. An
// existing table is left alone, and a failure is only reported, so the other tables still get
// their turn.
void TOvr98::CreateDecreeTable(const QString& name)
{
    try {
        if (!decree_->HasTable(name))
            decree_->CreateTable(*FindDecreeSchema(PlanForm::Paradox, name));
    } catch (const Error&) {
        ShowMessage("nemuzu vytvorit tabulku \"" + name + ".DB\"");
    }
}

void TOvr98::OpenDecreeTables()
{
    for (const ModuleTable& entry : ModuleDecreeTables()) {
        const QString name = entry.paradoxName;
        // There are three grades. A required table that fails stops the opening; TB_OLH is tried
        // even when it is missing, so the user hears of it; the others are passed over silently
        // when missing and reported only when they cannot be opened.
        const bool expected = IsRequired(entry.table) || entry.table == TB_OLH;
        if (name.isEmpty() || (!expected && !decree_->HasTable(name)))
            continue;
        try {
            OpenTable(entry.table, decree_, name);
        } catch (const TableError&) {
            if (IsRequired(entry.table))
                throw;
            // The failed opening may have left an entry behind, which BindCodeTables would hand on
            // as if it were usable.
            tables_.erase(entry.table);
            // The user has been asked about a damaged table of rules already.
            if (entry.table != TB_MelDrVyhl)
                ShowMessage("Nelze otevřít tabulku " + name);
        }
    }
}

void TOvr98::BindCodeTables(tciselnik_TB& holder)
{
    // The holder gets the addresses of the entries, so such a pointer is good only while its entry
    // stays in tables_.
    for (auto& [purpose, table] : tables_)
        holder.SetTable(purpose, &table);
}

void TOvr98::NactiMelDRVyhlDBKdyzJe(const QString& decreeFolder)
{
    const QString path = JoinPath(decreeFolder, "MelDRVyhl.DB");
    // Clearing comes first, so that a decree folder without this table does not go on with the
    // rules of another.
    SetLoadedMzdTable({});
    if (!FileExists(path))
        return;
    try {
        Dataset rules(path);
        rules.Open();
        LoadMzdRules(rules, "v tabulce \"" + path + '"');
    } catch (const TableError&) {
        const QString text =
            "Tabulka \"" + path + "\" \nmá starý formát a vůbec vypadá divně.\nMám ji smazat?";
        if (Ask({.text = text, .title = "Dotaz na smazání souboru"}) == Answer::Yes) {
            // The dataset in the try block is closed by now, and the bound one is dropped here, so
            // neither holds the file when it is deleted.
            tables_.erase(TB_MelDrVyhl);
            DeleteFileChecked(path);
        }
    }
}

bool TOvr98::OtestujZdaVOQ2011()
{
    if (!Plan().nutnoNacitatData2010aStarsi())
        return true;
    ShowMessage("Data do kterých by se mělo ukládat nejsou kompatibilní s voq2011. Převod se neprovede.");
    EndApplication();
    // Callers have to stop on this answer and not count on the program ending within the call.
    return false;
}

void TOvr98::vyhledejQ_KategPor()
{
    // If the query fails, QKategPor stays closed and the user is told.
    QKategPor.Close();
    try {
        QKategPor.Open(decree_->Query("select distinct ODD from KategPor"));
    } catch (const TableError&) {
        ShowMessage("Nemohu otevřít tabulku KategPor.db");
    }
}

void TOvr98::testujPrejmAdresare(const QString& subject)
{
    const bool free = CanBeRenamed(ExpandFileName(AdresarTabulek()));
    ShowMessage(subject + " \"" + AdresarTabulek() + (free ? "\" se dá." : "\" nelze."));
}

void TOvr98::VypisOtevreneTabulky()
{
    for (const auto& [purpose, table] : tables_) {
        if (table.Active())
            ShowMessage("dataset \"" + table.TableName() + "\" je aktivni.\"");
    }
}

bool TOvr98::SmazPHS(bool /*ask*/)
{
    // The call is made for its effect, not its result, before the decree tables are deleted. No
    // question is put here, whatever the argument.
    WritablePlan();
    return SmazTabulkyPHS(*decree_);
}

} // namespace kib
