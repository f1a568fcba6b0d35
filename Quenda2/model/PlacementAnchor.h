#pragma once

#include <VeltoProToolsKit/model/Track.h>
#include <VeltoProToolsKit/model/TrackType.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// A track of the open session that new tracks can be placed below; identified by `name`.
// Lives only in memory.
struct PlacementAnchor {
    std::string name{};
    ptk::TrackType kind = ptk::TrackType::audio;
    std::int64_t position = 0; // index in the session's full track list, unnamed tracks counted

    // All three fields; the name by canonical equivalence.
    bool operator==(const PlacementAnchor& other) const;

    // One anchor per named track, in list order.
    static std::vector<PlacementAnchor> anchors(const std::vector<ptk::Track>& tracks);

    // The anchor named exactly `requested`; failing that, the only anchor whose canonical
    // name matches without regard to case. None when no anchor or several qualify.
    static std::optional<PlacementAnchor> resolve(std::string_view requested,
                                                  const std::vector<PlacementAnchor>& anchors);
};

} // namespace quenda

template <> struct std::hash<quenda::PlacementAnchor> {
    std::size_t operator()(const quenda::PlacementAnchor& anchor) const;
};
