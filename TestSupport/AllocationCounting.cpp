#include "AllocationCounting.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QUENDA_ALLOCATIONS_BY_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENDA_ALLOCATIONS_BY_SANITIZER_HOOKS 1
#elif __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUENDA_ALLOCATIONS_UNCOUNTED 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QUENDA_ALLOCATIONS_UNCOUNTED 1
#endif

namespace {
constinit thread_local quenda::test::AllocationTally* countedTally = nullptr;

void count(std::size_t size) noexcept
{
    if (countedTally != nullptr) {
        ++countedTally->count;
        countedTally->bytes += size;
    }
}
} // namespace

#if defined(QUENDA_ALLOCATIONS_BY_SANITIZER_HOOKS)
// The sanitizer's allocator serves malloc and operator new alike and calls these hooks after
// each; replacing operator new there would bypass its checks.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
void onAllocation(const volatile void*, std::size_t size)
{
    count(size);
}

void onRelease(const volatile void*) {}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease);
} // namespace

bool quenda::test::countsAllocations()
{
    return hooksInstalled != 0;
}
#elif defined(QUENDA_ALLOCATIONS_UNCOUNTED)
bool quenda::test::countsAllocations()
{
    return false;
}
#else
// The executable's only replacement; the other forms of new and delete in the standard library
// forward to these.
void* operator new(std::size_t size)
{
    count(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

bool quenda::test::countsAllocations()
{
    return true;
}
#endif

quenda::test::AllocationCountingScope::AllocationCountingScope(AllocationTally* tally) : previous_(countedTally)
{
    countedTally = tally;
}

quenda::test::AllocationCountingScope::~AllocationCountingScope()
{
    countedTally = previous_;
}
