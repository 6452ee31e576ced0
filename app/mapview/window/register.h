#pragma once

namespace kib {

/// The map window, and the tools and frames that move its view.
void RegisterMapWindow();

} // namespace kib
