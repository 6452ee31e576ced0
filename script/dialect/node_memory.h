#pragma once

#include <cstddef>

/// Memory for the nodes of compiled programs. A program of a hundred thousand lines is over a million
/// statements and operators: taken from pools by size they lie together in the order the compiler made them,
/// and freeing the program hands each back in constant time, where the general allocator would merge the
/// freed chunks across the whole heap.
namespace kib {

/// A node bigger than every pool's blocks comes from the general allocator.
void* AllocateNode(std::size_t size);
/// `size` is the one the node was allocated with.
void ReleaseNode(void* node, std::size_t size) noexcept;

} // namespace kib
