#include <Quenda2/model/internal/PlaneLoops.h>

#include <SystemKit/audio/FloatVectors.h>

#include <cmath>

namespace quenda::planes {

namespace {

using sk::audio::vectors::Floats;
using sk::audio::vectors::load;
using sk::audio::vectors::store;
using sk::audio::vectors::width;
using Doubles = double __attribute__((vector_size(32)));
// Four vectors side by side, so that no addition waits for the one before it.
constexpr std::size_t ways = 4;

// Sixteen running peaks, four vectors side by side.
struct Peaks {
    Floats peaks[ways] = {};

    void add(std::size_t way, Floats value)
    {
        const Floats magnitude = sk::audio::vectors::magnitude(value);
        peaks[way] = peaks[way] < magnitude ? magnitude : peaks[way]; // a NaN never wins
    }
    // The largest of the running peaks, the samples left over and `start`.
    float largest(float start, const float* rest, std::size_t restCount) const
    {
        float result = start;
        for (const Floats& peak : peaks) {
            for (std::size_t lane = 0; lane < width; ++lane) {
                result = result < peak[lane] ? peak[lane] : result;
            }
        }
        for (std::size_t i = 0; i < restCount; ++i) {
            const float magnitude = std::fabs(rest[i]);
            result = result < magnitude ? magnitude : result;
        }
        return result;
    }
};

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
    Peaks peaks;
    std::size_t i = 0;
    for (; i + ways * width <= count; i += ways * width) {
        for (std::size_t way = 0; way < ways; ++way) {
            peaks.add(way, load(samples + i + way * width));
        }
    }
    return peaks.largest(0.0F, samples + i, count - i);
}

void addLevel(const float* samples, std::size_t count, float& peak, double& sumOfSquares)
{
    // The squares are summed as doubles, each way with its own running sums.
    Peaks peaks;
    Doubles sums[ways] = {};
    std::size_t i = 0;
    for (; i + ways * width <= count; i += ways * width) {
        for (std::size_t way = 0; way < ways; ++way) {
            const Floats value = load(samples + i + way * width);
            peaks.add(way, value);
            sums[way] += __builtin_convertvector(value * value, Doubles);
        }
    }
    peak = peaks.largest(peak, samples + i, count - i);
    double sum = 0;
    for (const Doubles& lanes : sums) {
        for (std::size_t lane = 0; lane < width; ++lane) {
            sum += lanes[lane];
        }
    }
    for (; i < count; ++i) {
        sum += static_cast<double>(samples[i] * samples[i]);
    }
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

} // namespace quenda::planes
