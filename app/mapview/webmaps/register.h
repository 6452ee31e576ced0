#pragma once

namespace kib {

/// The part of RegisterMapView for web maps.
void RegisterWebMaps();

} // namespace kib
