#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace sk::audio {

// What an audio file holds, as the file itself declares it.
struct AudioFileFormat {
    int channelCount = 0;
    std::int64_t sampleRate = 0; // Hz
    // Bits per channel of the stored samples (8, 16, 24, 32 for PCM; 32 or 64 for floating point);
    // 0 for a compressed encoding (MP3, Ogg Vorbis, Opus, FLAC, ALAC, ADPCM, ...), which has none.
    int bitsPerChannel = 0;

    bool isCompressed() const { return bitsPerChannel == 0; }
    bool operator==(const AudioFileFormat&) const = default;
};

// Opens the file for reading, whatever its name says, and reads its format; nothing when the file
// cannot be opened or read as audio, or its rate is no whole number of hertz (see below).
std::optional<AudioFileFormat> readAudioFileFormat(const std::filesystem::path& file);

// A sample rate as a whole number of hertz, rounded halves away from zero; nothing for a rate that
// is not finite or lies outside the 64-bit range.
std::optional<std::int64_t> wholeSampleRate(double rate);

} // namespace sk::audio
