/*
 * Turns decoded samples of any packed or planar FFmpeg format handled below into one float plane
 * per channel. toFloatPlanes picks the sample type and its scaling, and convert walks the memory
 * layout, so each concern is written once. Nothing is clipped: float input beyond ±1 stays beyond
 * it.
 */
#include <SystemKit/audio/internal/FFmpegSampleFormats.h>

#include <cstring>

namespace sk::audio::internal {
namespace {

// The bytes are not necessarily aligned for the sample type, so each sample is copied out.
template <typename Sample> Sample sampleAt(const std::uint8_t* bytes, std::size_t index)
{
    Sample value;
    std::memcpy(&value, bytes + index * sizeof(Sample), sizeof(Sample));
    return value;
}

// Fills one output plane at a time. Planar input has a pointer per channel; packed input has only
// data[0], where the samples of a frame lie side by side.
template <typename Sample, typename Scale>
void convert(const std::uint8_t* const* data, bool planar, int channels, int frames, float* const* planes, Scale scale)
{
    const auto frameCount = static_cast<std::size_t>(frames);
    const auto channelCount = static_cast<std::size_t>(channels);
    for (std::size_t channel = 0; channel < channelCount; ++channel) {
        float* out = planes[channel];
        if (planar) {
            const std::uint8_t* in = data[channel];
            for (std::size_t i = 0; i < frameCount; ++i) {
                out[i] = scale(sampleAt<Sample>(in, i));
            }
        } else {
            const std::uint8_t* in = data[0];
            for (std::size_t i = 0; i < frameCount; ++i) {
                // With 2 channels, frame 3 of channel 1 is sample 3 * 2 + 1 = 7.
                out[i] = scale(sampleAt<Sample>(in, i * channelCount + channel));
            }
        }
    }
}

// Integers scale by a power of two, which is exact wherever the float holds the integer's bits.
constexpr float scale8 = 1.0f / 128.0f;
// -32768 becomes exactly -1 and 32767 becomes about 0.99997, so positive full scale stays just
// under 1.
constexpr float scale16 = 1.0f / 32768.0f;
// A float holds 24 significant bits, so larger 32-bit values are rounded: 2147483647 converts to
// 2147483648 and comes out as 1.
constexpr float scale32 = 1.0f / 2147483648.0f;
constexpr double scale64 = 1.0 / 9223372036854775808.0;

} // namespace

bool toFloatPlanes(AVSampleFormat format, const std::uint8_t* const* data, int channels, int frames,
                   float* const* planes)
{
    // Planar and packed variants share a case below, so the layout has to be noted before the
    // packed format replaces it.
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        // Unsigned bytes are centred on 128: 0 gives -1, 128 gives 0 and 255 gives 127 / 128 =
        // 0.9921875.
        convert<std::uint8_t>(data, planar, channels, frames, planes,
                              [](std::uint8_t v) { return static_cast<float>(static_cast<int>(v) - 128) * scale8; });
        return true;
    case AV_SAMPLE_FMT_S16:
        convert<std::int16_t>(data, planar, channels, frames, planes,
                              [](std::int16_t v) { return static_cast<float>(v) * scale16; });
        return true;
    case AV_SAMPLE_FMT_S32:
        convert<std::int32_t>(data, planar, channels, frames, planes,
                              [](std::int32_t v) { return static_cast<float>(v) * scale32; });
        return true;
    case AV_SAMPLE_FMT_S64:
        convert<std::int64_t>(data, planar, channels, frames, planes,
                              [](std::int64_t v) { return static_cast<float>(static_cast<double>(v) * scale64); });
        return true;
    case AV_SAMPLE_FMT_FLT:
        convert<float>(data, planar, channels, frames, planes, [](float v) { return v; });
        return true;
    case AV_SAMPLE_FMT_DBL:
        convert<double>(data, planar, channels, frames, planes, [](double v) { return static_cast<float>(v); });
        return true;
    default:
        return false;
    }
}

} // namespace sk::audio::internal
