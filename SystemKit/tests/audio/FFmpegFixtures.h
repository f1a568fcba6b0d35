#pragma once

// Files only FFmpeg reads, made by libavformat/libavcodec's own encoders at test time: a short
// tone as M4A (AAC, ALAC 16 and 24 bit), raw AAC (ADTS) and WMA in ASF, and a few files that are
// no audio at all.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sk::audio::test {

enum class EncodedFormat {
    m4aAac,
    m4aAlac16,
    m4aAlac24,
    adtsAac,
    wma,
};

// What the tone holds: channel c is a sine of frequency × (c + 1) at the amplitude, so that
// channels that change places show; or what `source` gives, when set.
struct Tone {
    int channels = 2;
    int sampleRate = 44100;
    std::int64_t frames = 22050;
    double frequency = 441.0;
    double amplitude = 0.5;
    // M4A only: the index ("moov") before the audio ("mdat"), as streaming tools write it.
    bool indexFirst = false;
    std::function<double(int channel, std::int64_t frame)> source;
};

// The tone's sample of a channel at a frame, before any encoding.
double toneSample(const Tone& tone, int channel, std::int64_t frame);

// Writes the tone; returns the planes the encoder was given (integers as floats at full scale
// 2^(bits-1), which a lossless decoder gives back exactly). Throws std::runtime_error on failure.
std::vector<std::vector<float>> writeEncodedTone(const std::filesystem::path& path, EncodedFormat format,
                                                 const Tone& tone);

// The file name extension FFmpeg's tools give the format ("m4a", "aac", "wma").
std::string extensionOf(EncodedFormat format);

// An MP4 with one small video frame and no audio.
void writeVideoOnlyMp4(const std::filesystem::path& path);
// A 2 × 2 PNG image.
void writePng(const std::filesystem::path& path);

// The bytes of an M4A written with its index last, with the track's data reference changed from
// "in this file" to a Macintosh alias naming `target` by absolute path: a demuxer that follows
// data references reads the samples from `target` instead.
std::string withExternalDataReference(const std::string& m4aBytes, const std::filesystem::path& target);

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace sk::audio::test
