#pragma once

// Reading a decoder straight through, for the decoder's tests.

#include <SystemKit/audio/internal/Decoder.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace sk::audio::test {

using Planes = std::vector<std::vector<float>>;

// Opens the file as the reader does and hands its descriptor to FFmpeg.
inline std::unique_ptr<internal::Decoder> openWithFFmpeg(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throw std::runtime_error("cannot open " + file.string());
    }
    return internal::openWithFFmpeg(descriptor, file);
}

// Reads up to `limit` frames (all when negative) in chunks of `chunk` frames.
inline Planes readFrames(internal::Decoder& decoder, std::int64_t chunk, std::int64_t limit = -1)
{
    const auto channels = static_cast<std::size_t>(decoder.channelCount());
    Planes all(channels);
    Planes buffer(channels, std::vector<float>(static_cast<std::size_t>(chunk)));
    std::vector<float*> planes;
    for (auto& plane : buffer) {
        planes.push_back(plane.data());
    }
    std::int64_t total = 0;
    while (limit < 0 || total < limit) {
        const std::int64_t wanted = limit < 0 ? chunk : std::min(chunk, limit - total);
        const std::int64_t count = decoder.read(planes.data(), wanted);
        if (count == 0) {
            break;
        }
        for (std::size_t channel = 0; channel < channels; ++channel) {
            all[channel].insert(all[channel].end(), buffer[channel].begin(), buffer[channel].begin() + count);
        }
        total += count;
    }
    return all;
}

// The amplitude of one frequency in a plane (Goertzel's algorithm), over [begin, end).
inline double amplitudeOf(const std::vector<float>& plane, double frequency, double sampleRate, std::size_t begin,
                          std::size_t end)
{
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / sampleRate);
    double previous = 0;
    double beforePrevious = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double current = plane[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return end <= begin ? 0.0 : 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(end - begin);
}

} // namespace sk::audio::test
