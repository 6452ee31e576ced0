#pragma once

#include "app/forest/base/forest_set.h"

/// Blocks: the small collections that are kept in model files of their own, such as a unit's decisions, its
/// evidence rows and its code books. Failures are shown to the user, not thrown.
namespace kib {

/// Writes the element's tree, creating the folder if need be, and answers whether it did. What the file held
/// becomes backup 1 ("Name1.ZRN"), backup 1 becomes 2 and so on, but only once the new content is safely on
/// disk.
bool UlozDoZrnu(TElement& root, const QString& path, int backups);
/// The same without the end marker.
bool UlozDoZrnuBezKoncoveZnacky(TElement& root, const QString& path, int backups);

/// Null when there is no block. A newer copy ("Namenn.ZRN") is read in place of the file; one that is not
/// newer is deleted.
Owned<TOwnerEntity> NactiZeZrnu(const QString& path, bool reportMissing);

/// A collection that writes back to this path. It is read-only unless this computer holds its lock.
Owned<TLesniMnozina> NactiZeZrnuSdilene(const QString& path);

} // namespace kib
