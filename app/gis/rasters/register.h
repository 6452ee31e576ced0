#pragma once

namespace kib {

/// The part of RegisterGis for this folder.
void RegisterGisRasters();

} // namespace kib
