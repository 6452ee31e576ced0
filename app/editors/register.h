#pragma once

namespace kib {

void RegisterEditors();

} // namespace kib
