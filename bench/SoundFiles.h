#pragma once

// Audio files for the benchmarks through libsndfile directly: the material they work on, and the
// plain reads and copies they are measured beside.

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <filesystem>
#include <memory>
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

} // namespace bench
