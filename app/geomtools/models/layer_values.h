#pragma once

#include <QString>

#include <optional>

namespace kib {

class TElement;
class TEntity;
class TStringElement;

/// Layer files keep numbers as the file's driver writes them: "12", "12.0" or "12,0".

/// An integer: empty reads as 0; a number with a fraction, or a text, is none.
std::optional<int> IntegerOfText(const QString& text);
/// A decimal number with a point or a comma; empty reads as 0.
std::optional<double> NumberOfText(const QString& text);
/// The attribute of an element read from a layer, as text.
QString AttributeText(TElement& element, const QString& name);
/// The attribute as an integer, 0 where it is empty or no integer.
int AttributeInteger(TElement& element, const QString& name);

/// The name of an item of a transfer list; empty for an item that has none.
QString TransferItemName(const TStringElement& item);
/// Adds the element unless the layer holds it, widening a rectangle entity's rectangle. A null layer takes
/// nothing. Answers whether it added the element.
bool AddToLayerOnce(TEntity* layer, TElement* element);
/// What a builder says of a record whose attribute should be an integer and is not.
QString NotAnIntegerProblem(int record, const QString& attribute, const QString& text);

} // namespace kib
