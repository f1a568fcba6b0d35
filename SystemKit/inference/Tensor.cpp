/*
 * Converts between 32-bit and 16-bit floats by moving their bit fields, and keeps a tensor's
 * elements as raw bytes seen through typed spans. The constructor settles shape, type, count and
 * storage size together; the views and value() rely on these agreeing and do not check the storage
 * again.
 */
#include <SystemKit/inference/Tensor.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace sk::inference {

std::size_t elementSize(ElementType type)
{
    switch (type) {
    case ElementType::uint8:
    case ElementType::int8:
    case ElementType::boolean:
        return 1;
    case ElementType::uint16:
    case ElementType::int16:
    case ElementType::float16:
    case ElementType::bfloat16:
        return 2;
    case ElementType::float32:
    case ElementType::int32:
    case ElementType::uint32:
        return 4;
    case ElementType::int64:
    case ElementType::float64:
    case ElementType::uint64:
        return 8;
    case ElementType::undefined:
    case ElementType::string:
        return 0;
    }
    // Reached for a number without an enumerator, which a cast from a model file's declared type
    // can produce.
    return 0;
}

std::uint16_t halfFromFloat(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000U);
    const std::uint32_t exponent = (bits >> 23) & 0xFFU;
    std::uint32_t mantissa = bits & 0x7FFFFFU;

    if (exponent == 0xFF) { // infinity, or NaN kept quiet and non-zero
        // The 0x200 bit matters when a NaN's payload sits in the dropped bits: mantissa 1 shifted
        // by 13 is 0, which alone would read as infinity.
        return static_cast<std::uint16_t>(sign | 0x7C00U | (mantissa != 0 ? 0x200U | (mantissa >> 13) : 0U));
    }
    const int unbiased = static_cast<int>(exponent) - 127;
    if (unbiased > 15) {
        return static_cast<std::uint16_t>(sign | 0x7C00U);
    }
    if (unbiased >= -14) { // normal half: round the 13 dropped bits to nearest, ties to even
        std::uint32_t half = (static_cast<std::uint32_t>(unbiased + 15) << 10) | (mantissa >> 13);
        const std::uint32_t dropped = mantissa & 0x1FFFU;
        // Example: 65520 has mantissa 0x7FF000, so half is 0x7BFF and dropped is exactly 0x1000.
        // The tie with an odd half rounds up to 0x7C00, infinity.
        if (dropped > 0x1000U || (dropped == 0x1000U && (half & 1U) != 0)) {
            ++half; // a carry into the exponent is the right result, up to infinity
        }
        return static_cast<std::uint16_t>(sign | half);
    }
    // Exponent -25 must go on to the rounding below: 2^-25 itself is a tie and gives 0, but 1.5 *
    // 2^-25 rounds up to the smallest subnormal. Zeros and 32-bit subnormals have unbiased
    // exponent -127 and leave here with their sign kept.
    if (unbiased < -25) { // below half the smallest subnormal: zero
        return sign;
    }
    // Subnormal half: the value in units of 2^-24, with the implicit bit, rounded to nearest even.
    mantissa |= 0x800000U;
    // Example: 2^-24 has unbiased exponent -24, so the shift is 23 and 0x800000 becomes 1, the
    // smallest subnormal half.
    const int shift = -unbiased - 1; // 14 ... 24 (value = mantissa * 2^(unbiased - 23))
    const std::uint32_t half = mantissa >> shift;
    const std::uint32_t remainder = mantissa & ((1U << shift) - 1U);
    const std::uint32_t halfway = 1U << (shift - 1);
    // Rounding up may turn 0x3FF into 0x400, which is the bit pattern of the smallest normal half,
    // so the carry needs no special case.
    const std::uint32_t rounded = remainder > halfway || (remainder == halfway && (half & 1U) != 0) ? half + 1 : half;
    return static_cast<std::uint16_t>(sign | rounded);
}

float floatFromHalf(std::uint16_t half)
{
    const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000U) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1FU;
    const std::uint32_t mantissa = half & 0x3FFU;
    if (exponent == 0x1F) {
        return std::bit_cast<float>(sign | 0x7F800000U | (mantissa << 13));
    }
    if (exponent == 0) {
        // A subnormal is mantissa * 2^-24, which a 32-bit float holds exactly. Mantissa 0 comes
        // through here too, and the sign is applied afterwards so that -0 survives.
        const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
        return sign != 0 ? -magnitude : magnitude;
    }
    // 112 is the difference of the exponent biases, 127 - 15. Example: 0x3C00 has exponent 15,
    // which becomes 127, giving 1.0.
    return std::bit_cast<float>(sign | ((exponent + 112U) << 23) | (mantissa << 13));
}

void halvesFromFloats(std::span<const float> from, std::span<std::uint16_t> to)
{
    if (from.size() != to.size()) {
        throw std::invalid_argument("halvesFromFloats: sizes differ");
    }
    for (std::size_t i = 0; i < from.size(); ++i) {
        to[i] = halfFromFloat(from[i]);
    }
}

Tensor::Tensor(std::vector<std::int64_t> shape, ElementType type) : shape_(std::move(shape)), type_(type)
{
    const std::size_t size = elementSize(type);
    if (size == 0) {
        throw std::invalid_argument("Tensor: element type " + std::to_string(static_cast<int>(type))
                                    + " has no fixed width");
    }
    // Starting from 1 makes an empty shape a scalar with one element.
    std::int64_t count = 1;
    for (const std::int64_t dimension : shape_) {
        if (dimension < 0) {
            throw std::invalid_argument("Tensor: negative dimension");
        }
        // Dividing the limit instead of multiplying first keeps count itself from overflowing. For
        // float32 the limit is 2^61 - 1 elements, so a dimension of 2^61 makes the quotient 0 and
        // throws. A zero dimension is left out to avoid dividing by it; it sets count to 0, and
        // later dimensions then pass.
        if (dimension != 0 && count > static_cast<std::int64_t>(PTRDIFF_MAX / size) / dimension) {
            throw std::bad_alloc();
        }
        count *= dimension;
    }
    count_ = count;
    storage_.resize(static_cast<std::size_t>(count) * size);
}

std::span<float> Tensor::floats()
{
    if (type_ != ElementType::float32) {
        return {};
    }
    return {reinterpret_cast<float*>(storage_.data()), static_cast<std::size_t>(count_)};
}

std::span<const float> Tensor::floats() const
{
    if (type_ != ElementType::float32) {
        return {};
    }
    return {reinterpret_cast<const float*>(storage_.data()), static_cast<std::size_t>(count_)};
}

std::span<std::uint16_t> Tensor::halves()
{
    if (type_ != ElementType::float16) {
        return {};
    }
    return {reinterpret_cast<std::uint16_t*>(storage_.data()), static_cast<std::size_t>(count_)};
}

std::span<const std::uint16_t> Tensor::halves() const
{
    if (type_ != ElementType::float16) {
        return {};
    }
    return {reinterpret_cast<const std::uint16_t*>(storage_.data()), static_cast<std::size_t>(count_)};
}

float Tensor::value(std::int64_t index) const
{
    // An index out of range gives 0, just as an unsupported type does, so the result alone does
    // not tell these from a stored zero.
    if (index < 0 || index >= count_) {
        return 0;
    }
    if (type_ == ElementType::float32) {
        return floats()[static_cast<std::size_t>(index)];
    }
    if (type_ == ElementType::float16) {
        return floatFromHalf(halves()[static_cast<std::size_t>(index)]);
    }
    return 0;
}

} // namespace sk::inference
