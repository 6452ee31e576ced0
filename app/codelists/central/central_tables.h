#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kib {

/// How a column of the central plan database is read into the model and declared on the server.
enum class CentralKind { Integer, Real, Text, Date };

struct CentralColumn {
    QString name;
    CentralKind kind;
    /// The property of the model that takes the column; empty where it is the column's own name, "-" where
    /// the model takes it by other means.
    QString property = {};

    QString Property() const { return property.isEmpty() ? name : property; }
};

/// A table of the central plan database. Every row carries the whole key of its parent and adds its own
/// key columns; the key list is also the order in which rows are sorted and linked.
struct CentralTable {
    QString name;
    /// The key columns, the parent's first.
    std::vector<CentralColumn> keys;
    /// The further columns, in the order of the server's table.
    std::vector<CentralColumn> columns;
    /// Empty for LHC.
    QString parent;

    /// Key columns then the further ones: the order of a whole row.
    std::vector<CentralColumn> AllColumns() const;
    QStringList KeyNames() const;
    /// The number of key columns that the table shares with its parent.
    int ParentKeyCount() const;
};

/// LHC, MAJETEK, POROST, PREKRYV, POROST_SKUP, PS_V_KU, ETAZ, DREVINA, SKODY, DREV_ZALES, BEZLESI,
/// JINE_POZ, PARC_PL_JP: parents before their children.
const std::vector<CentralTable>& CentralTables();
/// Throws an Error for a name that is none of them.
const CentralTable& CentralTableNamed(const QString& name);

/// The statements that make the tables on a PostgreSQL server: primary keys on the key lists, no foreign
/// keys.
QString CentralSchemaSql();
/// The type of a column of that kind in those statements.
QString CentralSqlType(CentralKind kind);

} // namespace kib
