#pragma once

#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/model/RouteOutput.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// One stem the export can print for every session. In routing mode it is captured from its
// bus (`routeOutput`); in folders mode it solos its routing folders (`folders`).
struct ExportCategory {
    static constexpr std::uint32_t defaultColorArgb = 0xFFFF6B3D;

    std::string id{};
    std::string categoryName{};
    std::optional<RouteOutput> routeOutput{};
    std::vector<std::string> folders{};
    std::uint32_t colorArgb = defaultColorArgb; // alpha in the top byte, then red, green, blue
    bool match = false;
    bool selected = false;
    Mode mode = Mode::solo;

    // All eight fields; the route by route equality, the folders in order.
    bool operator==(const ExportCategory& other) const;
};

} // namespace quenda

// Keys are the field names except "color" for `colorArgb`; every key is optional, and all but
// an absent "routeOutput" are written.
template <> struct sk::coding::Codec<quenda::ExportCategory> {
    static constexpr std::string_view typeName = "ExportCategory";
    static Value encode(const quenda::ExportCategory& category);
    static quenda::ExportCategory decode(const Decoder& d);
};
