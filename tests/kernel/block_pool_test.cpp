#include "kernel/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace kib {
namespace {

TEST(BlockPool, BlocksDoNotOverlapAndFreedOnesAreUsedAgain)
{
    static BlockPool pool(20, 8);
    ASSERT_EQ(pool.BlockSize(), 24u);
    // More than a thread's first slab and the huge one after it, so that a third is cut as well.
    constexpr int kCount = 120000;
    std::vector<char*> blocks;
    for (int i = 0; i < kCount; ++i) {
        auto* block = static_cast<char*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
        std::fill(block, block + pool.BlockSize(), char(i));
        blocks.push_back(block);
    }
    EXPECT_EQ(std::set(blocks.begin(), blocks.end()).size(), blocks.size());
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(*blocks[i], char(i)) << i;

    std::set<char*> freed;
    for (size_t i = 0; i < blocks.size(); i += 3) {
        freed.insert(blocks[i]);
        pool.Release(blocks[i]);
    }
    std::vector<char*> again;
    for (size_t i = 0; i < freed.size(); ++i)
        again.push_back(static_cast<char*>(pool.Allocate()));
    if (BlockPool::kKeepsFreedBlocks) {
        for (char* block : again)
            EXPECT_TRUE(freed.contains(block));
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i % 3 != 0)
            pool.Release(blocks[i]);
    }
    for (char* block : again)
        pool.Release(block);
}

/// Whether the system maps a whole range in one request, as a pool of slabs mapped whole asks it to.
bool SystemMapsWholeRanges()
{
#if defined(MADV_POPULATE_WRITE)
    const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    void* probe = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool maps = madvise(probe, size, MADV_POPULATE_WRITE) == 0;
    munmap(probe, size);
    return maps;
#else
    return false;
#endif
}

TEST(BlockPool, ASlabMappedWholeIsInMemoryAsItIsCutAndItsBlocksAreAPoolsAsEver)
{
    if (!BlockPool::kKeepsFreedBlocks)
        GTEST_SKIP() << "every block comes from the general allocator here";
    if (!SystemMapsWholeRanges())
        GTEST_SKIP() << "the system cannot map a range whole in one request";
    static BlockPool pool(192, 16, BlockPool::Slabs::MappedWhole);
    // Past the thread's small first slab, into the first large one and a little of the second.
    constexpr std::size_t kSlab = 2 * 1024 * 1024;
    const int count = int((256 * 1024 + kSlab) / pool.BlockSize()) + 10;
    std::vector<char*> blocks;
    for (int i = 0; i < count; ++i) {
        auto* block = static_cast<char*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        if (blocks.empty() || block != blocks.back() + pool.BlockSize()) {
            // The first block of a new slab: the large ones lie on a boundary of their size and are all in
            // memory before anything is written to them.
            if (!blocks.empty()) {
                const auto start = reinterpret_cast<std::uintptr_t>(block);
                ASSERT_EQ(start % kSlab, 0u) << "a large slab off its boundary";
                const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
                std::vector<unsigned char> resident(kSlab / page);
                ASSERT_EQ(mincore(block, kSlab, resident.data()), 0);
                EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char p) { return p & 1; }),
                          std::ptrdiff_t(resident.size()))
                    << "pages of a slab mapped whole were not in memory when it was cut";
            }
        }
        std::fill(block, block + pool.BlockSize(), char(i));
        blocks.push_back(block);
    }
    EXPECT_EQ(std::set(blocks.begin(), blocks.end()).size(), blocks.size());
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(*blocks[i], char(i)) << i;
    pool.Release(blocks[5]);
    EXPECT_EQ(pool.Allocate(), blocks[5]);
    for (char* block : blocks)
        pool.Release(block);
}

TEST(BlockPool, WhatAnEndedThreadFreedServesTheOthers)
{
    static BlockPool pool(40, 8);
    std::set<void*> freed;
    std::thread([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < 5; ++i)
            blocks.push_back(pool.Allocate());
        for (void* block : blocks)
            pool.Release(block);
        freed.insert(blocks.begin(), blocks.end());
    }).join();
    // This thread has not cut a slab of this pool yet, so it takes the freed blocks first.
    std::vector<void*> again;
    for (int i = 0; i < 5; ++i)
        again.push_back(pool.Allocate());
    if (BlockPool::kKeepsFreedBlocks) {
        for (void* block : again)
            EXPECT_TRUE(freed.contains(block));
    }
    for (void* block : again)
        pool.Release(block);
}

} // namespace
} // namespace kib
