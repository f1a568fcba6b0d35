#pragma once

// What the playback tests share: float WAVs of known samples written through libsndfile, clips
// and tracks over them, and the contents of a ring read as the render side would.

#include <vEditorEngine/audio/SampleRingBuffer.h>
#include <vEditorEngine/document/Track.h>
#include <vEditorEngine/document/TrackClip.h>
#include <vEditorEngine/document/TrackModel.h>

#include <QUuid>

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ve::test {

using SampleFunction = std::function<float(std::int64_t frame, int channel)>;

// A ramp that names its frame and channel: 0.125 × (channel + 1) + (frame mod 65,536) ÷ 2^20.
// Every value is exact in 32-bit float, so a sample read back tells where it came from.
inline float rampSample(std::int64_t frame, int channel)
{
    return 0.125F * static_cast<float>(channel + 1) + static_cast<float>(frame % 65536) / 1048576.0F;
}

// The same level on every frame: 0.1 × (channel + 1).
inline float levelSample(std::int64_t /*frame*/, int channel)
{
    return 0.1F * static_cast<float>(channel + 1);
}

// Writes a 32-bit float WAV (or another libsndfile format) holding `sample` for every frame and
// channel; throws std::runtime_error when it cannot.
inline void writeWave(const std::filesystem::path& path, int sampleRate, int channels, std::int64_t frames,
                      const SampleFunction& sample = rampSample, int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path.string());
    }
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            samples[static_cast<std::size_t>(frame * channels + channel)] = sample(frame, channel);
        }
    }
    const sf_count_t written = sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    if (written != frames) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A clip of a file whose model says only rate, length and channels (no pyramids).
inline TrackClip makeClip(const std::filesystem::path& file, double sampleRate, std::int64_t frames, int channels,
                          double startTime, double sourceStart = 0, std::optional<double> duration = std::nullopt)
{
    return TrackClip(QUuid::createUuid(), file.stem().string(), sk::FileURL(file),
                     TrackModel(sampleRate, frames, channels, {}), startTime, sourceStart, duration);
}

inline Track makeTrack(std::vector<TrackClip> clips, std::string name = "Track")
{
    return Track(QUuid::createUuid(), std::move(name), std::move(clips), 0, TrackCategory{});
}

// Everything the ring holds, taken as the render side takes it (the ring is left empty).
inline std::vector<float> drain(SampleRingBuffer& ring)
{
    std::vector<float> samples(static_cast<std::size_t>(ring.availableToRead()));
    ring.read(samples.data(), static_cast<std::int64_t>(samples.size()));
    return samples;
}

} // namespace ve::test
