#include "script/dialect/node_memory.h"

#include "kernel/block_pool.h"

#include <array>
#include <new>

namespace kib {
namespace {

/// Three sizes cover every statement and operator but procedures and the program, which are few: simple
/// statements, the operators and constants, and blocks, element paths and loops. Each a multiple of the
/// general allocator's alignment, so that a node finds the same alignment in a pool as outside.
constexpr std::size_t kAlignment = alignof(std::max_align_t);
constexpr std::array<std::size_t, 3> kNodeSizes = {128, 160, 192};

BlockPool& PoolOfClass(std::size_t sizeClass)
{
    // A long program fills slab after slab while it compiles: faulting each in as a huge page made the compiler
    // wait wherever the system had to compact memory for one, longer the more slabs it took.
    static std::array<BlockPool, kNodeSizes.size()> pools = {
        BlockPool(kNodeSizes[0], kAlignment, BlockPool::Slabs::MappedWhole),
        BlockPool(kNodeSizes[1], kAlignment, BlockPool::Slabs::MappedWhole),
        BlockPool(kNodeSizes[2], kAlignment, BlockPool::Slabs::MappedWhole),
    };
    return pools[sizeClass];
}

/// kNodeSizes.size() when no pool takes the size.
std::size_t SizeClass(std::size_t size)
{
    std::size_t sizeClass = 0;
    while (sizeClass < kNodeSizes.size() && size > kNodeSizes[sizeClass])
        ++sizeClass;
    return sizeClass;
}

} // namespace

void* AllocateNode(std::size_t size)
{
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass == kNodeSizes.size())
        return ::operator new(size);
    return PoolOfClass(sizeClass).Allocate();
}

void ReleaseNode(void* node, std::size_t size) noexcept
{
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass == kNodeSizes.size())
        return ::operator delete(node, size);
    PoolOfClass(sizeClass).Release(node);
}

} // namespace kib
