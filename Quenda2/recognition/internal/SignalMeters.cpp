/*
 * Cuts a signal that arrives in chunks of any size into blocks of 512 samples, sums each block
 * once, and builds every overlapping frame of 2,048 from the sums of its blocks. Both meters keep
 * the recent blocks in rings indexed by block number, so memory for samples stays fixed while one
 * small result per frame is stored. A frame is worked out when its last block ends, and finish()
 * is called after the last add(): the energy meter then completes the frames at the signal's end,
 * the low-frequency one averages its kept frames. The frame energies go on to loudRuns, which
 * turns them into sample ranges.
 */
#include <Quenda2/recognition/internal/SignalMeters.h>

#include <SystemKit/audio/FloatVectors.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenda::extraction {

namespace {

// Must match the size of FrameEnergyMeter::blockSums_. A frame reads four consecutive blocks at
// most, so none it needs has been overwritten.
constexpr std::size_t blockRing = 8;
constexpr std::size_t spectrumBins = spectrumLength / 2; // bins 0 … 1,023; the Nyquist bin is not counted
constexpr double countedFrameShare = 0.0025;

// The periodic Hann window of the spectrum frames: 0.5 · (1 − cos(2π i / N)).
const std::array<float, spectrumLength>& hannWindow()
{
    static const std::array<float, spectrumLength> window = [] {
        std::array<float, spectrumLength> values{};
        for (std::size_t i = 0; i < spectrumLength; ++i) {
            // Divided by N, not N − 1: value 0 is 0, value 1,024 is 1, and the last is not quite
            // 0. measure() relies on this form, for which the three-bin kernel is exact.
            values[i] = static_cast<float>(
                0.5
                * (1 - std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(spectrumLength))));
        }
        return values;
    }();
    return window;
}

} // namespace

// Fills the block under way, then whole blocks. On a new meter 700 samples give 512 + 188, one
// block and no frame yet; 324 more end the second block and finish frame 0.
void FrameEnergyMeter::add(std::span<const float> samples)
{
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n;) {
        const std::size_t take = std::min(n - i, energyHopLength - partialCount_);
        // Carries on from the stored double, so the squares are added in the same order wherever
        // the chunks are cut, and the energies come out identical.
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

// Appends one energy, so frames must be finished in order. Blocks before the start or past the end
// count as silence while the divisor stays 2,048: for a long signal of ones, frames 0, 1 and 2 get
// 0.5, 0.75 and 1.
void FrameEnergyMeter::finishFrame(std::size_t frame, std::size_t blockCount)
{
    double sum = 0;
    for (std::size_t b = frame >= 2 ? frame - 2 : 0; b < std::min(blockCount, frame + 2); ++b) {
        sum += blockSums_[b % blockRing];
    }
    energies_.push_back(static_cast<float>(sum / static_cast<double>(energyFrameLength)));
}

// Finishes the frames that still waited for a block after them. With 1,300 samples there are two
// blocks and 276 samples over: add() gave frame 0, and frames 1 and 2 follow here. With no samples
// the result is one frame of energy 0.
std::vector<float> FrameEnergyMeter::finish()
{
    std::size_t blockCount = blocks_;
    if (partialCount_ > 0) {
        // The short last block takes its ring slot, which may still hold a block from eight
        // earlier; blockCount lets finishFrame read it.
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
    // Energies are powers, hence the division by 10: a margin of 30 dB puts the threshold at 0.001
    // of the loudest. The comparison is strict, so at a margin of 0 not even the loudest frame is
    // loud.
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
        // Frame k is centred on 512·k. For 2,048 samples and loud frames 1 and 2 the run is [512,
        // 1536). Frame 4 is centred on the very end, so if it alone is loud its run is empty and
        // dropped.
        const std::int64_t from = std::min(length, hop * static_cast<std::int64_t>(l));
        const std::int64_t to = std::min(length, hop * static_cast<std::int64_t>(k));
        if (from < to) {
            runs.push_back({from, to});
        }
        l = k;
    }
    return runs;
}

// The blocks' DFT basis, cos and sin (2π k m / 2,048) for m < 512, for bins 0 … bins − 1: one table
// for every meter of up to 32 bins (32 kHz needs 21), made once.
std::shared_ptr<const std::vector<float>> blockBasis(std::size_t bins)
{
    const auto make = [](std::size_t count) {
        auto table = std::make_shared<std::vector<float>>(count * 2 * spectrumHopLength);
        for (std::size_t k = 0; k < count; ++k) {
            float* row = table->data() + k * 2 * spectrumHopLength;
            for (std::size_t m = 0; m < spectrumHopLength; ++m) {
                // The angle runs over 2,048 although a block has 512 samples: every block is
                // summed as if it were the frame's first, and measure() turns the sum to the
                // block's real place.
                const double angle = 2 * std::numbers::pi * static_cast<double>(k * m) / spectrumLength;
                row[m] = static_cast<float>(std::cos(angle));
                row[spectrumHopLength + m] = static_cast<float>(std::sin(angle));
            }
        }
        return std::shared_ptr<const std::vector<float>>(std::move(table));
    };
    constexpr std::size_t sharedBins = 32;
    if (bins <= sharedBins) {
        // Always made with all 32 rows, whatever the first caller asks for, since later meters may
        // need more of them. A lower rate can exceed it: 16 kHz needs 40 bins and gets its own
        // table.
        static const std::shared_ptr<const std::vector<float>> shared = make(sharedBins);
        return shared;
    }
    return make(bins);
}

LowFrequencyMeter::LowFrequencyMeter(double sampleRate)
{
    // Also turns away a NaN. The meter then stays inactive: add() ignores its samples and finish()
    // gives none.
    if (!(sampleRate > 0)) {
        return;
    }
    active_ = true;
    const double binWidth = sampleRate / static_cast<double>(spectrumLength);
    // The last bin at or below the frequency: at 48 kHz bins are 23.4375 Hz apart, so 150 Hz gives
    // 6 and 300 Hz gives 12. The limit is applied before the cast, so a tiny rate cannot overflow
    // it.
    const auto lastBin = [&](double frequency) {
        return static_cast<std::size_t>(
            std::min(std::floor(frequency / binWidth), static_cast<double>(spectrumBins - 1)));
    };
    last150_ = lastBin(150);
    last300_ = lastBin(300);
    bins_ = last300_ + 2;
    basis_ = blockBasis(bins_);
    samples_.assign(spectrumLength, 0.0F);
    blockSums_.assign(blocksPerFrame * bins_ * 2, 0.0);
    rectangular_.assign(bins_ * 2, 0.0);
}

LowFrequencyMeter::~LowFrequencyMeter() = default;

void LowFrequencyMeter::add(std::span<const float> samples)
{
    if (!active_) {
        return;
    }
    for (std::size_t i = 0; i < samples.size();) {
        const std::size_t take = std::min(samples.size() - i, spectrumHopLength - filled_);
        // The samples are kept besides their sums because measure() windows them for the energy.
        // The new block overwrites the oldest of the four.
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(i), take,
                    samples_.begin() + static_cast<std::ptrdiff_t>((blocks_ % blocksPerFrame) * spectrumHopLength + filled_));
        filled_ += take;
        i += take;
        if (filled_ == spectrumHopLength) {
            endBlock();
        }
    }
}

void LowFrequencyMeter::endBlock()
{
    const std::size_t slot = blocks_ % blocksPerFrame;
    const float* block = samples_.data() + slot * spectrumHopLength;
    double* sums = blockSums_.data() + slot * bins_ * 2;
    using sk::audio::vectors::Floats;
    using sk::audio::vectors::load;
    for (std::size_t k = 0; k < bins_; ++k) {
        const float* cosines = basis_->data() + k * 2 * spectrumHopLength;
        const float* sines = cosines + spectrumHopLength;
        // Four lanes twice over, each summing every eighth product, then the lanes in double.
        Floats re[2] = {};
        Floats im[2] = {};
        for (std::size_t m = 0; m < spectrumHopLength; m += 8) {
            const Floats low = load(block + m);
            const Floats high = load(block + m + 4);
            re[0] += low * load(cosines + m);
            re[1] += high * load(cosines + m + 4);
            im[0] += low * load(sines + m);
            im[1] += high * load(sines + m + 4);
        }
        double real = 0;
        double imaginary = 0;
        for (std::size_t lane = 0; lane < sk::audio::vectors::width; ++lane) {
            real += static_cast<double>(re[0][lane]) + re[1][lane];
            // Subtracted because the DFT's factor is cos − i sin, while the table holds plus sin.
            imaginary -= static_cast<double>(im[0][lane]) + im[1][lane];
        }
        sums[2 * k] = real;
        sums[2 * k + 1] = imaginary;
    }
    // Counted before measure(), which takes the last four blocks back from blocks_. The first
    // frame comes with the fourth block, then one with each block: 2,560 samples give two.
    ++blocks_;
    filled_ = 0;
    if (blocks_ >= blocksPerFrame) {
        measure();
    }
}

// The frame of the last four blocks.
void LowFrequencyMeter::measure()
{
    const auto& window = hannWindow();
    const std::size_t first = blocks_ - blocksPerFrame; // the frame's first block
    // The frame's energy windowed, and its windowed DFT at half the rate, sample by sample.
    double energy = 0;
    double nyquist = 0;
    for (std::size_t b = 0; b < blocksPerFrame; ++b) {
        const float* block = samples_.data() + ((first + b) % blocksPerFrame) * spectrumHopLength;
        const float* weights = window.data() + b * spectrumHopLength;
        // Blocks start at even positions in the frame, so the parity of m is that of the sample,
        // and even minus odd is the alternating sum that gives the bin at half the rate.
        for (std::size_t m = 0; m < spectrumHopLength; m += 2) {
            const double even = static_cast<double>(block[m]) * weights[m];
            const double odd = static_cast<double>(block[m + 1]) * weights[m + 1];
            energy += even * even + odd * odd;
            nyquist += even - odd;
        }
    }
    // The unwindowed spectrum at bins 0 … last300 + 1: block b's sums turned by (−i)^(k·b).
    double* rectangular = rectangular_.data();
    for (std::size_t k = 0; k < bins_; ++k) {
        double re = 0;
        double im = 0;
        for (std::size_t b = 0; b < blocksPerFrame; ++b) {
            const double* sums = blockSums_.data() + ((first + b) % blocksPerFrame) * bins_ * 2 + 2 * k;
            // Block b starts 512·b samples into the frame, b quarter turns at bin 1 and k·b at bin
            // k. For k = 3, b = 3 that is 9, the same as one turn. Quarter turns only swap and
            // negate, so they add no rounding.
            switch ((k * b) % 4) {
            case 0:
                re += sums[0];
                im += sums[1];
                break;
            case 1: // × −i
                re += sums[1];
                im -= sums[0];
                break;
            case 2:
                re -= sums[0];
                im -= sums[1];
                break;
            default: // × i
                re -= sums[1];
                im += sums[0];
                break;
            }
        }
        rectangular[2 * k] = re;
        rectangular[2 * k + 1] = im;
    }
    // The periodic Hann window is ½ − ½ cos, so the windowed bin k is ½ R(k) − ¼ R(k − 1) − ¼ R(k + 1),
    // with R(−1) the conjugate of R(1) for a real signal.
    FramePowers powers;
    double sum = 0;
    double bin0 = 0;
    for (std::size_t k = 0; k <= last300_; ++k) {
        const double belowRe = k == 0 ? rectangular[2] : rectangular[2 * (k - 1)];
        const double belowIm = k == 0 ? -rectangular[3] : rectangular[2 * (k - 1) + 1];
        const double re = 0.5 * rectangular[2 * k] - 0.25 * (belowRe + rectangular[2 * (k + 1)]);
        const double im = 0.5 * rectangular[2 * k + 1] - 0.25 * (belowIm + rectangular[2 * (k + 1) + 1]);
        // For a real signal windowed bin 0 has no imaginary part, so its real part is enough for
        // the total.
        bin0 = k == 0 ? re : bin0;
        sum += re * re + im * im;
        if (k == last150_) {
            powers.below150 = sum;
        }
    }
    powers.below300 = sum;
    // Bins 0 … 1,023 of the 2,048: half of all 2,048 bins' power (2,048 × the energy) with bin 0
    // counted whole and the bin at half the rate left out.
    const auto length = static_cast<double>(spectrumLength);
    // The maximum keeps rounding from putting the total below its own low bins, so that no share
    // exceeds 1.
    powers.total = std::max(sum, (length * energy + bin0 * bin0 - nyquist * nyquist) / 2);
    ++frames_;
    largest_ = std::max(largest_, powers.total);
    // The loudest frame only grows: a frame that does not count against it now never will.
    if (powers.total > countedFrameShare * largest_) {
        counted_.push_back(powers);
    }
}

// Tests the kept frames again, because the loudest may have grown since they were stored. With
// totals 1, 2 and 1,000 all three are kept, but the final limit of 2.5 leaves only the last.
std::optional<WaveformFeatureExtractor::LowFrequencyShares> LowFrequencyMeter::finish() const
{
    if (!active_ || frames_ == 0 || !(largest_ > 0)) {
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
