#pragma once

namespace kib {

void RegisterReports();

} // namespace kib
