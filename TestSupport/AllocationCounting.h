#pragma once
// Counts what the calling thread allocates while a test looks: how many allocations and how many
// bytes. Every operator new is seen; under AddressSanitizer, whose hooks see the allocator itself,
// every malloc too. Builds under another sanitizer cannot count, and say so with nullopt.
// An executable that uses this links QuendaTestAllocations.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quenda::test {

struct AllocationTally {
    std::int64_t count = 0;
    std::size_t bytes = 0;
};

// Whether this build counts allocations at all.
bool countsAllocations();

// Counts this thread's allocations into `tally` while it lives; scopes nest.
class AllocationCountingScope {
public:
    explicit AllocationCountingScope(AllocationTally* tally);
    ~AllocationCountingScope();
    AllocationCountingScope(const AllocationCountingScope&) = delete;
    AllocationCountingScope& operator=(const AllocationCountingScope&) = delete;

private:
    AllocationTally* previous_;
};

// What this thread allocated while `body` ran; nullopt where the build cannot count.
template <class Body> std::optional<AllocationTally> allocationsDuring(Body&& body)
{
    if (!countsAllocations()) {
        body();
        return std::nullopt;
    }
    AllocationTally tally;
    {
        AllocationCountingScope scope(&tally);
        body();
    }
    return tally;
}

} // namespace quenda::test
