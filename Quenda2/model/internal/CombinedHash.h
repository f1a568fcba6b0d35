#pragma once

#include <cstddef>
#include <initializer_list>

namespace quenda::internal {

// Folds the hashes of a value's fields into one (the boost recipe, 64-bit constant).
inline std::size_t combinedHash(std::initializer_list<std::size_t> parts)
{
    std::size_t seed = 0;
    for (std::size_t part : parts)
        seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

} // namespace quenda::internal
