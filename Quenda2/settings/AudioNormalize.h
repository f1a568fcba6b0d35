#pragma once

#include <Quenda2/settings/SettingsEnums.h>

#include <SystemKit/coding/Codec.h>

namespace quenda {

// The normalisation settings of an import.
struct AudioNormalize {
    static constexpr float lowestTargetDBFS = -60;
    static constexpr float highestTargetDBFS = 0;

    bool isEnabled = false;
    float targetDBFS = 0; // within lowestTargetDBFS ... highestTargetDBFS after reading
    NormalizeMode mode = NormalizeMode::peak;
    bool scalesWaveform = true; // waveforms shown at the target level
    NormalizeInputMode inputMode = NormalizeInputMode::multiInput;

    bool operator==(const AudioNormalize&) const = default; // the target as a number: -0 equals 0
};

} // namespace quenda

// Written with the five keys in field order. Reading never fails: anything but an object gives
// the default record, and a malformed member its field's default. Older data without a number
// under "targetDBFS" has a fixed level under "targetLevel", read and never written.
template <> struct sk::coding::Codec<quenda::AudioNormalize> {
    static constexpr std::string_view typeName = "AudioNormalize";
    static Value encode(const quenda::AudioNormalize& settings);
    static quenda::AudioNormalize decode(const Decoder& d);
};
