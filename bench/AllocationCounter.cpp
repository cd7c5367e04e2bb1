/*
 * Replaces the global operator new and delete with versions that forward to the C heap and keep
 * three process-wide counters. The new forms go through Allocate or AllocateAligned, which count
 * the request and add the block's size; the delete forms go through Release, which subtracts it
 * again. The Bench functions read the counters or restart the peak. The atomics are relaxed: no
 * update is lost between threads, but a reading orders nothing else.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Grows and is never reset, so a caller measures a stretch of code by the difference of two
// readings. A request is counted before it is tried, even if it then fails.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> live{0};
std::atomic<std::uint64_t> peak{0};

// The block's real size, so that a release subtracts what its allocation added.
void Count(void* memory) {
    if (memory == nullptr) return;
    // fetch_add returns the value from before the addition, so the size is added once more: 100
    // bytes live and a block of 24 make 124.
    const std::uint64_t now =
        live.fetch_add(malloc_usable_size(memory), std::memory_order_relaxed) + malloc_usable_size(memory);
    std::uint64_t seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen. The loop ends when this value is stored or another thread
    // has already stored one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void Release(void* memory) {
    if (memory == nullptr) return;
    // The size must be read while the block is still allocated, so this comes before free.
    live.fetch_sub(malloc_usable_size(memory), std::memory_order_relaxed);
    std::free(memory);
}

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for a lack of memory.
    void* memory = std::malloc(size == 0 ? 1 : size);
    Count(memory);
    return memory;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    // Size 20 with alignment 16 becomes 35 / 16 * 16 = 32; size 0 takes one whole alignment.
    void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded);
    Count(memory);
    return memory;
}

} // namespace

namespace Bench {

std::uint64_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

std::uint64_t LiveBytes() {
    return live.load(std::memory_order_relaxed);
}

std::uint64_t PeakBytes() {
    return peak.load(std::memory_order_relaxed);
}

void ResetPeak() {
    // Starts from what is held now, not from zero, since those blocks still count towards the next
    // peak.
    peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

} // namespace Bench

void* operator new(std::size_t size) {
    if (void* memory = Allocate(size)) return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    if (void* memory = Allocate(size)) return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return Allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* memory = AllocateAligned(size, alignment)) return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* memory = AllocateAligned(size, alignment)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    Release(memory);
}

void operator delete[](void* memory) noexcept {
    Release(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept {
    Release(memory);
}

void operator delete[](void* memory, std::size_t /*size*/) noexcept {
    Release(memory);
}

// Memory from aligned_alloc is released with free like any other, so the alignment is not needed
// here.
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept {
    Release(memory);
}

void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept {
    Release(memory);
}

void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
    Release(memory);
}

void operator delete[](void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
    Release(memory);
}
