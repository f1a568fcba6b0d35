#pragma once

#include <SystemKit/coding/Codec.h>

#include <cstdint>
#include <string>

namespace quenda {

// A time signature to set on the session: beats per bar over the note value of one beat.
struct SessionMeter {
    std::int64_t beats = 4;
    std::int64_t noteValue = 4;

    // "7/8"
    std::string description() const;

    bool operator==(const SessionMeter&) const = default;
};

} // namespace quenda

template <> struct std::hash<quenda::SessionMeter> {
    std::size_t operator()(const quenda::SessionMeter& meter) const;
};

// {"beats": 7, "note_value": 8}; both keys required.
template <> struct sk::coding::Codec<quenda::SessionMeter> {
    static constexpr std::string_view typeName = "SessionMeter";
    static Value encode(const quenda::SessionMeter& meter);
    static quenda::SessionMeter decode(const Decoder& d);
};
