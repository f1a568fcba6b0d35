#pragma once

#include <SystemKit/coding/EnumCoding.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quenda {

// A memory location as the marker pickers offer it; the number is its identity.
struct MarkerOption {
    std::int64_t number = 0;
    std::string name{}; // may be empty

    // "Marker 3" without a name, "3 · Verse" with one.
    std::string label() const;
    bool operator==(const MarkerOption& other) const;
};

// One end of a marker range: a memory location, or the session's start or end.
class MarkerEndpoint {
public:
    enum class Kind { sessionStart, sessionEnd, marker };

    static MarkerEndpoint marker(std::int64_t number, std::string name);
    static MarkerEndpoint sessionStart() { return MarkerEndpoint(Kind::sessionStart, 0, {}); }
    static MarkerEndpoint sessionEnd() { return MarkerEndpoint(Kind::sessionEnd, 0, {}); }

    Kind kind() const { return kind_; }
    // The memory location's number and name; 0 and empty for the session's ends.
    std::int64_t number() const { return number_; }
    const std::string& name() const { return name_; }

    // "Session Start", "Session End", or the marker's label as for MarkerOption.
    std::string label() const;

    // The start menu: session start, then the options in order. The end menu: the options in
    // order, then session end.
    static std::vector<MarkerEndpoint> startChoices(const std::vector<MarkerOption>& options);
    static std::vector<MarkerEndpoint> endChoices(const std::vector<MarkerOption>& options);

    bool operator==(const MarkerEndpoint& other) const;

private:
    MarkerEndpoint(Kind kind, std::int64_t number, std::string name)
        : kind_(kind)
        , number_(number)
        , name_(std::move(name))
    {
    }

    Kind kind_;
    std::int64_t number_;
    std::string name_;
};

struct MarkerRange {
    MarkerEndpoint start = MarkerEndpoint::sessionStart();
    MarkerEndpoint end = MarkerEndpoint::sessionEnd();

    bool operator==(const MarkerRange&) const = default;
};

} // namespace quenda

template <> struct std::hash<quenda::MarkerOption> {
    std::size_t operator()(const quenda::MarkerOption& option) const;
};
template <> struct std::hash<quenda::MarkerEndpoint> {
    std::size_t operator()(const quenda::MarkerEndpoint& end) const;
};
template <> struct std::hash<quenda::MarkerRange> {
    std::size_t operator()(const quenda::MarkerRange& range) const;
};

template <> struct sk::coding::EnumCases<quenda::MarkerEndpoint::Kind> {
    static constexpr std::string_view typeName = "Kind";
    static constexpr std::array cases{
        std::pair{quenda::MarkerEndpoint::Kind::sessionStart, std::string_view("sessionStart")},
        std::pair{quenda::MarkerEndpoint::Kind::sessionEnd, std::string_view("sessionEnd")},
        std::pair{quenda::MarkerEndpoint::Kind::marker, std::string_view("marker")},
    };
};

// {"kind"} for the session's ends, {"kind", "number", "name"} for a marker. "kind" is required;
// a marker's number and name default to 0 and empty.
template <> struct sk::coding::Codec<quenda::MarkerEndpoint> {
    static constexpr std::string_view typeName = "MarkerEndpoint";
    static Value encode(const quenda::MarkerEndpoint& end);
    static quenda::MarkerEndpoint decode(const Decoder& d);
};

// {"start", "end"}. Unless both are present, the range is read from the flat keys that earlier
// versions wrote ("startNumber", "startName", "endNumber", "endName"), marker to marker.
template <> struct sk::coding::Codec<quenda::MarkerRange> {
    static constexpr std::string_view typeName = "MarkerRange";
    static Value encode(const quenda::MarkerRange& range);
    static quenda::MarkerRange decode(const Decoder& d);
};
