#pragma once

#include <Quenda2/model/RouteOutput.h>

#include <SystemKit/coding/EnumCoding.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// One read of a Pro Tools session template: its folders, placeable tracks and routes. The
// template reader caches it as "content-v2.json" beside the session it had Pro Tools create,
// and the default template ships one.
struct ProToolsTemplateContent {
    // 0xFF000000 stands for "no colour was read".
    static constexpr std::uint32_t noColour = 0xFF000000;

    enum class TemplateTrackKind { audio, aux, vca };

    struct TemplateTrack {
        std::string name{};
        std::uint32_t colorArgb = noColour;  // 0xAARRGGBB
        std::optional<std::string> folder{}; // the containing folder track; absent at top level
        TemplateTrackKind kind = TemplateTrackKind::audio;

        bool operator==(const TemplateTrack& other) const;
    };

    struct Folder {
        // A routing folder has an input bus that its member tracks feed; a basic one only groups.
        enum class Kind { routing, basic };

        std::string name{};
        Kind kind = Kind::routing;
        std::optional<std::string> inputBus{}; // as read from Pro Tools
        std::uint32_t colorArgb = noColour;

        // The route a category made from this folder sends to: the input bus when it holds
        // anything but blanks and tabs (kept as stored), otherwise the folder's name.
        std::string busName() const;

        bool operator==(const Folder& other) const;
    };

    // Absolute file paths; stored as file URLs.
    std::filesystem::path sourcePath{};  // the template file that was read
    std::filesystem::path sessionPath{}; // the session the read was taken from
    std::vector<Folder> folders{};
    std::vector<TemplateTrack> tracks{};
    std::vector<RouteOutput> routes{};

    // The routing folders, in template order.
    std::vector<Folder> routingFolders() const;

    // Field by field; names by canonical equivalence, paths by their exact text, routes by
    // route equality.
    bool operator==(const ProToolsTemplateContent& other) const;
};

} // namespace quenda

template <> struct sk::coding::EnumCases<quenda::ProToolsTemplateContent::TemplateTrackKind> {
    using E = quenda::ProToolsTemplateContent::TemplateTrackKind;
    static constexpr std::string_view typeName = "TemplateTrackKind";
    static constexpr std::array cases{std::pair{E::audio, std::string_view("audio")},
                                      std::pair{E::aux, std::string_view("aux")},
                                      std::pair{E::vca, std::string_view("vca")}};
};

template <> struct sk::coding::EnumCases<quenda::ProToolsTemplateContent::Folder::Kind> {
    using E = quenda::ProToolsTemplateContent::Folder::Kind;
    static constexpr std::string_view typeName = "Kind";
    static constexpr std::array cases{std::pair{E::routing, std::string_view("routing")},
                                      std::pair{E::basic, std::string_view("basic")}};
};

// {"name", "colorArgb", "folder"?, "kind"}. Only "name" is required. Any "kind" text other than
// "aux" and "vca" reads as audio; without "kind" the retired Boolean "isAux" decides, and it is
// never written.
template <> struct sk::coding::Codec<quenda::ProToolsTemplateContent::TemplateTrack> {
    static constexpr std::string_view typeName = "TemplateTrack";
    static Value encode(const quenda::ProToolsTemplateContent::TemplateTrack& track);
    static quenda::ProToolsTemplateContent::TemplateTrack decode(const Decoder& d);
};

// {"name", "inputBus"?, "colorArgb", "kind"}. Only "name" is required; "kind" is basic only for
// exactly "basic".
template <> struct sk::coding::Codec<quenda::ProToolsTemplateContent::Folder> {
    static constexpr std::string_view typeName = "Folder";
    static Value encode(const quenda::ProToolsTemplateContent::Folder& folder);
    static quenda::ProToolsTemplateContent::Folder decode(const Decoder& d);
};

// {"sourcePath", "sessionPath", "folders", "tracks", "routes"}, every key required. The paths
// are written as percent-encoded "file:///…" URLs; reading takes only a file URL of an
// absolute local path (no host other than "localhost", no query, no fragment).
template <> struct sk::coding::Codec<quenda::ProToolsTemplateContent> {
    static constexpr std::string_view typeName = "ProToolsTemplateContent";
    static Value encode(const quenda::ProToolsTemplateContent& content);
    static quenda::ProToolsTemplateContent decode(const Decoder& d);
};
