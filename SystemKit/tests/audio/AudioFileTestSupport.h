#pragma once

// What the audio layer's reader and writer tests share: a test tone written through libsndfile,
// whole files read and written as planes, and a folder of their own.

#include <SystemKit/audio/AudioFile.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace sk::audio::test {

using Planes = std::vector<std::vector<float>>;

// The test tone: 441 Hz, amplitude 0.5 in the first channel and 0.25 in the second.
constexpr double toneFrequency = 441.0;

inline double toneAmplitudeOf(int channel)
{
    return channel == 0 ? 0.5 : 0.25;
}

inline float toneSample(std::int64_t frame, int channel, int sampleRate)
{
    return static_cast<float>(
        toneAmplitudeOf(channel)
        * std::sin(2.0 * std::numbers::pi * toneFrequency * static_cast<double>(frame) / sampleRate));
}

// Writes the tone through libsndfile in `format`; false when this libsndfile cannot write it.
inline bool writeSndfileTone(const std::filesystem::path& path, int format, int channels, int sampleRate,
                             std::int64_t frames)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = format;
    if (sf_format_check(&info) == SF_FALSE) {
        return false;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            samples[static_cast<std::size_t>(frame * channels + channel)] = toneSample(frame, channel, sampleRate);
        }
    }
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return true;
}

// Reads from the position to the end, `capacity` frames at a time.
inline Planes readToEnd(AudioFileReader& reader, std::int64_t capacity = 4096)
{
    AudioBuffer buffer(reader.channelCount(), capacity);
    Planes planes(static_cast<std::size_t>(reader.channelCount()));
    while (!reader.atEnd()) {
        const std::int64_t got = reader.read(buffer);
        EXPECT_EQ(got, buffer.frameLength());
        if (got == 0) {
            break;
        }
        for (int channel = 0; channel < reader.channelCount(); ++channel) {
            planes[static_cast<std::size_t>(channel)].insert(planes[static_cast<std::size_t>(channel)].end(),
                                                             buffer.channel(channel), buffer.channel(channel) + got);
        }
    }
    return planes;
}

inline void writePlanes(AudioFileWriter& writer, const Planes& planes, std::int64_t capacity = 5000)
{
    const auto channels = static_cast<int>(planes.size());
    const auto frames = static_cast<std::int64_t>(planes.front().size());
    AudioBuffer buffer(channels, capacity);
    for (std::int64_t done = 0; done < frames; done += buffer.frameLength()) {
        buffer.setFrameLength(std::min(capacity, frames - done));
        for (int channel = 0; channel < channels; ++channel) {
            std::copy_n(planes[static_cast<std::size_t>(channel)].begin() + done, buffer.frameLength(),
                        buffer.channel(channel));
        }
        writer.write(buffer);
    }
}

class AudioFileTest : public ::testing::Test {
protected:
    std::filesystem::path in(const std::string& name) const
    {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }

    QTemporaryDir folder;
};

} // namespace sk::audio::test
