#pragma once

namespace kib {

/// Registers the classes of the field capture, with those of the editors below.
void RegisterCapture();

} // namespace kib
