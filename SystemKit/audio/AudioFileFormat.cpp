#include <SystemKit/audio/AudioFileFormat.h>

#include <sndfile.h>

#include <cmath>
#include <memory>

namespace sk::audio {
namespace {

struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// The stored size of one sample; 0 where the samples are coded rather than stored.
int bitsPerChannel(int format)
{
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_FLAC:
    case SF_FORMAT_OGG:
    case SF_FORMAT_MPEG:
        // Lossless or not, these containers hold coded frames whatever depth they decode to.
        return 0;
    default:
        break;
    }
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

} // namespace

std::optional<std::int64_t> wholeSampleRate(double rate)
{
    if (!std::isfinite(rate)) {
        return std::nullopt;
    }
    const double rounded = std::round(rate); // halves away from zero
    // 2^63 itself does not fit; every double below it that is whole does.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit || rounded < -limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(rounded);
}

std::optional<AudioFileFormat> readAudioFileFormat(const std::filesystem::path& file)
{
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, FileCloser> handle(sf_open(file.c_str(), SFM_READ, &info));
    if (!handle || info.channels <= 0) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> rate = wholeSampleRate(static_cast<double>(info.samplerate));
    if (!rate) {
        return std::nullopt;
    }
    return AudioFileFormat{info.channels, *rate, bitsPerChannel(info.format)};
}

} // namespace sk::audio
