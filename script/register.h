#pragma once

namespace kib {

/// Registers the interpreter, the selectors and the element tools, after the kernel's classes.
void RegisterScript();

} // namespace kib
