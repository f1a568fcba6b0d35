#pragma once

// Four floats to a vector register, for the sample loops of the audio passes: the compiler's
// vector types (GCC and Clang), with lane-by-lane arithmetic, comparisons and selects, compiled to
// SSE on x86-64 and NEON on ARM. Loads and stores need no alignment.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sk::audio::vectors {

using Floats = float __attribute__((vector_size(16)));
using Words = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t width = 4;
constexpr std::int32_t signBit = INT32_MIN;

inline Floats splat(float value)
{
    return Floats{value, value, value, value};
}

inline Floats load(const float* from)
{
    Floats value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

inline void store(float* to, Floats value)
{
    std::memcpy(to, &value, sizeof value);
}

// |value| lane by lane, by clearing the sign bit (a NaN stays a NaN).
inline Floats magnitude(Floats value)
{
    constexpr std::int32_t magnitudeBits = ~signBit;
    return reinterpret_cast<Floats>(reinterpret_cast<Words>(value)
                                    & Words{magnitudeBits, magnitudeBits, magnitudeBits, magnitudeBits});
}

} // namespace sk::audio::vectors
