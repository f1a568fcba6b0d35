#pragma once

// Finding tracks and clips in the engine's list, and the copies of its sets and maps that the edits
// assign whole.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/logging/Logger.h>

#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <optional>

namespace ve::internal {

// The position of the first track with this id.
inline std::optional<std::size_t> indexOfTrack(const TrackList& tracks, const QUuid& id)
{
    const auto found = std::find_if(tracks.begin(), tracks.end(), [&id](const Track& t) { return t.id == id; });
    if (found == tracks.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - tracks.begin());
}

struct ClipPlace {
    std::size_t track;
    std::size_t clip;
};

// The first place of the clip in the track's clip list.
inline std::optional<std::size_t> indexOfClip(const Track& track, const QUuid& clip)
{
    const auto found =
        std::find_if(track.clips.begin(), track.clips.end(), [&clip](const TrackClip& c) { return c.id == clip; });
    if (found == track.clips.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - track.clips.begin());
}

// The first track, in list order, that holds the clip, and the clip's first place in it.
inline std::optional<ClipPlace> findClip(const TrackList& tracks, const QUuid& clip)
{
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (const std::optional<std::size_t> c = indexOfClip(tracks[t], clip)) {
            return ClipPlace{t, *c};
        }
    }
    return std::nullopt;
}

inline TrackIDSet without(TrackIDSet set, const TrackIDSet& removed)
{
    for (const QUuid& id : removed) {
        set.erase(id);
    }
    return set;
}

inline TrackIDSet without(TrackIDSet set, const QUuid& id)
{
    set.erase(id);
    return set;
}

inline DecibelsByTrack without(DecibelsByTrack levels, const QUuid& id)
{
    levels.erase(id);
    return levels;
}

// Where selection changes and track moves are told.
inline const sk::log::Logger& selectionLogger()
{
    static const sk::log::Logger logger("vEditorEngine", "selection");
    return logger;
}

} // namespace ve::internal
