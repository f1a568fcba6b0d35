/*
 * Checks the conversion between floats and 16-bit halves, the element sizes, and what a Tensor
 * holds and refuses. Rounding to half is compared with a table of bit patterns, and widening is
 * then tied to it by a round trip over all 65,536 patterns. The Tensor tests build on both, since
 * a half-precision tensor is filled with converted values and read back as floats.
 */
#include <SystemKit/inference/Tensor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

using sk::inference::ElementType;
using sk::inference::floatFromHalf;
using sk::inference::halfFromFloat;
using sk::inference::Tensor;

// The expected half is given as bits, because comparing values would treat plus and minus zero as
// equal and miss a lost sign.
struct HalfCase {
    const char* what;
    float value;
    std::uint16_t half;
};

TEST(Tensor, HalvesAreRoundedToNearestEven)
{
    const float ulpAtOne = std::ldexp(1.0F, -10); // the spacing of halves in [1, 2)
    const float tiny = std::ldexp(1.0F, -24);     // the smallest subnormal half
    // A tie goes to the pattern whose last bit is 0: 1 + ulp/2 lies between 0x3C00 and 0x3C01 and
    // goes down, 1 + 3·ulp/2 lies between 0x3C01 and 0x3C02 and goes up. At the top, halves are 32
    // apart, so 65520 is midway between 65504 and the unavailable 65536 and becomes infinity.
    // 1023.5 · tiny carries out of the significand into the exponent, giving 0x0400.
    const std::vector<HalfCase> cases{
        {"one", 1.0F, 0x3C00},
        {"minus two", -2.0F, 0xC000},
        {"a half", 0.5F, 0x3800},
        {"plus zero", 0.0F, 0x0000},
        {"minus zero", -0.0F, 0x8000},
        {"tie below an even half stays", 1.0F + ulpAtOne / 2, 0x3C00},
        {"tie above an odd half goes up", 1.0F + 3 * ulpAtOne / 2, 0x3C02},
        {"just above a tie goes up", 1.0F + ulpAtOne / 2 + std::ldexp(1.0F, -20), 0x3C01},
        {"negative tie to even", -(1.0F + 3 * ulpAtOne / 2), 0xBC02},
        {"largest half", 65504.0F, 0x7BFF},
        {"just below the overflow tie", 65519.0F, 0x7BFF},
        {"overflow tie goes to infinity", 65520.0F, 0x7C00},
        {"overflow", 1.0e6F, 0x7C00},
        {"negative overflow", -1.0e6F, 0xFC00},
        {"infinity", std::numeric_limits<float>::infinity(), 0x7C00},
        {"smallest normal", std::ldexp(1.0F, -14), 0x0400},
        {"largest subnormal", 1023 * tiny, 0x03FF},
        {"smallest subnormal", tiny, 0x0001},
        {"subnormal tie to zero", tiny / 2, 0x0000},
        {"subnormal tie up to even", 3 * tiny / 2, 0x0002},
        {"below half the smallest", tiny / 4, 0x0000},
        {"negative underflow keeps its sign", -tiny / 4, 0x8000},
        {"rounding up into the normals", 1023.5F * tiny, 0x0400},
    };
    for (const HalfCase& item : cases) {
        EXPECT_EQ(halfFromFloat(item.value), item.half) << item.what;
    }
}

TEST(Tensor, NaNStaysNaN)
{
    const std::uint16_t half = halfFromFloat(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(half & 0x7C00U, 0x7C00U);
    // With all exponent bits set, an empty significand would mean infinity, so at least one bit
    // has to survive the narrowing.
    EXPECT_NE(half & 0x03FFU, 0U);
    EXPECT_TRUE(std::isnan(floatFromHalf(half)));
}

TEST(Tensor, EveryHalfWidensExactlyAndRoundsBackToItself)
{
    // The counter is wider than a half, since a 16-bit one would wrap to 0 after 0xFFFF and the
    // loop would not end.
    for (std::uint32_t bits = 0; bits <= 0xFFFF; ++bits) {
        const auto half = static_cast<std::uint16_t>(bits);
        const float value = floatFromHalf(half);
        if (std::isnan(value)) {
            continue;
        }
        ASSERT_EQ(halfFromFloat(value), half) << "half 0x" << std::hex << bits;
    }
    // 0x3555 has exponent -2 and significand bits 341, so its value is (1 + 341/1024) / 4 =
    // 1365/4096.
    EXPECT_EQ(floatFromHalf(0x3555), 0.333251953125F);
    EXPECT_EQ(floatFromHalf(0x0001), std::ldexp(1.0F, -24));
    EXPECT_EQ(floatFromHalf(0xFC00), -std::numeric_limits<float>::infinity());
}

TEST(Tensor, ElementSizes)
{
    // Strings, the undefined type and the unlisted number 99 have no fixed width here and give 0
    // rather than an error.
    const std::vector<std::pair<ElementType, std::size_t>> cases{
        {ElementType::float32, 4},   {ElementType::float16, 2},         {ElementType::int32, 4},
        {ElementType::int64, 8},     {ElementType::uint8, 1},           {ElementType::boolean, 1},
        {ElementType::float64, 8},   {ElementType::bfloat16, 2},        {ElementType::string, 0},
        {ElementType::undefined, 0}, {static_cast<ElementType>(99), 0},
    };
    for (const auto& [type, size] : cases) {
        EXPECT_EQ(sk::inference::elementSize(type), size) << static_cast<int>(type);
    }
}

TEST(Tensor, IsZeroFilledAndViewedOnlyAsItsOwnType)
{
    const Tensor floats({1, 3}, ElementType::float32);
    EXPECT_EQ(floats.count(), 3);
    EXPECT_EQ(floats.floats().size(), 3U);
    EXPECT_TRUE(floats.halves().empty());
    EXPECT_EQ(floats.value(2), 0.0F);

    Tensor halves({2, 2}, ElementType::float16);
    halves.halves()[3] = halfFromFloat(-1.5F);
    EXPECT_TRUE(halves.floats().empty());
    // value() widens the stored half, and -1.5 fits a half exactly, so it comes back unchanged.
    EXPECT_EQ(halves.value(3), -1.5F);

    const Tensor integers({4}, ElementType::int32);
    EXPECT_EQ(integers.count(), 4);
    EXPECT_EQ(integers.value(0), 0.0F);
}

TEST(Tensor, RefusesWhatItCannotHold)
{
    EXPECT_THROW(Tensor({1, -1}, ElementType::float32), std::invalid_argument);
    EXPECT_THROW(Tensor({1}, ElementType::string), std::invalid_argument);
    // The element count would be 2^80, which wraps to 0 in 64 bits, so the overflow has to be
    // noticed before anything is allocated.
    EXPECT_THROW(Tensor({std::int64_t{1} << 40, std::int64_t{1} << 40}, ElementType::float32), std::bad_alloc);
    std::vector<std::uint16_t> to(2);
    // Source and target must have the same length; here one float meets room for two halves.
    EXPECT_THROW(sk::inference::halvesFromFloats(std::vector<float>{1.0F}, to), std::invalid_argument);
}

} // namespace
