#pragma once

// One clip on a track: where it sits on the timeline, which stretch of its file it plays, and the
// file's decoded summary.

#include <vEditorEngine/document/TrackModel.h>

#include <SystemKit/files/FileURL.h>

#include <QUuid>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace ve {

struct TrackClip {
    QUuid id;
    std::string name;
    double startTime = 0;   // timeline seconds of the first sample
    double sourceStart = 0; // seconds into the file of the first sample
    double duration = 0;
    sk::FileURL sourceURL;
    TrackModel model;

    // Without a duration the clip runs to the end of the file: max(0, model.duration - sourceStart),
    // 0 when that is not a number.
    TrackClip(QUuid id, std::string name, sk::FileURL sourceURL, TrackModel model, double startTime, double sourceStart,
              std::optional<double> duration = std::nullopt);

    double endTime() const { return startTime + duration; }

    // Every field, the model included; identity is `id`.
    bool operator==(const TrackClip&) const;
    std::size_t hash() const;
};

} // namespace ve

template <> struct std::hash<ve::TrackClip> {
    std::size_t operator()(const ve::TrackClip& clip) const { return clip.hash(); }
};
