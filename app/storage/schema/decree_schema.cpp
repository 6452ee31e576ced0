/*
 * Builds the table definitions of the decree database for both forms and creates the tables from
 * them. Small helpers assemble column lists, CommonTables holds what both forms share, and
 * ParadoxTables and SqliteTables append their own tables to it. DecreeSchema keeps each finished
 * list for the life of the program. The lookup by name and the creation of tables both go through
 * it, so a table added to a list reaches them without further change.
 */
#include "app/storage/schema/decree_schema.h"

namespace kib {

namespace {

using Columns = std::vector<FieldDef>;

constexpr int kMatrixColumns = 36;
constexpr int kThinningAges = 19;

Columns operator+(Columns columns, const Columns& more)
{
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

Columns Texts(const QStringList& names, int width)
{
    Columns columns;
    for (const QString& name : names)
        columns.push_back(TextColumn(name, width));
    return columns;
}

// Copies the stem `count` times and appends consecutive numbers to its name: ProcTV with first 1
// and count 19 gives ProcTV1 to ProcTV19. Type and width are those of the stem in every copy.
Columns Numbered(const FieldDef& stem, int first, int count)
{
    Columns columns(count, stem);
    for (FieldDef& column : columns)
        column.name += QString::number(first++);
    return columns;
}

// The further columns go after KOD and POPIS, and no key is given.
TableSchema CodeList(const QString& name, const Columns& more = {})
{
    return {name, Columns{IntegerColumn("KOD"), TextColumn("POPIS", 80)} + more};
}

TableSchema OrganisationLevel(int level)
{
    return CodeList("ORGUR" + QString::number(level));
}

// The keys in ProtectionLinks and StandLinks spell out these three names, so a renamed column must
// be changed there too.
Columns StandAddress()
{
    return {IntegerColumn("ODDELENI"), TextColumn("DILEC", 1), TextColumn("POROST", 1)};
}

/// The protected areas of one kind that the parts of stands lie in.
TableSchema ProtectionLinks(const QString& kind)
{
    Columns codes = {TextColumn("PSKBzlJP", 12), IntegerColumn("ID"), FloatColumn(kind + "_KOD")};
    // Only these two kinds have a zone code beside their own: PorCHKO gets CHKO_KOD and
    // CHKO_Z_KOD, while PorPP gets PP_KOD alone.
    if (kind == "CHKO" || kind == "NP")
        codes.push_back(IntegerColumn(kind + "_Z_KOD"));
    return {"Por" + kind, StandAddress() + codes + Columns{TextColumn("NAZEV", 30), TextColumn("TEXT", 50)},
            "ODDELENI;DILEC;POROST;PSKBzlJP;ID"};
}

TableSchema StandLinks(const QString& name, const FieldDef& code)
{
    return {name, StandAddress() + Columns{IntegerColumn("ID"), code, TextColumn("TEXT", 50)},
            "ODDELENI;DILEC;POROST;ID"};
}

/// The older way to keep all those links: in one table.
TableSchema CategoryTable(const QString& name)
{
    // The address columns have shorter names here than in StandAddress, so that helper cannot
    // supply them and the key differs as well.
    return {name,
            {IntegerColumn("ODD"), TextColumn("DIL", 1), TextColumn("POR", 1), IntegerColumn("ID"),
             TextColumn("PskBzlJp", 12), TextColumn("Kategorie", 4), IntegerColumn("Org_Uroven2"),
             TextColumn("ochrPrir", 4), TextColumn("SpecOchr", 25), TextColumn("ZONA", 4),
             TextColumn("Poznamka", 255)},
            "ODD;DIL;POR;ID"};
}

std::vector<TableSchema> CommonTables()
{
    std::vector<TableSchema> tables = {
        {"TAB_HS",
         {TextColumn("CISLO_HS", 10), TextColumn("NAZEV_HS", 255), IntegerColumn("OBMYTI"),
          IntegerColumn("OBN_DOBA"), IntegerColumn("POD_MEL_DR"), TextColumn("ODVOZ_TEZ", 1),
          TextColumn("SEST_DTO", 2)}},
        CodeList("OLH", {TextColumn("ICO_RC", 12), TextColumn("OKR_URAD", 4), TextColumn("CIS_LIC", 12)}),
        OrganisationLevel(1),
        OrganisationLevel(2),
        OrganisationLevel(3),
        {"MAJETKY",
         {TextColumn("MAJ_KOD", 20), IntegerColumn("MAJ_DRUH"), TextColumn("MAJ_NAZ", 255)},
         "MAJ_KOD"},
        {"Probir", Texts({"DREVINA", "PODMINKA"}, 255) + Numbered(IntegerColumn("ProcTV"), 1, kThinningAges)},
        CategoryTable("KATEGPOR"),
        CategoryTable("ZvlStPOR"),
        StandLinks("PorZvl", FloatColumn("ZVL_KOD")),
        StandLinks("PorKtg", TextColumn("KTG", 4)),
    };
    // Gives nine tables, PorPO to PorNP. The same text is the prefix of their code columns.
    for (const char* kind : {"PO", "PP", "PR", "NPR", "NPP", "EVL", "SCHU", "CHKO", "NP"})
        tables.push_back(ProtectionLinks(kind));
    return tables;
}

std::vector<TableSchema> ParadoxTables()
{
    std::vector<TableSchema> tables = CommonTables();
    tables.push_back(CodeList("KATASTRY", {IntegerColumn("ORP")}));
    return tables;
}

/// The Paradox form keeps the matrix of management sets in model files, and has MelDrVyhl only where a user
/// supplies it.
std::vector<TableSchema> SqliteTables()
{
    const Columns rules = Columns{IntegerColumn("CisRadku")} +
                          Texts({"Ktg_ZvlSt", "KtgPhs", "ZvlStPHS", "EVLphs", "POphs", "CHKOphs", "CHKO_Zphs",
                                 "NPphs", "NP_Zphs", "NPPphs", "NPRphs", "PPphs", "PRphs", "SCHUphs",
                                 "SpecPodminka", "ZkrDrev", "DrevPodpur"},
                                0) +
                          Columns{IntegerColumn("Priorita"), IntegerColumn("MinProcento")};
    std::vector<TableSchema> tables = CommonTables();
    // Both matrix tables number their columns from 0 to 35 by one constant; HospSoubPHS has
    // CisRad1 ahead of them.
    tables.insert(tables.end(),
                  {{"HospSoubPHS", Columns{IntegerColumn("CisRad1")} +
                                       Numbered(TextColumn("SlHospSoub", 0), 0, kMatrixColumns)},
                   {"LesTypPhs", Numbered(TextColumn("SlLesTyp", 0), 0, kMatrixColumns)},
                   {"DrKtgPhs", rules},
                   {"SpecPodHsPHS", Texts({"ZastoupHS", "MinZastoupHS", "UrciHS", "PodminHS"}, 0)},
                   {"MelDrVyhl",
                    {IntegerColumn("oHS"), TextColumn("LT", 0), TextColumn("hDR", 0), IntegerColumn("p"),
                     TextColumn("DR", 0), IntegerColumn("LVS")}}});
    return tables;
}

} // namespace

const std::vector<TableSchema>& DecreeSchema(PlanForm form)
{
    // Both lists are built at the first call, whichever form is asked for, and do not change
    // afterwards. So references to them, and the pointers that FindDecreeSchema returns, stay
    // valid.
    static const std::vector<TableSchema> paradox = ParadoxTables();
    static const std::vector<TableSchema> sqlite = SqliteTables();
    return form == PlanForm::Paradox ? paradox : sqlite;
}

const TableSchema* FindDecreeSchema(PlanForm form, const QString& table)
{
    for (const TableSchema& schema : DecreeSchema(form)) {
        if (schema.name.compare(table, Qt::CaseInsensitive) == 0)
            return &schema;
    }
    return nullptr;
}

void CreateDecreeTables(Database& database)
{
    // One transaction spans all the tables. An exception from CreateTable leaves the function
    // before Commit is reached.
    Transaction transaction(database);
    for (const TableSchema& schema : DecreeSchema(FormOf(database)))
        database.CreateTable(schema);
    transaction.Commit();
}

} // namespace kib
