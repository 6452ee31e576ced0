#pragma once

#include "platform/dataset/files/file_table.h"

#include <map>

namespace kib {

/// What all users of one folder share within the process: its open tables and its transaction.
class TableFolder : public std::enable_shared_from_this<TableFolder> {
public:
    /// The path is absolute and resolved.
    static std::shared_ptr<TableFolder> At(const QString& path);

    /// The open table in this file, read anew if someone else has written it since.
    std::shared_ptr<FileTable> Open(const QString& file, StoreKind kind);
    /// A table that has not been read, to create or delete the file. Throws if a cursor is open on it.
    std::shared_ptr<FileTable> Replace(const QString& file, StoreKind kind);
    /// The open table of a new, empty table in this file, which is written when it is first saved.
    std::shared_ptr<FileTable> Create(const QString& file, StoreKind kind, TableSchema schema);

    bool InTransaction() const { return !levels_.empty(); }
    void Begin();
    void Commit();
    void Rollback();
    /// A table calls this before it changes, and keeps there what it overwrites. Null outside a transaction.
    FileTable::Snapshot* Enlist(FileTable& table);

private:
    using Level = std::map<std::shared_ptr<FileTable>, FileTable::Snapshot>;

    std::vector<std::shared_ptr<FileTable>> OpenTables() const;

    std::map<QString, std::weak_ptr<FileTable>> tables_;
    /// For each nested transaction, the tables that it has changed.
    std::vector<Level> levels_;
};

} // namespace kib
