#pragma once

// The tracks panel of a print row: the print's tracks grouped by instrument category, each group
// named and coloured as the recogniser shows that category.

#include <Quenda2/model/Print.h>

#include <VeltoProToolsKit/model/Track.h>

#include <QColor>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <string>
#include <vector>

namespace quenda::exportscreens {

// One category of a print's tracks.
struct TrackGroup {
    std::string name;        // the category's display name; also the group's identity
    std::uint32_t color = 0; // 0xAARRGGBB
    std::vector<ptk::Track> tracks;
};

namespace printrow {
// The print's tracks by category key (an empty category reads "unclassified"), the groups in the
// order their keys first occur and the tracks in print order. The colour comes from the
// category table by exact key, the neutral dark grey for a key it lacks.
std::vector<TrackGroup> trackGroups(const Print& print);
// A track's colour: its value read as 0xRRGGBB (the top byte ignored), opaque.
QColor trackDotColor(std::uint32_t value);
// The groups as the panel lays them out: per group its name, colour, count text ("· 3") and
// tracks (each a name and a colour).
QVariantList trackGroupsForPanel(const std::vector<TrackGroup>& groups);
} // namespace printrow

} // namespace quenda::exportscreens
