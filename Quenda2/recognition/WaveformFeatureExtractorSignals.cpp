// The feature extraction's signal routines: frame energies and trimming, the low-frequency
// measure, the Kaiser low-pass and where windows go.

#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <SystemKit/audio/FloatVectors.h>

#include <kiss_fftr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace quenda {

namespace {

constexpr std::size_t energyFrame = 2048;
constexpr std::size_t energyHop = 512;
constexpr std::size_t spectrumSize = 2048;
constexpr std::size_t spectrumHop = 512;
constexpr std::size_t spectrumBins = spectrumSize / 2; // bins 0 … 1,023; the Nyquist bin is not counted
constexpr int lowPassTaps = 321;
constexpr double kaiserBeta = 9;
constexpr double countedFrameShare = 0.0025;

// The modified Bessel function of order 0 as its power series, to k = 30 at most.
double besselI0(double x)
{
    double sum = 1;
    double power = 1; // (x/2)^k / k!
    for (int k = 1; k <= 30; ++k) {
        power *= (x / 2) / k;
        const double term = power * power;
        if (term < 1e-12 * sum) {
            break;
        }
        sum += term;
    }
    return sum;
}

// The periodic Hann window of the spectrum frames: 0.5 · (1 − cos(2π i / N)).
const std::array<float, spectrumSize>& hannWindow()
{
    static const std::array<float, spectrumSize> window = [] {
        std::array<float, spectrumSize> values{};
        for (std::size_t i = 0; i < spectrumSize; ++i) {
            values[i] = static_cast<float>(
                0.5
                * (1 - std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(spectrumSize))));
        }
        return values;
    }();
    return window;
}

struct FftDeleter {
    void operator()(kiss_fftr_cfg config) const { kiss_fftr_free(config); }
};

// output[i] = Σ_p input[i + p] · taps[p] for i < count: sixteen outputs at a time, each summed over
// the taps in order as a scalar loop would.
void correlate(const float* input, const std::vector<float>& taps, float* output, std::size_t count)
{
    using sk::audio::vectors::Floats;
    using sk::audio::vectors::load;
    using sk::audio::vectors::splat;
    using sk::audio::vectors::store;
    constexpr std::size_t block = 16;
    const std::size_t tapCount = taps.size();
    std::size_t i = 0;
    for (; i + block <= count; i += block) {
        Floats sums[4] = {};
        const float* at = input + i;
        for (std::size_t p = 0; p < tapCount; ++p, ++at) {
            const Floats tap = splat(taps[p]);
            sums[0] += load(at) * tap;
            sums[1] += load(at + 4) * tap;
            sums[2] += load(at + 8) * tap;
            sums[3] += load(at + 12) * tap;
        }
        for (std::size_t v = 0; v < 4; ++v) {
            store(output + i + 4 * v, sums[v]);
        }
    }
    for (; i < count; ++i) {
        float sum = 0;
        for (std::size_t p = 0; p < tapCount; ++p) {
            sum += input[i + p] * taps[p];
        }
        output[i] = sum;
    }
}

} // namespace

std::vector<float> WaveformFeatureExtractor::frameEnergies(std::span<const float> signal)
{
    // Frame k covers the four blocks of 512 from block k − 2 on: each block's sum of squares is
    // taken once and shared by the four frames that cover it.
    const std::size_t n = signal.size();
    const std::size_t frames = n / energyHop + 1;
    const std::size_t blocks = (n + energyHop - 1) / energyHop;
    std::vector<double> blockSums(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t end = std::min(n, (b + 1) * energyHop);
        double sum = 0;
        for (std::size_t i = b * energyHop; i < end; ++i) {
            sum += static_cast<double>(signal[i]) * signal[i];
        }
        blockSums[b] = sum;
    }
    std::vector<float> energies(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        double sum = 0;
        for (std::size_t b = k >= 2 ? k - 2 : 0; b < std::min(blocks, k + 2); ++b) {
            sum += blockSums[b];
        }
        energies[k] = static_cast<float>(sum / static_cast<double>(energyFrame));
    }
    return energies;
}

std::vector<float> WaveformFeatureExtractor::trimSilentFrames(std::span<const float> signal, double marginDb)
{
    const std::size_t n = signal.size();
    if (n < energyFrame) {
        return {signal.begin(), signal.end()};
    }
    const std::vector<float> energies = frameEnergies(signal);
    const float loudest = *std::max_element(energies.begin(), energies.end());
    if (!(loudest > 0)) {
        return {};
    }
    const double threshold = static_cast<double>(loudest) * std::pow(10.0, -marginDb / 10);
    const auto isLoud = [&](float energy) { return static_cast<double>(energy) > threshold; };
    const auto loudCount = std::count_if(energies.begin(), energies.end(), isLoud);
    if (loudCount == 0) {
        return {};
    }
    if (static_cast<std::size_t>(loudCount) == energies.size()) {
        return {signal.begin(), signal.end()};
    }
    std::vector<float> kept;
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
        const std::size_t from = std::min(n, energyHop * l);
        const std::size_t to = std::min(n, energyHop * k);
        kept.insert(kept.end(), signal.begin() + static_cast<std::ptrdiff_t>(from),
                    signal.begin() + static_cast<std::ptrdiff_t>(to));
        l = k;
    }
    return kept;
}

std::optional<WaveformFeatureExtractor::LowFrequencyShares>
WaveformFeatureExtractor::lowFrequencyShares(std::span<const float> signal, double sampleRate)
{
    if (signal.size() < spectrumSize || !(sampleRate > 0)) {
        return std::nullopt;
    }
    const std::unique_ptr<kiss_fftr_state, FftDeleter> fft(
        kiss_fftr_alloc(static_cast<int>(spectrumSize), 0, nullptr, nullptr));
    if (!fft) {
        return std::nullopt;
    }
    const double binWidth = sampleRate / static_cast<double>(spectrumSize);
    const auto lastBin = [&](double frequency) {
        return static_cast<std::size_t>(
            std::min(std::floor(frequency / binWidth), static_cast<double>(spectrumBins - 1)));
    };
    const std::size_t last150 = lastBin(150);
    const std::size_t last300 = lastBin(300);

    struct FramePowers {
        double total = 0;
        double below150 = 0;
        double below300 = 0;
    };
    const std::size_t frames = (signal.size() - spectrumSize) / spectrumHop + 1;
    std::vector<FramePowers> powers(frames);
    const auto& window = hannWindow();
    std::array<float, spectrumSize> windowed{};
    std::array<kiss_fft_cpx, spectrumSize / 2 + 1> spectrum{};
    for (std::size_t f = 0; f < frames; ++f) {
        const float* frame = signal.data() + f * spectrumHop;
        for (std::size_t i = 0; i < spectrumSize; ++i) {
            windowed[i] = frame[i] * window[i];
        }
        kiss_fftr(fft.get(), windowed.data(), spectrum.data());
        // Bin 0's power is its real part squared alone: the packed form keeps the Nyquist term in
        // its imaginary slot, and that term is set to zero.
        FramePowers& frameP = powers[f];
        double sum = static_cast<double>(spectrum[0].r) * spectrum[0].r;
        for (std::size_t k = 0; k < spectrumBins; ++k) {
            if (k > 0) {
                sum += static_cast<double>(spectrum[k].r) * spectrum[k].r
                       + static_cast<double>(spectrum[k].i) * spectrum[k].i;
            }
            if (k == last150) {
                frameP.below150 = sum;
            }
            if (k == last300) {
                frameP.below300 = sum;
            }
        }
        frameP.total = sum;
    }

    double largest = 0;
    for (const FramePowers& frame : powers) {
        largest = std::max(largest, frame.total);
    }
    if (!(largest > 0)) {
        return std::nullopt;
    }
    double share150 = 0;
    double share300 = 0;
    std::size_t counted = 0;
    for (const FramePowers& frame : powers) {
        if (frame.total > countedFrameShare * largest) {
            share150 += frame.below150 / frame.total;
            share300 += frame.below300 / frame.total;
            ++counted;
        }
    }
    const auto count = static_cast<double>(counted);
    return LowFrequencyShares{static_cast<float>(share150 / count), static_cast<float>(share300 / count)};
}

std::vector<float> WaveformFeatureExtractor::kaiserLowPassTaps(int tapCount, double cutoff, double sampleRate,
                                                               double beta)
{
    if (tapCount <= 0) {
        return {};
    }
    const double normalised = cutoff / sampleRate;
    const double middle = (tapCount - 1) / 2.0;
    const double scale = besselI0(beta);
    std::vector<double> taps(static_cast<std::size_t>(tapCount));
    double sum = 0;
    for (int j = 0; j < tapCount; ++j) {
        const double m = j - middle;
        const double response =
            m == 0 ? 2 * normalised : std::sin(2 * std::numbers::pi * normalised * m) / (std::numbers::pi * m);
        const double r = tapCount > 1 ? 2.0 * j / (tapCount - 1) - 1 : 0;
        const double window = besselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / scale;
        taps[static_cast<std::size_t>(j)] = response * window;
        sum += response * window;
    }
    std::vector<float> result(taps.size());
    for (std::size_t j = 0; j < taps.size(); ++j) {
        result[j] = static_cast<float>(sum != 0 ? taps[j] / sum : taps[j]);
    }
    return result;
}

std::vector<float> WaveformFeatureExtractor::lowPass(std::span<const float> signal, double sampleRate, double cutoff)
{
    if (signal.empty() || !(sampleRate > 0) || !(cutoff > 0) || !(cutoff < sampleRate / 2)) {
        return {signal.begin(), signal.end()};
    }
    const std::vector<float> taps = kaiserLowPassTaps(lowPassTaps, cutoff, sampleRate, kaiserBeta);
    const std::size_t n = signal.size();
    const std::size_t half = lowPassTaps / 2;
    std::vector<float> padded;
    padded.reserve(n + 2 * half);
    padded.assign(half, 0.0F);
    padded.insert(padded.end(), signal.begin(), signal.end());
    padded.resize(n + 2 * half);
    std::vector<float> output(n);
    correlate(padded.data(), taps, output.data(), n);
    return output;
}

std::vector<std::int64_t> WaveformFeatureExtractor::windowOffsets(std::int64_t clipLength, std::int64_t windowLength,
                                                                  int count)
{
    const std::int64_t room = windowLength - clipLength;
    if (room <= 0 || count < 2) {
        return {0};
    }
    std::vector<std::int64_t> offsets;
    for (int i = 0; i < count; ++i) {
        const auto offset =
            static_cast<std::int64_t>(std::round(static_cast<double>(i) * static_cast<double>(room) / (count - 1)));
        if (offsets.empty() || offsets.back() != offset) {
            offsets.push_back(offset);
        }
    }
    return offsets;
}

std::vector<std::int64_t> WaveformFeatureExtractor::windowStarts(std::int64_t signalLength, std::int64_t windowLength,
                                                                 int maximumCount)
{
    std::vector<std::int64_t> candidates;
    if (windowLength > 0 && windowLength < signalLength) {
        for (std::int64_t start = 0; start < signalLength; start += windowLength) {
            candidates.push_back(start);
        }
    } else {
        candidates.push_back(0);
    }
    if (candidates.size() >= 2 && signalLength - candidates.back() < std::min(shortClipLimit, windowLength)) {
        candidates.pop_back();
    }
    if (static_cast<std::int64_t>(candidates.size()) <= maximumCount) {
        return candidates;
    }
    std::vector<std::int64_t> kept;
    const auto last = static_cast<double>(candidates.size() - 1);
    for (int i = 0; i < maximumCount; ++i) { // no window at all for a count below 1
        const double index = maximumCount > 1 ? std::round(i * last / (maximumCount - 1)) : 0;
        kept.push_back(candidates[static_cast<std::size_t>(index)]);
    }
    return kept;
}

} // namespace quenda
