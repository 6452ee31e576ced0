#pragma once

namespace kib {

/// The readers of older plans: the fixed-record files and the files of the information standard. They
/// become the storage's readers of those kinds.
void RegisterImport();

} // namespace kib
