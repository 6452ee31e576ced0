#pragma once

namespace kib {

/// Counts the publications of properties since the start: an answer worked out from the descriptors of the
/// classes holds while the count stays the same.
unsigned DescriptionRevision();

} // namespace kib
