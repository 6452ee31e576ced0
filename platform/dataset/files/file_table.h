#pragma once

#include "platform/core/paths.h"
#include "platform/dataset/database.h"
#include "platform/dataset/files/table_format.h"
#include "platform/dataset/store/memory_table.h"

namespace kib {

class LockFile;
class TableFolder;

/// A Paradox or dBase table, held in memory and written whole. From its first change until its last cursor
/// closes it holds a lock file, which keeps other processes from changing the table. They may read it
/// meanwhile.
class FileTable : public MemoryTable, public std::enable_shared_from_this<FileTable> {
public:
    /// What a rollback returns to: the content with these records put back. So a transaction costs what it
    /// changes, however long the table is.
    struct Snapshot {
        bool dirty = false;
        std::map<RowId, QByteArray> formerRecords = {};
        /// Taken before the first change of the whole table; until then the table's own serves.
        std::optional<TableContent> content = {};
        /// The next values of the format's own counters, which a row that is not kept does not use up.
        std::map<QString, qint64> nextValues = {};
        /// The highest number that the counting column has given out, which neither does.
        std::optional<qint64> lastNumber = {};

        /// Takes in the snapshot of a nested transaction that has been committed.
        void Absorb(Snapshot later);
    };

    /// A table without a format yet: Load it or Create it.
    FileTable(std::shared_ptr<TableFolder> folder, QString path, StoreKind kind);
    ~FileTable() override;

    void Load();
    /// Writes an empty table, over whatever is there.
    void Create(TableSchema schema);
    /// An empty table, written over whatever is there when it is first saved.
    void CreateUnwritten(TableSchema schema);
    /// Deletes the table and the files that go with it, even if they are damaged.
    void DeleteFiles();
    /// Whether the file is no longer the one that was read.
    bool IsOutdated() const override;

    void PrepareChange() override;
    RowId Insert(const RowChanges& changes) override;
    RowId Update(RowId row, const RowChanges& changes) override;
    void Delete(RowId row) override;
    void Empty() override;
    void Flush() override;
    void AddColumns(const std::vector<FieldDef>& columns) override;
    void WidenColumn(int column, int size) override;
    void DropColumn(int column) override;

    Snapshot TakeSnapshot() const
    {
        return {.dirty = dirty_, .nextValues = nextValues_, .lastNumber = lastAutoIncrement_};
    }
    /// Cancels pending edits, and returns to the snapshot if there is one.
    void RollBack(std::optional<Snapshot> snapshot);
    /// Writes those that have changed: all of them or none. They lie in one folder.
    static void Save(const std::vector<std::shared_ptr<FileTable>>& tables);
    /// Completes a Save in the folder of this file that the end of a program has cut short.
    static void FinishInterruptedSave(const QString& path);

protected:
    RowId RowLimit() const override { return RowId(content_.records.size()); }
    bool HasRow(RowId row) const override { return !content_.records[row].isNull(); }
    FieldValue Read(RowId row, int column) const override;

private:
    DiskStamp CurrentStamp() const { return StampOf(path_); }
    void Lock();
    /// Of one row, or of the whole table.
    void BeginChange(std::optional<RowId> row = {});
    void Store(RowId row, QByteArray record);
    QByteArray WithChanges(QByteArray record, const RowChanges& changes, RowId row) const;
    /// Gives a new record that brings no number the next one of the counting column, if the table has one.
    void NumberNewRecord(QByteArray& record);
    /// Counts on from the record's number in the counting column, if it has one.
    void NoteNumber(const QByteArray& record);
    void SetContent(TableContent content);
    void Restructure(std::vector<FieldDef> columns);
    std::shared_ptr<const TableFormat> NewFormat(TableSchema schema) const;

    std::shared_ptr<TableFolder> folder_;
    QString path_;
    StoreKind kind_;
    TableContent content_;
    bool dirty_ = false;
    DiskStamp stamp_ = {};
    std::unique_ptr<LockFile> lock_;
    std::optional<qint64> lastAutoIncrement_;
    /// Where the table has numbered new rows by the format's own counters: their next values.
    std::map<QString, qint64> nextValues_;
};

} // namespace kib
