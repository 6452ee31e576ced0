#pragma once

#include "app/codelists/settings/decree_settings.h"
#include "app/forest/base/enumerations.h"
#include "app/forest/base/environment.h"
#include "app/storage/schema/plan_schema.h"
#include "kernel/element.h"

namespace kib {

class PlanRows;
class TLHC;
class TOddeleni;

/// A row of the table of compartments.
struct StoredCompartment {
    int id = 0;
    int number = 0;

    bool operator==(const StoredCompartment&) const = default;
};

/// The tables of one plan, in either form, read and written a compartment at a time.
///
/// Reading tells the user of each row that it has to pass over, and throws an Error if a table cannot be
/// used. A change is all or nothing: when it fails the user is told, the answer is false, and both the tables
/// and the elements are as they were. It keeps no position, so a walk over Compartments() outlasts any
/// change.
///
/// A Paradox table is written whole at each commit. So put one Transaction on the database around a series of
/// changes, as an import does; each of them can still fail by itself.
class PlanTables {
public:
    /// Opens each table when it is first needed.
    explicit PlanTables(DatabasePtr database, const PlanEdition& edition = {});
    ~PlanTables();

    const DatabasePtr& GetDatabase() const;
    PlanForm Form() const;
    /// Lets go of the tables, so that their columns can be changed. The next use opens them again.
    void Close();
    /// Whether it is a Paradox plan of 2010 or before, whose storeys have no PODIL_ET.
    bool nutnoNacitatData2010aStarsi();

    /// Where saving tells its progress.
    StatusLine statusLine;

    void NactiHlavickuLHC(TLHC& header);
    /// Adds the header's row or overwrites it. If its ID changes, the compartments follow. A value that its
    /// column cannot take is reported and makes the answer false, but does not hold up the others.
    bool UlozLHC(TLHC& header);

    /// In the order of a walk: by number.
    std::vector<StoredCompartment> Compartments();
    /// The compartment belongs to no collection yet. Null if its row is gone.
    Owned<TOddeleni> NactiOddeleni(const StoredCompartment& row, TVcetneBarev colors);
    /// Null for a number that a Paradox plan lacks. A SQLite plan then answers a compartment with nothing
    /// read (RId -1), and its first compartment for "0".
    Owned<TOddeleni> NactiOddeleniDleCisla(const QString& number, TVcetneBarev colors);

    /// Gives every element a new row, whatever rows it had.
    bool UlozOddeleni(TOddeleni& compartment, TVcetneBarev colors);
    /// Deletes the rows of the elements in the deleted sets and empties those, adds rows for new elements and
    /// overwrites those of edited ones. A compartment without a row is saved whole.
    bool UlozZnovuOddeleni(TOddeleni& compartment, TVcetneBarev colors);
    /// Deletes its rows. False, without a message, if it has none.
    bool SmazOddeleniDleObjektu(TOddeleni& compartment);

    /// Empties the plan, if need be after asking. A Paradox plan loses its header too and keeps its counters;
    /// a SQLite plan keeps its header, and its counters go back to 1.
    bool SmazVse(bool ask);
    /// Links every compartment to the header's row.
    bool DoplnIDdoODDELENI();

private:
    std::unique_ptr<PlanRows> rows_;
};

} // namespace kib
