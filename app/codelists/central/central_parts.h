#pragma once

#include "app/codelists/central/central_units.h"

#include <QHash>

#include <optional>

namespace kib {

/// What a selection of a unit's parts lists, by the columns it has: compartments, stands, stand groups,
/// non-forest land or other land.
enum class TStavVyberu { vybranoNic, vybranoODD, vybranoPOR, vybranoPSK, vybranoBZL, vybranoJP };

/// The kind of a selection of these columns (names blind to case): a JP column makes it other land, then BZL,
/// PSK, POR and ODD are tested in this order.
TStavVyberu SelectionKind(const QStringList& columns);

/// A selected row of a selection: its columns by upper-case name, as stored.
class CentralPart {
public:
    CentralPart() = default;
    CentralPart(const CentralRows& rows, size_t row);

    QString operator[](const QString& column) const { return values_.value(column.toUpper()); }

private:
    QHash<QString, QString> values_;
};

/// A condition with its parameters, in their order.
struct CentralCondition {
    QString sql;
    QStringList parameters;
};

/// The unit of a part and the compartment identity it is looked for under.
struct PartPlace {
    QString code;
    QString variant;
    /// Empty: the part's own ODD_ID.
    QString identity;
};

/// The condition that selects the part in that unit under that compartment identity: the compartment for
/// vybranoODD, the stand for vybranoPOR, and so on down; nothing for vybranoNic. Keys compare as stored.
std::optional<CentralCondition> PartCondition(const PartPlace& place, TStavVyberu kind, const CentralPart& part);

/// The table that holds parts of that kind: POROST for compartments and stands.
QString PartTable(TStavVyberu kind);

/// Whether the part's table has a row under PartCondition.
bool PartExists(CentralConnection& database, const PartPlace& place, TStavVyberu kind, const CentralPart& part);

/// Whether the stand still has a stand group, else non-forest land, else other land. Without DIL and POR
/// the whole compartment is looked at.
bool StandHasLand(CentralConnection& database, const QString& code, const QString& variant, const QString& odd,
                  const QString& identity, const QString& dil, const QString& por);

/// The distinct ODD_IDs of that compartment number in the unit, ascending.
QStringList CompartmentIdentities(CentralConnection& database, const QString& code, const QString& variant,
                                  const QString& odd);

/// The LHC_NAZ of the unit; nothing when it has no LHC row.
std::optional<QString> UnitName(CentralConnection& database, const QString& code, const QString& variant);

/// The tables that a copy of a stand (or compartment) goes through, and those below a stand group.
const QStringList& StandTablesDown();
const QStringList& GroupTablesDown();
/// The tables that a deletion goes through below a stand, then those of the stand itself.
const QStringList& GroupTablesToDelete();
const QStringList& StandTablesToDelete();

/// Copies the rows of `tables` that the part selects in `from` into `to`'s unit, in the open transaction
/// (mode 1: a refused row goes in under ODD_ID -1).
CopyCount CopyPart(CentralConnection& database, const QStringList& tables, const PartPlace& from,
                   TStavVyberu kind, const CentralPart& part, const CopyTarget& to,
                   const CentralProgress& progress);

/// Deletes the rows of `tables` that the part selects, showing "Mažu " + table before each, in the open
/// transaction.
void DeletePart(CentralConnection& database, const QStringList& tables, const PartPlace& place,
                TStavVyberu kind, const CentralPart& part, const CentralProgress& progress);

} // namespace kib
