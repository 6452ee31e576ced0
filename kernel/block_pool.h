#pragma once

#include <cstddef>

namespace kib {

/// Memory for many small objects of one size, such as the vertices of lines. Blocks are cut in order from
/// large slabs, so that what is made together lies together, and freed blocks are kept for the next object
/// without the general allocator's bookkeeping for each. Each thread reuses what it has freed itself; what is
/// left on a thread's list when the thread ends passes to the others. A program keeps a few pools, each for the
/// whole of its run: the slabs are never given back.
class BlockPool {
public:
    /// The size is rounded up to a multiple of the alignment, which the objects must need no more than.
    BlockPool(std::size_t blockSize, std::size_t alignment);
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

    void* Allocate();
    void Release(void* block) noexcept;

private:
    std::size_t blockSize_;
    int index_;
};

} // namespace kib
