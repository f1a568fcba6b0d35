/*
 * Turns blocks of samples into a loudness, a peak and four band values between 0 and 1, and
 * smooths them into motion. measure() runs analyse() on each channel, which probes sixteen
 * frequencies with the Goertzel recurrence, and merges the results. The store passes the newest
 * reading between threads and may lose some, so readers must not count on seeing every block.
 * PresenterMotion::update() then follows the reading once per display frame, with time constants
 * that don't depend on the frame rate.
 */
#include <Quenda2/onboarding/OnboardingVoiceMeter.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenda::onboarding {

namespace {

constexpr int minimumFrames = 64;
constexpr std::size_t tableSize = 1024;

constexpr std::array<std::array<double, 4>, 4> bandProbes{{
    {90, 140, 175, 240},
    {320, 480, 610, 820},
    {950, 1350, 1950, 2600},
    {3000, 4200, 5700, 7600},
}};
constexpr std::array<double, 4> bandGains{1.12, 1.2, 1.3, 1.4};

const std::array<double, tableSize>& windowTable()
{
    static const std::array<double, tableSize> table = [] {
        std::array<double, tableSize> w{};
        for (std::size_t j = 0; j < tableSize; ++j) {
            // A Hann window that falls to zero at both ends; 1023 is tableSize - 1 and must change
            // along with it.
            w[j] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(j) / 1023.0);
        }
        return w;
    }();
    return table;
}

double clampUnit(double v)
{
    if (!std::isfinite(v) || v <= 0) {
        return 0;
    }
    return std::min(v, 1.0);
}

struct ChannelReading {
    double sumOfSquares = 0;
    std::int64_t count = 0;
    double peak = 0;
    std::array<double, 4> bands{};
};

// Returns all zeros for unusable input. With usable but too quiet input it still returns the sum
// and the peak, and only the bands stay zero.
ChannelReading analyse(const float* x, std::int64_t n, double rate)
{
    ChannelReading out;
    if (n < minimumFrames || !std::isfinite(rate) || !(rate > 0)) {
        return out;
    }
    double sum = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const double v = x[i];
        out.sumOfSquares += v * v;
        out.peak = std::max(out.peak, std::abs(v));
        sum += v;
    }
    out.count = n;
    const double mean = sum / static_cast<double>(n);
    const bool tabled = n == static_cast<std::int64_t>(tableSize);
    const auto& table = windowTable();
    // Undoes the window's loss, so a sine of amplitude 1 on a probe reads about 1: the Hann window
    // averages 1/2, giving 2 / (1/2) = 4, and the parabola 2/3, giving 3.
    const double k = tabled ? 4.0 : 3.0;
    // Leaves out probes close to or above half the sample rate, where they would read aliases. At
    // 8000 Hz the limit is 3840, so the top band rests on its 3000 probe alone.
    const double limit = 0.48 * rate;
    // All sixteen probes run side by side over one pass of the samples: each sample is centred
    // and windowed once, and the probes' updates are independent lanes the compiler vectorises.
    constexpr std::size_t probes = 16;
    std::array<double, probes> coefficient{};
    std::array<double, probes> s1{}; // s[n-1]
    std::array<double, probes> s2{}; // s[n-2]
    for (std::size_t p = 0; p < probes; ++p) {
        coefficient[p] = 2.0 * std::cos(2.0 * std::numbers::pi * bandProbes[p / 4][p % 4] / rate);
    }
    const double span = static_cast<double>(n - 1);
    for (std::int64_t i = 0; i < n; ++i) {
        double w;
        if (tabled) {
            w = table[static_cast<std::size_t>(i)];
        } else {
            const double t = 2.0 * static_cast<double>(i) / span - 1.0;
            w = std::max(0.0, 1.0 - t * t);
        }
        const double y = (x[i] - mean) * w;
        for (std::size_t p = 0; p < probes; ++p) {
            const double s0 = coefficient[p] * s1[p] - s2[p] + y;
            s2[p] = s1[p];
            s1[p] = s0;
        }
    }
    std::array<double, 4> raw{};
    for (std::size_t p = 0; p < probes; ++p) {
        if (bandProbes[p / 4][p % 4] > limit) {
            continue;
        }
        const double c = coefficient[p];
        // Rounding can push this slightly below zero, which would make the square root NaN.
        const double power = std::max(0.0, s1[p] * s1[p] + s2[p] * s2[p] - c * s1[p] * s2[p]);
        raw[p / 4] = std::max(raw[p / 4], std::sqrt(power) * k / static_cast<double>(n));
    }
    const double level = onboardingMeterLevel(std::sqrt(out.sumOfSquares / static_cast<double>(n)));
    const double m = *std::max_element(raw.begin(), raw.end());
    // Also stops a zero, subnormal or non-finite maximum from being used as the divisor below.
    if (!std::isnormal(m) || !(m > 0) || level <= 0) {
        return out;
    }
    const double base = std::pow(level, 0.42);
    for (std::size_t b = 0; b < raw.size(); ++b) {
        const double v = raw[b] / m;
        // Bands are relative to the strongest one: below 2 % they vanish, and 51 % becomes 0.49 /
        // 0.98 = 0.5. The overall level then scales them, so quiet speech keeps its shape but
        // shows smaller bands.
        const double shifted = (std::min(v, 1.0) - 0.02) / 0.98;
        out.bands[b] = shifted <= 0 ? 0.0 : std::min(1.0, std::pow(shifted, 0.52) * base * bandGains[b]);
    }
    return out;
}

} // namespace

double onboardingMeterLevel(double amplitude)
{
    if (!std::isfinite(amplitude) || !(amplitude > 0)) {
        return 0;
    }
    const float d = 20.0f * std::log10(static_cast<float>(amplitude));
    // A tiny amplitude can become 0 as a float, whose logarithm is minus infinity; it ends here as
    // 0.
    if (!std::isfinite(d) || d <= -48.0f) {
        return 0;
    }
    // An amplitude of 0.01 is -40 dB, so the share is 8 / 24 and the level about 0.58.
    const double v = std::clamp((static_cast<double>(d) + 48.0) / 24.0, 0.0, 1.0);
    return std::sqrt(v);
}

void OnboardingVoiceMeter::prepareTables()
{
    (void)windowTable();
}

OnboardingVoiceMeter OnboardingVoiceMeter::measure(const float* const* planes, int channels, std::int64_t frames,
                                                   double sampleRate)
{
    if (!planes || channels <= 0 || frames < minimumFrames || !std::isfinite(sampleRate) || !(sampleRate > 0)) {
        return {};
    }
    double sumOfSquares = 0;
    std::int64_t count = 0;
    double peak = 0;
    std::array<double, 4> bands{};
    for (int ch = 0; ch < channels; ++ch) {
        if (!planes[ch]) {
            return {};
        }
        const ChannelReading r = analyse(planes[ch], frames, sampleRate);
        // Loudness pools the samples of all channels, while peak and bands take the loudest
        // channel. One silent side of a stereo pair thus lowers rms but neither of the others.
        sumOfSquares += r.sumOfSquares;
        count += r.count;
        peak = std::max(peak, r.peak);
        for (std::size_t b = 0; b < bands.size(); ++b) {
            bands[b] = std::max(bands[b], r.bands[b]);
        }
    }
    OnboardingVoiceMeter meter;
    meter.rms = clampUnit(onboardingMeterLevel(std::sqrt(sumOfSquares / static_cast<double>(std::max<std::int64_t>(count, 1)))));
    meter.peak = clampUnit(onboardingMeterLevel(peak));
    meter.spectrum = {clampUnit(bands[0]), clampUnit(bands[1]), clampUnit(bands[2]), clampUnit(bands[3])};
    return meter;
}

void OnboardingVoiceMeterStore::offer(const OnboardingVoiceMeter& meter)
{
    // Never blocks the audio thread; a dropped reading is replaced by the next block's, about 21
    // ms later at 48 kHz.
    if (lock_.try_lock()) {
        value_ = meter;
        lock_.unlock();
    }
}

OnboardingVoiceMeter OnboardingVoiceMeterStore::read()
{
    const std::lock_guard guard(lock_);
    return value_;
}

void OnboardingVoiceMeterStore::resetIfFree()
{
    if (lock_.try_lock()) {
        value_ = {};
        lock_.unlock();
    }
}

void PresenterMotion::update(const OnboardingVoiceMeter& meter, double speed, double dt)
{
    const double energy = std::max(meter.rms, 0.68 * meter.peak);
    const double drive = std::max(0.32 * energy, std::clamp(speed / 1500.0, 0.0, 1.0));
    // The added 0.012 keeps the flow creeping in silence, one turn in about 500 s, against about 6
    // s at full drive. fmod wraps it below 1.
    flow = std::fmod(flow + (drive + 0.012) * dt / 6.0, 1.0);
    const auto& s = meter.spectrum;
    const double strongest = std::max({s.low, s.lowMid, s.highMid, s.high});
    // Silence sets the bands to zero at once, without the gradual fall used below.
    if (!(energy > 0) || !(strongest > 0)) {
        bands = {};
        return;
    }
    const auto follow = [dt](double& b, double target, double rise, double fall) {
        // Rising is faster than falling. For the low band at 60 frames per second, one frame
        // covers about 57 % of the way up but only 17 % of the way down.
        const double tau = target > b ? rise : fall;
        b = b + (target - b) * (1.0 - std::exp(-dt / tau));
    };
    follow(bands.low, s.low, 0.02, 0.09);
    follow(bands.lowMid, s.lowMid, 0.016, 0.08);
    follow(bands.highMid, s.highMid, 0.013, 0.072);
    follow(bands.high, s.high, 0.011, 0.065);
}

} // namespace quenda::onboarding
