/*
 * Reads and writes link tables through ranges on their key columns. LevelsOf turns a place into
 * the keys to try, from the area out to the whole unit. ShowLevel applies one key as the table's
 * range, and the searches and value collectors are built on it. The table keeps its last range and
 * current row between calls, so a caller reads its values right after the search and holds a
 * RangeScope around both. AddLinkRow goes the other way and posts one row under the same key
 * columns plus ID.
 */
#include "app/forest/links/link_table.h"

#include "app/codelists/tables/code_tables.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/publishing.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

const QString kAreaColumn = QStringLiteral("PSKBzlJp");

/// The place and those around it, each once.
std::vector<LinkPlace> LevelsOf(const LinkPlace& place)
{
    // Each level is the one before it with its last column blanked, so equal levels stand side by
    // side and std::unique catches them all. A place for stand "2" in sub-compartment "B" of
    // compartment 3, without an area, equals the second level, which leaves four of the five.
    std::vector<LinkPlace> levels = {place,
                                     {place.compartment, place.subCompartment, place.stand},
                                     {place.compartment, place.subCompartment},
                                     {place.compartment},
                                     {}};
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

/// Answers whether the level has rows.
bool ShowLevel(const LinkPlace& level, Dataset& table)
{
    KeyValues key = {level.compartment, level.subCompartment, level.stand};
    // The area belongs to the key only where the table has a column for it.
    if (table.FindField(kAreaColumn))
        key.push_back(level.area);
    try {
        table.SetRange(key);
    } catch (const TableError&) {
        // A failed range on an area is shown to the user and counts as no rows, so the search goes
        // on to the stand and wider levels. On those wider levels the error goes on to the caller.
        if (level.area.isEmpty())
            throw;
        ShowMessage("Tabulka :" + table.TableName() + " chyba při ApplyRange");
        return false;
    }
    return !table.IsEmpty();
}

QStringList ValuesAt(const std::vector<LinkPlace>& levels, const QString& column, Dataset& table)
{
    // Values come nearest level first, and equal ones are all kept. Afterwards the range of the
    // last level tried is still applied.
    QStringList values;
    for (const LinkPlace& level : levels) {
        if (ShowLevel(level, table))
            values += ValuesInRange(table, column);
    }
    return values;
}

bool Mentions(const QString& text, const QString& note)
{
    // Both sides lose their spaces before the comparison. The test for an empty note is needed
    // because contains() finds an empty string in every text.
    const QString sought = BezMezer(note);
    return !sought.isEmpty() && BezMezer(text).contains(sought);
}

QString WithNotesAfterSpaces(QString text, const QStringList& notes)
{
    // The text grows as the loop runs, so a note that occurs twice in the list is found the second
    // time and added once: "A" with "B", "B" gives "A B".
    for (const QString& note : notes) {
        if (!Mentions(text, note))
            text += u' ' + note;
    }
    return text;
}

} // namespace

LinkPlace PlaceOf(const TPorost& stand)
{
    const TDilec* subCompartment = stand.OwnerDilec();
    const TOddeleni* compartment = subCompartment ? subCompartment->OwnerOddeleni() : nullptr;
    // A missing parent gives 0 or an empty name, which are the values that stand for a wider level
    // in the key.
    return {compartment ? compartment->FODD : 0, subCompartment ? subCompartment->FDIL : QString(),
            stand.FPOR};
}

LinkPlace PlaceOf(const TLesniPlosnyPrvek& area)
{
    const TPorost* stand = area.OwnerPorost();
    LinkPlace place = stand ? PlaceOf(*stand) : LinkPlace();
    // Any other type of area leaves the name empty, so its place is that of the stand.
    if (const auto* group = As<TPorostniSkupina>(&area))
        place.area = BezMezer(group->FPSK);
    else if (const auto* land = As<TLesniPlosnyNeporostniPrvek>(&area))
        place.area = QString::number(land->GetNumber());
    return place;
}

Dataset* LinkTableOf(TObecnyLesniPrvek& element, CodeTable table)
{
    // With DBlite data the tables of a tciselnikVCL come first. If the element has no such object,
    // or the data is of another type, CodeTableOf supplies the table.
    const auto* sqlite =
        AktualniTypDatLHP == TTypDatLHP::DBlite ? As<tciselnikVCL>(element.CiselnikVCL()) : nullptr;
    Dataset* rows = sqlite ? sqlite->Table(table) : CodeTableOf(element, table);
    if (rows)
        rows->Open();
    return rows;
}

RangeScope::~RangeScope()
{
    // Destructors are noexcept by default, so an error let out of here would end the program.
    try {
        table_.CancelRange();
    } catch (const TableError&) {
        // The table's next user meets the same error.
    }
}

bool najdiVtabulcePoUrovnich(const LinkPlace& place, Dataset& table)
{
    // any_of stops at the first level with rows, which leaves exactly that range applied for the
    // caller to read. If no level has rows, the unit's empty range remains.
    return std::ranges::any_of(LevelsOf(place),
                               [&](const LinkPlace& level) { return ShowLevel(level, table); });
}

QString hodnotyVtabulcePoUrovnichSLomitky(const LinkPlace& place, const QString& column, Dataset& table)
{
    return ValuesAt(LevelsOf(place), column, table).join(u'/');
}

QString LinkedValues(const LinkPlace& place, const QString& column, Dataset& table, bool allLevels)
{
    // The result is built before this scope ends, so the range is cancelled only after the values
    // have been read.
    const RangeScope range(table);
    if (allLevels)
        return hodnotyVtabulcePoUrovnichSLomitky(place, column, table);
    return najdiVtabulcePoUrovnich(place, table) ? ValuesInRange(table, column).join(u'/') : QString();
}

QString pridejTextyZtabulkyProSkupinu(const LinkPlace& place, QString text, const QString& column,
                                      Dataset& table)
{
    // The place is passed as the sole level, without LevelsOf, so rows of the stand and wider
    // levels stay out of the group's note.
    return WithNotesAfterSpaces(std::move(text), ValuesAt({place}, column, table));
}

QString pridejTextyZtabulkyProPorost(const LinkPlace& place, QString text, const QString& column,
                                     Dataset& table)
{
    // Dropping the area keeps its own rows out of the stand's note; pridejTextyZtabulkyProSkupinu
    // deals with those.
    const LinkPlace stand = {place.compartment, place.subCompartment, place.stand};
    return WithNotesAfterSpaces(std::move(text), ValuesAt(LevelsOf(stand), column, table));
}

QStringList ValuesInRange(Dataset& table, const QString& column)
{
    QStringList values;
    // The field is fetched once and read anew on each row. The loop leaves the table past its last
    // row, so a caller that needs the row a search found must read it beforehand.
    const Field field = table[column];
    for (table.First(); !table.Eof(); table.Next())
        values << field.AsString();
    return values;
}

QString WithNotes(QString text, const QStringList& notes)
{
    for (const QString& note : notes) {
        if (!Mentions(text, note))
            text += note + u' ';
    }
    return text;
}

void AddLinkRow(TObecnyLesniPrvek& element, CodeTable table, const LinkPlace& place, int id,
                const std::function<void(Dataset&)>& fill)
{
    Dataset* rows = LinkTableOf(element, table);
    if (!rows)
        throw Error(QString("Chybí tabulka %1.").arg(CodeTableCatalogue()[size_t(table)].facadeProperty));
    rows->Insert();
    try {
        (*rows)["ODDELENI"].SetInteger(place.compartment);
        (*rows)["DILEC"].SetString(place.subCompartment);
        (*rows)["POROST"].SetString(place.stand);
        // The column is touched only for a place with an area, since a table without rows for
        // areas lacks it.
        if (!place.area.isEmpty())
            (*rows)[kAreaColumn].SetString(place.area);
        (*rows)["ID"].SetInteger(id);
        fill(*rows);
        rows->Post();
    } catch (const Error&) {
        // Without Cancel the table would stay in the middle of an insert for its next user. This
        // also covers errors thrown by `fill`.
        rows->Cancel();
        throw;
    }
}

} // namespace kib
