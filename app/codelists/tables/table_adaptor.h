#pragma once

#include "kernel/reflection/object.h"
#include "platform/dataset/dataset.h"

namespace kib {

/// A code table or a table of a plan's decree data, in whichever store. It is a Dataset that a Ref can watch
/// and a property can name, with the few operations in which the two stores are meant to differ. Whoever
/// opens it owns it.
class TMujTFDQueryTTable : public Object, public Dataset {
    KIB_CLASS(TMujTFDQueryTTable, Object)

public:
    using Dataset::Dataset;

    /// Opens a Paradox table that is closed.
    void CancelRange();
    /// On SQLite it does nothing unless a row is being edited.
    void post();
    /// Empties the table, and writes it.
    void emptytable();
    /// On SQLite it only tells the user that it cannot.
    void deletetable();
    /// Creates the table with these columns and this key; the schema's own name is not used.
    void createTable(TableSchema schema);
    /// On SQLite the index is never unique.
    void AddIndex(IndexDef index);

    /// On SQLite this is only a label for messages: empty until set, and of no effect on what is read.
    QString GetTableName() const;
    void SetTableName(const QString& name);
    /// These two read false on SQLite and ignore what is written. A Paradox table is locked at its first
    /// change, whatever Exclusive says.
    bool GetExclusive() const { return exclusive_; }
    void SetExclusive(bool exclusive);
    bool GetReadOnly() const;
    void SetReadOnly(bool readOnly);

private:
    bool OnSqlite() const;

    QString fmujTablename;
    bool exclusive_ = false;
};

} // namespace kib
