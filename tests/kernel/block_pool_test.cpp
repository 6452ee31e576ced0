#include "kernel/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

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
