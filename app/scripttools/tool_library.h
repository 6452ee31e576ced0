#pragma once

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/tool.h"

/// What the source files of the tool library share. Tools are reached by name only, so each class is
/// private to the file that registers it.
namespace kib::scripttools {

/// For NumberToPropertyName of a tool whose last property takes every further argument.
inline QString RepeatingLast(const QStringList& properties, int number)
{
    return properties.value(number, properties.last());
}

inline QString TruthText(bool value)
{
    return value ? "true" : "false";
}


void RegisterNumberTools();
void RegisterTextTools();
void RegisterDeviceTools();
void RegisterTreeTools();
void RegisterAggregateTools();
void RegisterFileTools();
void RegisterFolderTools();
void RegisterDesktopTools();
void RegisterNetworkTools();
void RegisterGeometryTools();
void RegisterTableTools();
void RegisterBasicControls();
void RegisterContainerControls();
void RegisterListControls();
void RegisterSelectionDialogs();
void RegisterPropertyEditor();
void RegisterGeometryList();

} // namespace kib::scripttools
