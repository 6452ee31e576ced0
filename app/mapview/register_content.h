#pragma once

namespace kib {

/// The elements, interprets and thematic maps that a map is made of. Part of RegisterMapView.
void RegisterMapContent();

} // namespace kib
