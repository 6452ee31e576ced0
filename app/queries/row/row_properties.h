#pragma once

#include "app/queries/bulk/changes.h"
#include "app/queries/row/query_row.h"

/// The families of the query row's properties, and what they share.
namespace kib {

using RowPublisher = Publisher<TLHCPrezCele>;

// vocabulary.cpp
void PublishHeaderTerms(RowPublisher& p);
void PublishPathTerms(RowPublisher& p);
// derived_values.cpp
void PublishStandValues(RowPublisher& p);
void PublishDerivedValues(RowPublisher& p);
void PublishBarkBeetleBalance(RowPublisher& p);
// Each in the file of its name.
void PublishFillActions(RowPublisher& p);
void PublishStoreyActions(RowPublisher& p);
void PublishProposalActions(RowPublisher& p);
void PublishChecks(RowPublisher& p);

using RowAction = std::function<void(TLHCPrezCele&)>;

struct NamedAction {
    QString name;
    RowAction run;
};

/// Each becomes a write-only Boolean property that runs it whatever value is written.
void PublishActions(RowPublisher& p, std::initializer_list<NamedAction> actions);

/// An action on the current element of a level, which is created if need be ...
template <class Level>
RowAction On(void (*operation)(Level&))
{
    return [operation](TLHCPrezCele& row) { operation(row.Always<Level>()); };
}

/// ... or left out where the level is absent.
template <class Level>
RowAction OnPresent(void (*operation)(Level&))
{
    return [operation](TLHCPrezCele& row) {
        if (Level* element = row.IfPresent<Level>())
            operation(*element);
    };
}

/// The current element of a collection, else its first; null if it is empty.
template <class T>
T* CurrentOrFirst(TypedSet<T>* set)
{
    return set->NoElements() ? nullptr : set->AktualniPrvekVzdyN();
}

/// Whether the user answers yes.
bool UserAgrees(const QString& question, const QString& title = "Dotaz");

/// Adds a blank afforestation record with the share that the storey lacks to 100, unless it has a blank one.
void PridejZalesneni(TEtaz& storey);

/// Whether the row's stock is entered in two ways. Forgets the stored method of entry.
bool KonfliktBarevVZasobach(TDrevina& row);
void OzviSeNaKonfliktBarev(TDrevina& row);

/// Gives the storey, which must be current, the management set of the decree and its special conditions. One
/// that was entered by hand changes only if the user agrees.
void VypoctiHospSoub(TEtaz& storey);

} // namespace kib
