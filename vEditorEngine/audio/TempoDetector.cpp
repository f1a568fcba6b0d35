/*
 * Correlates an onset curve with itself and scores a half-BPM grid of tempi by how well the curve
 * repeats at each one's pulse lags. detect centres the curve, correlates it once and lets the
 * helpers read that one result at fractional lags. Two measures run side by side: a score with the
 * subdivision ratio picks a grid tempo, and a strength without it judges how far the final tempo
 * stands out. The pick may move to a faster multiple before confidence and rounding are worked
 * out.
 */
#include <vEditorEngine/audio/TempoDetector.h>

#include <SystemKit/audio/FloatVectors.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ve {

namespace vec = sk::audio::vectors;

// A NaN confidence fails the > 0 test and becomes 0. 1.3 becomes 1 and −2 lanes become 0, while
// the tempo is taken as it is.
TempoEstimate::TempoEstimate(double bpm, double confidence, std::int64_t analysedLanes)
    : bpm(bpm)
    , confidence(!(confidence > 0) ? 0 : std::min(confidence, 1.0))
    , analysedLanes(std::max<std::int64_t>(analysedLanes, 0))
{
}

TempoEstimate::Confidence TempoEstimate::level() const
{
    if (confidence >= highThreshold) {
        return Confidence::high;
    }
    if (confidence >= mediumThreshold) {
        return Confidence::medium;
    }
    return Confidence::low;
}

std::string_view label(TempoEstimate::Confidence confidence)
{
    switch (confidence) {
    case TempoEstimate::Confidence::low:
        return "low";
    case TempoEstimate::Confidence::medium:
        return "medium";
    case TempoEstimate::Confidence::high:
        return "high";
    }
    return "low";
}

namespace TempoDetector {

namespace {

constexpr double candidateStep = 0.5;
constexpr std::size_t minimumFrames = 9;
constexpr double priorCentre = 120; // pulses per minute
constexpr double priorWidthOctaves = 0.9;
constexpr double subdivisionFloor = 0.1;
constexpr double subdivisionLowest = 0.5;
constexpr double subdivisionHighest = 1.25;
constexpr double harmonicTolerance = 0.03;
constexpr double snapDistance = 0.15;

// Sum of a[i] × b[i] in single precision, sixteen products at a time in four vector sums.
float dot(const float* a, const float* b, std::size_t count)
{
    vec::Floats s0 = vec::splat(0);
    vec::Floats s1 = s0;
    vec::Floats s2 = s0;
    vec::Floats s3 = s0;
    std::size_t i = 0;
    // Any length works: 23 values go as one block of 16, one vector of 4 and 3 single products.
    for (; i + 16 <= count; i += 16) {
        s0 += vec::load(a + i) * vec::load(b + i);
        s1 += vec::load(a + i + 4) * vec::load(b + i + 4);
        s2 += vec::load(a + i + 8) * vec::load(b + i + 8);
        s3 += vec::load(a + i + 12) * vec::load(b + i + 12);
    }
    for (; i + 4 <= count; i += 4) {
        s0 += vec::load(a + i) * vec::load(b + i);
    }
    const vec::Floats s = (s0 + s1) + (s2 + s3);
    float sum = (s[0] + s[1]) + (s[2] + s[3]);
    for (; i < count; ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

// The log-normal preference for pulse rates near 120 per minute.
double prior(double bpm, double pulseQuarters)
{
    // Distance is measured in octaves of the pulse rate, not of the quarter-note tempo: 60 and 240
    // pulses both weigh about 0.54, and 6/8 peaks at 180 BPM, where its dotted pulse runs at 120.
    const double octaves = std::log2((bpm / pulseQuarters) / priorCentre) / priorWidthOctaves;
    return std::exp(-0.5 * octaves * octaves);
}

bool isHarmonic(double ratio)
{
    return std::any_of(harmonicRatios.begin(), harmonicRatios.end(),
                       [ratio](double harmonic) { return std::abs(ratio - harmonic) <= harmonicTolerance * harmonic; });
}

struct Candidate {
    double bpm = 0;
    double score = 0;    // periodicity × prior × subdivision ratio: picks the tempo
    double strength = 0; // periodicity × prior: judges how far it stands out
};

} // namespace

bool isCompound(int beats, int noteValue)
{
    // The lower bound keeps 3/8 simple, with three eighth-note pulses; 6/8, 9/8 and 12/8 are
    // compound.
    return noteValue == 8 && beats % 3 == 0 && beats >= 4;
}

double pulseQuarterNotes(int beats, int noteValue)
{
    return isCompound(beats, noteValue) ? 1.5 : 4.0 / noteValue;
}

int pulsesPerBar(int beats, int noteValue)
{
    return isCompound(beats, noteValue) ? beats / 3 : beats;
}

double pulseLag(double bpm, double rate, int beats, int noteValue)
{
    return rate * 60 / (bpm / pulseQuarterNotes(beats, noteValue));
}

std::vector<double> autocorrelation(std::span<const float> x, std::int64_t maxLag, float energy)
{
    std::vector<double> r(static_cast<std::size_t>(std::max<std::int64_t>(maxLag, 0)) + 1, 0.0);
    r[0] = 1;
    const auto count = static_cast<std::int64_t>(x.size());
    const double norm = static_cast<double>(energy) / static_cast<double>(count);
    if (!(norm > 0) || count < 2) {
        return r;
    }
    // Each sum is divided by its own overlap, so long lags with fewer products are not marked
    // down. Entries whose lag reaches the curve's length stay 0.
    for (std::int64_t lag = 1; lag <= maxLag && count - lag >= 1; ++lag) {
        const auto overlap = static_cast<std::size_t>(count - lag);
        const float sum = dot(x.data(), x.data() + lag, overlap);
        r[static_cast<std::size_t>(lag)] = static_cast<double>(sum) / static_cast<double>(overlap) / norm;
    }
    return r;
}

double interpolate(std::span<const double> r, double lag)
{
    if (r.empty()) {
        return 0;
    }
    const auto last = static_cast<double>(r.size() - 1);
    // Lags below 1 give 0 instead of blending with r[0], whose fixed 1 would look like a perfect
    // repeat. The negated test also catches NaN. Lag 12.25 reads 0.75 × r[12] + 0.25 × r[13].
    if (!(lag >= 1) || lag > last) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(lag);
    const double f = lag - static_cast<double>(i);
    return (1 - f) * r[i] + f * r[std::min(i + 1, r.size() - 1)];
}

double periodicity(std::span<const double> r, double bpm, double rate, int beats, int noteValue)
{
    if (r.empty()) {
        return 0;
    }
    const double lag = pulseLag(bpm, rate, beats, noteValue);
    const auto last = static_cast<double>(r.size() - 1);
    if (!(lag <= last)) {
        return 0;
    }
    const int pulses = pulsesPerBar(beats, noteValue);
    double sum = 0;
    int terms = 0;
    // A bar that runs past the correlation is judged on the pulses that fit. In 4/4 at 120 BPM and
    // 100 frames per second the lags are 50, 100, 150 and 200; with r ending at 160 the mean is
    // over three.
    for (int k = 1; k <= pulses && k * lag <= last; ++k) {
        sum += interpolate(r, k * lag);
        ++terms;
    }
    return terms > 0 ? sum / terms : 0;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::pair<std::int64_t, std::int64_t> peakExtent(std::span<const double> scores, std::int64_t k)
{
    const auto count = static_cast<std::int64_t>(scores.size());
    if (k < 0 || k >= count) {
        return {0, 0};
    }
    const auto at = [&scores](std::int64_t i) { return scores[static_cast<std::size_t>(i)]; };
    std::int64_t left = k;
    // Equal neighbours stop the walk: {1, 3, 5, 4, 4} from index 2 gives (0, 3).
    while (left > 0 && at(left) > at(left - 1)) {
        --left;
    }
    std::int64_t right = k;
    while (right < count - 1 && at(right) > at(right + 1)) {
        ++right;
    }
    return {left, right};
}

double walkMultiples(double best, double minBPM, double maxBPM, const std::function<bool(double)>& fits,
                     const std::function<double(double)>& periodicityOf)
{
    double chosen = best;
    const double bestPeriodicity = periodicityOf(best);
    if (!(bestPeriodicity > 0)) {
        return chosen;
    }
    // The factors build on each other: 60 may become 90 and then 180, and a limit of 200 refuses
    // the last factor. The threshold stays tied to the starting tempo's periodicity, so losses
    // cannot add up over the steps.
    for (const double factor : tempoMultiples) {
        const double multiple = factor * chosen;
        if (multiple >= minBPM && multiple <= maxBPM && fits(multiple)
            && periodicityOf(multiple) >= 0.95 * bestPeriodicity) {
            chosen = multiple;
        }
    }
    return chosen;
}

double snappedBPM(double bpm)
{
    const double whole = std::round(bpm);
    return std::abs(bpm - whole) <= snapDistance ? whole : bpm;
}

std::optional<TempoEstimate> detect(std::span<const float> envelope, int beats, int noteValue, double rate,
                                    double minBPM, double maxBPM)
{
    // Written as negations so that NaN in the rate or either limit is refused too. The upper limit
    // must be finite for the candidate loop to end.
    if (!(rate > 0) || !(minBPM > 0) || !(maxBPM >= minBPM) || !std::isfinite(rate) || !std::isfinite(maxBPM)
        || beats < 1 || noteValue < 1 || envelope.size() < minimumFrames) {
        return std::nullopt;
    }

    // Centred on its mean, in single precision.
    const std::size_t count = envelope.size();
    double total = 0;
    for (const float value : envelope) {
        total += value;
    }
    const auto mean = static_cast<float>(total / static_cast<double>(count));
    std::vector<float> x(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Without this the curve's constant level would correlate at every lag and drown the
        // differences between tempi.
        x[i] = envelope[i] - mean;
    }
    const float energy = dot(x.data(), x.data(), count);
    if (!(energy > 0)) {
        return std::nullopt;
    }

    // Lags from one pulse at the fastest tempo to one bar at the slowest, at most half the curve.
    const double pulseQuarters = pulseQuarterNotes(beats, noteValue);
    const int pulses = pulsesPerBar(beats, noteValue);
    // In 4/4 at 100 frames per second and 60 to 200 BPM, a bar needs lag 400 and the shortest
    // pulse 30. A curve of 500 frames stops at 250; detection gives up here only when half the
    // curve is shorter than that shortest pulse.
    const double maxLag =
        std::min(static_cast<double>(count / 2), std::ceil(pulses * rate * 60 / (minBPM / pulseQuarters)));
    const double minLag = std::ceil(rate * 60 / (maxBPM / pulseQuarters));
    if (!(maxLag >= minLag)) {
        return std::nullopt;
    }
    const std::vector<double> r = autocorrelation(x, static_cast<std::int64_t>(maxLag), energy);
    const auto longest = static_cast<double>(r.size() - 1);
    const auto lagOf = [&](double bpm) { return pulseLag(bpm, rate, beats, noteValue); };
    const auto periodicityOf = [&](double bpm) { return periodicity(r, bpm, rate, beats, noteValue); };

    // Each tempo's bar periodicity, weighted by the prior and, to choose, by whether the curve
    // repeats at the meter's own subdivision of the pulse more than at the other one.
    const bool compound = isCompound(beats, noteValue);
    std::vector<Candidate> candidates;
    for (std::int64_t step = 0;; ++step) {
        // Computed from the step number, so rounding does not build up. The small allowance below
        // keeps the upper limit in the grid: 60 to 200 gives 281 candidates.
        const double bpm = minBPM + candidateStep * static_cast<double>(step);
        if (!(bpm <= maxBPM + 0.000000001)) {
            break;
        }
        const double lag = lagOf(bpm);
        const double p = lag <= longest ? periodicityOf(bpm) : 0;
        const double weight = prior(bpm, pulseQuarters);
        double score = 0;
        if (lag <= longest && p != 0) {
            const double s1 = interpolate(r, compound ? lag / 3 : lag / 2);
            const double s2 = interpolate(r, compound ? lag / 2 : lag / 3);
            // The floor keeps the division defined and gives a neutral 1 when neither subdivision
            // shows. With s1 0.5 and s2 0.1 the quotient 3 is held at 1.25; the lower clamp means
            // a misfit at worst halves the score.
            const double ratio =
                std::clamp((std::max(s1, 0.0) + subdivisionFloor) / (std::max(s2, 0.0) + subdivisionFloor),
                           subdivisionLowest, subdivisionHighest);
            score = p * weight * ratio;
        }
        candidates.push_back({bpm, score, p * weight});
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    const auto best = std::max_element(candidates.begin(), candidates.end(),
                                       [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    // max_element keeps the first of equals, so a tie goes to the slower tempo.
    if (!(best->score > 0)) {
        return std::nullopt;
    }

    const double chosen = walkMultiples(
        best->bpm, minBPM, maxBPM, [&](double bpm) { return lagOf(bpm) <= longest; }, periodicityOf);
    // Recomputed because the chosen tempo may lie between grid steps. The subdivision ratio is
    // left out to match the strengths it is compared with.
    const double chosenScore = periodicityOf(chosen) * prior(chosen, pulseQuarters);

    std::vector<double> strengths(candidates.size());
    std::transform(candidates.begin(), candidates.end(), strengths.begin(),
                   [](const Candidate& candidate) { return candidate.strength; });
    const double top = *std::max_element(strengths.begin(), strengths.end());
    const double middle = median(strengths);
    // Places the chosen strength between the median and the top: 0.65 with 0.2 and 0.8 gives 0.75.
    // The result can leave 0 … 1, which the final clamp takes in.
    const double prominence = top - middle > 0 ? (chosenScore - middle) / (top - middle) : 0;

    // The strongest tempo outside the chosen one's peak that is not a simple ratio of it.
    std::size_t nearest = 0;
    // peakExtent needs an index, so an off-grid tempo such as 90.75 (60.5 × 1.5) is mapped to the
    // nearest step, the slower of two equally near.
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (std::abs(candidates[i].bpm - chosen) < std::abs(candidates[nearest].bpm - chosen)) {
            nearest = i;
        }
    }
    const auto [left, right] = peakExtent(strengths, static_cast<std::int64_t>(nearest));
    double rival = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        if ((index < left || index > right) && strengths[i] > rival && !isHarmonic(candidates[i].bpm / chosen)) {
            rival = strengths[i];
        }
    }
    // A chosen strength of 0.65 and a rival of 0.26 give 0.6; times a prominence of 0.75 that
    // makes a confidence of 0.45, which is medium.
    const double uniqueness = chosenScore > 0 ? 1 - std::min(std::max(rival / chosenScore, 0.0), 1.0) : 0;
    const double confidence = std::clamp(prominence * uniqueness, 0.0, 1.0);
    return TempoEstimate(snappedBPM(chosen), confidence, 0);
}

} // namespace TempoDetector

} // namespace ve
