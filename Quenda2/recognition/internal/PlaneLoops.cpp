#include <Quenda2/recognition/internal/PlaneLoops.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace quenda::planes {

namespace {

// The compiler's vector types (GCC and Clang), compiled to SSE on x86-64 and NEON on ARM.
using Floats = float __attribute__((vector_size(16)));
using Words = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t width = 4;
// Four vectors side by side, so that no addition waits for the one before it.
constexpr std::size_t ways = 4;

Floats load(const float* from)
{
    Floats value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

void store(float* to, Floats value)
{
    std::memcpy(to, &value, sizeof value);
}

} // namespace

void add(float* out, const float* in, std::size_t count)
{
    std::size_t i = 0;
    for (; i + width <= count; i += width) {
        store(out + i, load(out + i) + load(in + i));
    }
    for (; i < count; ++i) {
        out[i] += in[i];
    }
}

void subtract(const float* a, const float* b, float* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + width <= count; i += width) {
        store(out + i, load(a + i) - load(b + i));
    }
    for (; i < count; ++i) {
        out[i] = a[i] - b[i];
    }
}

float meanSquare(const float* samples, std::size_t count)
{
    if (count == 0) {
        return 0;
    }
    Floats sums[ways] = {};
    std::size_t i = 0;
    for (; i + ways * width <= count; i += ways * width) {
        for (std::size_t way = 0; way < ways; ++way) {
            const Floats value = load(samples + i + way * width);
            sums[way] += value * value;
        }
    }
    // The rest into the first running sums, one sample each.
    for (std::size_t lane = 0; i < count; ++i, ++lane) {
        sums[lane / width][lane % width] += samples[i] * samples[i];
    }
    // Pairwise, so that equal running sums add up exactly.
    const Floats half = (sums[0] + sums[2]) + (sums[1] + sums[3]);
    const float sum = (half[0] + half[2]) + (half[1] + half[3]);
    return sum / static_cast<float>(count);
}

float maxMagnitude(const float* samples, std::size_t count)
{
    const Words magnitudeBits = Words{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    Floats peaks[ways] = {};
    std::size_t i = 0;
    for (; i + ways * width <= count; i += ways * width) {
        for (std::size_t way = 0; way < ways; ++way) {
            const auto magnitude =
                reinterpret_cast<Floats>(reinterpret_cast<Words>(load(samples + i + way * width)) & magnitudeBits);
            peaks[way] = peaks[way] < magnitude ? magnitude : peaks[way];
        }
    }
    float largest = 0;
    for (const Floats& peak : peaks) {
        for (std::size_t lane = 0; lane < width; ++lane) {
            largest = largest < peak[lane] ? peak[lane] : largest;
        }
    }
    for (; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        largest = largest < magnitude ? magnitude : largest;
    }
    return largest;
}

} // namespace quenda::planes
