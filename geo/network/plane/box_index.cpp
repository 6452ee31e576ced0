#include "geo/network/plane/box_index.h"

#include <algorithm>

namespace kib {

namespace {
constexpr int kItemsPerBranch = 12;
}

BoxIndex::BoxIndex(std::span<const TDoubleRect> boxes)
{
    items_.reserve(boxes.size());
    for (const TDoubleRect& box : boxes)
        items_.push_back({box, int(items_.size())});
    if (!items_.empty())
        Build(0, int(items_.size()));
}

void BoxIndex::Build(int begin, int end)
{
    const std::span items(items_.data() + begin, end - begin);
    TDoubleRect box = TDoubleRect::Empty();
    for (const Item& item : items)
        box.Include(item.box);

    const size_t self = branches_.size();
    if (items.size() <= kItemsPerBranch) {
        branches_.push_back({box, begin, end});
    } else {
        branches_.push_back({box});
        const int half = int(items.size() / 2);
        const bool wide = box.Width() > box.Height();
        std::ranges::nth_element(items, items.begin() + half, {}, [wide](const Item& item) {
            return wide ? item.box.MinX + item.box.MaxX : item.box.MinY + item.box.MaxY;
        });
        Build(begin, begin + half);
        Build(begin + half, end);
    }
    branches_[self].after = int(branches_.size());
}

} // namespace kib
