#pragma once

// A track fader's decibel scale, the one definition the mixer state, the track headers and the
// players share; and the rule that turns mute, solo, faders and normalisation into linear gains.

#include <QUuid>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ve {

struct FaderLevel {
    struct ClosedRange {
        float lowerBound;
        float upperBound;
    };

    // The fader's travel in dB; the floor means silence.
    static constexpr ClosedRange range{-60.0F, 12.0F};
    static constexpr float unityDB = 0.0F;
    // The largest boost normalisation may apply, in dB.
    static constexpr float maxNormalizationBoost = 24.0F;

    static float clamp(float dB);
    // Linear gain: 0 at or below the floor (and for NaN), capped at +12 dB, exactly 1 at 0 dB.
    static float gain(float dB);
    // -inf for 0, exactly 0 for a magnitude of 1; not clamped.
    static float decibels(float gain);
    // Travel 0 … 1 and dB map onto each other with the exponents 1 / 1.8 and 1.8.
    static float decibelsForPosition(float position);
    static float positionForDecibels(float dB);
    // "-∞" at the floor, else one decimal in the C locale with "+" above 0 ("+3.0", "0.0", "-6.5").
    static std::string displayText(float dB);
    // What the user typed ("-3 dB", "+4,5", "inf"), clamped to the range; none when it is no level.
    static std::optional<float> parse(std::string_view text);
    // The gain that brings a lane's peak (linear) to the target (dBFS); boosts capped, cuts not.
    static float normalizationGain(float peak, float target);

    FaderLevel() = delete;
};

struct MultiTrackMix {
    // One linear gain per distinct id of the list: mute beats solo, any solo silences the rest,
    // times the fader's gain (1 without a level) and the normalisation gain (1 without one).
    static std::map<QUuid, float> effectiveGains(const std::vector<QUuid>& ids, const std::map<QUuid, float>& faderDB,
                                                 const std::map<QUuid, float>& normalization,
                                                 const std::set<QUuid>& muted, const std::set<QUuid>& soloed);

    MultiTrackMix() = delete;
};

} // namespace ve
