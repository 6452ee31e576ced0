#pragma once

#include <QVariant>

#include <optional>

class QWidget;

/// The properties of forms, frames and controls under the names that scripts know them by: "Caption",
/// "BorderStyle", "Checked". A tool that wraps a widget hands every "@Name" to these functions, and builds
/// its own properties of the same names on them. One table in widget_properties.cpp holds them all.
/// Names are case-blind. A null widget has no properties.
namespace kib {

/// A bool, an int or, also for an enumeration, a QString. Invalid if the widget has no such property.
QVariant WidgetValue(const QWidget* widget, const QString& name);
/// False if the widget has no such property.
bool SetWidgetValue(QWidget* widget, const QString& name, const QVariant& value);

/// The same as text: Booleans are "True" and "False", and an integer may be written as a colour's name.
std::optional<QString> WidgetText(const QWidget* widget, const QString& name);
bool SetWidgetText(QWidget* widget, const QString& name, const QString& text);

} // namespace kib
