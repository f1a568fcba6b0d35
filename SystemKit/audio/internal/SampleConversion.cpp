/*
 * Converts between interleaved samples and one plane per channel, scaling or rounding on the way.
 * Stereo has its own vector path that shuffles four frames at a time, with a scalar loop for the
 * frames left over. interleaveWhole also brings samples to whole steps of an integer range, still
 * stored as floats, through wholeSteps for vectors and wholeStep for the rest. Those two must give
 * equal results, or a sample's value would depend on its place in the block.
 */
#include <SystemKit/audio/internal/SampleConversion.h>

#include <SystemKit/audio/FloatVectors.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace sk::audio::internal {

namespace {

using vectors::Floats;
using vectors::load;
using vectors::signBit;
using vectors::splat;
using vectors::store;
using vectors::Words;
constexpr auto width = static_cast<std::int64_t>(vectors::width);

// From 2^23 up every float is whole; below it, adding and taking away 2^23 (with the value's
// sign) leaves no fraction, rounded as the processor rounds: to nearest, halves to even.
constexpr float wholeFrom = 8388608.0F;
// With fullScale 32768 and highest 32767, a sample of 1.0 scales to 32768 and is held at 32767,
// while -1.0 keeps its -32768.
float wholeStep(float sample, float fullScale, float highest)
{
    float value = sample * fullScale;
    // Must come before the clamp, which would let NaN through because its comparisons are all
    // false.
    if (std::isnan(value)) {
        return 0.0F;
    }
    value = std::clamp(value, -fullScale, highest);
    const float shift = std::copysign(wholeFrom, value);
    // From 2^23 to 2^24 neighbouring floats are 1 apart, so the sum drops the fraction: 2.5 +
    // 8388608 rounds to 8388610, and taking the shift away leaves 2. The compiler must not be
    // allowed to reassociate this, as it would cancel the shift and the rounding with it.
    return std::fabs(value) < wholeFrom ? (value + shift) - shift : value;
}

// The vector form of wholeStep. Each comparison yields a mask per lane, and the conditional picks
// lane by lane, so there is no branch.
Floats wholeSteps(Floats samples, Floats fullScale, Floats lowest, Floats highest)
{
    const Words signs = Words{signBit, signBit, signBit, signBit};
    const Floats whole = splat(wholeFrom);
    Floats value = samples * fullScale;
    // NaN is the one value unequal to itself, so only those lanes become 0.
    value = value == value ? value : splat(0.0F);
    value = value < lowest ? lowest : value;
    value = value > highest ? highest : value;
    const auto bits = reinterpret_cast<Words>(value);
    // Puts each value's sign bit on 2^23, as copysign does in wholeStep.
    const auto shift = reinterpret_cast<Floats>((bits & signs) | reinterpret_cast<Words>(whole));
    const auto magnitude = reinterpret_cast<Floats>(bits & ~signs);
    return magnitude < whole ? (value + shift) - shift : value;
}

} // namespace

void deinterleave(const float* interleaved, std::int64_t frames, int channels, float scale, float* const* planes)
{
    if (channels == 1) {
        for (std::int64_t i = 0; i < frames; ++i) {
            planes[0][i] = interleaved[i] * scale;
        }
        return;
    }
    if (channels == 2) {
        // Four frames at a time: two vectors of frames become a vector of each channel.
        float* left = planes[0];
        float* right = planes[1];
        const Floats factor = splat(scale);
        std::int64_t i = 0;
        for (; i + width <= frames; i += width) {
            const Floats first = load(interleaved + 2 * i);
            const Floats second = load(interleaved + 2 * i + width);
            // first holds L0 R0 L1 R1 and second L2 R2 L3 R3. Indices count through both, so 0, 2,
            // 4, 6 picks the left samples and 1, 3, 5, 7 the right.
            store(left + i, __builtin_shufflevector(first, second, 0, 2, 4, 6) * factor);
            store(right + i, __builtin_shufflevector(first, second, 1, 3, 5, 7) * factor);
        }
        // Takes the last frames that do not fill a vector: of 10 frames, the loop above does 0 to
        // 7 and this one 8 and 9.
        for (; i < frames; ++i) {
            left[i] = interleaved[2 * i] * scale;
            right[i] = interleaved[2 * i + 1] * scale;
        }
        return;
    }
    for (int channel = 0; channel < channels; ++channel) {
        float* plane = planes[channel];
        const float* from = interleaved + channel;
        for (std::int64_t i = 0; i < frames; ++i) {
            plane[i] = from[i * channels] * scale;
        }
    }
}

// Copies samples unchanged, one channel at a time, stepping through the output by a whole frame.
void interleave(const float* const* planes, std::int64_t frames, int channels, float* interleaved)
{
    for (int channel = 0; channel < channels; ++channel) {
        const float* plane = planes[channel];
        float* to = interleaved + channel;
        for (std::int64_t i = 0; i < frames; ++i) {
            to[i * channels] = plane[i];
        }
    }
}

void interleaveWhole(const float* const* planes, std::int64_t frames, int channels, float fullScale, float highest,
                     float* interleaved)
{
    const Floats scale = splat(fullScale);
    const Floats lowest = splat(-fullScale);
    const Floats top = splat(highest);
    if (channels == 2) {
        // Four frames at a time: a vector of each channel becomes two vectors of frames.
        const float* left = planes[0];
        const float* right = planes[1];
        std::int64_t i = 0;
        for (; i + width <= frames; i += width) {
            const Floats l = wholeSteps(load(left + i), scale, lowest, top);
            const Floats r = wholeSteps(load(right + i), scale, lowest, top);
            // The reverse of the shuffle in deinterleave: 0, 4, 1, 5 gives L0 R0 L1 R1, and 2, 6,
            // 3, 7 gives L2 R2 L3 R3.
            store(interleaved + 2 * i, __builtin_shufflevector(l, r, 0, 4, 1, 5));
            store(interleaved + 2 * i + width, __builtin_shufflevector(l, r, 2, 6, 3, 7));
        }
        for (; i < frames; ++i) {
            interleaved[2 * i] = wholeStep(left[i], fullScale, highest);
            interleaved[2 * i + 1] = wholeStep(right[i], fullScale, highest);
        }
        return;
    }
    const auto stride = static_cast<std::int64_t>(channels);
    for (int channel = 0; channel < channels; ++channel) {
        const float* plane = planes[channel];
        float* to = interleaved + channel;
        std::int64_t i = 0;
        for (; i + width <= frames; i += width) {
            const Floats steps = wholeSteps(load(plane + i), scale, lowest, top);
            // A channel's samples lie a whole frame apart in the output, so the lanes are stored
            // singly. With 6 channels, i = 4 and lane 1 go to index 5 * 6 = 30 from the channel's
            // first sample.
            for (std::int64_t lane = 0; lane < width; ++lane) {
                to[(i + lane) * stride] = steps[lane];
            }
        }
        for (; i < frames; ++i) {
            to[i * stride] = wholeStep(plane[i], fullScale, highest);
        }
    }
}

} // namespace sk::audio::internal
