#include <Quenda2/recognition/internal/SignalMeters.h>

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenda::extraction {

namespace {

constexpr std::size_t blockRing = 8;
constexpr std::size_t spectrumBins = spectrumLength / 2; // bins 0 … 1,023; the Nyquist bin is not counted
constexpr double countedFrameShare = 0.0025;

// The periodic Hann window of the spectrum frames: 0.5 · (1 − cos(2π i / N)).
const std::array<float, spectrumLength>& hannWindow()
{
    static const std::array<float, spectrumLength> window = [] {
        std::array<float, spectrumLength> values{};
        for (std::size_t i = 0; i < spectrumLength; ++i) {
            values[i] = static_cast<float>(
                0.5
                * (1 - std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(spectrumLength))));
        }
        return values;
    }();
    return window;
}

} // namespace

void FrameEnergyMeter::add(std::span<const float> samples)
{
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n;) {
        const std::size_t take = std::min(n - i, energyHopLength - partialCount_);
        double sum = partialSum_;
        for (std::size_t j = i; j < i + take; ++j) {
            sum += static_cast<double>(samples[j]) * samples[j];
        }
        partialSum_ = sum;
        partialCount_ += take;
        i += take;
        if (partialCount_ == energyHopLength) {
            blockSums_[blocks_ % blockRing] = partialSum_;
            ++blocks_;
            partialSum_ = 0;
            partialCount_ = 0;
            // Frame k covers blocks k − 2 … k + 1: the block just ended completes frame blocks_ − 2.
            if (blocks_ >= 2) {
                finishFrame(blocks_ - 2, blocks_);
            }
        }
    }
    count_ += static_cast<std::int64_t>(n);
}

void FrameEnergyMeter::finishFrame(std::size_t frame, std::size_t blockCount)
{
    double sum = 0;
    for (std::size_t b = frame >= 2 ? frame - 2 : 0; b < std::min(blockCount, frame + 2); ++b) {
        sum += blockSums_[b % blockRing];
    }
    energies_.push_back(static_cast<float>(sum / static_cast<double>(energyFrameLength)));
}

std::vector<float> FrameEnergyMeter::finish()
{
    std::size_t blockCount = blocks_;
    if (partialCount_ > 0) {
        blockSums_[blocks_ % blockRing] = partialSum_;
        ++blockCount;
    }
    const auto frames = static_cast<std::size_t>(count_) / energyHopLength + 1;
    for (std::size_t frame = energies_.size(); frame < frames; ++frame) {
        finishFrame(frame, blockCount);
    }
    return std::move(energies_);
}

std::vector<SampleRun> loudRuns(std::span<const float> energies, std::int64_t length, double marginDb)
{
    if (energies.empty()) {
        return {};
    }
    const float loudest = *std::max_element(energies.begin(), energies.end());
    if (!(loudest > 0)) {
        return {};
    }
    const double threshold = static_cast<double>(loudest) * std::pow(10.0, -marginDb / 10);
    const auto isLoud = [&](float energy) { return static_cast<double>(energy) > threshold; };
    const auto hop = static_cast<std::int64_t>(energyHopLength);
    std::vector<SampleRun> runs;
    const std::size_t frames = energies.size();
    for (std::size_t l = 0; l < frames;) {
        if (!isLoud(energies[l])) {
            ++l;
            continue;
        }
        std::size_t k = l;
        while (k < frames && isLoud(energies[k])) {
            ++k;
        }
        const std::int64_t from = std::min(length, hop * static_cast<std::int64_t>(l));
        const std::int64_t to = std::min(length, hop * static_cast<std::int64_t>(k));
        if (from < to) {
            runs.push_back({from, to});
        }
        l = k;
    }
    return runs;
}

void LowFrequencyMeter::FftDeleter::operator()(kiss_fftr_state* state) const
{
    kiss_fftr_free(state);
}

LowFrequencyMeter::LowFrequencyMeter(double sampleRate)
{
    if (!(sampleRate > 0)) {
        return;
    }
    fft_.reset(kiss_fftr_alloc(static_cast<int>(spectrumLength), 0, nullptr, nullptr));
    const double binWidth = sampleRate / static_cast<double>(spectrumLength);
    const auto lastBin = [&](double frequency) {
        return static_cast<std::size_t>(
            std::min(std::floor(frequency / binWidth), static_cast<double>(spectrumBins - 1)));
    };
    last150_ = lastBin(150);
    last300_ = lastBin(300);
}

LowFrequencyMeter::~LowFrequencyMeter() = default;

void LowFrequencyMeter::add(std::span<const float> samples)
{
    if (!fft_) {
        return;
    }
    const std::int64_t begin = count_;
    count_ += static_cast<std::int64_t>(samples.size());
    if (!pending_.empty()) {
        // The frames that begin before these samples: what was kept and the first 2,047 of them.
        const std::size_t head = std::min(samples.size(), spectrumLength - 1);
        pending_.insert(pending_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(head));
        std::size_t at = 0;
        while (nextFrame_ < begin && pending_.size() - at >= spectrumLength) {
            measure(pending_.data() + at);
            at += spectrumHopLength;
            nextFrame_ += static_cast<std::int64_t>(spectrumHopLength);
        }
        if (nextFrame_ < begin) {
            // Too few samples came for the next frame: all of them are kept for it.
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
            return;
        }
        pending_.clear();
    }
    const auto hop = static_cast<std::int64_t>(spectrumHopLength);
    for (; nextFrame_ + static_cast<std::int64_t>(spectrumLength) <= count_; nextFrame_ += hop) {
        measure(samples.data() + (nextFrame_ - begin));
    }
    pending_.assign(samples.begin() + (nextFrame_ - begin), samples.end());
}

void LowFrequencyMeter::measure(const float* frame)
{
    const auto& window = hannWindow();
    std::array<float, spectrumLength> windowed{};
    std::array<kiss_fft_cpx, spectrumLength / 2 + 1> spectrum{};
    for (std::size_t i = 0; i < spectrumLength; ++i) {
        windowed[i] = frame[i] * window[i];
    }
    kiss_fftr(fft_.get(), windowed.data(), spectrum.data());
    // Bin 0's power is its real part squared alone: the packed form keeps the Nyquist term in its
    // imaginary slot, and that term is set to zero.
    FramePowers powers;
    double sum = static_cast<double>(spectrum[0].r) * spectrum[0].r;
    for (std::size_t k = 0; k < spectrumBins; ++k) {
        if (k > 0) {
            sum +=
                static_cast<double>(spectrum[k].r) * spectrum[k].r + static_cast<double>(spectrum[k].i) * spectrum[k].i;
        }
        if (k == last150_) {
            powers.below150 = sum;
        }
        if (k == last300_) {
            powers.below300 = sum;
        }
    }
    powers.total = sum;
    ++frames_;
    largest_ = std::max(largest_, powers.total);
    // The loudest frame only grows: a frame that does not count against it now never will.
    if (powers.total > countedFrameShare * largest_) {
        counted_.push_back(powers);
    }
}

std::optional<WaveformFeatureExtractor::LowFrequencyShares> LowFrequencyMeter::finish() const
{
    if (!fft_ || frames_ == 0 || !(largest_ > 0)) {
        return std::nullopt;
    }
    double share150 = 0;
    double share300 = 0;
    std::size_t counted = 0;
    for (const FramePowers& frame : counted_) {
        if (frame.total > countedFrameShare * largest_) {
            share150 += frame.below150 / frame.total;
            share300 += frame.below300 / frame.total;
            ++counted;
        }
    }
    const auto count = static_cast<double>(counted);
    return WaveformFeatureExtractor::LowFrequencyShares{static_cast<float>(share150 / count),
                                                        static_cast<float>(share300 / count)};
}

} // namespace quenda::extraction
