#pragma once

#include "app/forest/tree/unit.h"

namespace kib {

/// The plan as one flat row. Its properties read and write the elements that are current in a unit, from the
/// header down to a damage record, and their names are the vocabulary of conditions, cursor rules and report
/// templates. It keeps no values. Besides data there are checks, and actions that run on any value written.
///
/// Reading may change the plan: most levels get a placeholder "Vzdy" where they have no current element.
class TLHCPrezCele : public TObecnyLesniPrvek {
    KIB_CLASS(TLHCPrezCele, TObecnyLesniPrvek)

public:
    explicit TLHCPrezCele(TLHC* unit = nullptr) : LHCpc(unit) {}

    Ref<TLHC> LHCpc;
    /// The recognised stands: any element with the property ZkrUznanychDrevin.
    Ref<TElement> UznanePorostyMNpc;

    /// Throws for a row that is not attached.
    TLHC& Unit() const;

    /// The current element of a level, which is created if there is none.
    template <class Level>
    Level& Always() const
    {
        return *Unit().Current<Level>(TLHC::Pick::Vzdy);
    }
    /// The current element of a level, or else its last; null if it has none.
    template <class Level>
    Level* IfPresent() const
    {
        return Unit().Current<Level>(TLHC::Pick::KdyzJe);
    }

    /// Makes each leaf of the current compartment current in turn, and writes the property where the
    /// condition holds. A blank condition always does.
    void ZmenHodnotyPodlePodminek(const QString& condition, const QString& property, const QString& value);
};

/// Registers the column catalogue, and lets the conditions of decree rules run on query rows.
void RegisterQueryRow();

} // namespace kib
