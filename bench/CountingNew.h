#pragma once
// Counts the heap allocations of the benchmark thread while counting is on.  Replaces the
// global operator new, so include it from exactly one file of a benchmark executable.
//
//   kvl::bench::CountAllocations counting;   // from here ...
//   long n = counting.count();               // ... to here
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace kvl::bench {
inline thread_local bool t_counting = false;
inline std::atomic<long> g_allocations{0};

class CountAllocations {
 public:
  CountAllocations() {
    g_allocations = 0;
    t_counting = true;
  }
  ~CountAllocations() { t_counting = false; }
  long count() const { return g_allocations.load(); }
};
}  // namespace kvl::bench

// Out of line, so the compiler never pairs an inlined free() with a new expression.
[[gnu::noinline]] void* operator new(std::size_t n) {
  if (kvl::bench::t_counting) kvl::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
