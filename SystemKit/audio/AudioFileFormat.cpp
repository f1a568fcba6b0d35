#include <SystemKit/audio/AudioFileFormat.h>

#include <SystemKit/audio/AudioFile.h>

#include <cmath>

namespace sk::audio {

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
    try {
        const AudioFileReader reader(file);
        if (reader.channelCount() <= 0) {
            return std::nullopt;
        }
        const std::optional<std::int64_t> rate = wholeSampleRate(reader.sampleRate());
        if (!rate) {
            return std::nullopt;
        }
        // What FFmpeg reads (AAC, ALAC, WMA) is coded, whatever a copy of it would be written as.
        const bool coded = reader.decoder() == AudioFileReader::Decoder::ffmpeg;
        return AudioFileFormat{reader.channelCount(), *rate, coded ? 0 : reader.formatSettings().bitsPerChannel};
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace sk::audio
