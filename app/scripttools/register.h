#pragma once

namespace kib {

/// Registers the small tools that scripts call like functions; docs/scripting.md lists them.
void RegisterScriptTools();

} // namespace kib
