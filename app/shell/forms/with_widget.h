#pragma once

#include "app/shell/forms/widget_properties.h"
#include "kernel/element.h"

class QWidget;

namespace kib {

/// A tool that wraps a form, a frame or a control.
class WidgetHolder {
public:
    /// Null once the widget is gone.
    virtual QWidget* Widget() const = 0;
    /// Called when the tool is added to one whose widget is to contain it. A window stays where it is.
    virtual void PlaceIn(QWidget& /*parent*/) {}

protected:
    ~WidgetHolder() = default;
};

/// Makes a tool of class Base a WidgetHolder whose "@Name" properties are those of the widget.
template <class Base>
class WithWidget : public Base, public WidgetHolder {
public:
    bool HasPropertyByName(const QString& name) override
    {
        return name.startsWith('@') ? WidgetText(Widget(), name.mid(1)).has_value()
                                    : Base::HasPropertyByName(name);
    }

    Value GetPropertyByName(const QString& name) override
    {
        if (!name.startsWith('@'))
            return Base::GetPropertyByName(name);
        const auto text = WidgetText(Widget(), name.mid(1));
        return text ? Value(*text) : Value();
    }

    bool SetPropertyByName(const QString& name, const Value& value) override
    {
        return name.startsWith('@') ? SetWidgetText(Widget(), name.mid(1), value.ToText())
                                    : Base::SetPropertyByName(name, value);
    }
};

/// Publishes a property of the widget as the tool's own. V is bool, int or QString.
template <class V, class Tool>
auto PublishWidgetProperty(Publisher<Tool>& p, const char* name)
{
    return p.Property(
        name, [name](Tool& tool) { return WidgetValue(tool.Widget(), name).template value<V>(); },
        [name](Tool& tool, const V& value) { SetWidgetValue(tool.Widget(), name, value); });
}

} // namespace kib
