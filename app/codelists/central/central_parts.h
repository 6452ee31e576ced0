#pragma once

#include "app/codelists/central/central_units.h"

#include <QHash>
#include <QMap>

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

/// What an open transaction has taken away of units and which of their tables it has changed, so that its
/// commit can tell rows that colleagues added meanwhile under what it took away: a colleague's program that
/// writes at read committed is not seen by the server's serializable check, still sees a part that the
/// transaction has deleted but not committed, and may add a species under it.
class RemovedParts {
public:
    /// Deletes the rows of the table under the condition in the open transaction, noting them first.
    void Delete(CentralConnection& database, const QString& table, const CentralCondition& condition);
    /// Notes that the table may hold under the condition, once committed, only what the transaction holds
    /// there or deleted, though it deleted nothing there itself: what lay under a part that it deletes.
    void Watch(const QString& table, const CentralCondition& condition);
    /// The tables deleted from or watched.
    const QStringList& Tables() const { return tables_; }
    void Clear();
    /// The rows, by table, that `committed` (a connection of its own at read committed) finds under what was
    /// taken away, but that the transaction on `database` neither deleted nor holds: colleagues' rows.
    QMap<QString, int> AddedMeanwhile(CentralConnection& database, CentralConnection& committed) const;

private:
    struct Place {
        QString table;
        CentralCondition condition;
    };
    std::vector<Place> places_;
    /// The rows deleted from each table, each with how many times.
    QHash<QString, QMap<QStringList, int>> deleted_;
    QStringList tables_;
};

/// Deletes the rows of `tables` that the part selects, showing "Mažu " + table before each, in the open
/// transaction.
void DeletePart(CentralConnection& database, const QStringList& tables, const PartPlace& place,
                TStavVyberu kind, const CentralPart& part, const CentralProgress& progress,
                RemovedParts& removed);

/// The tables that a commit had to hold are held by a colleague's unfinished change beyond
/// `DatabaseQuerySeconds`, or the planner ended the wait for them with Esc: nothing was committed, and the changes of the transaction are still pending.
class CentralHoldNotGot : public CentralDatabaseError {
public:
    using CentralDatabaseError::CentralDatabaseError;
};

/// Commits the open transaction. Where it took something away, it first holds the tables that it took from
/// (HoldUnitTables), so that colleagues' writes under way have ended and later ones wait only for this
/// moment, and looks on a connection of its own for rows that colleagues added under what it took away. Where
/// it finds some, or the server refuses the transaction meanwhile, nothing is committed: the transaction is
/// rolled back and CentralCommitRefused thrown. The hold is taken in a savepoint: one that meets a colleague
/// in a deadlock throws CentralConflict, one not got within `DatabaseQuerySeconds`, or whose wait the planner
/// ends with Esc, CentralHoldNotGot, and in both the changes stay pending, to be committed by a later call.
/// Where someone holds one of the tables at once, `waiting` is told so with the text to show before the hold
/// waits for them.
void CommitRemovals(CentralConnection& database, const RemovedParts& removed,
                    const std::function<void(const QString&)>& waiting = {});

} // namespace kib
