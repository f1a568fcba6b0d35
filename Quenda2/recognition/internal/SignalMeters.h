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
// spectra (bins 0 … 1,023) summed in all, below 150 Hz and below 300 Hz; the shares are averaged
// over the frames whose total exceeds 0.0025 × the loudest frame's. Only frames that can still
// count are kept.
// No transform is taken: a frame is four blocks of 512, and its spectrum at a low bin is the sum of
// the blocks' partial sums at that bin turned by a quarter turn per block, so each block is summed
// once for the four frames it is in, and only the few bins below 300 Hz (and one beyond, which the
// window's spectrum reaches) are summed at all. The Hann window is applied in the spectrum, as its
// three-bin kernel; the total comes from the frame's windowed energy (Parseval). The blocks' sums
// run in float lanes as the transform did; everything after them is double.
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
    static constexpr std::size_t blocksPerFrame = spectrumLength / spectrumHopLength;

    void endBlock();
    void measure();

    bool active_ = false;
    std::size_t last150_ = 0;
    std::size_t last300_ = 0;
    std::size_t bins_ = 0;                           // summed per block: 0 … last300 + 1
    std::shared_ptr<const std::vector<float>> basis_; // per bin, 512 cosines then 512 sines
    std::vector<float> samples_;                     // the last four blocks, block b at (b % 4) · 512
    std::vector<double> blockSums_;                  // per block b at b % 4: per bin re, im
    std::vector<double> rectangular_;                // the frame's unwindowed bins, re, im
    std::size_t filled_ = 0;                         // samples of the block under way
    std::size_t blocks_ = 0;                         // complete blocks
    std::int64_t frames_ = 0;
    double largest_ = 0;
    std::vector<FramePowers> counted_; // in order; a frame below the share of the loudest so far never counts
};

} // namespace quenda::extraction
