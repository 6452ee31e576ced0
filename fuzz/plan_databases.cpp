#include "plan_databases.h"

#include "app/codelists/central/central_tables.h"
#include "app/reports/register.h"
#include "app/storage/rows/plan_tables.h"
#include "app/storage/unit/central_dialogs.h"
#include "platform/core/error.h"
#include "platform/core/login.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_prompt.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/transaction.h"
#include "platform/widgets/modal.h"
#include "statistics_plan.h"
#include "tests/support/test_unit.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <dlfcn.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace kib::fuzz {
namespace {

using test::EmptyPlan;
using test::PlanProgramFolder;
using test::ProgramPath;
using test::ReadBytes;
using test::TempFolder;

using SqliteHandle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

SqliteHandle OpenSqlite(const QString& file)
{
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open(file.toUtf8().constData(), &handle);
    SqliteHandle owned(handle, &sqlite3_close);
    if (opened != SQLITE_OK)
        throw Error("SQLite: " + QString::fromUtf8(sqlite3_errmsg(handle)));
    return owned;
}

/// The first column of each row of the query.
QStringList Column(sqlite3* database, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw Error("SQLite: " + QString::fromUtf8(sqlite3_errmsg(database)));
    QStringList values;
    while (sqlite3_step(statement) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return values;
}

/// Runs each statement of the script on its own, as far as the file is still SQL: a damaged statement is
/// left out and the next one runs, so that a table or a row goes missing rather than the whole database.
void RunScript(const QString& file, const QByteArray& script)
{
    const SqliteHandle database = OpenSqlite(file);
    // A text of a megabyte is long enough for any column; a script that asks for gigabytes is the
    // harness's time, not the reader's.
    sqlite3_limit(database.get(), SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_exec(database.get(), "BEGIN", nullptr, nullptr, nullptr);
    const char* next = script.constData();
    const char* const end = next + script.size();
    while (next < end) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        sqlite3_prepare_v2(database.get(), next, int(end - next), &statement, &tail);
        if (statement) {
            sqlite3_step(statement);
            sqlite3_finalize(statement);
        }
        if (!tail || tail <= next) {
            // A statement that SQLite cannot even part from the next: go on after its semicolon.
            const char* semicolon = std::find(next, end, ';');
            tail = semicolon == end ? end : semicolon + 1;
        }
        next = tail;
    }
    sqlite3_exec(database.get(), "COMMIT", nullptr, nullptr, nullptr);
}

/// The statements that make the database again: its tables, their rows, then its indexes and the rest.
QByteArray Dump(const QString& file)
{
    const SqliteHandle database = OpenSqlite(file);
    QByteArray script;
    const QStringList tables =
        Column(database.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND sql NOT NULL "
                               "AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    for (const QString& table : tables) {
        script += Column(database.get(), "SELECT sql FROM sqlite_master WHERE name = '" + table + "'")
                      .value(0)
                      .toUtf8() +
                  ";\n";
        const QStringList columns =
            Column(database.get(), "SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid");
        QStringList quoted;
        for (const QString& column : columns)
            quoted << "quote(\"" + column + "\")";
        for (const QString& values : Column(database.get(), "SELECT " + quoted.join(" || ', ' || ") +
                                                                " FROM \"" + table + "\" ORDER BY rowid"))
            script += "INSERT INTO \"" + table.toUtf8() + "\" VALUES (" + values.toUtf8() + ");\n";
    }
    for (const QString& rest : Column(database.get(), "SELECT sql FROM sqlite_master WHERE type <> 'table' "
                                                      "AND sql NOT NULL ORDER BY rowid"))
        script += rest.toUtf8() + ";\n";
    return script;
}

/// A SQLite plan as the program saves it, made once by the filler; every read starts from a copy of its
/// folders.
struct SqlitePlan {
    explicit SqlitePlan(const std::function<void(const QString& folder)>& fill)
    {
        fill(plan.Folder());
        const QDir root(plan.root.Path());
        for (QDirIterator files(root.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString path = files.next();
            files_[root.relativeFilePath(path)] = ReadBytes(path);
        }
        file = files_.at(kPlanFile);
        script = Dump(plan.Folder() + "/LHP.s3db");
    }

    /// Writes the plan's folders into the folder, with this plan file; returns the folder of the plan.
    QString CopyInto(const TempFolder& folder, const QByteArray& planFile) const
    {
        for (const auto& [name, bytes] : files_)
            folder.Write(name, name == kPlanFile ? planFile : bytes);
        return folder.Path("ZDROJ");
    }

    /// A copy of the plan's folders with this plan file, read as the storage reads it.
    void Read(const QByteArray& planFile) const
    {
        const TempFolder folder;
        const Owned<TLesniCelek> unit = test::UnitOn(CopyInto(folder, planFile), true);
        if (unit->GetTypDatLHP() != TTypDatLHP::DBlite)
            throw Error("Not read as a SQLite plan");
        for (const int number : test::WalkedNumbers(*unit))
            (void)unit->OddeleniDleCislaBezTransformace(number);
    }

    static constexpr const char* kPlanFile = "ZDROJ/LHP.s3db";
    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Sqlite};
    QByteArray file;
    QByteArray script;

private:
    std::map<QString, QByteArray> files_;
};

const SqlitePlan& SoundSqlitePlan()
{
    static const SqlitePlan plan([](const QString& folder) { test::FillPlan(folder, {7, 12}); });
    return plan;
}

/// A plan whose groups and storeys reach most sets of the statistics: tending, cleaning and felling of
/// several kinds, ages of every class, storeys below others, and species of three kinds.
const SqlitePlan& StatisticsPlan()
{
    static const SqlitePlan plan([](const QString& folder) {
        RegisterReports();
        // The templates of the enterprise's workbooks, which read the sets.
        QFile::link(ProgramPath("sablony"), JoinPath(ProgramFolder(), "sablony"));
        test::FillStatisticsPlan(
            folder,
            {{{"1", 2, {{"VEK", "30"}, {"TV_POC", "2"}}, "12"},
              {"2",
               2,
               {{"VEK", "15"}, {"PRO_P", "0.3"}, {"PRO_POC", "1"}, {"TV_P", "0.4"}, {"TV_POC", "1"}}}},
             {{"1", 4, {{"VEK", "130"}, {"TO_P", "2"}, {"OBMYTI", "110"}, {"OBN_DOBA", "30"}}, "40", "1", 3},
              {"1", 4, {{"VEK", "20"}, {"ZAKM", "6"}}, "0", "2", 2},
              {"3", 3.99, {{"VEK", "75"}, {"TO_P", "2"}, {"HS", "45"}, {"MZD", "1"}}},
              {"4", 1, {{"VEK", "45"}, {"TV_P", "0.5"}, {"TV_POC", "2"}, {"TV_NAL", " 1 "}}, "3", "1", 2}}},
            [](TPorost& stand, int compartment) {
                stand.SetPropertyStringByName("OLH_98", compartment == 1 ? "77" : "12");
                stand.SetPropertyStringByName("LES_OBL", "35");
            });
    });
    return plan;
}

/// The result tables that a run saved, read back field by field. They are the program's own: one that its
/// reader refuses was saved damaged, which ends the fuzzer's run as a crash does.
void ReadBackResults(const QString& folder)
{
    for (const QFileInfo& file : QDir(folder).entryInfoList({"*.dbf", "*.DB"}, QDir::Files)) {
        try {
            Dataset table(file.filePath());
            table.Open();
            for (table.First(); !table.Eof(); table.Next())
                for (int column = 0; column < table.FieldCount(); ++column)
                    (void)table.FieldAt(column).AsString();
        } catch (const Error& error) {
            throw std::logic_error(
                ("The saved table " + file.fileName() + " reads back as: " + error.Text()).toStdString());
        }
    }
}

/// "Výpočet statistik" as its script runs it, every table chosen, without its dialogs: the sets made empty,
/// their fixed rows, every compartment read into them, the tables saved into "vypocty" and the enterprise's
/// workbooks made of the sets; the saved tables are then read back.
void RunStatisticsIn(const QString& planFolder, const QString& tables = {})
{
    const Owned<TLesniCelek> unit = test::UnitOn(planFolder);
    if (unit->GetTypDatLHP() != TTypDatLHP::DBlite)
        throw Error("Not read as a SQLite plan");
    unit->CallMethodByName("smazVypocty");
    const auto set = [&](const char* property) {
        return static_cast<TElement*>(
            unit->Class().FindPublicProperty(QString::fromLatin1(property))->Get(*unit).ToObject());
    };
    set("PlochyVychZasahMN")->CallMethodByName("Inicializace");
    set("PlochyAPocetJPRLMN")->CallMethodByName("Inicializace");
    set("PlochyTrofickychRadMN")->CallMethodByName("inicializace");
    if (tables.isEmpty())
        unit->CallMethodByName("ZapniVybraneVypocty");
    else
        unit->CallMethodByName("ZapniVypocty", {tables});
    unit->CallMethodByName("ProvedVypocty");
    unit->CallMethodByName("UlozVypocty");
    if (tables.isEmpty())
        unit->CallMethodByName("VystupDoExceluProSestavyKZL");
    ReadBackResults(JoinPath(planFolder, "vypocty"));
}

/// Where the table of target species lies in a copy of the statistics' plan, from its root, and its bytes
/// as a run makes it.
struct TargetSpeciesTable {
    QString path;
    QByteArray bytes;
};

const TargetSpeciesTable& SoundTargetSpecies()
{
    static const TargetSpeciesTable table = [] {
        const TempFolder folder;
        RunStatisticsIn(StatisticsPlan().CopyInto(folder, StatisticsPlan().file), "CilHSDr");
        for (QDirIterator files(folder.Path(), {"cilHSDrev.*"}, QDir::Files, QDirIterator::Subdirectories);
             files.hasNext();) {
            const QString path = files.next();
            if (QFileInfo(path).suffix().compare("db", Qt::CaseInsensitive) == 0)
                return TargetSpeciesTable{QDir(folder.Path()).relativeFilePath(path), ReadBytes(path)};
        }
        throw std::logic_error("The run made no table of target species");
    }();
    return table;
}

/// The data sources LHP and KZL, which the readers log in to by the default settings, are SQLite databases in
/// this file. The driver manager reads its ini file once a process, so the file stays and is written anew.
const QString& ServedDatabase()
{
    static const TempFolder folder;
    static const QString database = [] {
        const QString file = folder.Path("served.s3db");
        QByteArray sources;
        for (const char* source : {"LHP", "KZL"})
            sources += QByteArray("[") + source + "]\nDriver=SQLite3\nDatabase=" + file.toUtf8() + '\n';
        qputenv("ODBCINI", folder.Write("odbc.ini", sources).toUtf8());
        // The driver manager never frees what its ini library has read; while that library stays loaded,
        // nothing is lost.
        dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
        // Offered as the settings give it, the login is taken.
        InstallLoginPrompt([](const Login& offered) -> std::optional<Login> { return offered; });
        return file;
    }();
    return database;
}

/// Fills the served database afresh from the script.
void Serve(const QByteArray& script)
{
    const QString& file = ServedDatabase();
    QFile::remove(file);
    RunScript(file, script);
}

/// A row of the table by the values of these columns, the others null.
QByteArray Insert(const QString& table, const std::map<QString, QString>& values)
{
    QStringList columns, texts;
    for (const auto& [column, value] : values) {
        columns << column;
        texts << value;
    }
    return ("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + texts.join(", ") + ");\n")
        .toUtf8();
}

/// A stand of unit 417/0 with a group, storey, species, its damage and afforestation, a category and land of
/// both kinds; the values as the statements write them.
QByteArray CentralStand(int number, int identity, const QString& letter, const QString& group,
                        const QString& species)
{
    const std::map<QString, QString> stand = {{"LHC_KOD", "417"},
                                              {"LHC_KOD_ID", "0"},
                                              {"ODD", QString::number(number)},
                                              {"ODD_ID", QString::number(identity)},
                                              {"DIL", "'" + letter + "'"},
                                              {"POR", "'1'"}};
    const auto with = [&](std::map<QString, QString> more) {
        more.insert(stand.begin(), stand.end());
        return more;
    };
    const QString psk = "'" + group + "'";
    const QString tree = "'" + species + "'";
    return Insert("POROST", with({{"MAJ_KOD", "'12'"},
                                  {"OLH", "'77'"},
                                  {"OR_UR1_KOD", "'5'"},
                                  {"OR_UR2_KOD", "5"},
                                  {"OR_UR3_KOD", "'7'"},
                                  {"POR_TEXT", "printf('%.*c', 3000, 'x')"}})) +
           Insert("POROST_SKUP", with({{"PSK", psk}, {"PSK_P", "2.5"}, {"PSK_TEXT", "X'62F8656800'"}})) +
           Insert("ETAZ", with({{"PSK", psk}, {"ETAZ", psk}, {"VEK", "45"}, {"ETAZ_PP", "'2,5'"}})) +
           Insert("DREVINA", with({{"PSK", psk},
                                   {"ETAZ", psk},
                                   {"DR_ZKR", tree},
                                   {"DR_ZAS_CEL", "300"},
                                   {"OBJ_SOUSI", "5"}})) +
           Insert(
               "SKODY",
               with({{"PSK", psk}, {"ETAZ", psk}, {"DR_ZKR", tree}, {"POSKOZ_D", "2"}, {"POSKOZ_R", "30"}})) +
           Insert(
               "DREV_ZALES",
               with({{"PSK", psk}, {"ETAZ", psk}, {"ZAL_DR", "'BK'"}, {"ZAL_DRUH", "1"}, {"ZAL_P", "0.4"}})) +
           Insert("PREKRYV", with({{"KATEGORIE", "'32a'"}})) +
           Insert("BEZLESI", with({{"BZL", "1"}, {"BZL_ID", "1"}, {"BZL_P", "0.5"}})) +
           Insert("JINE_POZ", with({{"JP", "5"}, {"JP_ID", "1"}, {"MAJ_KOD", "'12'"}, {"JP_P", "1.25"}}));
}

/// The changes that the driver gives more than their share to the first bytes of a file fall into this,
/// rather than into the first table, which would otherwise be missing from most files.
const QByteArray kScriptHeader =
    "-- The tables of a unit, made and filled as another program may have done it: without keys, with\n"
    "-- numbers stored as texts, texts as numbers or as bytes, and a long text or two. Every statement\n"
    "-- stands on a line of its own, so that a line removed takes a row or a table with it.\n";

} // namespace

QByteArrayList PlanFileSeeds()
{
    return {SoundSqlitePlan().file};
}

QByteArrayList PlanRowsSeeds()
{
    return {SoundSqlitePlan().script};
}

void ReadPlanFile(const QString& file)
{
    SoundSqlitePlan().Read(ReadBytes(file));
}

void ReadPlanRows(const QString& file)
{
    const TempFolder folder;
    RunScript(folder.Path("LHP.s3db"), ReadBytes(file));
    SoundSqlitePlan().Read(ReadBytes(folder.Path("LHP.s3db")));
}

/// The tables without their keys, as another program may have made them.
QByteArrayList CentralSeeds()
{
    (void)SoundSqlitePlan();
    QByteArray script = kScriptHeader;
    for (const CentralTable& table : CentralTables()) {
        QStringList columns;
        for (const CentralColumn& column : table.AllColumns())
            columns << column.name + ' ' + CentralSqlType(column.kind);
        script += ("CREATE TABLE " + table.name + " (" + columns.join(", ") + ");\n").toUtf8();
    }
    script += "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, LHP_OD, LHP_DO, ETAT_TO, ETAT_TC) VALUES "
              "(417, 0, 'Březina', '2010-01-01', '2019-12-31 00:00:00', 200, 500);\n"
              "INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (417, 1, 'Březina II');\n";
    // Out of order, and one compartment of another identity.
    script += CentralStand(9, 1, "a", "3", "DB") + CentralStand(7, 1, "b", "1", "BK") +
              CentralStand(7, 1, "a", "1", "SM") + CentralStand(8, 2, "a", "2", "JD");
    return {script};
}

/// The enterprise's tables with every column that the reader takes: each row carries the key of its stand,
/// and the storeys' rows that of their group and storey.
QByteArrayList EnterpriseSeeds()
{
    (void)SoundSqlitePlan();
    const QStringList stand = {"LHC_ID", "ODD", "DIL", "POR", "MAJ_KOD"};
    const QStringList storey = stand + QStringList{"PSK", "ETAZ"};
    const std::vector<std::pair<QString, QStringList>> tables = {
        {"T_LHC", {"LHC_KOD", "LHC_ID", "LHC_NAZ"}},
        {"T_ODD", {"LHC_ID", "ODD"}},
        {"T_DIL", {"LHC_ID", "ODD", "DIL"}},
        {"T_POR", stand + QStringList{"ORG_UR1", "ORG_UR2", "ORG_UR3", "POR_TEXT", "OLH", "HIST_LHC",
                                      "PAS_OHR", "SDR_POR", "HIST_ROZD", "HIST_LHPOD", "LES_OBL"}},
        {"T_PSK", stand + QStringList{"PSK", "PSK_P", "KVAL_P", "PSK_TEXT", "PSK_P0", "PSK_V", "LES_URAD",
                                      "SLT", "LT", "TER_TYP", "PRIB_VZD", "KU_KOD", "HOSP_ZP"}},
        {"T_ZVS", stand + QStringList{"ZVL_STATUT"}},
        {"T_KATEG", stand + QStringList{"PORADI", "KATEGORIE", "KAT_SPEC"}},
        {"T_BZL", stand + QStringList{"BZL", "BZL_P", "KU_KOD", "LES_URAD", "BZL_P0", "BZL_V", "KVAL_P",
                                      "BZL_VYUZ", "BZL_DRUH"}},
        {"T_JP", stand + QStringList{"JP", "JP_P", "KU_KOD", "LES_URAD", "JP_P0", "JP_V", "KVAL_P", "JP_DRUH",
                                     "JP_VYUZ"}},
        {"T_ETAZ",
         storey + QStringList{"VEK",        "OBN_DOBA", "MZD",      "ZAL_DRUH",  "ZAL_P",   "ETAZ_PS",
                              "ETAZ_PP",    "HS",       "OBMYTI",   "ZAKM",      "HOSP_TV", "M_Z_ZASOBY",
                              "PRO_P",      "PRO_NAL",  "PRO_POC",  "TV_P",      "TV_NAL",  "TV_POC",
                              "TO_P",       "TO_NAL",   "TO_DUVOD", "TO_ZPUSOB", "TVYB_P",  "TVYB_NAL",
                              "M_TEZ_PROC", "ODVOZ_TEZ"}},
        {"T_DREVIN", storey + QStringList{"DR_ZKR", "PROC_SOUS", "DR_ZAS_CEL", "BON_R", "DR_PUVOD", "ZAST",
                                          "VYSKA", "TLOUSTKA", "BON_A", "GEN_KLAS", "VYB_STR", "DR_ZAS_HA",
                                          "IMISE", "DR_KVAL", "DR_TV", "DR_TO", "DR_TVYB", "DR_ZAS_TAB"}},
        {"T_ZAL_DR", storey + QStringList{"ZAL_DR", "ZAL_DR_P"}},
        {"T_POSKOZ", storey + QStringList{"DR_ZKR", "PROC_SOUS", "POSKOZ_D", "POSKOZ_R"}},
    };
    QByteArray script = kScriptHeader;
    for (const auto& [table, columns] : tables)
        script += ("CREATE TABLE " + table + " (" + columns.join(", ") + ");\n").toUtf8();
    // Rows by the first columns of their tables, the others null.
    const auto rows = [&](const QString& table, const QStringList& values) {
        const QStringList& columns =
            std::ranges::find(tables, table, &std::pair<QString, QStringList>::first)->second;
        for (const QString& row : values) {
            const qsizetype count = row.count(u',') + 1;
            script += ("INSERT INTO " + table + " (" + columns.first(count).join(", ") + ") VALUES (" + row +
                       ");\n")
                          .toUtf8();
        }
    };
    rows("T_LHC", {"5, 88, 'Podnik'", "5, 89, 'Jiný'"});
    rows("T_ODD", {"88, 0", "88, 3", "88, 4", "89, 3"});
    rows("T_DIL", {"88, 3, 'a'", "88, 4, 'b'"});
    // One stand of two owners: the second row's values win, and each row reads its own groups.
    rows("T_POR", {"88, 3, 'a', '1', 1, '5', '5', '7', 'první', '11', 'x12'",
                   "88, 3, 'a', '1', 2, '5', '5', '7', printf('%.*c', 3000, 'y'), '12', '13', '1', '2'",
                   "88, 4, 'b', '2', 2, '1', '', '', 'druhý', '', ''"});
    rows("T_PSK",
         {"88, 3, 'a', '1', 1, '9', 0.5, '1', 'jedna'", "88, 3, 'a', '1', 2, '1', 2.5, '2', X'64F8'",
          "88, 4, 'b', '2', 2, '1', '1.5', '2', 'tři', 1.5, 0.5, '1', '3A', '3', '1', 100, 601, '2'"});
    rows("T_ZVS", {"88, 3, 'a', '1', 2, '3'", "88, 3, 'a', '1', 2, '4'"});
    rows("T_KATEG", {"88, 3, 'a', '1', 2, 1, '32a', 'x2'"});
    rows("T_BZL", {"88, 3, 'a', '1', 2, '1', 0.25, 601, '1', 0.25, 0.2, '1', '2', '3'"});
    rows("T_JP", {"88, 3, 'a', '1', 2, '5', 1.25, 601"});
    rows("T_ETAZ", {"88, 3, 'a', '1', 2, '1', '01', 45, 10, '20', '1', 0.4, 2.5, 2.5, '5', 100, 7",
                    "88, 4, 'b', '2', 2, '1', '1', 120, NULL, NULL, NULL, NULL"});
    // Two rows of one species in one storey update one species row; each brings its own damage.
    rows("T_DREVIN", {"88, 3, 'a', '1', 2, '1', '01', 'SM', 60, 300, 'a3', 'A', 5, 24, 30, 28",
                      "88, 3, 'a', '1', 2, '1', '01', 'SM', 40, 200, '4'",
                      "88, 4, 'b', '2', 2, '1', '1', 'BK', 100, 50, ''"});
    rows("T_ZAL_DR", {"88, 3, 'a', '1', 2, '1', '01', 'BK', 30"});
    rows("T_POSKOZ", {"88, 3, 'a', '1', 2, '1', '01', 'SM', 60, '1', 30",
                      "88, 3, 'a', '1', 2, '1', '01', 'SM', 40, '2', 10",
                      "88, 3, 'a', '1', 2, '1', '01', 'SM', 99, '3', 5"});
    return {script};
}

/// Loads the unit from the served database, and saves its header and every compartment into an empty plan, as
/// an import from it does; that plan is then read again.
void ImportUnit(const QString& source)
{
    const Owned<TLesniCelek> unit = test::UnitOn(source, true);
    const EmptyPlan plan(PlanForm::Sqlite);
    {
        const Owned<TLesniCelek> target = test::UnitOn(plan.Folder());
        PlanTables& tables = target->LOvr98vd()->WritablePlan();
        Transaction transaction(*tables.GetDatabase());
        const std::vector<int> numbers = test::WalkedNumbers(*unit);
        if (!tables.SmazVse(false) || !tables.UlozLHC(*unit->LHC()))
            throw Error("The header was not saved");
        for (const int number : numbers) {
            const Owned<TOddeleni> compartment = unit->OddeleniDleCislaBezTransformace(number);
            if (compartment && !tables.UlozOddeleni(*compartment, TVcetneBarev::VcetneBarvy1))
                throw Error("A compartment was not saved");
        }
        transaction.Commit();
    }
    (void)test::WalkedNumbers(*test::UnitOn(plan.Folder(), true));
}

QByteArrayList StatisticsSeeds()
{
    return {StatisticsPlan().script};
}

void RunStatistics(const QString& file)
{
    const TempFolder folder;
    RunScript(folder.Path("LHP.s3db"), ReadBytes(file));
    const TempFolder copy;
    const QString plan = StatisticsPlan().CopyInto(copy, ReadBytes(folder.Path("LHP.s3db")));
    // A sound run tells the count of the species list before its workbook is written, and where the
    // enterprise's workbooks went; those are no complaint about the plan. What else the run tells is told
    // again to the driver, which counts it.
    std::optional<ScriptedPrompt> run(std::in_place);
    const auto tellAgain = qScopeGuard([&run] {
        const QStringList told = run->Texts();
        run.reset();
        for (const QString& text : told)
            if (!text.startsWith("VybLHPPlesikDrevinyMN.count=") &&
                !text.startsWith("Sestavy pro státní podnik ve složce "))
                ShowWarning(text);
    });
    RunStatisticsIn(plan);
}

QByteArrayList TargetSpeciesSeeds()
{
    return {SoundTargetSpecies().bytes};
}

void RunTargetSpecies(const QString& file)
{
    const TempFolder copy;
    const QString plan = StatisticsPlan().CopyInto(copy, StatisticsPlan().file);
    copy.Write(SoundTargetSpecies().path, ReadBytes(file));
    RunStatisticsIn(plan, "CilHSDr");
}

void ReadCentral(const QString& file)
{
    Serve(ReadBytes(file));
    ImportUnit("ALIAS");
}

void ReadEnterprise(const QString& file)
{
    Serve(ReadBytes(file));
    const ModalOperator user([](QDialog& dialog) {
        if (auto* codes = dynamic_cast<TFVybLHCID*>(&dialog)) {
            codes->ELHC_KOD->setText("5");
            codes->ELHC_KOD_ID->setText("88");
            codes->ButOK->click();
        }
    });
    ImportUnit("KZL-Oracle");
}

} // namespace kib::fuzz
