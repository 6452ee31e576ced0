/*
 * Keeps the linked tables of a Paradox plan and moves, adds and deletes along their links. The
 * list kTables drives it: the same entries publish the datasets, bind them to files and masters,
 * open them and post them. Create binds first, then upgrades, opens the look-up tables, attaches
 * the editing rules and opens the plan. After that the current rows are the shared state: what a
 * detail table shows, and so what a deletion removes, depends on where its masters stand.
 */
#include "app/storage/modules/voq97_module.h"

#include "app/forest/base/text_helpers.h"
#include "app/storage/modules/table_form.h"
#include "app/storage/rows/editing_rules.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

using Member = TMujTFDQueryTTable TOvr::*;

// How one dataset of the set is published, bound to its file and linked. The dataset is named by a
// member pointer, so one constant list serves each TOvr object.
struct SetTable {
    const char* property;
    Member dataset;
    /// It also names the table's counter.
    const char* file;
    // Null leaves the dataset unlinked; otherwise it shows the rows linked to the ID of the
    // master's current row.
    Member master = nullptr;
    // In linked tables the link column VAZBA comes first. Tables searched by GoToNearest need the
    // designation second.
    const char* order = "";
    /// The operation that adds a row.
    const char* adder = nullptr;
};

// With the link first and the kind second, one storey's proposals of one kind stand together, as a
// range on them needs.
constexpr char kByKind[] = "Vazba;N_Druh_vykonu;ID";

// Each master stands before its details, so the loops that open and post go from the top down.
// Five entries are views of the one file NAVRH.
constexpr SetTable kTables[] = {
    {"Tb_LHC", &TOvr::Tb_LHC, "LHC"},
    {"TB_ID", &TOvr::TB_ID, "ID"},
    {"TB_ODD", &TOvr::TB_ODD, "ODDELENI", nullptr, "VAZBA;ODD", "PridejRadekOdd"},
    {"TB_DL", &TOvr::TB_DL, "DILEC", &TOvr::TB_ODD, "VAZBA;DIL", "PridejRadekDil"},
    {"TB_Porost", &TOvr::TB_Porost, "POROST", &TOvr::TB_DL, "VAZBA;POR", "PridejRadekPor"},
    {"TB_SK", &TOvr::TB_SK, "PS", &TOvr::TB_Porost, "VAZBA;PSK", "PridejRadekPS"},
    {"TB_ETAZ", &TOvr::TB_ETAZ, "ETAZ", &TOvr::TB_SK, "VAZBA", "PridejRadekEtaz"},
    {"TB_DR", &TOvr::TB_DR, "DREVINA", &TOvr::TB_ETAZ, "VAZBA", "PridejRadekDrev"},
    {"Tb_Poskoz", &TOvr::Tb_Poskoz, "POSKOZ", &TOvr::TB_DR, "VAZBA", "PridejRadekPosk"},
    {"Tb_navrh1", &TOvr::Tb_navrh1, "NAVRH", &TOvr::TB_ETAZ, "VAZBA", "PridejNavrh"},
    {"TB_NAVRH", &TOvr::TB_NAVRH, "NAVRH", &TOvr::TB_ETAZ, kByKind},
    {"TB_TEZOB", &TOvr::TB_TEZOB, "NAVRH", &TOvr::TB_ETAZ, kByKind},
    {"TB_Pror", &TOvr::TB_Pror, "NAVRH", &TOvr::TB_ETAZ, kByKind},
    {"TB_ZAL", &TOvr::TB_ZAL, "NAVRH", &TOvr::TB_ETAZ, kByKind},
    {"Tb_jine", &TOvr::Tb_jine, "JINE_POZ", &TOvr::TB_ODD, "VAZBA", "PridejRadekJinyPozemek"},
    {"Tb_ost", &TOvr::Tb_ost, "OST_POZ", &TOvr::TB_ODD, "VAZBA", "PridejRadekOstatni"},
    {"Tb_BZL", &TOvr::Tb_BZL, "BEZLESI", &TOvr::TB_Porost, "VAZBA", "PridejRadekBezlesi"},
    {"TB_POR_POZN", &TOvr::TB_POR_POZN, "POR_POZN", &TOvr::TB_Porost, "VAZBA", "PridejRadekPOR_POZN"},
    {"TB_PS_POZN", &TOvr::TB_PS_POZN, "PS_POZN", &TOvr::TB_SK, "VAZBA", "PridejRadekPS_POZN"},
    {"TB_PREKRYV", &TOvr::TB_PREKRYV, "PREKRYV", &TOvr::TB_Porost, "VAZBA", "PridejRadekPrekryv"},
};

using LookUp = std::pair<CodeTable, const char*>;

constexpr LookUp kDecreeTables[] = {
    {CodeTable::TB_OrgUr1, "ORGUR1"},    {CodeTable::TB_OrgUr2, "ORGUR2"},
    {CodeTable::TB_Majetky, "MAJETKY"},  {CodeTable::tb_Katastry, "KATASTRY"},
    {CodeTable::TB_OLH, "OLH"},          {CodeTable::TB_HS, "TAB_HS"},
    {CodeTable::TB_PorKtg1, "KATEGPOR"},
};

/// Its other code tables are those that the Paradox holder opens by itself.
constexpr LookUp kDamageKinds = {CodeTable::TB_posk, "CISPOSK1.DB"};

void DeleteAllRows(Dataset& table)
{
    // On a linked table this empties only what the master's current row shows; the rows of other
    // parents stay.
    while (!table.IsEmpty())
        table.Delete();
}

/// Runs `deleteRow` on each row that the table shows, from the last.
void DeleteEachRow(Dataset& table, const std::function<void()>& deleteRow)
{
    // The position is set anew each time, since deleteRow moves it. It must remove the current
    // row, or the loop does not end.
    for (table.Last(); !table.IsEmpty(); table.Last())
        deleteRow();
}

/// What follows `key="` in the text.
std::optional<QString> After(const QString& text, const QString& key)
{
    // The rest of the text comes along, closing quotation mark and all: for "dilec" in `dilec="a"
    // porost:="1"` it is `a" porost:="1"`. The callers cut off what they need.
    const QString opening = key + "=\"";
    return text.contains(opening) ? std::optional(CastZaPrvnim(text, opening)) : std::nullopt;
}

// The two values match the first two columns of the table's order, the link and the designation.
// The master must therefore already stand on the wanted row.
void GoToNearest(Dataset& table, Dataset& master, const FieldValue& designation)
{
    table.FindNearest({master["ID"].Value(), designation});
}

} // namespace

KIB_PUBLISH(TOvr, "Sp_ovr")
{
    for (const SetTable& table : kTables) {
        // The function keeps a reference into kTables, which lives as long as the program; an
        // entry copied into the loop would be gone when it is called.
        p.Computed(table.property, [&table](Self& self) { return &(self.*table.dataset); });
        if (table.adder)
            p.Method(table.adder, [&table](Self& self) { self.PridejRadek(self.*table.dataset); });
    }
    p.Method("OtevriSoubory1", &Self::OtevriSoubory1);
    p.Method("zavriCiselniky", &Self::zavriCiselniky);
    p.Method("PredelejReadOnlyTabulek", &Self::PredelejReadOnlyTabulek);
    p.Method("nastavSetrange1", &Self::nastavSetrange1);
    p.Method("NastavPorost", &Self::NastavPorost, {"IOdd", "IDil", "IPor"});
    p.Method("SmazVse", &Self::SmazVse);
    p.Method("SmazOddeleni", &Self::SmazOddeleni);
    p.Method("SmazDilec", &Self::SmazDilec);
    p.Method("SmazPorost", &Self::SmazPorost);
    p.Method("SmazSkupinu", &Self::SmazSkupinu);
    p.Method("SmazDrevinu", &Self::SmazDrevinu);
    p.Method("SmazPoskoz", [](Self& self) { self.AllOrNothing([&] { DeleteAllRows(self.Tb_Poskoz); }); });
    p.Method("SmazTV", [](Self& self) { self.DeleteProposals(self.TB_NAVRH); });
    p.Method("SmazTO", [](Self& self) { self.DeleteProposals(self.TB_TEZOB); });
    p.Method("SmazPror", [](Self& self) { self.DeleteProposals(self.TB_Pror); });
    p.Method("SmazZal", [](Self& self) { self.DeleteProposals(self.TB_ZAL); });
}

// The folder's text is moved into planFolder_, so plan_ is made from the member. This needs
// planFolder_ declared before plan_.
TOvr::TOvr(QString planFolder, PlanAccess access)
    : planFolder_(std::move(planFolder)), access_(access), plan_(Database::Paradox(planFolder_))
{
    FName = "Ovr";
}

void TOvr::Create()
{
    Inherited::Create();
    for (const SetTable& table : kTables) {
        Dataset& dataset = this->*table.dataset;
        dataset.SetTable(plan_, table.file);
        dataset.SetOrder(table.order);
        if (table.master)
            dataset.SetMaster(&(this->*table.master), "ID");
    }
    for (auto [finder, view] : {std::pair{&HL_NAVRH, &TB_NAVRH}, std::pair{&HL_TezOB, &TB_TEZOB}}) {
        finder->DataSource = view;
        finder->DataField = "N_Zkratka_dreviny";
        finder->FindStyle = TFindStyle::FromTop;
    }
    // Columns are added before OtevriSoubory1 opens the plan's datasets, so that these open with
    // them.
    if (access_ == PlanAccess::Write)
        UpgradeLandTables();
    // Linked passes on the table TB_HS, which is null until the look-up tables are there; so they
    // come before the editing rules.
    OpenLookUpTables();
    AttachEditingRules(Linked(), ParadoxSet::Voq97);
    OtevriSoubory1();
    if (access_ == PlanAccess::Read)
        PredelejReadOnlyTabulek();
}

LinkedPlanTables TOvr::Linked()
{
    // The values are matched to the members of LinkedPlanTables by position. The order differs
    // from that of kTables: TB_Pror comes before TB_NAVRH.
    return {TB_ODD,
            TB_DL,
            TB_Porost,
            TB_SK,
            TB_ETAZ,
            TB_DR,
            TB_Pror,
            TB_NAVRH,
            TB_TEZOB,
            TB_ZAL,
            Tb_Poskoz,
            TB_ID,
            Table(CodeTable::TB_HS)};
}

void TOvr::UpgradeLandTables()
{
    const auto add = [this](const QString& table, const FieldDef& column, const QString& advice) {
        // Each column is checked by itself: a JINE_POZ that has Vyuziti but no Kategorie gets only
        // the latter. The advice appears only when a column was added, so not at the next opening.
        if (plan_->Schema(table).IndexOf(column.name) >= 0)
            return;
        plan_->AddColumns(table, {column});
        ShowMessage(advice);
    };
    const FieldDef use = TextColumn("Vyuziti", 2);
    add("BEZLESI", use, "V tabulce bezlesí vyplňte kolonku Vyuziti. Použijte program Opravy.");
    add("JINE_POZ", use, "V tabulce jiné vyplňte kolonku Vyuziti.Použijte program Opravy.");
    add("JINE_POZ", TextColumn("Kategorie", 14),
        "V tabulce jiné vyplňte kolonku Katgorie. Použijte program Opravy.");
    add("OST_POZ", use, "V tabulce ostatní vyplňte kolonku Vyuziti. Použijte program Opravy.");
}

void TOvr::OpenLookUpTables()
{
    const DatabasePtr decree = Database::Paradox(DecreeFolderOf(planFolder_));
    // Comes before the loop below, which opens only the tables it finds, so that newly created
    // ones are opened too.
    if (access_ == PlanAccess::Write)
        CreateMissingOrganisationLevels(decree, 2);
    for (const auto& [purpose, name] : kDecreeTables) {
        if (decree->HasTable(name))
            lookUps_.try_emplace(purpose, decree, name).first->second.Open();
    }
    lookUps_.try_emplace(kDamageKinds.first, ParadoxCodeTablePath(kDamageKinds.second));
}

// The pointer stays good as long as this object, since map elements do not move and none is
// removed. After zavriCiselniky it may lead to a closed table.
TMujTFDQueryTTable* TOvr::Table(CodeTable table)
{
    const auto found = lookUps_.find(table);
    return found != lookUps_.end() ? &found->second : nullptr;
}

void TOvr::OtevriSoubory1()
{
    for (const SetTable& table : kTables)
        (this->*table.dataset).Open();
}

void TOvr::zavriCiselniky()
{
    for (auto& [purpose, table] : lookUps_) {
        if (purpose != CodeTable::TB_OrgUr1 && purpose != CodeTable::TB_OrgUr2)
            table.Close();
    }
}

void TOvr::PredelejReadOnlyTabulek()
{
    for (const SetTable& table : kTables)
        (this->*table.dataset).SetReadOnly(true);
    for (auto& [purpose, table] : lookUps_)
        table.SetReadOnly(true);
}

void TOvr::nastavSetrange1()
{
    NastavRozsahyNavrhu(Linked());
}

// Goes from the top down, as each search uses the ID of the row found above. An inexact match is
// not reported: the next level is then searched under the nearest row.
void TOvr::NastavPorost(int compartment, const QString& subCompartment, const QString& stand)
{
    GoToNearest(TB_ODD, Tb_LHC, compartment);
    GoToNearest(TB_DL, TB_ODD, subCompartment);
    GoToNearest(TB_Porost, TB_DL, stand);
}

void TOvr::DdeClientItem1Change(const QString& text)
{
    ShowMessage(text);
    const auto compartment = After(text, "Oddeleni");
    if (!compartment)
        return;
    // Four characters may take in more than the number: `12" dilec="a"` gives `12" `, of which
    // only the digits count.
    const QString number = JenCislice(compartment->left(4));
    ShowMessage("Odd je " + number);
    GoToNearest(TB_ODD, Tb_LHC, TextNaInt(number));

    const auto subCompartment = After(text, "dilec");
    if (!subCompartment)
        return;
    ShowMessage("dil je " + subCompartment->left(1));
    GoToNearest(TB_DL, TB_ODD, subCompartment->left(1));

    // The colon belongs to the key, as the sender writes `porost:="1"`.
    const auto stand = After(text, "porost:");
    if (!stand)
        return;
    ShowMessage("por je " + stand->left(1));
    GoToNearest(TB_Porost, TB_DL, stand->left(1));

    if (const auto rest = After(text, "skupina")) {
        // A group may have more than one character, so it is cut at the closing quotation mark:
        // `1a"` gives `1a`.
        const QString group = CastPredZnakem(*rest, u'"');
        ShowMessage("sk je @" + group + '@');
        GoToNearest(TB_SK, TB_Porost, group);
    }
}

void TOvr::PridejRadek(Dataset& table)
{
    table.Insert();
    // The other tables take the link from their master.
    if (&table == &TB_ODD)
        table["VAZBA"].SetValue(Tb_LHC["ID"].Value());
    // Damage rows have no ID, and the editing rules may have drawn one.
    if (const Field id = table.FindField("ID"); id && id.IsNull())
        IDPridej(TB_ID, table, table.TableName());
    // Posting stores the row with its ID, so that rows below can be linked to it, before it is
    // opened again for the caller.
    table.Post();
    table.Edit();
}

void TOvr::AllOrNothing(const std::function<void()>& change)
{
    // Edits under way are posted outside the transaction, so a deletion that fails does not take
    // them back.
    for (const SetTable& table : kTables)
        (this->*table.dataset).PostIfEditing();
    // The deletions call one another, so transactions nest: SmazVse, SmazOddeleni and SmazDilec
    // have three open at once. An exception from the change skips the commit at each level.
    Transaction transaction(*plan_);
    change();
    transaction.Commit();
}

void TOvr::DeleteProposals(Dataset& view)
{
    AllOrNothing([&] {
        // The four views share one file, and DeleteAllRows removes whatever a view shows. The
        // ranges must fit the current storey first, or other proposals could go too.
        NastavRozsahyNavrhu(Linked());
        DeleteAllRows(view);
    });
}

void TOvr::SmazVse()
{
    // TB_ODD has no master, so the compartments all go; the row in Tb_LHC stays.
    AllOrNothing([this] { DeleteEachRow(TB_ODD, [this] { SmazOddeleni(); }); });
}

void TOvr::SmazOddeleni()
{
    AllOrNothing([this] {
        DeleteEachRow(TB_DL, [this] { SmazDilec(); });
        DeleteAllRows(Tb_jine);
        DeleteAllRows(Tb_ost);
        // The compartment goes last: its details are reached only while it is the current row.
        TB_ODD.Delete();
    });
}

void TOvr::SmazDilec()
{
    AllOrNothing([this] {
        DeleteEachRow(TB_Porost, [this] { SmazPorost(); });
        TB_DL.Delete();
    });
}

void TOvr::SmazPorost()
{
    AllOrNothing([this] {
        DeleteEachRow(TB_SK, [this] { SmazSkupinu(); });
        DeleteAllRows(Tb_BZL);
        DeleteAllRows(TB_POR_POZN);
        DeleteAllRows(TB_PREKRYV);
        TB_Porost.Delete();
    });
}

void TOvr::SmazSkupinu()
{
    AllOrNothing([this] {
        DeleteEachRow(TB_ETAZ, [this] {
            // This view is of all kinds, so one call clears the storey's thinning, felling,
            // cleaning and afforestation together.
            DeleteAllRows(Tb_navrh1);
            SmazDrevinu();
            TB_ETAZ.Delete();
        });
        DeleteAllRows(TB_PS_POZN);
        TB_SK.Delete();
    });
}

void TOvr::SmazDrevinu()
{
    AllOrNothing([this] {
        // Species go one by one because damage rows hang on each; emptying TB_DR at once would
        // leave those without a parent.
        DeleteEachRow(TB_DR, [this] {
            DeleteAllRows(Tb_Poskoz);
            TB_DR.Delete();
        });
    });
}

} // namespace kib
