// Every sample format FFmpeg's decoders give, packed and planar, into float planes: integers at
// full scale 2^(bits-1), floats as they are, each channel in its own plane.

#include <SystemKit/audio/internal/FFmpegSampleFormats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using sk::audio::internal::toFloatPlanes;

// Runs one table of sample rows through toFloatPlanes twice, once as planar data with a pointer
// per channel and once as packed data behind a single pointer. A row's function builds the raw
// bytes, the fixture's convert() calls the conversion, and the planes are compared with the row's
// floats. Channel 1 carries channel 0's samples backwards, so swapped or mixed channels show up as
// wrong values. A separate test passes format values that name no sample format and checks that
// the output is left alone.
struct ConversionRow {
    const char* name;
    AVSampleFormat packed;
    AVSampleFormat planar;
    // The bytes of three samples of channel 0; channel 1 holds them in reverse order.
    std::vector<std::uint8_t> (*samples)(bool reversed);
    // Compared with ==, without tolerance, so each value must be the exact float the conversion
    // gives. Channel 1's floats are not listed: the tests derive them by reversing these.
    std::vector<float> expected; // channel 0's floats
};

// GoogleTest finds this by argument-dependent lookup and names the row in a failure message,
// instead of dumping the struct's bytes.
void PrintTo(const ConversionRow& row, std::ostream* out)
{
    *out << row.name;
}

// The values are reversed as whole samples before they become bytes, so the bytes inside a sample
// keep the machine's own order. The vector comes in by value, which makes the reversal work on a
// private copy.
template <typename Sample> std::vector<std::uint8_t> bytesOf(std::vector<Sample> values, bool reversed)
{
    if (reversed) {
        std::reverse(values.begin(), values.end());
    }
    std::vector<std::uint8_t> bytes(values.size() * sizeof(Sample));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

const std::vector<ConversionRow> rows = {
    {"u8",
     AV_SAMPLE_FMT_U8,
     AV_SAMPLE_FMT_U8P,
     [](bool reversed) {
         // Unsigned bytes have their zero at 128: 0 gives (0 - 128) / 128 = -1, and 255 gives 127
         // / 128, just short of 1.
         return bytesOf<std::uint8_t>({0, 128, 255}, reversed);
     },
     {-1.0f, 0.0f, 127.0f / 128.0f}},
    {"s16",
     AV_SAMPLE_FMT_S16,
     AV_SAMPLE_FMT_S16P,
     [](bool reversed) {
         // The scale is 32768 for both signs, so the lowest value reaches -1 exactly while the
         // highest stays one step below 1.
         return bytesOf<std::int16_t>({-32768, 1, 32767}, reversed);
     },
     {-1.0f, 1.0f / 32768.0f, 32767.0f / 32768.0f}},
    // A 24-bit decoder's samples sit in the top bits of 32.
    {"s32",
     AV_SAMPLE_FMT_S32,
     AV_SAMPLE_FMT_S32P,
     [](bool reversed) {
         // 256 is the lowest step of a 24-bit sample: 256 / 2^31 = 2^-23. The largest, 8388607 *
         // 256 = 2147483392, still fits in 32 bits.
         return bytesOf<std::int32_t>({std::numeric_limits<std::int32_t>::min(), 256, 8388607 * 256}, reversed);
     },
     {-1.0f, std::ldexp(1.0f, -23), 8388607.0f / 8388608.0f}},
    {"s64",
     AV_SAMPLE_FMT_S64,
     AV_SAMPLE_FMT_S64P,
     [](bool reversed) {
         // Over the full scale of 2^63, 2^40 becomes 2^-23 and -3 * 2^61 becomes -3 / 4.
         return bytesOf<std::int64_t>(
             {std::numeric_limits<std::int64_t>::min(), std::int64_t{1} << 40, std::int64_t{-3} << 61}, reversed);
     },
     {-1.0f, std::ldexp(1.0f, -23), -0.75f}},
    // Floats pass as they are, beyond full scale too: the writer decides what to keep.
    {"flt",
     AV_SAMPLE_FMT_FLT,
     AV_SAMPLE_FMT_FLTP,
     [](bool reversed) {
         return bytesOf<float>({-1.5f, 0.25f, 2.0f}, reversed);
     },
     {-1.5f, 0.25f, 2.0f}},
    {"dbl",
     AV_SAMPLE_FMT_DBL,
     AV_SAMPLE_FMT_DBLP,
     [](bool reversed) {
         // 0.1 is exact in neither type, so this row also covers the narrowing from double to the
         // nearest float.
         return bytesOf<double>({0.1, -0.5, 3.0}, reversed);
     },
     {0.1f, -0.5f, 3.0f}},
};

std::vector<float> reversedCopy(std::vector<float> values)
{
    std::reverse(values.begin(), values.end());
    return values;
}

class FFmpegSampleFormats : public ::testing::TestWithParam<ConversionRow> {
protected:
    // Converts three frames of two channels and returns the planes.
    std::vector<std::vector<float>> convert(AVSampleFormat format, const std::uint8_t* const* data)
    {
        // No row expects -99, so a sample the conversion skips fails the comparison.
        std::vector<std::vector<float>> planes(2, std::vector<float>(3, -99.0f));
        float* pointers[2] = {planes[0].data(), planes[1].data()};
        // A fatal ASSERT_TRUE would not compile here, since it needs a function that returns void.
        EXPECT_TRUE(toFloatPlanes(format, data, 2, 3, pointers));
        return planes;
    }
};

TEST_P(FFmpegSampleFormats, PlanarSamplesKeepTheirChannels)
{
    const auto first = GetParam().samples(false);
    const auto second = GetParam().samples(true);
    const std::uint8_t* data[2] = {first.data(), second.data()};

    const auto planes = convert(GetParam().planar, data);

    EXPECT_EQ(planes[0], GetParam().expected);
    EXPECT_EQ(planes[1], reversedCopy(GetParam().expected));
}

TEST_P(FFmpegSampleFormats, PackedSamplesAreDealtOutToThePlanes)
{
    const auto first = GetParam().samples(false);
    const auto second = GetParam().samples(true);
    // Bytes per sample, as each channel holds three: s16 has 6 bytes, so 2.
    const std::size_t size = first.size() / 3;
    std::vector<std::uint8_t> interleaved;
    for (std::size_t frame = 0; frame < 3; ++frame) {
        // Each frame puts channel 0's sample before channel 1's. For s16, bytes 0 and 1 come from
        // the first channel, 2 and 3 from the second, then the next frame starts at 4.
        interleaved.insert(interleaved.end(), first.begin() + frame * size, first.begin() + (frame + 1) * size);
        interleaved.insert(interleaved.end(), second.begin() + frame * size, second.begin() + (frame + 1) * size);
    }
    // Packed data sits wherever the frame put it, aligned or not.
    std::vector<std::uint8_t> unaligned(interleaved.size() + 1);
    // The vector's storage is aligned, so starting one byte in puts each sample wider than a byte
    // at an odd address.
    std::memcpy(unaligned.data() + 1, interleaved.data(), interleaved.size());
    const std::uint8_t* data[1] = {unaligned.data() + 1};

    const auto planes = convert(GetParam().packed, data);

    EXPECT_EQ(planes[0], GetParam().expected);
    EXPECT_EQ(planes[1], reversedCopy(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Formats, FFmpegSampleFormats, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FFmpegSampleFormatsUnknown, AnUnknownFormatIsRefusedAndWritesNothing)
{
    const std::uint8_t bytes[8] = {};
    const std::uint8_t* data[1] = {bytes};
    std::vector<float> plane(2, -99.0f);
    float* planes[1] = {plane.data()};

    // NONE is -1 and NB is the number of formats, so the two values lie just outside either end of
    // the valid range. Both calls share one plane, which must still hold its filler afterwards.
    EXPECT_FALSE(toFloatPlanes(AV_SAMPLE_FMT_NONE, data, 1, 2, planes));
    EXPECT_FALSE(toFloatPlanes(AV_SAMPLE_FMT_NB, data, 1, 2, planes));

    EXPECT_EQ(plane, (std::vector<float>{-99.0f, -99.0f}));
}

} // namespace
