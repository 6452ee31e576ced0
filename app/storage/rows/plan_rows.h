#pragma once

#include "app/storage/rows/row_mapping.h"
#include "app/storage/schema/plan_schema.h"

namespace kib {

/// An open plan table, with the mappings of its rows onto elements.
class PlanCursor : public Dataset {
public:
    PlanCursor(const DatabasePtr& database, const QString& tableName, const QString& order,
               Editions editions);

    int Id() { return (*this)["ID"].AsInteger(); }
    int ParentId() { return (*this)["VAZBA"].AsInteger(); }
    /// The columns must outlive the cursor.
    const RowMapping& Mapping(const PlanColumns& columns, PlanTable level);

private:
    Editions editions_;
    std::map<const PlanColumns*, RowMapping> mappings_;
};

/// Finds, adds and deletes the rows of a plan. The Paradox form keeps afforestation among the proposals, so
/// there PlanTable::Afforestation stands for NAVRH.
class PlanRows {
public:
    PlanRows(DatabasePtr database, Editions editions);

    const DatabasePtr& GetDatabase() const { return database_; }
    PlanForm Form() const { return form_; }
    bool IsParadox() const { return form_ == PlanForm::Paradox; }
    void Close() { cursors_.clear(); }
    /// Closes if another program has changed a table since it was read, so that it is read anew. Only where
    /// no cursor is in use and nothing is changed yet.
    void CloseIfOutdated();
    /// See Database::FilesMark: of the files of all the plan's tables.
    std::optional<QByteArray> FilesMark();

    /// The table that holds such rows in this form.
    const PlanTableInfo& Info(PlanTable table) const;
    /// Older Paradox plans have no table of special statuses.
    bool Has(PlanTable table);
    /// The mapping of a level's own columns.
    const RowMapping& Mapping(PlanCursor& cursor, PlanTable table) const;
    /// What the element of the cursor's row keeps as its Puvodni_oznaceni.
    QString StoredDesignation(PlanCursor& cursor, PlanTable table) const;

    /// There is one cursor for each table and order.
    PlanCursor& Cursor(PlanTable table, const QString& order = {});
    /// Shows the rows under a parent, and stands on the first.
    PlanCursor& Children(PlanTable table, int parentId);
    /// Stands on the row; null if there is none. A compartment is found whatever its VAZBA.
    PlanCursor* Find(PlanTable table, int parentId, int id);
    /// The ID of the header's row; 0 without one.
    int HeaderId();

    /// Runs the changes as one transaction. If they throw an Error, the user is told and the answer is false.
    /// `last` runs within it after all that it writes.
    bool Change(const std::function<void()>& changes, const std::function<void()>& last = {});

    // These are for within Change.

    /// Starts a row under the parent, with a new ID if the table has IDs. The caller fills and posts it.
    PlanCursor& Add(PlanTable table, int parentId);
    /// Deletes the cursor's row and all rows below it.
    void DeleteTree(PlanTable table, PlanCursor& row);

private:
    int DrawId(const QString& counterKey);

    DatabasePtr database_;
    PlanForm form_;
    Editions editions_;
    std::map<std::pair<const PlanTableInfo*, QString>, PlanCursor> cursors_;
    /// The counters that the running change has drawn from.
    std::map<QString, int> lastIds_;
};

} // namespace kib
