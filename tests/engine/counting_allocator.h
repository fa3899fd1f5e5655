#pragma once
// Replaces the global allocator with one that counts while `countingAllocations` is set.
// Include it in exactly one source file of a test binary, and keep that binary out of the
// sanitizer run, which brings an allocator of its own.
#include <atomic>
#include <cstdlib>
#include <new>

namespace alloccount {
inline std::atomic<long> allocations{0};
inline std::atomic<bool> counting{false};

}  // namespace alloccount

void* operator new(std::size_t n) {
  if (alloccount::counting) ++alloccount::allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
