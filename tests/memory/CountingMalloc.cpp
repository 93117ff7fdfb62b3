/*
 * Replaces the C allocation functions for the whole test program, passing each call on to glibc's
 * own __libc_ functions. It keeps a running total of the usable bytes of every live block, using
 * malloc_usable_size, and the highest total reached. A test calls markMost before the code it
 * measures, then reads mostHeldBytes.
 */
#include "CountingMalloc.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#include <malloc.h>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *old, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *p);
}

namespace {

std::atomic<long long> held{0};
std::atomic<long long> most{0};

void took(void *p) {
    if (!p)
        return;
    const long long now = held += static_cast<long long>(malloc_usable_size(p));
    long long was = most.load();
    // Raises most to now unless another thread has already stored more; a failed
    // compare_exchange_weak reloads was into the variable.
    while (now > was && !most.compare_exchange_weak(was, now)) {
    }
}

void gave(void *p) {
    if (p)
        held -= static_cast<long long>(malloc_usable_size(p));
}

} // namespace

extern "C" {

void *malloc(size_t size) {
    void *p = __libc_malloc(size);
    took(p);
    return p;
}

void *calloc(size_t count, size_t size) {
    void *p = __libc_calloc(count, size);
    took(p);
    return p;
}

void *realloc(void *old, size_t size) {
    const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void *p = __libc_realloc(old, size);
    // When realloc fails and size is nonzero, the old block is still in place, so the count is
    // left as it was. Otherwise the old block's size is taken off and the new block is counted.
    if (p || size == 0) {
        held -= before;
        took(p);
    }
    return p;
}

void free(void *p) {
    gave(p);
    __libc_free(p);
}

void *memalign(size_t alignment, size_t size) {
    void *p = __libc_memalign(alignment, size);
    took(p);
    return p;
}

void *aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

// aligned_alloc and this function both go through memalign, so their blocks are counted once.
int posix_memalign(void **out, size_t alignment, size_t size) {
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

} // extern "C"

namespace trtest {

long long heldBytes() { return held.load(); }
long long mostHeldBytes() { return most.load(); }
void markMost() { most.store(held.load()); }

} // namespace trtest
