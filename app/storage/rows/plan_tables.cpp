/*
 * Reads and saves the header of a plan, lists its compartments, and empties or relinks its tables,
 * all through one PlanRows. Loading and saving a compartment is handed on to LoadCompartment and
 * SaveCompartment. Reading the header or compartments first drops outdated cursors, so a cursor
 * taken earlier cannot be used across such a call. The header element carries the path and a
 * digest of the row it was read from, and a later save compares them with the plan to notice that
 * somebody else has saved in between.
 */
#include "app/storage/rows/plan_tables.h"

#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/compartment.h"
#include "app/forest/tree/unit.h"
#include "app/storage/rows/compartment_loader.h"
#include "app/storage/rows/compartment_saver.h"
#include "app/storage/rows/emptying.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <QCryptographicHash>

namespace kib {
namespace {

using enum PlanTable;

Editions EditionsOf(const PlanEdition& edition)
{
    return Editions()
        .setFlag(Edition::Park, edition.VerzeProPark)
        .setFlag(Edition::Bukvin, edition.VerzeProBukvin)
        .setFlag(Edition::DolVras, edition.VerzeProDolVras)
        .setFlag(Edition::DolVras2027, edition.VerzeProDolVras2027)
        .setFlag(Edition::Bradlin, edition.VerzeProSLPBradlin)
        .setFlag(Edition::Toval, edition.VerzeProToval);
}

/// Stands on the header's row, if there is one.
PlanCursor& HeaderRow(PlanRows& rows)
{
    PlanCursor& row = rows.Cursor(Header);
    row.First();
    return row;
}

/// A column that a save adds holds nothing, and leaves the digest as it was.
QByteArray HeaderDigest(PlanCursor& row)
{
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (int column = 0; column < row.FieldCount(); ++column) {
        // A value goes in together with its column's name, as in "LHO=N", so the same text moved
        // to another column gives another digest.
        if (const Field field = row.FieldAt(column); !field.IsNull())
            digest.addData((field.Name() + u'=' + field.AsString() + u'\n').toUtf8());
    }
    return digest.result();
}

void AddLhoColumnIfMissing(PlanRows& rows)
{
    if (!rows.IsParadox() || HeaderRow(rows).FindField("LHO"))
        return;
    // The check above has opened the header's table, which must be let go before its columns can
    // change.
    rows.Close();
    try {
        rows.GetDatabase()->AddColumns(InfoOf(Header).paradoxName, {TextColumn("LHO", 1)});
    } catch (const TableError&) {
        // The user is told, but nothing is thrown, so the save of the header goes on without the
        // column.
        ShowMessage("Nejde přidat LHO do tabulky LHC");
    }
}

/// Those under `formerId`, or all of them.
void LinkCompartments(PlanRows& rows, std::optional<int> formerId, int headerId)
{
    // The walk goes by ID because it rewrites VAZBA: in an order by VAZBA an edited row would
    // change its place, and the walk could skip rows or meet them twice.
    PlanCursor& row = rows.Cursor(Compartment, "ID");
    for (row.First(); !row.Eof(); row.Next()) {
        if (formerId && row.ParentId() != formerId)
            continue;
        row.Edit();
        row["VAZBA"].SetInteger(headerId);
        row.Post();
    }
}

void ResetCounters(Dataset& counters)
{
    for (counters.First(); !counters.Eof(); counters.Next()) {
        // A counter at 1 or below is left without an edit.
        if (counters["ID"].AsFloat() <= 1)
            continue;
        counters.Edit();
        counters["ID"].SetInteger(1);
        counters.Post();
    }
}

} // namespace

PlanTables::PlanTables(DatabasePtr database, const PlanEdition& edition)
    : rows_(std::make_unique<PlanRows>(std::move(database), EditionsOf(edition)))
{
}

PlanTables::~PlanTables() = default;

const DatabasePtr& PlanTables::GetDatabase() const
{
    return rows_->GetDatabase();
}

PlanForm PlanTables::Form() const
{
    return rows_->Form();
}

void PlanTables::Close()
{
    rows_->Close();
}

bool PlanTables::nutnoNacitatData2010aStarsi()
{
    return rows_->IsParadox() && !rows_->Cursor(Storey).FindField("PODIL_ET");
}

void PlanTables::NactiHlavickuLHC(TLHC& header)
{
    rows_->CloseIfOutdated();
    PlanCursor& row = HeaderRow(*rows_);
    if (!row.FindField("LHO"))
        header.SetPropertyStringByName("LHO", "N");
    rows_->Mapping(row, Header).ReadValues(header);
    // From here on the element is tied to this plan. The digest covers the filled columns of the
    // row whether or not the mapping reads them, so a change in an unmapped column also stops the
    // next save.
    header.storedIn = GetDatabase()->Path();
    header.storedDigest = HeaderDigest(row);
}

bool PlanTables::UlozLHC(TLHC& header)
{
    QStringList failures;
    // Computed within the transaction but given to the header only after the commit, so a save
    // that fails while writing does not leave the digest of a row that was rolled back.
    QByteArray digest;
    const bool stored = rows_->Change([&] {
        // As a compartment's save: refused once, and told, over another program's save since the reading.
        if (header.storedIn == GetDatabase()->Path()) {
            // Otherwise the digest could be taken from rows read before the other program's save,
            // and that save would go unnoticed. A header that came from another plan skips the
            // comparison and simply overwrites.
            rows_->CloseIfOutdated();
            if (const QByteArray now = HeaderDigest(HeaderRow(*rows_)); now != header.storedDigest) {
                // Remembered before the throw, so the second attempt finds equal digests and goes
                // through, unless the row has changed once more.
                header.storedDigest = now;
                throw Error("Údaje LHC jsou v plánu mezitím uloženy jinak, než byly načteny. Změny nebyly "
                            "uloženy, zůstávají v paměti.\nNačtěte je znovu, nebo je uložte ještě jednou a to, co "
                            "je v plánu, přepište.");
            }
        }
        // Must come before `row` is taken, as it may close the cursors.
        AddLhoColumnIfMissing(*rows_);
        // Read before the mapping writes, because ID may be among the values that it changes.
        const int formerId = rows_->HeaderId();
        PlanCursor& row = HeaderRow(*rows_);
        row.Edit();
        failures = rows_->Mapping(row, Header).WriteWhatFits(header);
        row.Post();
        // If the header goes from ID 3 to 5, the compartments with VAZBA 3 get 5, and those with
        // another VAZBA keep it.
        if (row.Id() != formerId)
            LinkCompartments(*rows_, formerId, row.Id());
        // Taken from the posted row and not from the element, since writing may round or convert a
        // value; the next save compares with what the table holds.
        digest = HeaderDigest(HeaderRow(*rows_));
    });
    if (stored) {
        header.storedIn = GetDatabase()->Path();
        header.storedDigest = digest;
    }
    if (stored && !failures.isEmpty())
        ShowError("Některé údaje LHC se nepodařilo uložit:\n" + failures.join(u'\n'));
    return stored && failures.isEmpty();
}

std::vector<StoredCompartment> PlanTables::Compartments()
{
    rows_->CloseIfOutdated();
    std::vector<StoredCompartment> compartments;
    PlanCursor& row = rows_->Cursor(Compartment, "VAZBA;ODD;ID");
    for (row.First(); !row.Eof(); row.Next())
        compartments.push_back({row.Id(), row["ODD"].AsInteger()});
    return compartments;
}

Owned<TOddeleni> PlanTables::NactiOddeleni(const StoredCompartment& row, TVcetneBarev colors)
{
    rows_->CloseIfOutdated();
    // Found within the load, as by its number: the walk's next compartment is told by name when it cannot be whole.
    if (rows_->IsParadox())
        return LoadCompartment(*rows_, row.id, QString::number(row.number), colors);
    // The parent 0 has no effect here, as Find looks up compartments by ID alone.
    PlanCursor* found = rows_->Find(Compartment, 0, row.id);
    return found ? LoadCompartment(*rows_, row.id, (*found)["ODD"].AsString(), colors) : nullptr;
}

Owned<TOddeleni> PlanTables::NactiOddeleniDleCisla(const QString& number, TVcetneBarev colors)
{
    rows_->CloseIfOutdated();
    const QString wanted = BezMezer(number);
    // Found within the load, whose readings wait out other programs' commits and say why one cannot be whole.
    if (rows_->IsParadox())
        return LoadCompartment(*rows_, std::nullopt, wanted, colors);
    if (wanted.isEmpty())
        return nullptr;
    if (wanted != u"0")
        return LoadCompartment(*rows_, 0, wanted, colors);
    const std::vector<StoredCompartment> all = Compartments();
    if (all.empty())
        return nullptr;
    // A compartment numbered 0 wins if there is one; with the numbers 3, 5 and 9 the answer is the
    // first of the walk, 3.
    const auto zero = std::ranges::find(all, 0, &StoredCompartment::number);
    return NactiOddeleni(zero != all.end() ? *zero : all.front(), colors);
}

bool PlanTables::UlozOddeleni(TOddeleni& compartment, TVcetneBarev colors)
{
    return SaveCompartment(*rows_, compartment, SaveMode::Whole, colors, statusLine);
}

bool PlanTables::UlozZnovuOddeleni(TOddeleni& compartment, TVcetneBarev colors)
{
    return SaveCompartment(*rows_, compartment, SaveMode::Changes, colors, statusLine);
}

bool PlanTables::SmazOddeleniDleObjektu(TOddeleni& compartment)
{
    // Found before the transaction begins; the pointer stays good inside it, because Change closes
    // the cursors only after a failure.
    PlanCursor* row = rows_->Find(Compartment, 0, compartment.FRId);
    return row && rows_->Change([&] { rows_->DeleteTree(Compartment, *row); });
}

bool PlanTables::SmazVse(bool ask)
{
    const std::vector<StoredCompartment> all = Compartments();
    // A single compartment numbered 0 counts as an empty plan and is removed without a question; a
    // single one numbered 12 is asked about.
    const bool holdsData = all.size() > 1 || (all.size() == 1 && all.front().number != 0);
    if (ask && holdsData &&
        !ConfirmEmptying(GetDatabase()->Path(), QString("Data obsahují %1 různých oddělení.").arg(all.size()),
                         "Vymazat všechna data ze zdroje ?"))
        return false;

    return rows_->Change([&] {
        for (const PlanTableInfo& info : PlanSchema()) {
            // Tables below a parent are emptied whole, which spares walking the tree row by row.
            // One without a parent is left alone, except for the header of a Paradox plan.
            const bool emptied = info.parent || (info.table == Header && rows_->IsParadox());
            if (emptied && info.ExistsIn(Form()) && rows_->Has(info.table))
                rows_->Cursor(info.table).EmptyTable();
        }
        // Comes after the emptying and in the same transaction: with rows still present, restarted
        // counters would hand out IDs that are in use.
        if (!rows_->IsParadox())
            ResetCounters(rows_->Cursor(Counter));
    });
}

bool PlanTables::DoplnIDdoODDELENI()
{
    return rows_->Change([&] {
        // A missing ID is replaced by a stored 0, so that the header holds the very value that the
        // compartments are linked to next.
        if (PlanCursor& header = HeaderRow(*rows_); header["ID"].IsNull()) {
            header.Edit();
            header["ID"].SetInteger(0);
            header.Post();
        }
        LinkCompartments(*rows_, std::nullopt, rows_->HeaderId());
    });
}

} // namespace kib
