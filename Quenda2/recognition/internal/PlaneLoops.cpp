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

namespace {

// Sixteen running sums of squares, four vectors side by side.
struct SquareSums {
    Floats sums[ways] = {};

    void add(std::size_t way, Floats value) { sums[way] += value * value; }
    // A sample of the rest, into the first running sums one each.
    void addRest(std::size_t lane, float value) { sums[lane / width][lane % width] += value * value; }
    // Added pairwise, so that equal running sums add up exactly.
    float mean(std::size_t count) const
    {
        const Floats half = (sums[0] + sums[2]) + (sums[1] + sums[3]);
        const float sum = (half[0] + half[2]) + (half[1] + half[3]);
        return sum / static_cast<float>(count);
    }
};

} // namespace

float meanSquare(const float* samples, std::size_t count)
{
    if (count == 0) {
        return 0;
    }
    SquareSums squares;
    std::size_t i = 0;
    for (; i + ways * width <= count; i += ways * width) {
        for (std::size_t way = 0; way < ways; ++way) {
            squares.add(way, load(samples + i + way * width));
        }
    }
    for (std::size_t lane = 0; i < count; ++i, ++lane) {
        squares.addRest(lane, samples[i]);
    }
    return squares.mean(count);
}

StereoMeanSquares stereoMeanSquares(const float* left, const float* right, std::size_t count)
{
    if (count == 0) {
        return {};
    }
    // Each plane is read once instead of three times: the same sums in the same order as three
    // separate passes, so the same values.
    SquareSums leftSquares;
    SquareSums rightSquares;
    SquareSums differenceSquares;
    std::size_t i = 0;
    for (; i + ways * width <= count; i += ways * width) {
        for (std::size_t way = 0; way < ways; ++way) {
            const Floats l = load(left + i + way * width);
            const Floats r = load(right + i + way * width);
            leftSquares.add(way, l);
            rightSquares.add(way, r);
            differenceSquares.add(way, l - r);
        }
    }
    for (std::size_t lane = 0; i < count; ++i, ++lane) {
        leftSquares.addRest(lane, left[i]);
        rightSquares.addRest(lane, right[i]);
        differenceSquares.addRest(lane, left[i] - right[i]);
    }
    return {leftSquares.mean(count), rightSquares.mean(count), differenceSquares.mean(count)};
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
