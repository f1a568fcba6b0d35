#pragma once

// Little-endian 32-bit reads from an image at any alignment: the compiled tables are searched and
// checked in place, mapped or not.

#include <bit>
#include <cstdint>
#include <cstring>

namespace vrk::internal {

inline std::uint32_t loadU32(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = ((value & 0x000000FFu) << 24) | ((value & 0x0000FF00u) << 8) | ((value & 0x00FF0000u) >> 8)
                | ((value & 0xFF000000u) >> 24);
    }
    return value;
}

inline std::int32_t loadI32(const std::uint8_t* at)
{
    return static_cast<std::int32_t>(loadU32(at));
}

} // namespace vrk::internal
