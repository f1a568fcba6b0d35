#pragma once

// Feature extraction's measures of a signal that arrives in chunks, so that a long file is
// measured without being held: frame energies, the stretches trimming keeps, the low-frequency
// shares. Each gives exactly what its routine in WaveformFeatureExtractor gives for the whole
// signal at once; those routines are these meters given the signal in one chunk.

#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct kiss_fftr_state;

namespace quenda::extraction {

inline constexpr std::size_t energyFrameLength = 2048;
inline constexpr std::size_t energyHopLength = 512;
inline constexpr std::size_t spectrumLength = 2048;
inline constexpr std::size_t spectrumHopLength = 512;

// ⌊n / 512⌋ + 1 frames of 2,048 samples centred on 512·k, sums of squares over 2,048; each block
// of 512 samples is summed once and shared by the four frames that cover it.
class FrameEnergyMeter {
public:
    void add(std::span<const float> samples);
    std::int64_t sampleCount() const { return count_; }
    // The energies of every frame of the samples added; the meter is spent.
    std::vector<float> finish();

private:
    void finishFrame(std::size_t frame, std::size_t blockCount);

    std::vector<float> energies_;
    std::array<double, 8> blockSums_{}; // block b at b % 8: the last few are all a frame needs
    std::size_t blocks_ = 0;            // complete blocks
    double partialSum_ = 0;             // of the block under way
    std::size_t partialCount_ = 0;
    std::int64_t count_ = 0;
};

// A stretch [from, to) of a signal.
struct SampleRun {
    std::int64_t from = 0;
    std::int64_t to = 0;
    bool operator==(const SampleRun&) const = default;
};

// What trimming keeps of `length` samples (2,048 or more) with these frame energies: the maximal
// runs of loud frames, each from its first frame's centre to the centre of the first quiet frame
// after it (or the end), in order; none when no frame is loud; [0, length) when all are.
std::vector<SampleRun> loudRuns(std::span<const float> energies, std::int64_t length, double marginDb);

// Frames of 2,048 samples at hop 512 that lie wholly in the signal, Hann-windowed, their power
// spectra summed in all, below 150 Hz and below 300 Hz; the shares are averaged over the frames
// whose total exceeds 0.0025 × the loudest frame's. Only frames that can still count are kept.
class LowFrequencyMeter {
public:
    explicit LowFrequencyMeter(double sampleRate);
    ~LowFrequencyMeter();
    LowFrequencyMeter(const LowFrequencyMeter&) = delete;
    LowFrequencyMeter& operator=(const LowFrequencyMeter&) = delete;

    void add(std::span<const float> samples);
    // None for fewer than 2,048 samples, a rate that is not positive, or no power at all.
    std::optional<WaveformFeatureExtractor::LowFrequencyShares> finish() const;

private:
    struct FramePowers {
        double total = 0;
        double below150 = 0;
        double below300 = 0;
    };
    struct FftDeleter {
        void operator()(kiss_fftr_state* state) const;
    };

    void measure(const float* frame);

    std::size_t last150_ = 0;
    std::size_t last300_ = 0;
    std::unique_ptr<kiss_fftr_state, FftDeleter> fft_;
    std::vector<float> pending_; // the samples from nextFrame_ on, until a frame is whole
    std::int64_t nextFrame_ = 0; // where the next frame begins
    std::int64_t count_ = 0;
    std::int64_t frames_ = 0;
    double largest_ = 0;
    std::vector<FramePowers> counted_; // in order; a frame below the share of the loudest so far never counts
};

} // namespace quenda::extraction
