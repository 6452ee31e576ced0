/*
 * Finds the dataset behind a code table in whichever store the current plan uses. The facade keeps
 * no tables: on every call it looks at AktualniTypDatLHP and passes the request to the current
 * SQLite or Paradox holder. A holder has to be made current before the facade can reach its
 * tables, and the lists of holders are shared by the whole process. The Paradox holder opens files
 * of its own on first request, while the SQLite holder answers just what has been bound to it.
 * Both also work out the ORP number of a cadastral territory, through one table or through two.
 */
#include "app/codelists/tables/code_tables.h"

#include "app/codelists/database/database_class.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/base/plan_data_kind.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <vector>

namespace kib {

/// How a table is offered as a collection of elements.
struct tciselnik_TB::ClassRecipe {
    const char* property;
    CodeTable table;
    const char* name;
    const char* addressField = "KOD";
    const char* nameField = "KOD";
};

namespace {

using enum CodeTable;

/// The holders in the order in which they were made current; the last that lives is current. A plan opened and
/// freed while another lives (by an opening script that runs during a statistics run) thus leaves the other's
/// tables current, not none.
template <typename Holder>
class Holders {
public:
    Holder* Current()
    {
        // A Ref turns empty when its holder is freed, so the dead are dropped before the last is
        // taken. After A and then B were made current, freeing B makes A the answer again.
        std::erase_if(holders_, [](const Ref<Holder>& holder) { return !holder; });
        return holders_.empty() ? nullptr : holders_.back().Get();
    }
    void MakeCurrent(Holder* holder)
    {
        // Removing the holder first keeps it in the list once and moves it to the end. A null
        // holder adds nothing and removes no living one, so it does not end the current holder's
        // turn.
        std::erase_if(holders_, [&](const Ref<Holder>& known) { return !known || known.Get() == holder; });
        if (holder)
            holders_.emplace_back(holder);
    }

private:
    std::vector<Ref<Holder>> holders_;
};

Holders<tciselnik_TB> paradoxHolders;
Holders<tciselnikVCL> sqliteHolders;

bool OnSqlite()
{
    return AktualniTypDatLHP == TTypDatLHP::DBlite;
}

size_t SqliteSlot(CodeTable table)
{
    // Reads and writes must both pass through here: a dataset bound as TB_KU6b lands in the slot
    // of TB_KU6a, and its own slot stays unused.
    return size_t(table == TB_KU6b ? TB_KU6a : table);
}

std::unique_ptr<TMujTFDQueryTTable> TryToOpen(const QString& fileName)
{
    auto table = std::make_unique<TMujTFDQueryTTable>(ParadoxCodeTablePath(fileName));
    try {
        table->Open();
    } catch (const TableError&) {
        // The look-ups show the user that the table is missing.
        return nullptr;
    }
    return table;
}

std::unique_ptr<TMujTFDQueryTTable> OpenCodeTable(CodeTable table)
{
    auto dataset = TryToOpen(CodeTableCatalogue()[size_t(table)].paradoxFile);
    // When ZVL_St_Zkr.DB cannot be opened or has no rows, ZVL_STAT.DB stands in for it, as a
    // second dataset apart from the one in the slot of TB_ZVL_Stat. The recursion ends there,
    // since the second call asks for another table.
    if (table == TB_ZVL_StatZkr && (!dataset || dataset->IsEmpty()))
        return OpenCodeTable(TB_ZVL_Stat);
    return dataset;
}

int OrpOfText(const std::optional<QString>& orp)
{
    // The offset is added just to a code that was found: "5304" gives 205304, while no match stays
    // 0.
    return orp ? TextNaInt(*orp) + kOrpOffset : 0;
}

int OrpOfTerritory(Dataset* orpOfTerritories, int territoryCode)
{
    return OrpOfText(FindCodeValue(orpOfTerritories, "KU_KOD", QString::number(territoryCode), "ORP"));
}

int OrpThroughMunicipality(Dataset* territories, Dataset* municipalities, int territoryCode)
{
    // The territory leads to its municipality, and that to the ORP code. An unknown territory ends
    // the search before the second table is asked.
    const auto municipality = FindCodeValue(territories, "KODKU6", QString::number(territoryCode), "KODOB");
    return municipality ? OrpOfText(FindCodeValue(municipalities, "KODOB", *municipality, "CISORP")) : 0;
}

} // namespace

KIB_PUBLISH(tciselnik, "Ciselnik")
{
    for (const CodeTableNames& names : CodeTableCatalogue()) {
        if (*names.facadeProperty == 0)
            continue;
        const auto get = [&names](Self& self) { return self.Table(names.table); };
        const auto set = [&names](Self& self, TMujTFDQueryTTable* dataset) {
            self.SetTable(names.table, dataset);
        };
        p.Property(names.facadeProperty, get, set).NotStored();
    }
    p.Method("VypORP", &Self::VypORP, {"KodKatastru"});
}

TMujTFDQueryTTable* tciselnik::Table(CodeTable table) const
{
    if (OnSqlite()) {
        tciselnikVCL* holder = sqliteHolders.Current();
        return holder ? holder->Table(table) : nullptr;
    }
    tciselnik_TB* holder = paradoxHolders.Current();
    return holder ? holder->Table(table) : nullptr;
}

void tciselnik::SetTable(CodeTable table, TMujTFDQueryTTable* dataset)
{
    if (OnSqlite()) {
        if (tciselnikVCL* holder = sqliteHolders.Current())
            holder->SetTable(table, dataset);
    } else if (tciselnik_TB* holder = paradoxHolders.Current()) {
        holder->SetTable(table, dataset);
    }
}

int tciselnik::VypORP(int territoryCode) const
{
    if (OnSqlite()) {
        tciselnikVCL* holder = sqliteHolders.Current();
        return holder ? holder->VypORP(territoryCode) : 0;
    }
    tciselnik_TB* holder = paradoxHolders.Current();
    return holder ? holder->VypORP(territoryCode) : 0;
}

KIB_PUBLISH(tciselnik_TB, "Ciselnik_TB")
{
    // Static, because the lambdas below refer to these rows after this function ends, and because
    // their addresses are the keys of classes_.
    static constexpr ClassRecipe kClasses[] = {
        {"Tb_LTClass", TB_LT, "LT"},
        {"Tb_SLTClass", TB_SLT, "SLT"},
        {"Tb_KTGClass", TB_Ktg, "KATEGORIE"},
        {"Tb_NalClass", TB_nal, "NALEHAVOST"},
        {"Tb_TvarClass", TB_tvar, "HOSP_TV"},
        {"Tb_HZClass", TB_HZ, "HOSP_ZP"},
        {"Tb_ZJZClass", TB_ZJZ, "ZJZ"},
        {"Tb_ZVL_StatClass", TB_ZVL_Stat, "ZVL_STATUT"},
        {"Tb_ZVL_StatZkrClass", TB_ZVL_StatZkr, "ZVL_STATUT"},
        {"Tb_Druh_vlaClass", TB_Druh_vla, "DRUH_VLAST"},
        {"Tb_PaOhClass", TB_PaOh, "PASMA_OHR"},
        {"Tb_LeOb99Class", TB_LeOb99, "LES_OBL"},
        {"Tb_LeOb98Class", TB_LeOb98, "LES_OBL"},
        {"Tb_PodobClass", TB_Podob, "LES_OBL"},
        {"Tb_Sdr_porClass", TB_sdr_por, "Sdr_Por"},
        {"Tb_Druh_pozClass", TB_Druh_poz, "DRUH_POZ"},
        {"Tb_BiotopClass", TB_Biotop, "popis"},
        {"Tb_Pot_vlaClass", TB_Pot_vla, "Pot_Vla"},
        {"Tb_TetyClass", TB_TeTy1, "TER_TYPY"},
        {"Tb_TypManagClass", TB_TeTy1, "TypManag"},
        {"Tb_Kval_PClass", TB_Kval_P, "KVAL_P"},
        {"Tb_Duv_tezbClass", TB_Duv_tezb, "DUV_TEZBY"},
        {"Tb_OmezeniTOClass", tb_OmezeniTO, "DUV_TEZBY"},
        {"Tb_Druh_zalClass", TB_Druh_Zal, "DRUH_ZAL"},
        {"Tb_DanClass", TB_Dan, "Dan"},
        {"Tb_KatastryClass", tb_Katastry, "Katastry"},
        {"Tb_OLHClass", TB_OLH, "OLH"},
        {"Tb_GenKLClass", TB_genKl, "GEN_KLAS"},
        {"Tb_Imise98Class", TB_imise98, "IMISE"},
        {"Tb_Imise99Class", TB_imise99, "IMISE"},
        {"Tb_PuvodClass", TB_puvod, "PUVOD_DR"},
        {"Tb_PoskClass", TB_posk, "SKODY"},
        {"Tb_OrgUr1Class", TB_OrgUr1, "OrgUr1"},
        {"Tb_OrgUr2Class", TB_OrgUr2, "OrgUr2"},
        {"Tb_OrgUr3Class", TB_OrgUr3, "OrgUr3"},
        {"TB_Cis_JineClass", TB_Cis_Jine, "Cis_Jine"},
        {"TB_Cis_OstClass", TB_Cis_Ost, "Cis_ost"},
        {"TB_Cis_BezlClass", TB_Cis_Bezl, "Cis_bezl"},
        {"TB_Zp_TEZBYClass", TB_Zp_TEZBY, "Zp_TEZBY"},
        {"TB_ODVOZ_TEZClass", TB_ODVOZ_TEZ, "ODVOZ_TEZ"},
        {"Tb_HSClass", TB_HS, "HS", "CISLO_HS", "CISLO_HS"},
        {"Tb_PorKtgClass", TB_PorKtg1, "PorKtg", "ID", "ID"},
        {"Tb_MAjetkyClass", TB_Majetky, "Majetky", "MAJ_KOD", "MAJ_KOD"},
        {"Tb_DrevCisClass", TB_DrevCis, "DREVINY", "", "CKOD"},
        {"Tb_RustTabClass", TB_RustTab, "", "", ""},
    };
    for (const CodeTableNames& names : CodeTableCatalogue()) {
        if (*names.paradoxProperty != 0)
            p.Computed(names.paradoxProperty, [&names](Self& self) { return self.Table(names.table); });
    }
    for (const ClassRecipe& recipe : kClasses)
        p.Computed(recipe.property, [&recipe](Self& self) { return self.DatabaseClass(recipe); });
    p.Method("VypORP", &Self::VypORP, {"KodKatastru"});
}

TMujTFDQueryTTable* tciselnik_TB::Table(CodeTable table)
{
    const auto slot = size_t(table);
    // A bound dataset wins over the file, which is then not opened.
    if (!tables_[slot] && !triedToOpen_[slot] && *CodeTableCatalogue()[slot].paradoxFile != 0) {
        // Marked before the attempt, so a file that fails is not tried again on every look-up.
        // opened_ owns the dataset, or a null pointer after a failure, and tables_ merely refers
        // to it.
        triedToOpen_.set(slot);
        tables_[slot] = opened_.emplace_back(OpenCodeTable(table)).get();
    }
    return tables_[slot];
}

void tciselnik_TB::SetTable(CodeTable table, TMujTFDQueryTTable* dataset)
{
    // The mark in triedToOpen_ stays as it is: null bound before the first request still lets the
    // file be opened, null bound after it leaves the table absent. A dataset that the holder
    // opened itself lives on in opened_.
    tables_[size_t(table)] = dataset;
}

int tciselnik_TB::VypORP(int territoryCode)
{
    // The table that comes with the program is empty, and must not hide a user's other two.
    if (Dataset* direct = Table(TB_KuOrpKraj); direct && (!direct->Active() || !direct->IsEmpty()))
        return OrpOfTerritory(direct, territoryCode);
    // Reached when the direct table is absent, or is open and has no rows. A direct table that is
    // closed has been used above, without being asked IsEmpty.
    return OrpThroughMunicipality(Table(TB_KU6b), Table(tbObce6), territoryCode);
}

TDatabaseClass* tciselnik_TB::DatabaseClass(const ClassRecipe& recipe)
{
    Ref<TDatabaseClass>& rows = classes_[&recipe];
    // The slot is read directly and not through Table(), so that reading these properties does not
    // open the files.
    const Dataset* table = tables_[size_t(recipe.table)].Get();
    // Once made, the collection is handed out again unchanged, even if another dataset is bound
    // later. A table without a database has no path to give, so the answer is then null.
    if (rows || !table || !table->GetDatabase())
        return rows;
    rows = Add<TDatabaseClass>();
    rows->SetName(recipe.name);
    rows->FDataSourcePath = table->GetDatabase()->Path();
    rows->FDataSource = table->TableName();
    rows->FAdresField = recipe.addressField;
    rows->FNameField = recipe.nameField;
    return rows;
}

KIB_PUBLISH(tciselnikVCL, "CiselnikVCL")
{
    for (const CodeTableNames& names : CodeTableCatalogue()) {
        // TB_KU6b shares its slot with TB_KU6a, so skipping it publishes "FD_KU6" once.
        if (*names.sqliteProperty == 0 || SqliteSlot(names.table) != size_t(names.table))
            continue;
        const auto get = [&names](Self& self) { return self.Table(names.table); };
        const auto set = [&names](Self& self, TMujTFDQueryTTable* dataset) {
            self.SetTable(names.table, dataset);
        };
        p.Property(names.sqliteProperty, get, set).NotStored();
    }
    p.Alias("FD_Kategorie", "fd_Ktg");
    p.Method("VypORP", &Self::VypORP, {"KodKatastru"});
}

TMujTFDQueryTTable* tciselnikVCL::Table(CodeTable table) const
{
    return tables_[SqliteSlot(table)];
}

void tciselnikVCL::SetTable(CodeTable table, TMujTFDQueryTTable* dataset)
{
    tables_[SqliteSlot(table)] = dataset;
}

int tciselnikVCL::VypORP(int territoryCode) const
{
    // Unlike in the Paradox holder, a bound direct table is used even when it has no rows.
    if (Dataset* direct = Table(TB_KuOrpKraj))
        return OrpOfTerritory(direct, territoryCode);
    return OrpThroughMunicipality(Table(TB_KU6b), Table(tbObce6), territoryCode);
}

tciselnik& DefaultCiselnik()
{
    // Lives as long as the process, like the other process-wide elements.
    static Ref<tciselnik>& facade = *new Ref<tciselnik>;
    // If the facade has been freed, the Ref is empty and the next call makes a new one.
    if (!facade)
        facade = New<tciselnik>().Release();
    return *facade;
}

tciselnik_TB* cislenikP()
{
    // The message does not stop the call: the current Paradox holder is still returned, and may be
    // null.
    if (OnSqlite())
        ShowMessage("Je-li dbLite nesmí se volat cislenikP");
    return paradoxHolders.Current();
}

tciselnikVCL* CurrentSqliteHolder()
{
    return sqliteHolders.Current();
}

void SetCurrentParadoxHolder(tciselnik_TB* holder)
{
    paradoxHolders.MakeCurrent(holder);
}

void SetCurrentSqliteHolder(tciselnikVCL* holder)
{
    sqliteHolders.MakeCurrent(holder);
}

} // namespace kib
