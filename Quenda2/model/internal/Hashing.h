#pragma once

#include <cstddef>

namespace quenda::internal {

// Feeds one more value into a running hash.
inline void combineHash(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace quenda::internal
