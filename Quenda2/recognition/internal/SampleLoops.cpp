#include <Quenda2/recognition/internal/SampleLoops.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quenda::samples {

namespace {

// The compiler's vector types (GCC and Clang): plain arithmetic, comparisons and selects lane by
// lane, compiled to SSE on x86-64 and NEON on ARM.
using Floats = float __attribute__((vector_size(16)));
using Words = std::int32_t __attribute__((vector_size(16)));
using Doubles = double __attribute__((vector_size(32)));
constexpr std::size_t width = 4;

Words splat(std::int32_t value)
{
    return Words{value, value, value, value};
}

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

constexpr std::int32_t signBit = INT32_MIN;

} // namespace

void addLevel(const float* samples, std::size_t count, float& peak, double& sumOfSquares)
{
    // Four vectors side by side, each with its own running peak and sums, so that no addition
    // waits for the one before it; the sums are of the squares as doubles.
    constexpr std::size_t ways = 4;
    Floats peaks[ways] = {};
    Doubles sums[ways] = {};
    const Words magnitudeBits = splat(~signBit);
    std::size_t i = 0;
    for (; i + ways * width <= count; i += ways * width) {
        for (std::size_t way = 0; way < ways; ++way) {
            const Floats value = load(samples + i + way * width);
            const auto magnitude = reinterpret_cast<Floats>(reinterpret_cast<Words>(value) & magnitudeBits);
            peaks[way] = peaks[way] < magnitude ? magnitude : peaks[way];
            sums[way] += __builtin_convertvector(value * value, Doubles);
        }
    }
    float largest = peak;
    double sum = 0;
    for (std::size_t way = 0; way < ways; ++way) {
        for (std::size_t lane = 0; lane < width; ++lane) {
            largest = largest < peaks[way][lane] ? peaks[way][lane] : largest;
            sum += sums[way][lane];
        }
    }
    for (; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        largest = largest < magnitude ? magnitude : largest;
        sum += static_cast<double>(samples[i] * samples[i]);
    }
    peak = largest;
    sumOfSquares += sum;
}

void scale(float* samples, std::size_t count, float gain)
{
    std::size_t i = 0;
    for (; i + width <= count; i += width) {
        store(samples + i, load(samples + i) * gain);
    }
    for (; i < count; ++i) {
        samples[i] *= gain;
    }
}

} // namespace quenda::samples
