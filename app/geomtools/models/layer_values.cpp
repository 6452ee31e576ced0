/*
 * Reads the loosely written numbers of layer attributes and adds elements to layers for the model
 * builders. Text becomes a decimal, then an integer, and AttributeInteger turns every failure into
 * 0.
 */
#include "app/geomtools/models/layer_values.h"

#include "draw/geometry/rect_entity.h"
#include "kernel/values/type_elements.h"

#include <cmath>

namespace kib {

std::optional<double> NumberOfText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    const double number = QString(trimmed).replace(',', '.').toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

std::optional<int> IntegerOfText(const QString& text)
{
    const std::optional<double> number = NumberOfText(text);
    // The limit lies inside the range of a 32-bit int (2147483647), so the cast cannot overflow.
    if (!number || *number != std::trunc(*number) || std::abs(*number) > 2e9)
        return std::nullopt;
    return int(*number);
}

QString AttributeText(TElement& element, const QString& name)
{
    return name.isEmpty() ? QString() : element.GetPropertyByName(name).ToText();
}

int AttributeInteger(TElement& element, const QString& name)
{
    return IntegerOfText(AttributeText(element, name)).value_or(0);
}

QString TransferItemName(const TStringElement& item)
{
    // An item whose name equals its class name counts as unnamed.
    return item.GetName() == item.ClassName() ? QString() : item.GetName();
}

bool AddToLayerOnce(TEntity* layer, TElement* element)
{
    if (!layer || layer->Contains(element))
        return false;
    if (auto* rect = As<TRectEntity>(layer))
        rect->AddAndUpdateRect(element);
    else
        layer->AddElement(element);
    return true;
}

QString NotAnIntegerProblem(int record, const QString& attribute, const QString& text)
{
    return "záznam " + QString::number(record) + ": atribut " + attribute + " není celé číslo (" + text + ")";
}

} // namespace kib
