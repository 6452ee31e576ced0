/*
 * Tells which map block folder a compartment or a stand group belongs to, using the P0110.DBF
 * tables found below the unit's map folder. Two results are kept as named parts of the unit: a
 * list of lines "compartment=block" and a finer index by compartment, sub-compartment, stand and
 * group. Both are made on first use, from a file in the auxiliary folder if it fits and otherwise
 * from the tables, after which they are stored there. The index is shortened before it is stored,
 * and Lookup() relies on the keys being put together as the builder does it.
 */
#include "app/storage/unit/map_blocks.h"

#include "app/forest/base/block_file.h"
#include "app/forest/base/string_lists.h"
#include "app/forest/base/text_helpers.h"
#include "app/storage/unit/catalogue_folders.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

#include <QDirIterator>

#include <set>
#include <tuple>

namespace kib {

namespace {

const QString kBlockListFile = "OddBlMap.ZRN";
// The index built here is written to this file; the one named next is only read.
const QString kOlderKindIndexFile = "OddSkBlMapKV.ZRN";
const QString kOwnKindIndexFile = "OddSkBlMap.ZRN";
// The Hold functions give these names to the parts and the Held functions search by them, so both
// sides must use the same constant.
const QString kBlockListName = "OddeleniABlokMapy_elem";
const QString kIndexName = "OddDilPorSkABlokMapy";
const QString kWhole = "*";

// 57 becomes "0057". The fixed width makes the text order of index names follow the numbers up to
// 9999; a longer number is not cut.
QString FourDigits(int compartment)
{
    return QString::number(compartment).rightJustified(4, u'0');
}

// "7" becomes "  7", the form to which NactiSeznamJakoOdd() also brings the stored lines.
QString ThreeWide(const QString& compartment)
{
    return compartment.rightJustified(3, u' ');
}

// Empty for a unit without an entry, which then matches neither of the kinds that may load a
// stored index.
QString MapKindOf(TLesniCelek& unit)
{
    TElement* entry = unit.FPolozkaSeznamuCelkuOdkudPochazi;
    return entry ? entry->GetPropertyStringByName("TypMapyLHP_St_SC") : QString();
}

// An empty result means that there is no auxiliary folder; callers test for it before they touch a
// file.
QString CacheFile(TLesniCelek& unit, const QString& name)
{
    const QString folder = AuxiliaryFolderOf(unit);
    return folder.isEmpty() ? QString() : JoinPath(folder, name);
}

/// Every detail table of a block below the map folder, in the order of the folder tree.
QStringList DetailTables(const QString& mapFolder)
{
    QStringList tables;
    if (mapFolder.trimmed().isEmpty() || !DirectoryExists(mapFolder))
        return tables;
    for (QDirIterator files(ResolvePath(mapFolder), QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();) {
        const QString file = files.next();
        if (ExtractFileName(file).compare("P0110.DBF", Qt::CaseInsensitive) == 0)
            tables << file;
    }
    // The iterator promises no order, yet order matters: the first table to name a compartment
    // decides its block in the list. Sorting makes the outcome repeatable.
    tables.sort();
    return tables;
}

/// The block's folder: the detail table lies in its DET.BLK.
QString BlockOf(const QString& table)
{
    // For "M/B1/DET.BLK/P0110.DBF" the inner call gives "M/B1/DET.BLK" and the outer one "M/B1".
    return ExtractFileDir(ExtractFileDir(table));
}

std::optional<std::pair<QString, QString>> SplitLine(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    // Split at the first "=", so a folder name that contains one stays whole.
    return std::pair{line.left(equals), line.mid(equals + 1)};
}

/// A distinct row of a detail table.
struct BlockRow {
    int compartment;
    QString subCompartment, stand, group, block;

    bool operator<(const BlockRow& other) const
    {
        return std::tie(compartment, subCompartment, stand, group, block) <
               std::tie(other.compartment, other.subCompartment, other.stand, other.group, other.block);
    }
};

/// The distinct rows of a detail table; nothing, with a message, when it lacks the columns.
std::vector<BlockRow> RowsOf(const QString& path)
{
    Dataset table(path);
    try {
        table.Open();
    } catch (const std::exception&) {
        // A table that cannot be opened adds no rows; the caller goes on with the other tables.
        ShowMessage("Nelze otevrit P0110.");
        return {};
    }
    const Field compartment = table.FindField("ODDELENI");
    const Field subCompartment = table.FindField("DILEC");
    const Field stand = table.FindField("POROST");
    const Field group = table.FindField("SKUPINA");
    if (!compartment || !stand || !group) {
        ShowMessage("Nelze otevrit P0110.");
        return {};
    }
    const QString block = BlockOf(path);
    std::set<BlockRow> distinct;
    std::vector<BlockRow> rows;
    for (table.First(); !table.Eof(); table.Next()) {
        // An older table has no sub-compartments; its stand column then holds them.
        BlockRow row{compartment.AsInteger(), subCompartment ? subCompartment.AsString() : stand.AsString(),
                     subCompartment ? stand.AsString() : QString("-"), BezMezer(group.AsString()), block};
        // The set just tells whether a row is new; the vector keeps the rows in the order of the
        // table, which the numbering in vytvorOddDilPorSkABlokMapy() follows.
        if (distinct.insert(row).second)
            rows.push_back(row);
    }
    return rows;
}

TStringListElement* HeldBlockList(TLesniCelek& unit)
{
    return As<TStringListElement>(unit.FindPart(TStringListElement::StaticClass(), kBlockListName));
}

// The earlier list is freed first, as otherwise two parts of the unit would answer to the same
// name.
void HoldBlockList(TLesniCelek& unit, const QStringList& lines)
{
    if (TStringListElement* held = HeldBlockList(unit))
        held->Free();
    Owned<TStringListElement> list = StringListNaElement(lines);
    list->SetName(kBlockListName);
    unit.Adopt(std::move(list));
}

TOddDilPorSkABlokMapyMN* HeldIndex(TLesniCelek& unit)
{
    return As<TOddDilPorSkABlokMapyMN>(unit.FindPart(TOddDilPorSkABlokMapyMN::StaticClass(), kIndexName));
}

void HoldIndex(TLesniCelek& unit, Owned<TOddDilPorSkABlokMapyMN> index)
{
    if (TOddDilPorSkABlokMapyMN* held = HeldIndex(unit); held && held != index.Get())
        held->Free();
    index->SetName(kIndexName);
    unit.Adopt(std::move(index));
}

// On failure the index already held stays as it was, and the caller goes on to another file or
// builds one.
bool LoadIndex(TLesniCelek& unit, const QString& path)
{
    Owned<TOddDilPorSkABlokMapyMN> loaded = OwnedAs<TOddDilPorSkABlokMapyMN>(NactiZeZrnu(path, true));
    if (!loaded)
        return false;
    HoldIndex(unit, std::move(loaded));
    return true;
}

/// The row of the whole compartment, else that of the stand group; the second form is that of a table
/// without sub-compartments.
const TOddDilPorSkABlokMapy* Lookup(const TOddDilPorSkABlokMapyMN& index, int compartment,
                                    const QString& subCompartment, const QString& stand, const QString& group)
{
    // For compartment 57, "A", "1" and "2" this tries "0057A12" and then "0057A-2". The second
    // matches rows from tables without sub-compartments, where RowsOf() stores "-" as the stand.
    const auto find = [&](const QString& d, const QString& p,
                          const QString& s) -> const TOddDilPorSkABlokMapy* {
        if (const TOddDilPorSkABlokMapy* row = index.Find(FourDigits(compartment) + d + p + s))
            return row;
        return index.Find(BezMezer(FourDigits(compartment) + d + "-" + s));
    };
    // smrskniOddDilPorSkABlokMapy() leaves a single row such as "0057***" when the compartment
    // lies in one block, so that is tried before the exact designation.
    const TOddDilPorSkABlokMapy* whole = find(kWhole, kWhole, kWhole);
    return whole ? whole : find(subCompartment, stand, group);
}

} // namespace

KIB_PUBLISH(TOddDilPorSkABlokMapy, "EOddBlok")
{
    p.Field("SOdd", &Self::FSOdd);
    p.Field("SDil", &Self::FSDil);
    p.Field("SPor", &Self::FSPor);
    p.Field("SPsk", &Self::FSPsk);
    p.Field("SDirKavonu", &Self::FSDirKavonu);
    p.Field("SDirZrnu", &Self::FSDirZrnu);
}

KIB_PUBLISH(TOddDilPorSkABlokMapyMN, "EOddBlok") {}

// Must be put together exactly like the keys in Lookup() and in the builder, or Find() will miss
// the row.
QString TOddDilPorSkABlokMapy::Key() const
{
    return FourDigits(FSOdd) + FSDil + FSPor + FSPsk;
}

// A binary search, so the rows have to be ordered by name. lower_bound() gives the first name not
// below the wanted one, which may belong to another row, hence the comparison at the end.
TOddDilPorSkABlokMapy* TOddDilPorSkABlokMapyMN::Find(const QString& key) const
{
    const QString name = FullName(key);
    const std::vector<TOddDilPorSkABlokMapy*> rows = Items();
    const auto nearest = std::ranges::lower_bound(rows, name, {}, &TOddDilPorSkABlokMapy::GetName);
    return nearest != rows.end() && (*nearest)->GetName() == name ? *nearest : nullptr;
}

// Loading ends with a list held in either case, even an empty one, which lets
// BlokMapyDleOddeleni() use the result without a test.
TStringListElement* OddeleniABlokMapy(TLesniCelek& unit)
{
    if (!HeldBlockList(unit))
        nactiOddeleniABlokMapy(unit);
    return HeldBlockList(unit);
}

void nactiOddeleniABlokMapy(TLesniCelek& unit)
{
    const QString path = CacheFile(unit, kBlockListFile);
    if (!path.isEmpty()) {
        if (const Owned<TStringListElement> stored = unit.NactiSeznamJakoOdd(path, true)) {
            HoldBlockList(unit, stored->CreateStringList());
            return;
        }
    }
    vytvorOddeleniABlokMapy(unit);
}

void vytvorOddeleniABlokMapy(TLesniCelek& unit)
{
    std::map<QString, QString> blocks;
    const QString mapFolder = unit.GetAdresarMapy();
    for (const QString& table : DetailTables(mapFolder)) {
        for (const BlockRow& row : RowsOf(table)) {
            const QString key = ThreeWide(QString::number(row.compartment));
            // The first block found for a compartment stays. If compartment 7 is in B1 and a later
            // table puts it in B2, the line is "  7=B1" and the user gets a message.
            const auto [listed, added] = blocks.try_emplace(key, row.block);
            if (!added && listed->second != row.block)
                ShowMessage("Oddeleni " + QString::number(row.compartment) + " je zároveň v bloku " +
                            row.block + " i v bloku " + listed->second);
        }
    }
    QStringList lines;
    for (const auto& [key, block] : blocks)
        lines << key + "=" + block;
    HoldBlockList(unit, lines);
    // Without a map folder the empty list is held but not stored, so a later start does not read
    // it back once a folder is set.
    if (mapFolder.trimmed().isEmpty())
        return;
    if (const QString path = CacheFile(unit, kBlockListFile); !path.isEmpty()) {
        ForceDirectories(ExtractFileDir(path));
        // The held list is saved through SaveCache(), so a folder that refuses the write does not
        // stop the caller.
        unit.SaveCache(HeldBlockList(unit), path);
    }
}

QString BlokMapyDleOddeleni(TLesniCelek& unit, int compartment)
{
    const QStringList lines = OddeleniABlokMapy(unit)->CreateStringList();
    // Compartment 7 is looked for as "7" and then as "  7"; from 100 on both forms are the same.
    // An unlisted compartment gives an empty string.
    for (const QString& wanted : {QString::number(compartment), ThreeWide(QString::number(compartment))}) {
        for (const QString& line : lines) {
            if (const auto pair = SplitLine(line); pair && pair->first == wanted)
                return pair->second;
        }
    }
    return {};
}

TOddDilPorSkABlokMapyMN* OddDilPorSkABlokMapy(TLesniCelek& unit)
{
    if (!HeldIndex(unit))
        NactiOddDilPorSkABlokMapy(unit);
    return HeldIndex(unit);
}

// The kind of map decides which stored file may be used: ZARNO takes one, KAVON the other, after
// the name has been brought to capitals. Another kind, a missing file or one that does not load
// leads to building from the tables.
void NactiOddDilPorSkABlokMapy(TLesniCelek& unit)
{
    const QString kind = BezMezer(MapKindOf(unit)).toUpper();
    const QString own = CacheFile(unit, kOwnKindIndexFile);
    if (!own.isEmpty() && FileExists(own) && kind == "ZARNO" && LoadIndex(unit, own))
        return;
    const QString older = CacheFile(unit, kOlderKindIndexFile);
    if (older.isEmpty() || !FileExists(older) || kind != "KAVON" || !LoadIndex(unit, older))
        vytvorOddDilPorSkABlokMapy(unit);
}

void vytvorOddDilPorSkABlokMapy(TLesniCelek& unit)
{
    Owned<TOddDilPorSkABlokMapyMN> index = New<TOddDilPorSkABlokMapyMN>();
    const QString mapFolder = unit.GetAdresarMapy();
    if (mapFolder.trimmed().isEmpty()) {
        // An empty index is still held, so lookups find no row and the tables are not searched for
        // on each call.
        HoldIndex(unit, std::move(index));
        return;
    }
    // Sorted as an index on the compartment, the designations, the block and the order of reading.
    std::set<std::tuple<int, QString, QString, QString, QString, int>> rows;
    // The running number makes each tuple distinct, so equal designations coming from different
    // tables all enter the set, in the order they were read.
    int id = 0;
    for (const QString& table : DetailTables(mapFolder)) {
        for (const BlockRow& row : RowsOf(table))
            rows.emplace(row.compartment, row.subCompartment, row.stand, row.group, row.block, ++id);
    }
    for (const auto& [compartment, subCompartment, stand, group, block, number] : rows) {
        TOddDilPorSkABlokMapy* row = index->AddNew(FourDigits(compartment) + subCompartment + stand + group);
        row->FSOdd = compartment;
        row->FSDil = subCompartment;
        row->FSPor = stand;
        row->FSPsk = group;
        row->FSDirKavonu = block;
    }
    // Held before it is shortened, because smrskniOddDilPorSkABlokMapy() works on the held index.
    // The local variable is empty from here on, which is why saving fetches the index again.
    HoldIndex(unit, std::move(index));
    smrskniOddDilPorSkABlokMapy(unit);
    if (const QString path = CacheFile(unit, kOlderKindIndexFile); !path.isEmpty())
        UlozDoZrnu(*HeldIndex(unit), path, 0);
}

// Replaces the rows of a compartment that lies wholly in one block by a single row with "*" in all
// three designations. Compartments spread over several blocks keep their rows. Running it again
// changes nothing, as a single "*" row is turned into itself.
void smrskniOddDilPorSkABlokMapy(TLesniCelek& unit)
{
    TOddDilPorSkABlokMapyMN* index = HeldIndex(unit);
    if (!index)
        return;
    for (TOddDilPorSkABlokMapy* row : index->Items())
        row->SetName(index->FullName(row->Key()));
    // Fetched anew after the renaming. This is a copy of the pointers, so freeing elements below
    // does not disturb the loop.
    const std::vector<TOddDilPorSkABlokMapy*> rows = index->Items();
    for (size_t first = 0; first < rows.size();) {
        size_t end = first;
        bool oneBlock = true;
        // Finds the run of rows of one compartment, which must be adjacent. For compartments 57,
        // 57, 57, 58 it stops with end at 3, where the next round starts.
        while (end < rows.size() && rows[end]->FSOdd == rows[first]->FSOdd) {
            oneBlock = oneBlock && rows[end]->FSDirKavonu == rows[first]->FSDirKavonu;
            ++end;
        }
        if (oneBlock) {
            // The first row survives and keeps its block, which all the others share; a
            // compartment with one row is treated the same way.
            TOddDilPorSkABlokMapy& whole = *rows[first];
            whole.FSDil = whole.FSPor = whole.FSPsk = kWhole;
            whole.SetName(index->FullName(whole.Key()));
            for (size_t other = first + 1; other < end; ++other)
                index->FreeElement(rows[other]);
        }
        first = end;
    }
}

// Tells that the file is there, not that it can be loaded.
bool OddDilPorSkABlokMapyExistuje(TLesniCelek& unit)
{
    const QString path = CacheFile(unit, kOwnKindIndexFile);
    return !path.isEmpty() && FileExists(path);
}

// Gives an empty string when no row matches. The kind of map then decides which of the row's two
// folders is returned.
QString BlokMapyDleOddDilPorSk(TLesniCelek& unit, int compartment, const QString& subCompartment,
                               const QString& stand, const QString& group)
{
    const TOddDilPorSkABlokMapyMN* index = OddDilPorSkABlokMapy(unit);
    const TOddDilPorSkABlokMapy* row =
        index ? Lookup(*index, compartment, subCompartment, stand, group) : nullptr;
    if (!row)
        return {};
    if (MapKindOf(unit) != "Zarno")
        return row->FSDirKavonu;
    if (!row->FSDirZrnu.startsWith(u'*'))
        return row->FSDirZrnu;
    TElement* entry = unit.FPolozkaSeznamuCelkuOdkudPochazi;
    return entry->GetPropertyStringByName("AdresarMapy_SC") + row->FSDirZrnu.mid(1);
}

void RegisterMapBlocks()
{
    static bool registered = false;
    // The flag is set by the first call and later ones return here, so the classes and names are
    // registered once.
    if (std::exchange(registered, true))
        return;
    RegisterZarnoClasses<TOddDilPorSkABlokMapy, TOddDilPorSkABlokMapyMN>();
    // The functions take the unit as their first parameter, which lets them be published on
    // TLesniCelek as if they were its own methods.
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) {
        p.Computed("OddeleniABlokMapy", [](TLesniCelek& unit) -> TElement* {
             return OddeleniABlokMapy(unit);
         }).Public();
        p.Method("nactiOddeleniABlokMapy", nactiOddeleniABlokMapy);
        p.Method("vytvorOddeleniABlokMapy", vytvorOddeleniABlokMapy);
        p.Method("BlokMapyDleOddeleni", BlokMapyDleOddeleni, {"Odd"});
        p.Computed("OddDilPorSkABlokMapy", [](TLesniCelek& unit) -> TElement* {
             return OddDilPorSkABlokMapy(unit);
         }).Public();
        p.Method("NactiOddDilPorSkABlokMapy", NactiOddDilPorSkABlokMapy);
        p.Method("vytvorOddDilPorSkABlokMapy", vytvorOddDilPorSkABlokMapy);
        p.Method("smrskniOddDilPorSkABlokMapy", smrskniOddDilPorSkABlokMapy);
        p.Method("OddDilPorSkABlokMapyExistuje", OddDilPorSkABlokMapyExistuje);
        p.Method("BlokMapyDleOddDilPorSk", BlokMapyDleOddDilPorSk, {"Odd", "DIL", "POR", "PSK"});
    });
}

} // namespace kib
