#pragma once

#include <VeltoProToolsKit/model/SessionImport.h>
#include <VeltoProToolsKit/model/TrackIsolationState.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quenda {

// One solo-state or mute-state command of a preview or a restore.
struct PreviewIsolationWrite {
    enum class Control { solo, mute };

    Control control = Control::solo;
    std::vector<std::string> names{};
    bool enabled = false; // true switches the control on for those tracks

    bool operator==(const PreviewIsolationWrite& other) const;
};

// Which tracks to solo, unsolo, mute and unmute. Track names match exactly (canonically
// equivalent texts are the same name); solo-safe is not consulted.
struct PreviewIsolationPlan {
    std::vector<std::string> soloOn{};
    std::vector<std::string> soloOff{};
    std::vector<std::string> muteOn{};
    std::vector<std::string> muteOff{};

    // Solo (the print's `isSetSoloExport`): solo the print's tracks, unsolo the rest, leave
    // mutes alone. Mute: unsolo everything and mute the print's tracks in the full mix.
    static PreviewIsolationPlan build(const std::vector<std::string>& printTrackNames, bool solo,
                                      const std::vector<ptk::TrackIsolationState>& current);
    // Brings the current tracks back to the saved state; tracks gone since are ignored.
    static PreviewIsolationPlan buildForBounce(const std::vector<ptk::TrackIsolationState>& saved,
                                               const std::vector<ptk::TrackIsolationState>& current);

    // Unsolo, solo, unmute, mute, each only when its list is not empty.
    std::vector<PreviewIsolationWrite> writes() const;

    bool operator==(const PreviewIsolationPlan& other) const;
};

// Where on the timeline a print's tracks have clips, as activity from 0 to 1 per bucket.
struct PrintClipMap {
    std::vector<float> activity{};
    double duration = 0; // seconds covered by the buckets
    bool isMeasured = false;

    static const PrintClipMap& empty();

    // Clips counted per bucket over the arrangement's length (the largest clip end), scaled by
    // the busiest bucket. Clips whose start or end is not a finite number are left out.
    static PrintClipMap build(const std::vector<ptk::SessionTrackImport>& tracks, std::int64_t bucketCount);

    // The same number of buckets over the window [start, end): each the busiest source bucket
    // it overlaps, 0 outside the map.
    PrintClipMap activityBuckets(double windowStart, double windowEnd) const;

    bool operator==(const PrintClipMap& other) const = default;
};

} // namespace quenda
