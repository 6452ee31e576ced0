#pragma once

namespace kib {

/// Makes the operations on link tables callable by name on areas and stands.
void RegisterLinkMethods();

} // namespace kib
