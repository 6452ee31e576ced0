#pragma once

namespace kib {

void RegisterCodeLists();

} // namespace kib
