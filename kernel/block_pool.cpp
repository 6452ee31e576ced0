#include "kernel/block_pool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace kib {
namespace {

/// A thread's first slab of a pool is small, so that threads that make a few objects keep little memory.
constexpr std::size_t kFirstSlabBytes = 256 * 1024;
/// Every later one is one huge page of the processor, where the system grants them: a few million blocks then
/// need a few hundred entries of the address cache, not one for every 4 KB, and a fault maps a whole slab.
constexpr std::size_t kSlabBytes = 2 * 1024 * 1024;
using detail::FreeBlock;
using detail::kMostPools;
using detail::threadBlocks;

constexpr bool kPooled = BlockPool::kKeepsFreedBlocks;

/// Once a thread has handed its lists over, whatever it frees still passes to the others.
[[gnu::tls_model("initial-exec")]] constinit thread_local bool threadEnded = false;

/// The lists of freed blocks of threads that have ended, for whichever thread needs them next.
struct Leftovers {
    std::mutex mutex;
    std::vector<FreeBlock*> lists;
};

/// Never destroyed: threads hand over their lists until the very end.
std::array<Leftovers, kMostPools>& LeftoversOfPools()
{
    static auto* leftovers = new std::array<Leftovers, kMostPools>;
    return *leftovers;
}

/// A slab of kSlabBytes on a boundary of its size, offered to the system for a huge page or mapped whole at once.
/// Where the memory cannot be mapped so, the general allocator gives it.
char* NewLargeSlab(BlockPool::Slabs slabs)
{
#if defined(MADV_HUGEPAGE)
    // Twice the size, so that an aligned slab lies within; the rest goes back at once.
    void* mapped = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped != MAP_FAILED) {
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + kSlabBytes - 1) / kSlabBytes * kSlabBytes;
        if (aligned > start)
            munmap(mapped, aligned - start);
        if (const std::uintptr_t tail = start + 2 * kSlabBytes - (aligned + kSlabBytes))
            munmap(reinterpret_cast<void*>(aligned + kSlabBytes), tail);
        auto* slab = reinterpret_cast<char*>(aligned);
        if (slabs == BlockPool::Slabs::MappedWhole) {
#if defined(MADV_POPULATE_WRITE)
            // Where the system cannot, each page comes when first touched, as in any mapping.
            madvise(slab, kSlabBytes, MADV_POPULATE_WRITE);
#endif
            return slab;
        }
        // Only advice: without huge pages the slab is as good in small ones.
        madvise(slab, kSlabBytes, MADV_HUGEPAGE);
        return slab;
    }
#endif
    return static_cast<char*>(::operator new(kSlabBytes));
}

void HandOver(int pool, FreeBlock* list) noexcept
{
    Leftovers& leftovers = LeftoversOfPools()[pool];
    const std::lock_guard lock(leftovers.mutex);
    try {
        leftovers.lists.push_back(list);
    } catch (...) {
        // Without room to note them, the blocks are only lost to reuse.
    }
}

/// Hands the thread's lists over when it ends.
struct Farewell {
    Farewell() = default;
    Farewell(const Farewell&) = delete;
    Farewell& operator=(const Farewell&) = delete;
    ~Farewell()
    {
        threadEnded = true;
        for (int pool = 0; pool < kMostPools; ++pool) {
            threadBlocks[pool].keepsFreed = false;
            if (threadBlocks[pool].free)
                HandOver(pool, std::exchange(threadBlocks[pool].free, nullptr));
        }
    }
};

/// From here on the thread's blocks of the pool go back inline.
void EnsureFarewell(int pool)
{
    thread_local Farewell farewell;
    (void)farewell;
    threadBlocks[pool].keepsFreed = !threadEnded;
}

int NextPoolIndex()
{
    static std::mutex mutex;
    static int count = 0;
    const std::lock_guard lock(mutex);
    if (count == kMostPools)
        throw std::logic_error("too many block pools");
    return count++;
}

} // namespace

[[gnu::tls_model("initial-exec")]] constinit thread_local std::array<detail::ThreadBlocks, detail::kMostPools>
    detail::threadBlocks{};

BlockPool::BlockPool(std::size_t blockSize, std::size_t alignment, Slabs slabs)
    : blockSize_((std::max(blockSize, sizeof(FreeBlock)) + alignment - 1) / alignment * alignment),
      index_(NextPoolIndex()), slabs_(slabs)
{
    if (alignment > alignof(std::max_align_t) || alignment % alignof(FreeBlock) != 0)
        throw std::logic_error("unsupported alignment of pool blocks");
}

/// The thread has no freed block of the pool and its slab is used up.
void* BlockPool::AllocateMore()
{
    if (!kPooled)
        return ::operator new(blockSize_);
    detail::ThreadBlocks& mine = threadBlocks[index_];
    EnsureFarewell(index_);
    Leftovers& leftovers = LeftoversOfPools()[index_];
    {
        const std::lock_guard lock(leftovers.mutex);
        if (!leftovers.lists.empty()) {
            mine.free = leftovers.lists.back();
            leftovers.lists.pop_back();
        }
    }
    if (FreeBlock* block = mine.free) {
        mine.free = block->next;
        return block;
    }
    const bool first = !std::exchange(mine.cutFirstSlab, true);
    const std::size_t count = (first ? kFirstSlabBytes : kSlabBytes) / blockSize_;
    mine.next = first ? static_cast<char*>(::operator new(kFirstSlabBytes)) : NewLargeSlab(slabs_);
    mine.end = mine.next + count * blockSize_;
    return std::exchange(mine.next, mine.next + blockSize_);
}

/// The thread has not yet been set up to hand its blocks of the pool over, or has handed them over already.
void BlockPool::ReleaseFirst(void* block) noexcept
{
    if (!block)
        return;
    if (!kPooled)
        return ::operator delete(block);
    detail::ThreadBlocks& mine = threadBlocks[index_];
    if (threadEnded)
        return HandOver(index_, new (block) FreeBlock{nullptr});
    // A thread that only frees what others made hands its blocks over too.
    EnsureFarewell(index_);
    mine.free = new (block) FreeBlock{mine.free};
}

} // namespace kib
