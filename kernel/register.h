#pragma once

namespace kib {

/// Registers the kernel's classes. Like every folder's Register function, it may be called again.
void RegisterKernel();

} // namespace kib
