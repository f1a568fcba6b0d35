#pragma once

// A file decoded to 32 kHz mono a chunk at a time and handed on as the converter gives it out:
// all of it, or only some stretches of it, reached by seeking. What is handed on is numbered and
// valued as in a decode of the whole file.

#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <SystemKit/files/FileURL.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct soxr;

namespace quenda::extraction {

class Workspace;

// Feature extraction's failure: a CoreError (invalid state) whose text is "WaveformFeatureExtractor: "
// and then `text`.
[[noreturn]] void fail(const std::string& text);

// The file opened for reading; a failure names the file and the reason.
sk::audio::AudioFileReader openReader(const sk::FileURL& file, const std::string& name);

// A stretch [from, to) of the 32 kHz signal, and where its first sample goes in the receiver's
// numbering.
struct SignalRange {
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::int64_t destination = 0;
};

// The whole signal, numbered from 0.
inline constexpr SignalRange wholeSignal{0, std::numeric_limits<std::int64_t>::max(), 0};

// Receives samples: `at` is where samples[0] goes, in the ranges' destination numbering.
using SampleSink = std::function<void(std::int64_t at, std::span<const float> samples)>;

class MonoDecoder {
public:
    // Reads the file from its first frame, no further than `endFrame`, through the workspace's
    // converter and buffers (which no other decoder may use meanwhile). Throws CoreError when its
    // rate cannot be converted to 32 kHz or the buffers cannot be had.
    MonoDecoder(sk::audio::AudioFileReader& file, bool bandLimit, std::string name, Workspace& workspace,
                std::int64_t endFrame = std::numeric_limits<std::int64_t>::max());
    ~MonoDecoder();
    MonoDecoder(const MonoDecoder&) = delete;
    MonoDecoder& operator=(const MonoDecoder&) = delete;

    // Hands on the ranges' samples, ranges in order and apart. The file is read straight on over
    // short gaps; over a long one it is sought to a little before the next range and the converter
    // started afresh there, on a frame where file frames and 32 kHz samples line up, so that the
    // samples are the whole decode's (the converter's rounding aside). A read that fails ends the
    // signal there (see source()); a converter that fails throws CoreError.
    void decode(std::span<const SignalRange> ranges, const SampleSink& sink);

    const WaveformFeatureExtractor::ConverterSource& source() const { return *source_; }
    // How many samples of the signal the converter has given out, counted from the first.
    std::int64_t samplesProduced() const { return produced_; }

    // A decode of the whole file must have come within the tolerated shortfall of the file's
    // length (the declared one, or an estimate settled by the end of the stream); throws the
    // "decode stopped" CoreError otherwise.
    void requireWholeFile(std::int64_t declaredLength, bool lengthWasEstimate) const;

private:
    void startAt(std::int64_t sample);
    std::int64_t startFrameFor(std::int64_t sample) const;
    template <typename Take> void convert(const float* input, std::size_t count, const Take& take);

    sk::audio::AudioFileReader& file_;
    bool bandLimit_;
    std::string name_;
    Workspace& workspace_;
    double rate_;
    soxr* converter_ = nullptr; // the workspace's
    bool converterUsed_ = false;
    std::optional<WaveformFeatureExtractor::ConverterSource> source_;
    float* output_ = nullptr; // the workspace's
    std::size_t capacity_ = 0;
    std::int64_t produced_ = 0;
    // Where a start may be made: every `period_` file frames make exactly `periodSamples_`
    // samples (0: only at the first frame, for a rate of no whole number of hertz).
    std::int64_t period_ = 0;
    std::int64_t periodSamples_ = 0;
    std::int64_t leadInPeriods_ = 0; // how far before a range a start is made
    std::int64_t jumpFrames_ = 0;    // a gap longer than this is sought over
};

} // namespace quenda::extraction
