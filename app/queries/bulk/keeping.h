#pragma once

#include "app/forest/tree/all.h"

/// What the filters share. They free, and never use the deleted sets, so nothing is deleted from the plan.
namespace kib {

template <class T, class Predicate>
void KeepOnly(const std::vector<T*>& elements, Predicate stays)
{
    for (T* element : elements) {
        if (!stays(*element))
            element->Free();
    }
}

/// A filter of stand groups leaves no other land.
inline void KeepGroups(TOddeleni& compartment, const std::function<bool(TPorostniSkupina&)>& stays)
{
    KeepOnly(compartment.Parts(), [&](TLesniPlosnyPrvek& part) {
        TPorostniSkupina* group = As<TPorostniSkupina>(&part);
        return group && stays(*group);
    });
}

/// A group goes with its last storey.
inline void KeepStoreys(TOddeleni& compartment, const std::function<bool(TEtaz&)>& stays)
{
    KeepOnly(compartment.Storeys(), stays);
    KeepGroups(compartment, [](TPorostniSkupina& group) { return !group.Storeys().empty(); });
}

inline bool IsNoFilter(const QString& value)
{
    return value.isEmpty() || value == u"*";
}

} // namespace kib
