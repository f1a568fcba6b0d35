#pragma once

// Audio files for the benchmarks through libsndfile directly: the material they work on, and the
// plain reads and copies they are measured beside.

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

inline SoundFile openSoundFile(const std::filesystem::path& path, int mode, SF_INFO& info)
{
    SoundFile file(sf_open(path.c_str(), mode, &info));
    if (!file) {
        throw std::runtime_error("cannot open " + path.string() + ": " + sf_strerror(nullptr));
    }
    return file;
}

// The floor a decode is measured beside: the whole file read as floats through libsndfile,
// 65,536 frames at a time, to its end.
inline void plainRead(const std::filesystem::path& path)
{
    constexpr sf_count_t chunkFrames = 65536;
    SF_INFO info{};
    const SoundFile input = openSoundFile(path, SFM_READ, info);
    std::vector<float> buffer(static_cast<std::size_t>(chunkFrames) * static_cast<std::size_t>(info.channels));
    while (sf_readf_float(input.get(), buffer.data(), chunkFrames) > 0) {
        benchmark::DoNotOptimize(buffer.data());
    }
}

// A take for the recognition and import benchmarks: a chord of three tones over a little noise,
// different on the two channels, `seconds` long as 16-bit stereo WAV at `sampleRate`.
inline void writeChordTake(const std::filesystem::path& path, int seconds, int sampleRate = 44100)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const SoundFile file = openSoundFile(path, SFM_WRITE, info);
    std::vector<float> samples(static_cast<std::size_t>(sampleRate) * 2);
    unsigned noise = 12345;
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < sampleRate; ++i) {
            const double t = static_cast<double>(second * sampleRate + i) / sampleRate;
            noise = noise * 1664525U + 1013904223U;
            const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.02;
            const double chord = 0.2 * std::sin(2 * std::numbers::pi * 110.0 * t)
                                 + 0.15 * std::sin(2 * std::numbers::pi * 164.8 * t)
                                 + 0.1 * std::sin(2 * std::numbers::pi * 220.0 * t);
            samples[2 * static_cast<std::size_t>(i)] = static_cast<float>(chord + hiss);
            samples[2 * static_cast<std::size_t>(i) + 1] = static_cast<float>(0.8 * chord - hiss);
        }
        sf_writef_float(file.get(), samples.data(), sampleRate);
    }
}

} // namespace bench
