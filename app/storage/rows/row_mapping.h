#pragma once

#include "app/forest/tree/level.h"
#include "app/storage/schema/plan_column.h"
#include "platform/dataset/dataset.h"

namespace kib {

/// While it points somewhere, each value that a mapping reads on this thread is added to the digest there, as
/// DigestOf adds it. So a compartment's loading takes the digest of its rows at no second reading.
extern thread_local size_t* readDigest;
size_t DigestOf(const FieldValue& value, size_t seed);

/// Moves values between elements of one class and the current row of an open dataset, as a list of columns
/// prescribes. Names are looked up once, here. A column that is required and missing throws when its turn
/// comes.
class RowMapping {
public:
    struct Cell;

    RowMapping(Dataset& dataset, const PlanColumns& columns, const ClassInfo& elementClass,
               Editions editions);

    void ReadValues(TLesniPrvek& element) const;
    void ReadColors(TLesniPrvek& element) const;
    void Read(TLesniPrvek& element, TVcetneBarev colors) const;

    // The dataset must be editing, and is not posted.

    void Write(TLesniPrvek& element, TVcetneBarev colors) const;
    /// Only what the row repeats of the elements above.
    void WriteAncestors(TLesniPrvek& element) const;
    /// Passes over the values that cannot be written, and answers what was wrong with each.
    QStringList WriteWhatFits(TLesniPrvek& element) const;

private:
    struct Binding {
        const PlanColumn& column;
        Field field;
        /// Null for a colour, and where the rule finds the value itself.
        const PropertyInfo* property;
        /// Null for the row's own element.
        const ClassInfo* ownerClass;

        TLesniPrvek& HolderOf(TLesniPrvek& element) const;
    };

    Field RequiredField(const Binding& binding) const;
    void ReadValue(const Binding& binding, TLesniPrvek& element, const Cell& field) const;
    void WriteValue(const Binding& binding, TLesniPrvek& element) const;
    /// Nothing if the column is to stay as it is.
    std::optional<FieldValue> StoredValue(const Binding& binding, TLesniPrvek& element) const;

    Dataset& dataset_;
    PlanForm form_;
    std::vector<Binding> valuesRead_, colorsRead_, valuesWritten_, colorsWritten_;
    /// The columns of the values read that the table has, in the order of valuesRead_.
    std::vector<int> readColumns_;
};

} // namespace kib
