#pragma once

#include <SystemKit/coding/EnumCoding.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quenda {

enum class RouteOutputType { bus, output, routingFolder };

// One signal destination of the open session: an output path, a bus or a routing folder.
struct RouteOutput {
    std::string name{};
    std::optional<RouteOutputType> type{};
    // For a bus: the output path it is mapped to in the I/O Setup, when discovery read it.
    std::optional<std::string> mappedOutput{};

    // The plain route name from a name as the Accessibility interface shows it: the path state
    // ("Active." / "Inactive.") removed, runs of white space made one blank, ends trimmed.
    // Every comparison of route names compares cleaned names; letter case is kept.
    static std::string cleanedName(std::string_view name);

    // Name and type only: routes that differ in their mapped output are the same route.
    bool operator==(const RouteOutput& other) const;
};

} // namespace quenda

template <> struct std::hash<quenda::RouteOutput> {
    std::size_t operator()(const quenda::RouteOutput& route) const;
};

template <> struct sk::coding::EnumCases<quenda::RouteOutputType> {
    static constexpr std::string_view typeName = "RouteOutputType";
    static constexpr std::array cases{
        std::pair{quenda::RouteOutputType::bus, std::string_view("bus")},
        std::pair{quenda::RouteOutputType::output, std::string_view("out")},
        std::pair{quenda::RouteOutputType::routingFolder, std::string_view("folder")},
    };
};

// {"name", "type"?, "mappedOutput"?}. Reading: every key optional; a "type" text that names no
// case gives no type, but a "type" that is not text fails, as does a non-text name.
template <> struct sk::coding::Codec<quenda::RouteOutput> {
    static constexpr std::string_view typeName = "RouteOutput";
    static Value encode(const quenda::RouteOutput& route);
    static quenda::RouteOutput decode(const Decoder& d);
};
