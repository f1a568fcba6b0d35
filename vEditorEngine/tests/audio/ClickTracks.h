#pragma once

// Timelines for the tempo analysis' tests, made as loading makes them: synthesised samples (clicks
// on the pulses of a meter over quiet noise, or a constant), their pyramid (base 256, RMS on, fed
// in the loader's chunks), a model, a clip and a track.

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/audio/TempoDetector.h>
#include <vEditorEngine/document/Track.h>

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace ve::tempotests {

constexpr double sampleRate = 48000;
constexpr double framesPerSecond = 100;

// A pyramid as loading builds it: base 256, RMS on, fed in the loader's chunks.
inline ve::PeakPyramid pyramidOf(const std::vector<float>& samples)
{
    ve::VDSPPyramidBuilder builder(256, true);
    constexpr std::size_t chunk = 65536;
    builder.reserve(static_cast<std::int64_t>(samples.size() / 256 + 1));
    for (std::size_t offset = 0; offset < samples.size(); offset += chunk) {
        builder.append(samples.data() + offset, static_cast<std::int64_t>(std::min(chunk, samples.size() - offset)));
    }
    return builder.finish();
}

inline ve::TrackModel modelOf(const std::vector<float>& samples)
{
    return ve::TrackModel(sampleRate, static_cast<std::int64_t>(samples.size()), 1, {pyramidOf(samples)});
}

inline ve::Track trackOf(const ve::TrackModel& model, double startTime = 0, double sourceStart = 0)
{
    ve::TrackClip clip(QUuid::createUuid(), "Clip", sk::FileURL("/audio/clip.wav"), model, startTime, sourceStart);
    return ve::Track(QUuid::createUuid(), "Track", {clip}, 0, ve::TrackCategory{"Drums", 0xff8800});
}

// A click on every pulse of the meter (the dotted quarter in 6/8), the first of each bar louder,
// over quiet noise: 5 ms of a decaying 2 kHz tone.
inline std::vector<float> clickTrack(double bpm, int beats, int noteValue, double seconds, unsigned seed = 7)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * sampleRate));
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.001F, 0.001F);
    for (float& sample : samples) {
        sample = noise(random);
    }
    const double pulseSeconds = 60 / (bpm / ve::TempoDetector::pulseQuarterNotes(beats, noteValue));
    const int pulses = ve::TempoDetector::pulsesPerBar(beats, noteValue);
    for (int pulse = 0;; ++pulse) {
        const auto start = static_cast<std::size_t>(std::llround(pulse * pulseSeconds * sampleRate));
        if (start >= samples.size()) {
            break;
        }
        const double amplitude = pulse % pulses == 0 ? 0.9 : 0.6;
        for (std::size_t n = 0; n < 240 && start + n < samples.size(); ++n) {
            const double t = static_cast<double>(n) / sampleRate;
            samples[start + n] +=
                static_cast<float>(amplitude * std::exp(-t / 0.001) * std::sin(2 * std::numbers::pi * 2000 * t));
        }
    }
    return samples;
}

inline std::vector<float> constantSamples(double seconds, float value)
{
    return std::vector<float>(static_cast<std::size_t>(seconds * sampleRate), value);
}

} // namespace ve::tempotests
