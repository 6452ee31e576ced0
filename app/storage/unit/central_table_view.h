#pragma once

#include "app/codelists/central/central_connection.h"

#include <QAbstractTableModel>

#include <algorithm>
#include <functional>
#include <optional>

class QTableView;

namespace kib {

class Dataset;

/// Rows of a query for a grid, without a widget item per cell.
class CentralRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(CentralRows rows);
    const CentralRows& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    CentralRows rows_;
};

/// One table of the central plan database as the unit list holds it, for looking through a unit's rows: all
/// its rows, or, linked to a master, those that share the master's current row's key. A master that moves
/// asks its details again.
class CentralTableObject {
public:
    /// The unit list, or another table object, as master: the values of the fields named, from its current row;
    /// nothing when it has none.
    using MasterRow = std::function<std::optional<QStringList>(const QStringList& fields)>;

    CentralTableObject(QString component, QString table);

    QString component;
    QString table;

    /// Links to the master; the index fields are the first `fields.size()` keys of the table.
    void Link(MasterRow master, const CentralTableObject* masterObject, QStringList fields, QStringList order);
    void Unlink();
    bool Linked() const { return bool(master_); }
    const CentralTableObject* MasterObject() const { return masterObject_; }
    const QStringList& MasterFields() const { return fields_; }

    void Open(CentralConnection& database);
    void Close();
    bool Active() const { return active_; }

    const CentralRows& Rows() const { return model_.Rows(); }
    CentralRowsModel& Model() { return model_; }
    /// -1 without rows.
    int Current() const { return current_; }
    void Go(int row) { current_ = rows() == 0 ? -1 : std::clamp(row, 0, rows() - 1); }
    /// The values of the fields in the current row.
    std::optional<QStringList> CurrentValues(const QStringList& fields) const;

private:
    int rows() const { return int(model_.Rows().rows.size()); }

    MasterRow master_;
    const CentralTableObject* masterObject_ = nullptr;
    QStringList fields_;
    QStringList order_;
    bool active_ = false;
    int current_ = -1;
    CentralRowsModel model_;
};

/// Fills the temporary table of a unit's storeys and species, TBKoIDC1 (ODD, DIL, POR, PSK, ETAZ, DR_ZKR, ID),
/// from the storey and species rows, both in the order of their keys. A species row is written with its
/// storey only while the two walks meet; a storey without species gets one row without DR_ZKR. Designations
/// are written without blanks; ID numbers the rows from 1.
void FillSpeciesTable(const CentralRows& storeys, const CentralRows& species, Dataset& target,
                      const std::function<void(const QString&)>& status);

} // namespace kib
