/*
 * Keeps the open cursors of one plan in a map, keyed by table description and sort order, and
 * finds, adds and deletes rows through them. Callers get references into that map, so after Close,
 * or a Change that failed, they have to ask for the cursor again. Within Change, the IDs that Add
 * draws are counted in memory and the counters are stored once, after the caller's changes. In a
 * Paradox plan a request for Afforestation is answered with the Proposal table, and the mapping
 * and the designation column are switched to match.
 */
#include "app/storage/rows/plan_rows.h"

#include "app/storage/rows/editing_rules.h"
#include "app/storage/rows/id_counters.h"
#include "app/storage/rows/levels.h"
#include "platform/core/prompt.h"

namespace kib {

PlanCursor::PlanCursor(const DatabasePtr& database, const QString& tableName, const QString& order,
                       Editions editions)
    : Dataset(database, tableName, order), editions_(editions)
{
    Open();
}

const RowMapping& PlanCursor::Mapping(const PlanColumns& columns, PlanTable level)
{
    // The address of the columns is the key, so a mapping is built at the first request and reused
    // afterwards; `level` and the editions count only at that first request.
    return mappings_.try_emplace(&columns, *this, columns, ElementClassOf(level), editions_).first->second;
}

PlanRows::PlanRows(DatabasePtr database, Editions editions)
    : database_(std::move(database)), form_(FormOf(*database_)), editions_(editions)
{
}

const PlanTableInfo& PlanRows::Info(PlanTable table) const
{
    return InfoOf(table == PlanTable::Afforestation && IsParadox() ? PlanTable::Proposal : table);
}

bool PlanRows::Has(PlanTable table)
{
    const PlanTableInfo& info = Info(table);
    // Apart from Status in a Paradox plan, the schema alone gives the answer and the database is
    // not asked.
    if (table != PlanTable::Status || !IsParadox())
        return info.ExistsIn(form_);
    // A cursor already open in the order of Children shows that the table is there and spares the
    // question to the database.
    return cursors_.contains({&info, "VAZBA"}) || database_->HasTable(info.paradoxName);
}

const RowMapping& PlanRows::Mapping(PlanCursor& cursor, PlanTable table) const
{
    const PlanTableInfo& info = Info(table);
    // The two differ only when Info has put Proposal in place of Afforestation; the row then needs
    // the afforestation columns and not those of a felling.
    return cursor.Mapping(info.table == table ? info.columns : AfforestationProposalColumns(), table);
}

QString PlanRows::StoredDesignation(PlanCursor& cursor, PlanTable table) const
{
    const PlanTableInfo& info = Info(table);
    return cursor[info.table == table ? info.designation : kProposalKindColumn].AsString();
}

PlanCursor& PlanRows::Cursor(PlanTable table, const QString& order)
{
    const PlanTableInfo& info = Info(table);
    // Only a new key opens a dataset, and only then are the handlers below attached. Entries of a
    // std::map stay where they are when others are added, so earlier references survive the
    // opening of further tables.
    const auto [entry, opened] =
        cursors_.try_emplace({&info, order}, database_, info.Name(form_), order, editions_);
    PlanCursor& cursor = entry->second;
    if (opened && IsParadox() && table == PlanTable::Group)
        cursor.Events().beforePost = CompleteGroupRow;
    if (opened && IsParadox() && table == PlanTable::Storey)
        cursor.Events().beforePost = CompleteStoreyRow;
    return cursor;
}

PlanCursor& PlanRows::Children(PlanTable table, int parentId)
{
    PlanCursor& rows = Cursor(table, "VAZBA");
    // There is one cursor for this order, so a call with another parent moves the range under
    // whoever still walks the former one.
    rows.SetRange({parentId});
    return rows;
}

PlanCursor* PlanRows::Find(PlanTable table, int parentId, int id)
{
    if (table == PlanTable::Compartment) {
        PlanCursor& rows = Cursor(table, "ID");
        return rows.FindKey({id}) ? &rows : nullptr;
    }
    for (PlanCursor& rows = Children(table, parentId); !rows.Eof(); rows.Next()) {
        if (rows.Id() == id)
            return &rows;
    }
    return nullptr;
}

void PlanRows::CloseIfOutdated()
{
    if (std::ranges::any_of(cursors_, [](const auto& entry) { return entry.second.IsOutdated(); }))
        Close();
}

std::optional<QByteArray> PlanRows::FilesMark()
{
    QStringList tables;
    for (const PlanTableInfo& info : PlanSchema()) {
        if (info.ExistsIn(form_))
            tables.append(info.Name(form_));
    }
    return database_->FilesMark(tables);
}

int PlanRows::HeaderId()
{
    PlanCursor& header = Cursor(PlanTable::Header);
    header.First();
    return header.Id();
}

bool PlanRows::Change(const std::function<void()>& changes, const std::function<void()>& last)
{
    // Numbers left from an earlier change are dropped, since a failed one drew IDs that were not
    // stored; the next draw reads the counter table again.
    lastIds_.clear();
    try {
        Transaction transaction(*database_);
        changes();
        // Stored once for each counter that was used: if it stood at 7 and three rows were added,
        // they have 8, 9 and 10, and 10 is written here. This comes before `last`, which has to
        // find the writing done.
        for (const auto& [key, id] : lastIds_)
            SetLastId(Cursor(PlanTable::Counter), key, id);
        if (last)
            last();
        transaction.Commit();
        return true;
    } catch (const Error& error) {
        Close(); // If another user has changed a table, the next attempt reads it anew.
        ShowError(error.Text());
        return false;
    }
}

PlanCursor& PlanRows::Add(PlanTable table, int parentId)
{
    const PlanTableInfo& info = Info(table);
    if (!Has(table))
        database_->CreateTable(info.Schema(form_));
    // The cursor without an order is separate from the one that Children ranges over.
    PlanCursor& rows = Cursor(table);
    rows.Append();
    rows["VAZBA"].SetInteger(parentId);
    if (!info.counterKey.isEmpty())
        rows["ID"].SetInteger(DrawId(info.counterKey));
    return rows;
}

void PlanRows::DeleteTree(PlanTable table, PlanCursor& row)
{
    for (const PlanTableInfo& child : PlanSchema()) {
        if (child.parent != table || !child.ExistsIn(form_) || !Has(child.table))
            continue;
        // There is no step to the next row: the deleted row leaves the range and another takes its
        // place, until the range is empty. Children go before their parent, whose ID is needed to
        // find them.
        for (PlanCursor& rows = Children(child.table, row.Id()); !rows.IsEmpty();)
            DeleteTree(child.table, rows);
    }
    row.Delete();
}

int PlanRows::DrawId(const QString& counterKey)
{
    auto counter = lastIds_.find(counterKey);
    if (counter == lastIds_.end())
        counter = lastIds_.emplace(counterKey, LastId(Cursor(PlanTable::Counter), counterKey)).first;
    return ++counter->second;
}

} // namespace kib
