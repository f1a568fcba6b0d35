#pragma once

#include <SystemKit/coding/Value.h>

#include <cstddef>
#include <optional>
#include <string>

namespace ptk {

// A track's solo, mute and solo-safe state, as one GetTrackList entry reports it.
struct TrackIsolationState {
    std::string name{};
    bool isSoloed = false;
    bool isMuted = false;
    bool isSoloSafe = false;

    // None for an entry without a non-empty "name"; a flag that is missing or not a flag is false.
    static std::optional<TrackIsolationState> fromPTSL(const sk::coding::Object& record);

    bool operator==(const TrackIsolationState& other) const;
};

} // namespace ptk

template <> struct std::hash<ptk::TrackIsolationState> {
    std::size_t operator()(const ptk::TrackIsolationState& state) const;
};
