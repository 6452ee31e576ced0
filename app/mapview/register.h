#pragma once

namespace kib {

void RegisterMapView();

} // namespace kib
