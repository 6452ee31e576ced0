#pragma once

#include "kernel/world.h"

/// A plug-in is a shared library that defines this function and registers its classes in it.
extern "C" void RegisterPlugIn();

/// "Plugin.ZRN" under the root folder lists the plug-ins: each entry's name describes one and its string is
/// the path. The world holds the list as its element "PLUGIN".
namespace kib {

class TStringListElement;

/// Reads the list and loads its libraries. Failures are reported and stop nothing.
void LoadplugIns(TWorld& world);
/// False, with a protocol line, if the file is no plug-in that can be loaded.
bool LoadPlugIn(const QString& path);

/// The world's list; made empty if it has none.
TStringListElement& PlugInList(TWorld& world);
void SavePlugInList(TStringListElement& list);

} // namespace kib
