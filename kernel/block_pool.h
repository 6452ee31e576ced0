#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <utility>

namespace kib {

namespace detail {

/// The few classes that keep pools of their own.
constexpr int kMostPools = 8;

struct FreeBlock {
    FreeBlock* next;
};

/// What a thread has of one pool: its freed blocks and the rest of its slab.
struct ThreadBlocks {
    FreeBlock* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    bool cutFirstSlab = false;
    /// Set while the thread will hand its freed blocks over when it ends: a block given back may then go straight
    /// on the list, even an empty one.
    bool keepsFreed = false;
};

// Read at every block taken and given back, inline in the programs' own code: the kernel is loaded with the
// program, so these may sit where a thread finds them without asking the loader. Plain data, they need no guard
// at each use.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local std::array<ThreadBlocks, kMostPools> threadBlocks;

} // namespace detail

/// Memory for many small objects of one size, such as the vertices of lines. Blocks are cut in order from
/// large slabs, so that what is made together lies together, and freed blocks are kept for the next object
/// without the general allocator's bookkeeping for each. Each thread reuses what it has freed itself; what is
/// left on a thread's list when the thread ends passes to the others. A program keeps a few pools, each for the
/// whole of its run: the slabs are never given back.
class BlockPool {
public:
    /// How a pool's large slabs are taken from the system.
    enum class Slabs {
        /// Offered for a huge page, each faulted in when first touched. Where the system compacts its memory on
        /// such a fault (as it does for memory so offered unless told otherwise), a fault may wait for it.
        HugePages,
        /// Mapped whole in small pages as soon as it is cut, in one request: for pools that fill slab after slab
        /// at once, such as the nodes of a compiled program, which should not wait on the system's compaction.
        MappedWhole,
    };

    /// The size is rounded up to a multiple of the alignment, which the objects must need no more than.
    BlockPool(std::size_t blockSize, std::size_t alignment, Slabs slabs = Slabs::HugePages);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    std::size_t BlockSize() const { return blockSize_; }

    /// Whether freed blocks are kept for the next objects. Under the address sanitizer every block comes from
    /// the general allocator and goes back to it, so that the sanitizer watches each on its own.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kKeepsFreedBlocks = false;
#else
    static constexpr bool kKeepsFreedBlocks = true;
#endif

    /// A freed block of the thread, or the next of its slab; the rest is out of line.
    void* Allocate()
    {
        if constexpr (kKeepsFreedBlocks) {
            detail::ThreadBlocks& mine = detail::threadBlocks[index_];
            if (detail::FreeBlock* block = mine.free) {
                mine.free = block->next;
                return block;
            }
            if (mine.next != mine.end)
                return std::exchange(mine.next, mine.next + blockSize_);
        }
        return AllocateMore();
    }

    void Release(void* block) noexcept
    {
        if constexpr (kKeepsFreedBlocks) {
            detail::ThreadBlocks& mine = detail::threadBlocks[index_];
            if (block && mine.keepsFreed) {
                mine.free = new (block) detail::FreeBlock{mine.free};
                return;
            }
        }
        ReleaseFirst(block);
    }

private:
    void* AllocateMore();
    void ReleaseFirst(void* block) noexcept;

    std::size_t blockSize_;
    int index_;
    Slabs slabs_;
};

} // namespace kib
