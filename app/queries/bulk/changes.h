#pragma once

#include "app/forest/stock/computing.h"
#include "app/forest/stock/entry_methods.h"
#include "app/forest/tree/all.h"

#include <functional>

/// What the bulk operations share. A save writes only the elements that are marked edited, so every change
/// goes through one of these, and marks the element if the value has really changed.
namespace kib {

/// Stores a field without the side effects of its property.
template <class Element, class Owner, class V>
void Store(Element& element, V Owner::*field, std::type_identity_t<V> value)
{
    Update(element, element.*field, std::move(value));
}

/// Writes a property by name, with its side effects.
void Assign(TObecnyLesniPrvek& element, const QString& property, const Value& value);

/// The same with the value of another property of the element. Volumes pass over bark.
void AssignFrom(TObecnyLesniPrvek& element, const QString& property, const QString& source);

/// Colours a cell, if the element has that cell.
void Paint(TObecnyLesniPrvek& element, const QString& cell, TColor color);

/// Passes the notes of every stand and stand group of the compartment through `change`.
void ChangeNotes(TOddeleni& compartment, const std::function<QString(const QString&)>& change);

/// Gives the stand the categories of a list with slashes. Its former rows go to the deleted set.
void ReplaceCategories(TPorost& stand, const QString& list);

} // namespace kib
