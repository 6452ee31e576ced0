#pragma once

#include "app/codelists/tables/catalogue.h"
#include "app/forest/tree/fwd.h"
#include "platform/dataset/dataset.h"

/// A link table says where in a unit a category, a special status or a protected area applies. A row is for
/// one area of a stand, or, with the last columns of its key left empty, for a whole stand, sub-compartment,
/// compartment or (as compartment 0) unit. The key is ODDELENI, DILEC, POROST, PSKBzlJp (only where areas can
/// have rows) and ID.
namespace kib {

class TObecnyLesniPrvek;

/// A stand, or an area in one, as link tables name it.
struct LinkPlace {
    int compartment = 0;
    QString subCompartment = {};
    QString stand = {};
    QString area = {};

    bool operator==(const LinkPlace&) const = default;
};
LinkPlace PlaceOf(const TPorost& stand);
LinkPlace PlaceOf(const TLesniPlosnyPrvek& area);

/// The table, opened; null when the plan has none.
Dataset* LinkTableOf(TObecnyLesniPrvek& element, CodeTable table);

/// Cancels the range that a search leaves on a shared table.
class [[nodiscard]] RangeScope {
public:
    explicit RangeScope(Dataset& table) : table_(table) {}
    ~RangeScope();
    RangeScope(const RangeScope&) = delete;

private:
    Dataset& table_;
};

// The searches go from the place outwards, and leave their last range applied.

/// Stops at the first level that has rows, and answers whether there is one.
bool najdiVtabulcePoUrovnich(const LinkPlace& place, Dataset& table);
/// The column's values at all levels, joined by "/".
QString hodnotyVtabulcePoUrovnichSLomitky(const LinkPlace& place, const QString& column, Dataset& table);
/// The same at all levels, or at the nearest that has rows. Leaves no range.
QString LinkedValues(const LinkPlace& place, const QString& column, Dataset& table, bool allLevels);

/// The text with those values that it lacks: of the area's own rows, or of the stand's and all wider ones.
QString pridejTextyZtabulkyProSkupinu(const LinkPlace& place, QString text, const QString& column,
                                      Dataset& table);
QString pridejTextyZtabulkyProPorost(const LinkPlace& place, QString text, const QString& column,
                                     Dataset& table);

/// The column's values in the present range.
QStringList ValuesInRange(Dataset& table, const QString& column);
/// The text with each note that it lacks, followed by a space. Spaces do not count in the comparison.
QString WithNotes(QString text, const QStringList& notes);

/// Adds a row to one of the element's link tables; `fill` sets what follows the key. Throws, leaving no row
/// half written, if it cannot or the plan has no such table.
void AddLinkRow(TObecnyLesniPrvek& element, CodeTable table, const LinkPlace& place, int id,
                const std::function<void(Dataset&)>& fill);

} // namespace kib
