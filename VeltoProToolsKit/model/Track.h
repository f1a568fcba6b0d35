#pragma once

#include <VeltoProToolsKit/model/TrackFormat.h>
#include <VeltoProToolsKit/model/TrackType.h>

#include <SystemKit/coding/Codec.h>

#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptk {

// A fresh random (version 4) identifier.
QUuid makeTrackID();

// One track of the session as Pro Tools reports it. Every value gets a fresh `id` when built,
// so two readings of one session never compare equal; a changed copy of a track keeps the id
// of the track it was derived from by setting `id` after building it.
//   Track track{.name = "Lead Vox", .format = TrackFormat::mono};
struct Track {
    static constexpr std::uint32_t opaqueBlack = 0xFF000000;

    QUuid id = makeTrackID();
    std::string name{};
    TrackType type = TrackType::audio;
    TrackFormat format = TrackFormat::unknown;
    std::string category{}; // the system's own labels: empty when read from Pro Tools
    std::string input{};
    std::string parent{}; // the folder track holding this one; empty at the top level
    std::string output{};
    std::uint32_t color = opaqueBlack; // ARGB
    bool isExportable = true;
    bool isOnline = false;
    bool isHidden = false;
    bool isInactive = false;
    bool isOpen = true;

    // One entry of a GetTrackList reply's "track_list". Never fails: a missing or mistyped
    // key takes its default.
    static Track fromPTSL(const sk::coding::Object& record);

    // "#RRGGBB" (or shorter) is made opaque; "AARRGGBB" is taken as it is; no text or an
    // unreadable one is opaque black.
    static std::uint32_t colorFromPTSL(std::optional<std::string_view> text);

    // All fourteen fields, the id included; texts by canonical equivalence.
    bool operator==(const Track& other) const;
};

// The tracks' names, in their order.
std::vector<std::string> names(const std::vector<Track>& tracks);

} // namespace ptk

template <> struct std::hash<ptk::Track> {
    std::size_t operator()(const ptk::Track& track) const;
};

// The stored form: camelCase keys, all written. Reading is tolerant of the fewer keys that
// earlier versions wrote; a present key of the wrong kind fails the track, except "id".
template <> struct sk::coding::Codec<ptk::Track> {
    static constexpr std::string_view typeName = "Track";
    static Value encode(const ptk::Track& track);
    static ptk::Track decode(const Decoder& d);
};
