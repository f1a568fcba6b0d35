#pragma once

// Hashing of the document's values: fields combined in order, 64-bit floats with +0 and -0 as one
// value (they compare equal), names by their canonical form (they compare canonically).

#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

namespace ve::internal {

inline void combine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

inline std::size_t hashDouble(double value)
{
    if (value == 0) {
        value = 0; // -0 hashes as +0
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return std::hash<std::uint64_t>{}(bits);
}

inline std::size_t hashFloat(float value)
{
    if (value == 0) {
        value = 0;
    }
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return std::hash<std::uint32_t>{}(bits);
}

inline std::size_t hashUuid(const QUuid& id)
{
    return static_cast<std::size_t>(qHash(id));
}

} // namespace ve::internal
