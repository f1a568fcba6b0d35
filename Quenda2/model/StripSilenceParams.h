#pragma once

#include <SystemKit/coding/Codec.h>

namespace quenda {

// Pro Tools' Strip Silence settings for one category. The defaults are what a category gets
// when it strips silence without values of its own.
struct StripSilenceParams {
    float thresholdDBFS = -50;
    double minDurationSeconds = 0.1;
    double startPadMs = 0;
    double endPadMs = 0;

    bool operator==(const StripSilenceParams&) const = default; // numeric: -0 equals 0
};

} // namespace quenda

// Every key optional on reading, missing or null giving the default above.
template <> struct sk::coding::Codec<quenda::StripSilenceParams> {
    static constexpr std::string_view typeName = "StripSilenceParams";
    static Value encode(const quenda::StripSilenceParams& params);
    static quenda::StripSilenceParams decode(const Decoder& d);
};
