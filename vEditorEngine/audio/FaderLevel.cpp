/*
 * Converts a fader's level between travel, decibels, linear gain and text, and combines per-track
 * settings into one linear gain for each track. The functions keep no state and share one decibel
 * range, whose floor stands for silence: gain turns it into exactly 0 and the text form into an
 * infinity sign. Typed text and travel positions are held to that range, while decibels is left
 * unbounded so that normalisation can measure very quiet peaks.
 */
#include <vEditorEngine/audio/FaderLevel.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ve {

namespace {

// The travel exponents, as single-precision constants, so that the two mappings invert each other
// within float precision.
constexpr float towardsDecibels = 0.5555556F;
constexpr float towardsTravel = 1.8F;

float powerOfTen(float exponent)
{
    return std::pow(10.0F, exponent);
}

} // namespace

float FaderLevel::clamp(float dB)
{
    // NaN stays NaN, as the min/max pair leaves it.
    return std::min(std::max(dB, range.lowerBound), range.upperBound);
}

float FaderLevel::gain(float dB)
{
    // Negated so that NaN, which fails every comparison, also gives silence; with dB <= the floor
    // it would reach the power and come out as NaN.
    if (!(dB > range.lowerBound)) {
        return 0.0F;
    }
    if (dB > range.upperBound) {
        return powerOfTen(range.upperBound / 20.0F);
    }
    if (dB == unityDB) {
        return 1.0F;
    }
    return powerOfTen(dB / 20.0F);
}

float FaderLevel::decibels(float gain)
{
    if (gain == 0.0F) {
        return -std::numeric_limits<float>::infinity();
    }
    // The sign is dropped because a negative sample value is as loud as a positive one, and its
    // logarithm would be NaN.
    const float magnitude = std::fabs(gain);
    if (magnitude == 1.0F) {
        return 0.0F;
    }
    return 20.0F * std::log10(magnitude);
}

float FaderLevel::decibelsForPosition(float position)
{
    const float p = std::min(std::max(position, 0.0F), 1.0F);
    // Half travel gives 72 × 0.5^0.5556 - 60, about -11 dB; 0 dB sits at about 0.72 of the travel.
    return (range.upperBound - range.lowerBound) * std::pow(p, towardsDecibels) + range.lowerBound;
}

float FaderLevel::positionForDecibels(float dB)
{
    // Below the floor the base of the power would be negative, and a fractional exponent would
    // make it NaN.
    if (dB <= range.lowerBound) {
        return 0.0F;
    }
    const float span = range.upperBound - range.lowerBound;
    return std::pow((std::min(dB, range.upperBound) - range.lowerBound) / span, towardsTravel);
}

std::string FaderLevel::displayText(float dB)
{
    const float v = clamp(dB);
    if (!(v > range.lowerBound)) {
        return "-∞";
    }
    const std::string digits = sk::text::formatFixed(v, 1);
    return v > 0.0F ? "+" + digits : digits;
}

std::optional<float> FaderLevel::parse(std::string_view text)
{
    std::string s = sk::text::lowercased(sk::text::trimmingWhitespaceAndNewlines(text));
    if (s.ends_with("db")) {
        s = sk::text::trimmingWhitespace(std::string_view(s).substr(0, s.size() - 2));
    }
    // The unsigned forms mean silence too, so typing "inf" never jumps to the loudest level.
    if (s == "-∞" || s == "∞" || s == "-inf" || s == "inf") {
        return range.lowerBound;
    }
    std::replace(s.begin(), s.end(), ',', '.');
    // Decimal numbers only: no hexadecimal, no "nan" or "infinity", which are no level a user types.
    const std::optional<double> number = sk::text::parseDecimal(s);
    if (!number) {
        return std::nullopt;
    }
    // Clamped before narrowing, so that a value beyond the range of a float stays defined; the
    // bounds are floats, so the result is the one of narrowing first.
    return static_cast<float>(std::min(std::max(*number, double{range.lowerBound}), double{range.upperBound}));
}

float FaderLevel::normalizationGain(float peak, float target)
{
    const float peakDB = decibels(peak);
    // A silent lane has a peak of -inf dB; it keeps gain 1 instead of receiving the full boost.
    if (!std::isfinite(peakDB)) {
        return 1.0F;
    }
    float d = target - peakDB;
    // Peak 0.5 (-6.02 dB) with target -1 gives d = 5.02, a gain of about 1.78; peak 0.001 would
    // need 59 dB and gets 24.
    if (d > 0.0F) {
        d = std::min(d, maxNormalizationBoost);
    }
    return powerOfTen(d / 20.0F);
}

std::map<QUuid, float> MultiTrackMix::effectiveGains(const std::vector<QUuid>& ids,
                                                     const std::map<QUuid, float>& faderDB,
                                                     const std::map<QUuid, float>& normalization,
                                                     const std::set<QUuid>& muted, const std::set<QUuid>& soloed)
{
    std::map<QUuid, float> result;
    for (const QUuid& id : ids) {
        float audible = 1.0F;
        if (muted.contains(id)) {
            audible = 0.0F;
        } else if (!soloed.empty()) {
            // A soloed id that is not in the list still silences the others.
            audible = soloed.contains(id) ? 1.0F : 0.0F;
        }
        const auto level = faderDB.find(id);
        const float fader = level != faderDB.end() ? FaderLevel::gain(level->second) : 1.0F;
        const auto norm = normalization.find(id);
        // Already linear, unlike the fader levels, so it is multiplied in without conversion.
        const float normalizationGain = norm != normalization.end() ? norm->second : 1.0F;
        result[id] = audible * fader * normalizationGain;
    }
    return result;
}

} // namespace ve
