#pragma once

// One lane of the timeline and the category that colours it. Names compare as the user reads
// them (canonical equivalence).

#include <vEditorEngine/document/TrackClip.h>

#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ve {

struct TrackCategory {
    std::string name;
    std::uint32_t color = 0; // 0xRRGGBB

    bool operator==(const TrackCategory&) const;
    std::size_t hash() const;
};

struct Track {
    QUuid id; // the same through renames, moves and undo
    std::string name;
    std::string sourceName;       // the name it was created with
    std::int64_t index = 0;       // position in the engine's list, rewritten when the list changes
    std::vector<TrackClip> clips; // ordered by startTime
    TrackCategory category;

    // Without a source name the track's name is its source name.
    Track(QUuid id, std::string name, std::vector<TrackClip> clips, std::int64_t index, TrackCategory category,
          std::optional<std::string> sourceName = std::nullopt);

    // Every field; identity is `id`.
    bool operator==(const Track&) const;
    std::size_t hash() const;
};

} // namespace ve

template <> struct std::hash<ve::TrackCategory> {
    std::size_t operator()(const ve::TrackCategory& category) const { return category.hash(); }
};
template <> struct std::hash<ve::Track> {
    std::size_t operator()(const ve::Track& track) const { return track.hash(); }
};
