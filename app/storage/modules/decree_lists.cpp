/*
 * Moves the code lists between the decree database and the books in memory. Reading depends on the
 * plan's form: Paradox tables go through a reader for each list, while several SQLite tables are
 * first read by matching column names to property names. Saving empties each table and writes its
 * list anew, within one transaction, and RewrittenTable carries over the columns that the lists do
 * not know. A plan must be made writable before its lists are saved, which UlozCiselnikyPHS does
 * first.
 */
#include "app/storage/modules/decree_lists.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/settings/data_settings.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/base/text_helpers.h"
#include "app/storage/modules/data_module.h"
#include "app/storage/sources/source_dialog.h"
#include "kernel/reflection/class_info.h"
#include "platform/core/collation.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

using enum CodeTable;

/// Calls `read` on each row of a table that may be missing.
void ForEachRow(Dataset* table, const std::function<void(Dataset&)>& read)
{
    if (!table)
        return;
    table->Open();
    // Any range left on the dataset is dropped first, or the rows outside it would be missed.
    for (table->CancelRange(); !table->Eof(); table->Next())
        read(*table);
}

/// The text in the first of the columns that the table has; empty if it has none.
QString TextOfAny(Dataset& row, const QStringList& columns)
{
    // A column that exists but is empty ends the search too: the later names are alternatives for
    // a missing column, not for a missing value.
    for (const QString& column : columns) {
        if (const Field field = row.FindField(column))
            return field.AsString();
    }
    return {};
}

void ReadManager(Dataset& row, TOLHMN& managers)
{
    TOLH* manager = managers.AddNew(row["KOD"].AsString());
    manager->FKOD = row["KOD"].AsString();
    manager->FJMENO = row["POPIS"].AsString();
    manager->FCIS_LIC = TextOfAny(row, {"CIS_LIC", "OLH_LIC"});
}

/// These two columns are not named like their properties.
void ReadShareAndReporting(Dataset& row, TCisHs& set)
{
    // A missing column or a null leaves the set's present value alone, instead of overwriting it
    // with zero or an empty text.
    if (const Field share = row.FindField("POD_MEL_DR"); share && !share.IsNull())
        set.FMZD = share.AsInteger();
    if (const Field reported = row.FindField("SEST_DTO"); reported && !reported.IsNull())
        set.SetJdeDoSestavDTO(reported.AsString());
}

void ReadManagementSet(Dataset& row, TCisHsMN& sets)
{
    TCisHs* set = sets.AddNew(row["CISLO_HS"].AsString());
    set->FCISLO_HS = row["CISLO_HS"].AsString();
    set->FNAZEV_HS = row["NAZEV_HS"].AsString();
    set->FOBMYTI = row["OBMYTI"].AsInteger();
    set->FOBN_DOBA = row["OBN_DOBA"].AsInteger();
    set->FODVOZ_TEZ = TextOfAny(row, {"ODVOZ_TEZ"});
    ReadShareAndReporting(row, *set);
}

void ReadOrganisationUnit(Dataset& row, TOrgUrMN& units)
{
    // Code "12" and description "Sever" give an item named "12 - Sever". The parts are also kept
    // apart, and saving uses those, so the name never has to be split.
    const QString code = row["KOD"].AsString();
    const QString name = row["POPIS"].AsString();
    TOrgUr* unit = units.AddNew(code + " - " + name);
    unit->FKod = code;
    unit->FPopis = name;
}

void ReadThinningRule(Dataset& row, TProbirkaPhsMN& rules)
{
    TProbirkaPhs* rule = rules.AddNew(row["DREVINA"].AsString());
    rule->FDrevina = row["DREVINA"].AsString();
    rule->FPodminka = row["PODMINKA"].AsString();
    for (int i = 0; i < std::ssize(rule->FProcTV); ++i) {
        // Older tables name the columns by the ages that they are for.
        const QString ages = QString("Proc%1_%2").arg(5 * i + 6, 2, 10, QChar(u'0')).arg(5 * i + 10);
        // For i = 0 the names tried are "ProcTV1" and "Proc06_10", for i = 1 "ProcTV2" and
        // "Proc11_15". The zero padding matters only for the first of them.
        rule->FProcTV[i] = TextNaInt(TextOfAny(row, {"ProcTV" + QString::number(i + 1), ages}));
    }
}

/// For the tables that a unit can do without.
void ReadIfPossible(const std::function<void()>& read)
{
    // A table that is absent is already passed over by ForEachRow; this is for one that fails
    // while it is opened or read. Errors other than TableError still reach the caller.
    try {
        read();
    } catch (const TableError&) {
        // The book keeps the rows that could be read.
    }
}

void AddNoContractProtection(TCisSCHUMN& areas)
{
    // The test is on the code and not on the name, so an area with code 0 that came from elsewhere
    // also counts.
    if (std::ranges::any_of(areas.Items(), [](const TCisSCHU* area) { return area->FSCHU_KOD == 0; }))
        return;
    TCisSCHU* none = areas.AddNew("0 - Není SCHU");
    none->FSCHU_NAZEV = "Není SCHU";
    none->FSCHU_SML = "Není";
    none->FSCHU_POPIS = "Plocha není součástí žádného smluvně chráněného území";
}

void ReadSqliteBooks(TCiselZarno& books, TDb98Module& module)
{
    const std::pair<TLesniMnozina*, CodeTable> tables[] = {{books.HospSoubPhsMN(), fd_HospSoubPHS},
                                                           {books.LesTypPhsMN(), FD_LesTypPhs},
                                                           {books.DrKtgPhsMN(), FD_DrKtgPhs},
                                                           {books.cisHsMN(), TB_HS},
                                                           {books.SpecPodHSPhsMN(), FD_SpecPodHsPHS}};
    for (const auto& [book, table] : tables) {
        if (Dataset* rows = module.Table(table))
            nactiZrnZLite(*book, *rows);
    }
    // nactiZrnZLite named the sets by row position, "0", "1" and so on. Counting the same table
    // again finds the set that belongs to each row, as long as both passes see the rows in the
    // same order.
    int position = 0;
    ForEachRow(module.Table(TB_HS), [&](Dataset& row) {
        if (TCisHs* set = books.cisHsMN()->prvekDleJmena(QString::number(position++)))
            ReadShareAndReporting(row, *set);
    });
}

void ReadParkGuidelines(TCiselZarno& books, TDb98Module& module)
{
    Dataset guidelines(module.Decree(), "TovalRSH");
    // This table is not among the module's own, so its presence is asked of the database before it
    // is read.
    if (module.Decree()->HasTable(guidelines.TableName()))
        books.TovalRSHMN()->Nactise(guidelines);
}

using Cells = std::initializer_list<std::pair<const char*, FieldValue>>;

/// Whether a value read from a column can be written back to it. A Paradox table's values that lie in its memo
/// file, and those of a few types, are carried along only; SQLite takes any value, also where a counter would
/// give one.
bool TakesValues(const Field& field, bool paradox)
{
    constexpr FieldType kCarriedOnly[] = {FieldType::Memo, FieldType::Blob, FieldType::BCD, FieldType::Bytes};
    // A Memo field is refused in a Paradox table and accepted otherwise; an AutoInc field is
    // refused in both cases.
    return field.Type() != FieldType::AutoInc && (!paradox || std::ranges::count(kCarriedOnly, field.Type()) == 0);
}

/// A decree table emptied for its list to be written again. The other columns of the table are not ours: a row
/// written for a key that the table held takes that row's values in them.
class RewrittenTable {
public:
    // Construction alone empties the table, so an empty list leaves an empty table. By the time
    // UlozCiselnikyPHS gets here the plan is already writable, and WritablePlan only serves to
    // tell the form.
    RewrittenTable(TDb98Module& module, CodeTable purpose, const QString& name, QString key)
        : table_(module.Table(purpose)), key_(std::move(key)),
          paradox_(module.WritablePlan().Form() == PlanForm::Paradox)
    {
        // The check comes before anything is emptied. Since it throws, a list whose table may be
        // absent must be skipped by the caller.
        if (!table_)
            throw TableMissingError("Nelze otevřít tabulku " + name);
        table_->Open();
        for (table_->CancelRange(); !table_->Eof(); table_->Next()) {
            // Keys are compared without surrounding spaces, so "12" and "12 " share an entry. The
            // first row with a key supplies the values, and later ones are passed over.
            std::vector<FieldValue>& values = former_[Key()];
            if (!values.empty())
                continue;
            // What is carried only cannot be written again, and a damaged memo file need not stop the list.
            for (int column = 0; column < table_->FieldCount(); ++column) {
                const Field field = table_->FieldAt(column);
                // A null stands in for a value that cannot be written back, so that the index in
                // the vector remains the column number on which Append relies.
                values.push_back(TakesValues(field, paradox_) ? field.Value() : FieldValue());
            }
        }
        // Emptying must wait until each row has been remembered.
        table_->EmptyTable();
    }

    void Append(Cells cells)
    {
        table_->Append();
        // The list's own values go in first, because Key reads the key column of this new row. The
        // cells must therefore include that column.
        for (const auto& [column, value] : cells)
            table_->FieldByName(column).SetValue(value);
        if (const auto former = former_.constFind(Key()); former != former_.cend()) {
            for (int column = 0; column < int(former->size()); ++column) {
                const Field field = table_->FieldAt(column);
                // Names are compared without regard to case, so a cell "Kod" also covers a column
                // "KOD". What the list supplies wins over the former value.
                const bool ours = std::ranges::any_of(
                    cells, [&](const auto& cell) { return SameText(field.Name(), QString(cell.first)); });
                if (!ours && TakesValues(field, paradox_) && !(*former)[column].IsNull())
                    field.SetValue((*former)[column]);
            }
        }
        table_->Post();
    }

    Dataset& Table() { return *table_; }

private:
    QString Key() { return table_->FieldByName(key_).AsString().trimmed(); }

    Dataset* table_;
    QString key_;
    bool paradox_;
    // By trimmed key, the row's former values in column order.
    QHash<QString, std::vector<FieldValue>> former_;
};

void WriteManagementSets(TCisHsMN& sets, RewrittenTable table)
{
    for (const TCisHs* set : sets.Items()) {
        // The key violation comes when the row is posted. Cancel drops the unfinished row, so that
        // the next Append starts afresh; the first of the duplicates stays.
        try {
            table.Append({{"CISLO_HS", set->FCISLO_HS},
                          {"NAZEV_HS", set->FNAZEV_HS},
                          {"OBMYTI", set->FOBMYTI},
                          {"OBN_DOBA", set->FOBN_DOBA},
                          {"POD_MEL_DR", set->FMZD},
                          {"ODVOZ_TEZ", set->FODVOZ_TEZ},
                          {"SEST_DTO", set->FJdeDoSestavDTO}});
        } catch (const KeyViolationError&) {
            // A set that is listed twice is stored once.
            table.Table().Cancel();
        }
    }
}

void WriteOrganisationUnits(TOrgUrMN& units, RewrittenTable table)
{
    for (TOrgUr* unit : units.Items()) {
        // The dash is put into the unit itself, so the book in memory shows it after saving too.
        if (BezMezer(unit->FPopis).isEmpty())
            unit->FPopis = "-";
        table.Append({{"KOD", unit->FKod}, {"POPIS", unit->FPopis}});
    }
}

void WriteTerritories(TKodPopisMN& territories, RewrittenTable table)
{
    for (const TKodPopis* territory : territories.Items()) {
        if (!territory->FKod.isEmpty())
            table.Append({{"KOD", territory->FKod}, {"POPIS", territory->FPopis}});
    }
}

void ExtendManagers(Dataset* table)
{
    // ICO_RC stands for all three columns: a table that has it is taken as extended already.
    if (!table || table->FindField("ICO_RC"))
        return;
    try {
        table->AddColumns({TextColumn("ICO_RC", 12), TextColumn("OKR_URAD", 4), TextColumn("CIS_LIC", 12)});
    } catch (const TableError&) {
        ShowMessage("Nelze rozšířit tabulku OLH");
        // Passing the error on stops the saving before any table has been emptied.
        throw;
    }
    ShowMessage("Do tabulky OLH se přidávají kolonky ICO_RC,OKR_URAD,CIS_LIC.");
}

/// Stands refer to a manager by the position in this table.
void WriteManagers(TOLHMN& managers, RewrittenTable table)
{
    // Numbers follow the list from 0, so removing the first of three managers turns 1 and 2 into 0
    // and 1.
    int position = 0;
    for (const TOLH* manager : managers.Items()) {
        table.Append({{"Kod", position++},
                       {"POPIS", manager->FJMENO},
                       {"ICO_RC", manager->FKOD},
                       {"OKR_URAD", manager->FOKR_URAD},
                       {"CIS_LIC", manager->FCIS_LIC}});
    }
}

void WriteOwners(TmajetkyMN& owners, RewrittenTable table)
{
    for (const Tmajetky* owner : owners.Items()) {
        // The table was emptied beforehand, so a key that is found belongs to an earlier owner of
        // this same list; that one is kept.
        if (!table.Table().FindKey({owner->FMAJ_KOD}))
            table.Append({{"MAJ_KOD", owner->FMAJ_KOD}, {"MAJ_DRUH", owner->FMAJ_DRUH}, {"MAJ_NAZ", owner->FMAJ_NAZ}});
    }
}

} // namespace

void nactiRadekZLiteZrnu(TElement& element, Dataset& table)
{
    // The trace shows how far the row got. If it ends in "1 OBMYTI a " without a "b", setting that
    // property failed.
    QString trace = "zz ";
    try {
        for (int index = 0; index < table.FieldCount(); ++index) {
            const Field field = table.FieldAt(index);
            trace += u' ' + QString::number(index) + u' ' + field.Name();
            // Nulls and columns without a property of that name are skipped, so the element keeps
            // what it had there.
            if (field.IsNull() || !element.HasPropertyByName(field.Name()))
                continue;
            trace += " a ";
            element.SetPropertyStringByName(field.Name(), field.AsString());
            trace += " b ";
        }
    } catch (const Error&) {
        // The error ends here: the rest of this row is left out, but the caller goes on to the
        // next row.
        ShowMessage("Nemohu načíst nactiRadekZLiteZrnu tabulka:" + table.TableName() + " + " + trace);
    }
}

void nactiZrnZLite(TLesniMnozina& collection, Dataset& table)
{
    try {
        int position = 0;
        ForEachRow(&table, [&](Dataset& row) {
            // The item's name is the row's position from "0" on, and ReadSqliteBooks relies on
            // this numbering.
            collection.SetNovyNeboAktualniPrvek(QString::number(position++));
            nactiRadekZLiteZrnu(*collection.GetAktualniPrvek(), row);
        });
    } catch (const Error&) {
        ShowMessage("problém nactiZrnZLite: " + collection.GetName());
    }
}

void NactiCiselnikyPHS(TCiselZarno& books, TDb98Module& module)
{
    const auto read = [&](CodeTable table, auto* book, auto readRow) {
        ForEachRow(module.Table(table), [&](Dataset& row) { readRow(row, *book); });
    };
    const bool paradox = module.Plan().Form() == PlanForm::Paradox;
    // This must precede the tests for empty books below: management sets read here keep the TB_HS
    // reader from adding them a second time.
    if (!paradox)
        ReadSqliteBooks(books, module);
    if (books.OLHMN()->NoElements())
        read(TB_OLH, books.OLHMN(), ReadManager);
    if (books.cisHsMN()->NoElements())
        read(TB_HS, books.cisHsMN(), ReadManagementSet);
    if (paradox)
        books.MZDHospSoubMN()->TransformujSe();
    AddNoContractProtection(*books.CisSCHUMN());
    read(TB_OrgUr1, books.OrgUr1MN(), ReadOrganisationUnit);
    read(TB_OrgUr2, books.OrgUr2MN(), ReadOrganisationUnit);
    // This list and the thinning rules may fail without ending the load; an error in the two lists
    // above goes to the caller.
    ReadIfPossible([&] { read(TB_OrgUr3, books.OrgUr3MN(), ReadOrganisationUnit); });
    ReadIfPossible([&] { read(TB_Probir, books.ProbirkaPhsMN(), ReadThinningRule); });
    if (paradox)
        ReadParkGuidelines(books, module);
}

void UlozCiselnikyPHS(TCiselZarno& books, TDb98Module& module)
{
    // WritablePlan comes first, because it may open the tables anew for writing.
    const bool paradox = module.WritablePlan().Form() == PlanForm::Paradox;
    // The columns are added before the transaction begins, and WriteManagers needs them to be
    // there.
    ExtendManagers(module.Table(TB_OLH));

    // Commit is reached only when each list has been written; an exception on the way leaves the
    // transaction uncommitted.
    Transaction transaction(*module.Decree());
    const auto rewritten = [&](CodeTable purpose, const QString& name, const QString& key) {
        return RewrittenTable(module, purpose, name, key);
    };
    WriteManagementSets(*books.cisHsMN(), rewritten(TB_HS, "TAB_HS", "CISLO_HS"));
    WriteOrganisationUnits(*books.OrgUr1MN(), rewritten(TB_OrgUr1, "ORGUR1", "KOD"));
    WriteOrganisationUnits(*books.OrgUr2MN(), rewritten(TB_OrgUr2, "ORGUR2", "KOD"));
    // With no units in this book the table is not asked for, so a decree database without ORGUR3
    // can still be saved.
    if (!books.OrgUr3MN()->NoElements())
        WriteOrganisationUnits(*books.OrgUr3MN(), rewritten(TB_OrgUr3, "ORGUR3", "KOD"));
    if (paradox)
        WriteTerritories(*books.KatastryMN(), rewritten(tb_Katastry, "KATASTRY", "KOD"));
    WriteManagers(*books.OLHMN(), rewritten(TB_OLH, "OLH", "Kod"));
    WriteOwners(*books.majetkyMN(), rewritten(TB_Majetky, "MAJETKY", "MAJ_KOD"));
    transaction.Commit();
}

void DoplnNazvyKatastru_DB98(TCiselZarno& books)
{
    Dataset all(ParadoxCodeTablePath("KatasCel.DB"));
    all.Open();
    // Each description is replaced, also one that was filled in before; a code that is not found
    // gets the fixed text.
    for (TKodPopis* territory : books.KatastryMN()->Items())
        territory->FPopis = FindCodeValue(&all, "Kod", territory->FKod, "POPIS").value_or("Není v seznamu.");
}

QString NajdiTabulkuNavrat()
{
    const QString last = DataSettings::Read(DataSettings::Key::ReturnsTable);
    const QString folder = VyhledejAdresarSouboru(ExtractFileDir(last), "Vyhledej databázi návraty .",
                                                  "Navrat.DBF", TUkazstGrmZdr::ukazZdroje);
    // Giving up the search leaves the remembered path as it was, so the next search starts from
    // the same folder.
    if (folder == kNothingChosen)
        return {};
    const QString path = JoinPath(folder, "navrat.DBF");
    DataSettings::Write(DataSettings::Key::ReturnsTable, path);
    return path;
}

} // namespace kib
