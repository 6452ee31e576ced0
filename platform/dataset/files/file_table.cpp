/*
 * Keeps a table's records in memory, guards changes with a lock file and a stamp of the file read,
 * and writes tables whole. Load and CreateUnwritten fill the content through SetContent. Row
 * changes build a new record with the format and pass through Store and BeginChange, which take
 * the lock, note the former state for a transaction and mark the table dirty; column changes go
 * through Restructure. Save serializes the dirty tables and replaces their files together, while
 * RollBack puts a snapshot back. A deleted row stays as a null record, so that later rows keep
 * their RowId.
 */
#include "platform/dataset/files/file_table.h"

#include "platform/core/paths.h"
#include "platform/dataset/files/dbase_format.h"
#include "platform/dataset/files/folder_commit.h"
#include "platform/dataset/files/lock_file.h"
#include "platform/dataset/files/paradox_format.h"
#include "platform/dataset/files/table_folder.h"
#include "platform/dataset/store/conversion.h"

#include <QLockFile>

namespace kib {
namespace {

/// Callers of the table layer have one kind of error to catch.
template <class Action>
void WithTableErrors(Action action)
{
    try {
        action();
    } catch (const FileError& error) {
        throw TableError(error.Text());
    }
}

} // namespace

FileTable::FileTable(std::shared_ptr<TableFolder> folder, QString path, StoreKind kind)
    : folder_(std::move(folder)), path_(std::move(path)), kind_(kind)
{
}

FileTable::~FileTable() = default;

void FileTable::Load()
{
    if (!FileExists(path_))
        throw TableMissingError("Tabulka " + path_ + " neexistuje.");
    // Taken before the read: if another program writes the file meanwhile, the stamps differ and
    // the table counts as outdated.
    stamp_ = CurrentStamp();
    lastAutoIncrement_.reset();
    nextValues_.clear();
    WithTableErrors(
        [&] { SetContent(kind_ == StoreKind::Paradox ? ReadParadoxTable(path_) : ReadDBaseTable(path_)); });
}

void FileTable::Create(TableSchema schema)
{
    CreateUnwritten(std::move(schema));
    Save({shared_from_this()});
}

void FileTable::CreateUnwritten(TableSchema schema)
{
    schema.name = ExtractFileName(path_);
    for (int i = 0; i < int(schema.columns.size()); ++i) {
        if (schema.columns[i].name.isEmpty() || schema.IndexOf(schema.columns[i].name) != i)
            throw TableError("Tabulka " + schema.name + " má chybné jméno pole '" + schema.columns[i].name +
                             "'.");
    }
    SetContent({NewFormat(std::move(schema)), {}});
    // PrepareChange would compare the file with a stamp that no Load has taken. Here the stamp is
    // taken under the lock, so whatever lies at the path now is accepted as what Save may replace.
    Lock();
    stamp_ = CurrentStamp();
    dirty_ = true;
}

void FileTable::DeleteFiles()
{
    // The one-column schema serves only to ask the format for its extensions. The table's file is
    // not read.
    const auto format = NewFormat({.name = {}, .columns = {TextColumn("A", 1)}});
    Lock();
    WithTableErrors([&] {
        // Memos go last, so that a deletion that fails midway leaves no table without them.
        DeleteCompanions(path_, format->IndexExtensions());
        DeleteFileChecked(path_);
        DeleteCompanions(path_, {format->MemoExtension()});
    });
}

bool FileTable::IsOutdated() const
{
    return CurrentStamp() != stamp_;
}

void FileTable::PrepareChange()
{
    if (lock_)
        return;
    if (QFileInfo::exists(path_) && !QFileInfo(path_).isWritable())
        ThrowReadOnly();
    Lock();
    // Compared only under the lock, as another program could still write before it is taken. On a
    // mismatch the lock is given back, for this content can no longer be saved.
    if (IsOutdated()) {
        lock_.reset();
        throw TableInUseError("Tabulku " + path_ + " mezitím změnil jiný program. Otevřete ji znovu.");
    }
}

RowId FileTable::Insert(const RowChanges& changes)
{
    const RowId row = RowLimit();
    QByteArray record = WithChanges(content_.format->BlankRecord(), changes, row);
    NumberNewRecord(record);
    // The counters go on only once the row is in.
    std::map<QString, qint64> next = nextValues_;
    content_.format->NumberByCounters(record, next);
    Store(row, std::move(record));
    // Noted after Store, so that a refused row uses up no number. With 7 as the highest, a row
    // without a number gets 8; one that brings 20 keeps it, and the next gets 21.
    NoteNumber(content_.records[row]);
    nextValues_ = std::move(next);
    return row;
}

RowId FileTable::Update(RowId row, const RowChanges& changes)
{
    if (row >= RowLimit() || !HasRow(row))
        throw TableError("Záznam tabulky " + schema_.name + " byl mezitím smazán.");
    Store(row, WithChanges(content_.records[row], changes, row));
    // A number written into the counting column, as a copied row brings its key, is counted on from.
    if (lastAutoIncrement_)
        NoteNumber(content_.records[row]);
    return row;
}

void FileTable::Delete(RowId row)
{
    Store(row, {});
}

void FileTable::Empty()
{
    BeginChange();
    // The gaps keep bookmarks from naming later rows.
    std::ranges::fill(content_.records, QByteArray());
    RebuildIndexes();
}

void FileTable::Flush()
{
    // Within a transaction the file stays untouched and the table dirty, so that RollBack has only
    // memory to restore.
    if (!folder_->InTransaction())
        Save({shared_from_this()});
}

void FileTable::AddColumns(const std::vector<FieldDef>& added)
{
    std::vector<FieldDef> columns = schema_.columns;
    columns.insert(columns.end(), added.begin(), added.end());
    Restructure(std::move(columns));
}

void FileTable::WidenColumn(int column, int size)
{
    std::vector<FieldDef> columns = schema_.columns;
    columns[column].size = size;
    Restructure(std::move(columns));
}

void FileTable::DropColumn(int column)
{
    std::vector<FieldDef> columns = schema_.columns;
    columns.erase(columns.begin() + column);
    Restructure(std::move(columns));
}

void FileTable::Snapshot::Absorb(Snapshot later)
{
    if (content)
        return;
    // This snapshot is the older one, and merge keeps the entries it already has: if row 5 was "a"
    // here and "b" when the nested transaction began, "a" stays. Laid over the later content,
    // these records give back the older state.
    formerRecords.merge(later.formerRecords);
    content = std::move(later.content);
}

void FileTable::RollBack(std::optional<Snapshot> snapshot)
{
    // Restructure always installs another format object, so comparing the pointers tells whether
    // the columns have changed.
    const bool columnsChanged = snapshot && snapshot->content && snapshot->content->format != content_.format;
    NotifyRolledBack(columnsChanged);
    if (!snapshot)
        return;
    dirty_ = snapshot->dirty;
    nextValues_ = std::move(snapshot->nextValues);
    lastAutoIncrement_ = snapshot->lastNumber;
    TableContent former = snapshot->content.value_or(content_);
    // Rows added since remain as null gaps: if 10 rows became 11, row 10 turns null and the next
    // insert gets row 11, so no bookmark comes to name another row.
    former.records.resize(content_.records.size());
    for (auto& [row, record] : snapshot->formerRecords)
        former.records[row] = std::move(record);
    if (columnsChanged) {
        SetContent(std::move(former));
    } else {
        content_ = std::move(former);
        RebuildIndexes();
    }
}

void FileTable::Save(const std::vector<std::shared_ptr<FileTable>>& tables)
{
    std::vector<FileTable*> changed;
    std::vector<FileReplacement> files;
    for (const auto& table : tables) {
        if (!table->dirty_)
            continue;
        // Checked before anything is written: one outdated table stops the save for all of them.
        if (table->IsOutdated())
            throw TableInUseError("Tabulku " + table->path_ + " mezitím změnil jiný program.");
        const TableFormat& format = *table->content_.format;
        const TableImage image =
            format.Serialize(table->schema_.name, table->content_.records,
                             {.last = table->lastAutoIncrement_.value_or(0), .next = table->nextValues_});
        const QString name = ExtractFileName(table->path_);
        changed.push_back(table.get());
        // The table comes before its index. Installing a table first removes companions with its
        // stale extensions, which could include an index already put in place.
        files.push_back({name, image.table, format.IndexExtensions()});
        if (!image.index.isEmpty())
            files.push_back({ChangeFileExt(name, "." + image.indexExtension), image.index});
    }
    if (changed.empty())
        return;

    WithTableErrors([&] { ReplaceTogether(ExtractFilePath(changed.front()->path_), files); });
    for (FileTable* table : changed) {
        // Without the new stamp, this program's own write would look like another's. If the
        // replacement throws, the tables stay dirty with their former stamps.
        table->stamp_ = table->CurrentStamp();
        table->dirty_ = false;
    }
}

void FileTable::FinishInterruptedSave(const QString& path)
{
    WithTableErrors([&] { FinishInterruptedCommit(ExtractFilePath(path)); });
}

FieldValue FileTable::Read(RowId row, int column) const
{
    return content_.format->Read(content_.records[row], column);
}

void FileTable::Lock()
{
    auto lock = std::make_unique<LockFile>(path_ + ".lock");
    bool broken = false;
    // A wait of 0 ms: a table in use is refused rather than waited for.
    if (TakeLock(*lock, 0, "tabulku " + path_, &broken)) {
        lock_ = std::move(lock);
        return;
    }
    if (broken)
        throw TableInUseError("Čekání na tabulku " + path_ + " bylo přerušeno, tabulka nebyla změněna.");
    if (lock->Error() == QLockFile::LockFailedError)
        throw TableInUseError("Tabulku " + path_ + " právě používá " + LockHolder(*lock) + ".");
    throw TableError("Do složky tabulky " + path_ + " nelze zapisovat.");
}

void FileTable::BeginChange(std::optional<RowId> row)
{
    PrepareChange();
    if (Snapshot* snapshot = folder_->Enlist(*this); snapshot && !snapshot->content) {
        // try_emplace keeps the first state noted, so a row changed twice still returns to what it
        // was before the first change. A row about to be added is noted as null, which makes it a
        // gap on rollback.
        if (row)
            snapshot->formerRecords.try_emplace(*row,
                                                *row < RowLimit() ? content_.records[*row] : QByteArray());
        else
            snapshot->content = content_;
    }
    dirty_ = true;
}

void FileTable::Store(RowId row, QByteArray record)
{
    PrepareChange();
    PrepareUniqueKeys();
    BeginChange(row);
    Records& records = content_.records;
    if (row == RowLimit())
        records.emplace_back();
    records[row].swap(record);
    try {
        Reindex(row);
    } catch (const KeyViolationError&) {
        // The swap left the former record in the parameter, so swapping again restores it. After a
        // refused insert the new slot stays as a null gap, and its number is not used again.
        records[row].swap(record);
        throw;
    }
}

/// A text longer than its column keeps its start, as in any program that writes the table, and a letter that
/// the table's code page lacks is written without its accent or as '?'; the protocol says where.
QByteArray FileTable::WithChanges(QByteArray record, const RowChanges& changes, RowId row) const
{
    for (int column = 0; column < int(changes.values.size()); ++column) {
        if (!changes.Has(column))
            continue;
        const FieldValue& value = changes.values[column];
        const bool whole = content_.format->Write(record, column, value);
        if (value.Text() && schema_.columns[column].type == FieldType::Text) {
            // The text is read back from the record, so the report compares what was asked for
            // with what the column really holds.
            ReportTextAsWritten(schema_.name, schema_.columns[column].name, int(row + 1), *value.Text(),
                                whole, content_.format->Read(record, column));
        }
    }
    return record;
}

void FileTable::NumberNewRecord(QByteArray& record)
{
    const auto counter = std::ranges::find(schema_.columns, FieldType::AutoInc, &FieldDef::type);
    if (counter == schema_.columns.end())
        return;
    const int column = int(counter - schema_.columns.begin());
    // Counted once, at the first insert, from the format's own last number and the records: with 5
    // in the format and 9 in a row, the new row gets 10.
    if (!lastAutoIncrement_) {
        lastAutoIncrement_ = content_.format->LastNumber();
        for (const QByteArray& other : content_.records) {
            if (!other.isNull())
                NoteNumber(other);
        }
    }
    if (content_.format->Read(record, column).IsNull())
        (void)content_.format->Write(record, column, *lastAutoIncrement_ + 1);
}

void FileTable::NoteNumber(const QByteArray& record)
{
    const auto counter = std::ranges::find(schema_.columns, FieldType::AutoInc, &FieldDef::type);
    if (counter == schema_.columns.end())
        return;
    const FieldValue number = content_.format->Read(record, int(counter - schema_.columns.begin()));
    // The maximum never lets the counter fall, whatever smaller number a row brings.
    if (number.Integer())
        lastAutoIncrement_ = std::max(lastAutoIncrement_.value_or(0), *number.Integer());
}

void FileTable::SetContent(TableContent content)
{
    content_ = std::move(content);
    schema_ = content_.format->Schema();
    // Indexes built on the former columns and records do not fit the new ones.
    DropIndexes();
}

void FileTable::Restructure(std::vector<FieldDef> columns)
{
    // WithColumns may refuse the columns by throwing. Called before BeginChange, it then leaves
    // the table neither locked nor dirty by this attempt.
    const auto format = content_.format->WithColumns(std::move(columns));
    BeginChange();
    SetContent({format, format->Adopt(*content_.format, content_.records)});
}

std::shared_ptr<const TableFormat> FileTable::NewFormat(TableSchema schema) const
{
    if (kind_ == StoreKind::Paradox)
        return std::make_shared<ParadoxFormat>(std::move(schema), ParadoxFormat::Heritage());
    return std::make_shared<DBaseFormat>(std::move(schema), DBaseFormat::Heritage());
}

} // namespace kib
