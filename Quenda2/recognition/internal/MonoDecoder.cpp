#include <Quenda2/recognition/internal/MonoDecoder.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/internal/ExtractionWorkspace.h>

#include <SystemKit/audio/AudioFileLimits.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <numeric>

namespace quenda::extraction {

using sk::audio::AudioFileReader;
using Extractor = WaveformFeatureExtractor;

namespace {

std::string rateText(double rate)
{
    return sk::text::formatDouble(rate);
}

} // namespace

void fail(const std::string& text)
{
    throw CoreError::invalidState("WaveformFeatureExtractor: " + text);
}

AudioFileReader openReader(const sk::FileURL& file, const std::string& name)
{
    try {
        return AudioFileReader(file.path());
    } catch (...) {
        fail("cannot open '" + name + "': " + sk::describe(std::current_exception()));
    }
}

MonoDecoder::MonoDecoder(AudioFileReader& file, bool bandLimit, std::string name, Workspace& workspace,
                         std::int64_t endFrame)
    : file_(file)
    , bandLimit_(bandLimit)
    , name_(std::move(name))
    , workspace_(workspace)
    , rate_(file.sampleRate())
{
    if (!std::isfinite(rate_) || rate_ <= 0) {
        fail("cannot build mono format at " + rateText(rate_) + " Hz.");
    }
    // Every rate goes through the converter, 32 kHz too, so that all input sees the same filter.
    converter_ = workspace_.freshConverter(rate_, bandLimit_);
    try {
        source_.emplace(file_, endFrame, &workspace_);
    } catch (const std::bad_alloc&) {
        fail("cannot allocate read buffers.");
    }
    const double scaledChunk =
        std::floor(static_cast<double>(source_->chunkCapacity()) * Extractor::modelSampleRate / rate_)
        + Extractor::converterHeadroomFrames;
    if (scaledChunk > std::numeric_limits<std::uint32_t>::max()) {
        fail("cannot allocate output buffer.");
    }
    capacity_ = static_cast<std::size_t>(scaledChunk);
    // Not zero-filled: only what the converter writes is ever touched.
    output_ = workspace_.convertedBuffer(capacity_);
    if (output_ == nullptr) {
        fail("cannot allocate output buffer.");
    }

    // A converter started on file frame f gives the whole decode's samples from f · 32,000 / rate
    // on, once its filter has settled, provided that is a whole number: f a multiple of
    // rate / gcd(rate, 32,000), a second at most. It is started a second or more ahead of a range,
    // several times the filter's reach; the file is sought only over a gap of more than four such
    // lead-ins, shorter ones being cheaper to read through.
    if (rate_ == std::floor(rate_) && rate_ <= sk::audio::maximumFileSampleRate) {
        const auto rate = static_cast<std::int64_t>(rate_);
        const auto target = static_cast<std::int64_t>(Extractor::modelSampleRate);
        const std::int64_t common = std::gcd(rate, target);
        period_ = rate / common;
        periodSamples_ = target / common;
        const double delayFrames = soxr_delay(converter_) * rate_ / Extractor::modelSampleRate;
        const double leadIn = std::max(rate_, 4 * delayFrames);
        leadInPeriods_ = static_cast<std::int64_t>(std::ceil(leadIn / static_cast<double>(period_)));
        jumpFrames_ = 4 * leadInPeriods_ * period_;
    }
}

MonoDecoder::~MonoDecoder() = default;

std::int64_t MonoDecoder::startFrameFor(std::int64_t sample) const
{
    if (period_ == 0) {
        return 0;
    }
    return std::max<std::int64_t>(0, sample / periodSamples_ - leadInPeriods_) * period_;
}

void MonoDecoder::startAt(std::int64_t sample)
{
    const std::int64_t frame = startFrameFor(sample);
    if (converterUsed_) {
        converter_ = workspace_.freshConverter(rate_, bandLimit_);
    }
    converterUsed_ = true;
    if (file_.position() != frame) {
        source_->seek(frame);
    }
    produced_ = period_ == 0 ? 0 : frame / period_ * periodSamples_;
}

// Runs one chunk through the converter (null input: the end), handing on what comes out, until
// the chunk is consumed or, at the end, until nothing more comes.
template <typename Take> void MonoDecoder::convert(const float* input, std::size_t count, const Take& take)
{
    std::size_t consumed = 0;
    for (;;) {
        std::size_t taken = 0;
        std::size_t produced = 0;
        const soxr_error_t error =
            input != nullptr ? soxr_process(converter_, input + consumed, count - consumed, &taken, output_,
                                            capacity_, &produced)
                             : soxr_process(converter_, nullptr, 0, nullptr, output_, capacity_, &produced);
        if (error != nullptr) {
            fail("resample failed for '" + name_ + "': " + error);
        }
        take(output_, produced);
        consumed += taken;
        if (input == nullptr ? produced == 0 : consumed >= count) {
            return;
        }
        if (taken == 0 && produced == 0) {
            fail("resample failed for '" + name_ + "': the converter took no input.");
        }
    }
}

void MonoDecoder::decode(std::span<const SignalRange> ranges, const SampleSink& sink)
{
    std::size_t next = 0; // the first range not yet handed on whole
    const auto handOn = [&](const float* samples, std::size_t count) {
        const std::int64_t at = produced_;
        produced_ += static_cast<std::int64_t>(count);
        for (std::size_t r = next; r < ranges.size() && ranges[r].from < produced_; ++r) {
            const SignalRange& range = ranges[r];
            const std::int64_t from = std::max(range.from, at);
            const std::int64_t to = std::min(range.to, produced_);
            if (from < to) {
                sink(range.destination + (from - range.from),
                     {samples + (from - at), static_cast<std::size_t>(to - from)});
            }
        }
        while (next < ranges.size() && ranges[next].to <= produced_) {
            ++next;
        }
    };
    bool started = false;
    while (next < ranges.size()) {
        const SignalRange& range = ranges[next];
        if (range.from >= range.to) {
            ++next;
            continue;
        }
        if (!started || (period_ > 0 && startFrameFor(range.from) - file_.position() > jumpFrames_)) {
            startAt(range.from);
            started = true;
        }
        const std::span<const float> chunk = source_->next();
        if (chunk.empty()) {
            convert(nullptr, 0, handOn);
            return;
        }
        convert(chunk.data(), chunk.size(), handOn);
    }
}

void MonoDecoder::requireWholeFile(std::int64_t declaredLength, bool lengthWasEstimate) const
{
    // An estimated length (raw AAC, MP3) is settled by a clean end of the stream: the reader then
    // knows the true one. A declared length must be met within the tolerance.
    const std::int64_t length = lengthWasEstimate ? file_.frameCount() : declaredLength;
    if (length - source_->framesRead() > Extractor::toleratedShortfallFrames) {
        const auto& readError = source_->readError();
        fail("decode stopped after " + std::to_string(source_->framesRead()) + " of " + std::to_string(length)
             + " frames of '" + name_ + "'" + (readError ? ": " + readError->message() : std::string(".")));
    }
}

} // namespace quenda::extraction
