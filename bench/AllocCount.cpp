/*
 * Replaces the program's global operator new and delete with versions on malloc, aligned_alloc and
 * free. Both forms of new add one to a shared plain counter, which callers read before and after a
 * stretch of work and subtract.
 */
#include "AllocCount.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::uint64_t g_allocations = 0;
}

std::uint64_t& Bench::Allocations() { return g_allocations; }

// Out of line: inlined into callers, GCC takes free() against operator new for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // Counted before the request, so one that ends in bad_alloc counts too.
    ++g_allocations;
    // malloc(0) may return null, which would throw here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    const auto a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment: 20 bytes at 16 become 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
