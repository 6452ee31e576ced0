/*
 * Holds query rows for a grid and reads one database table by the current row of its master. Link
 * only stores where the master's values come from; Open turns them into a condition, runs the
 * query and hands the result to the model, which answers the grid from that copy. The rows stay as
 * last read until the next Open or Close, whatever the master does meanwhile. FillSpeciesTable
 * stands apart: it merges two ordered row sets into a dataset.
 */
#include "app/storage/unit/central_table_view.h"

#include "app/codelists/central/central_tables.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"

namespace kib {

void CentralRowsModel::SetRows(CentralRows rows)
{
    // The reset makes attached views drop their indexes; rows swapped outside it would leave them
    // asking for cells that are gone.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int CentralRowsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : int(rows_.rows.size());
}

int CentralRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.columns.size());
}

QVariant CentralRowsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return rows_.rows.at(size_t(index.row())).at(index.column());
}

QVariant CentralRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return rows_.columns.value(section).toUpper();
}

CentralTableObject::CentralTableObject(QString component, QString table)
    : component(std::move(component)), table(std::move(table))
{
}

// Nothing is read here: a new link shows at the next Open. What master refers to must outlive the
// link.
void CentralTableObject::Link(MasterRow master, const CentralTableObject* masterObject, QStringList fields,
                              QStringList order)
{
    master_ = std::move(master);
    masterObject_ = masterObject;
    fields_ = std::move(fields);
    order_ = std::move(order);
}

void CentralTableObject::Unlink()
{
    master_ = nullptr;
    masterObject_ = nullptr;
    fields_.clear();
    order_.clear();
}

// The query runs before any member changes, so if it throws, the old rows and current row remain.
void CentralTableObject::Open(CentralConnection& database)
{
    const CentralTable& known = CentralTableNamed(table);
    QString sql = "SELECT * FROM " + table;
    QStringList parameters;
    if (master_) {
        const std::optional<QStringList> values = master_(fields_);
        if (!values) {
            // Without a current row in the master there is nothing to compare with; leaving the
            // condition out would list the whole table.
            sql += " WHERE 1 = 0";
        } else {
            QStringList terms;
            for (qsizetype index = 0; index < fields_.size(); ++index) {
                // The kind is looked up by position, so the fields must stand in key order. Values
                // travel as text, hence the cast for integer keys.
                const bool number = known.keys.at(size_t(index)).kind == CentralKind::Integer;
                terms << (number ? fields_[index] + " = CAST(? AS INTEGER)" : fields_[index] + " = ?");
            }
            sql += " WHERE " + terms.join(" AND ");
            parameters = *values;
        }
    }
    // Unlinked, a table lists its rows by its key, as a table file would.
    sql += " ORDER BY " + (order_.isEmpty() ? known.KeyNames() : order_).join(", ");
    model_.SetRows(database.Query(sql, parameters));
    active_ = true;
    current_ = rows() == 0 ? -1 : 0;
}

void CentralTableObject::Close()
{
    // The link is kept, so a later Open reads by the same master.
    model_.SetRows({});
    active_ = false;
    current_ = -1;
}

std::optional<QStringList> CentralTableObject::CurrentValues(const QStringList& fields) const
{
    if (current_ < 0)
        return std::nullopt;
    QStringList values;
    for (const QString& field : fields)
        values << Rows().Text(size_t(current_), field);
    return values;
}

// One pass over both lists, with next moving only on a match. Storeys A, B, C with species A/SM,
// A/BO, C/BK give 1 A SM, 2 A BO, 3 B without DR_ZKR, 4 C BK. A species row without its storey
// holds next there, and the storeys after it are written without species.
void FillSpeciesTable(const CentralRows& storeys, const CentralRows& species, Dataset& target,
                      const std::function<void(const QString&)>& status)
{
    const QStringList storeyKey = {"ODD", "DIL", "POR", "PSK", "ETAZ"};
    const auto bare = [](QString text) { return text.remove(u' '); };
    int id = 0;
    const auto write = [&](const CentralRows& rows, size_t row, const QString& tree) {
        ++id;
        status("Do tbKonIDC " + QString::number(id));
        target.Append();
        target["ODD"].SetInteger(rows.Text(row, "ODD").toInt());
        target["DIL"].SetString(rows.Text(row, "DIL"));
        target["POR"].SetString(rows.Text(row, "POR"));
        target["PSK"].SetString(bare(rows.Text(row, "PSK")));
        target["ETAZ"].SetString(bare(rows.Text(row, "ETAZ")));
        if (!tree.isEmpty())
            target["DR_ZKR"].SetString(bare(tree));
        target["ID"].SetFloat(id);
        target.Post();
    };
    size_t next = 0;
    for (size_t storey = 0; storey < storeys.rows.size(); ++storey) {
        const auto meets = [&] {
            if (next >= species.rows.size())
                return false;
            for (const QString& column : storeyKey)
                if (species.Text(next, column) != storeys.Text(storey, column))
                    return false;
            return true;
        };
        if (!meets()) {
            write(storeys, storey, {});
            continue;
        }
        while (meets()) {
            write(species, next, species.Text(next, "DR_ZKR"));
            ++next;
        }
    }
}

} // namespace kib
