// The feature extraction's signal routines: frame energies and trimming, the low-frequency
// measure, the Kaiser low-pass (run as a fast convolution) and where windows go.

#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <Quenda2/recognition/internal/ExtractionWorkspace.h>
#include <Quenda2/recognition/internal/SignalMeters.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenda {

namespace {


// The modified Bessel function of order 0 as its power series, to k = 30 at most.
double besselI0(double x)
{
    // The k = 0 term is 1 and every later term is a square, so the result is at least 1 and
    // kaiserLowPassTaps can divide by it.
    double sum = 1;
    double power = 1; // (x/2)^k / k!
    // Building each power from the one before avoids separate factorials. For x = 2 the powers run
    // 1, 1/2, 1/6 and the sum goes 2, 2.25, 2.278.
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

} // namespace

std::vector<float> WaveformFeatureExtractor::frameEnergies(std::span<const float> signal)
{
    extraction::FrameEnergyMeter meter;
    meter.add(signal);
    return meter.finish();
}

std::vector<float> WaveformFeatureExtractor::trimSilentFrames(std::span<const float> signal, double marginDb)
{
    const std::size_t n = signal.size();
    // A signal shorter than one energy frame is returned whole, without being measured.
    if (n < extraction::energyFrameLength) {
        return {signal.begin(), signal.end()};
    }
    const auto runs = extraction::loudRuns(frameEnergies(signal), static_cast<std::int64_t>(n), marginDb);
    std::vector<float> kept;
    if (runs.size() == 1 && runs.front() == extraction::SampleRun{0, static_cast<std::int64_t>(n)}) {
        kept.assign(signal.begin(), signal.end()); // every frame loud
        return kept;
    }
    // Runs are half-open, [from, to), and are joined directly end to end. With no loud run the
    // result is empty.
    for (const extraction::SampleRun& run : runs) {
        kept.insert(kept.end(), signal.begin() + run.from, signal.begin() + run.to);
    }
    return kept;
}

std::optional<WaveformFeatureExtractor::LowFrequencyShares>
WaveformFeatureExtractor::lowFrequencyShares(std::span<const float> signal, double sampleRate)
{
    // Written as a negation so that a NaN rate is refused as well.
    if (signal.size() < extraction::spectrumLength || !(sampleRate > 0)) {
        return std::nullopt;
    }
    extraction::LowFrequencyMeter meter(sampleRate);
    meter.add(signal);
    return meter.finish();
}

// A sinc response shaped by a Kaiser window, then divided by its sum so that a constant signal
// passes at its own level.
std::vector<float> WaveformFeatureExtractor::kaiserLowPassTaps(int tapCount, double cutoff, double sampleRate,
                                                               double beta)
{
    if (tapCount <= 0) {
        return {};
    }
    const double normalised = cutoff / sampleRate;
    // The centre of symmetry: 160 for 321 taps. For an even count it falls between two taps, so m
    // is never 0.
    const double middle = (tapCount - 1) / 2.0;
    const double scale = besselI0(beta);
    std::vector<double> taps(static_cast<std::size_t>(tapCount));
    double sum = 0;
    for (int j = 0; j < tapCount; ++j) {
        const double m = j - middle;
        // At m = 0 the quotient would be 0 / 0, so its limit is used. For 7,700 Hz at 32,000 Hz,
        // normalised is 0.240625 and the centre value 0.48125.
        const double response =
            m == 0 ? 2 * normalised : std::sin(2 * std::numbers::pi * normalised * m) / (std::numbers::pi * m);
        // r runs from -1 at the first tap to 1 at the last; a lone tap takes 0, which avoids
        // dividing by zero. The max below keeps rounding from handing sqrt a negative number.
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
    // The negated tests also catch NaN. A cutoff at or above half the sample rate returns the
    // signal unchanged.
    if (signal.empty() || !(sampleRate > 0) || !(cutoff > 0) || !(cutoff < sampleRate / 2)) {
        return {signal.begin(), signal.end()};
    }
    // Taps and transforms are built anew on each call, whereas Workspace::modelLowPass keeps its
    // filter.
    extraction::LowPassFilter filter(kaiserLowPassTaps(lowPassTapCount, cutoff, sampleRate, lowPassKaiserBeta));
    std::vector<float> output;
    filter.apply(signal, output);
    return output;
}

std::vector<std::int64_t> WaveformFeatureExtractor::windowOffsets(std::int64_t clipLength, std::int64_t windowLength,
                                                                  int count)
{
    const std::int64_t room = windowLength - clipLength;
    // A clip that fills the window has only one placement, and a count below 2 would make the
    // divisor below zero or negative.
    if (room <= 0 || count < 2) {
        return {0};
    }
    std::vector<std::int64_t> offsets;
    for (int i = 0; i < count; ++i) {
        // Spreads the clip evenly from the window's start to its end. With room 10 and count 5 the
        // offsets are 0, 3, 5, 8 and 10, halves rounding away from zero.
        const auto offset =
            static_cast<std::int64_t>(std::round(static_cast<double>(i) * static_cast<double>(room) / (count - 1)));
        // Offsets never decrease, so comparing with the last one finds every duplicate: room 2 and
        // count 5 give just 0, 1 and 2.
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
    // Drops a last window with too little signal left in it, but never the only one. Taking the
    // smaller limit keeps a last window that is completely filled.
    if (candidates.size() >= 2 && signalLength - candidates.back() < std::min(shortClipLimit, windowLength)) {
        candidates.pop_back();
    }
    if (static_cast<std::int64_t>(candidates.size()) <= maximumCount) {
        return candidates;
    }
    std::vector<std::int64_t> kept;
    const auto last = static_cast<double>(candidates.size() - 1);
    for (int i = 0; i < maximumCount; ++i) { // no window at all for a count below 1
        // Picks evenly spaced candidates, including the first and last: 10 candidates cut to 3
        // give indices 0, 5 and 9. There are more candidates than picks here, so the spacing
        // exceeds 1 and no index repeats. A maximum of 1 takes the first.
        const double index = maximumCount > 1 ? std::round(i * last / (maximumCount - 1)) : 0;
        kept.push_back(candidates[static_cast<std::size_t>(index)]);
    }
    return kept;
}

} // namespace quenda
