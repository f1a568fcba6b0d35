#pragma once

// One whole document state: the unit of undo and redo.

#include <vEditorEngine/document/Marker.h>
#include <vEditorEngine/document/TimeRange.h>
#include <vEditorEngine/document/Track.h>

#include <QUuid>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ve {

struct TimelineSnapshot {
    // Steps with equal keys close together merge: one drag of one fader is one step.
    struct CoalescingKey {
        QUuid fader; // the `fader` case, with its track
        static CoalescingKey faderOf(const QUuid& track) { return {track}; }
        bool operator==(const CoalescingKey&) const = default;
    };

    std::vector<Track> tracks;
    std::vector<Marker> markers;
    std::set<QUuid> mutedTrackIDs;
    std::set<QUuid> soloedTrackIDs;
    std::map<QUuid, float> faderDB;
    std::optional<QUuid> selectedTrackID;
    std::set<QUuid> selectedTrackIDs;
    std::optional<QUuid> selectedClipID;
    std::optional<TimeRange> selection;
    std::string actionName;
    std::optional<CoalescingKey> coalescingKey;
    double timestamp = 0; // seconds on the monotonic clock
};

} // namespace ve
