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
#include <utility>
#include <vector>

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

    // Edits return new values; the receiver is unchanged.
    TrackClip moved(double newStartTime) const;
    // Start to min(max(t, startTime − sourceStart), endTime − minimumLength), never before the
    // file's start; the audio stays put.
    TrackClip trimmingStart(double t, double minimumLength) const;
    // End to min(max(t, startTime + minimumLength), startTime + model.duration − sourceStart), never
    // before the start.
    TrackClip trimmingEnd(double t, double minimumLength) const;
    // Two new clips (new ids) when startTime < t < endTime; none otherwise.
    std::optional<std::pair<TrackClip, TrackClip>> split(double t) const;

    // Silence, from channel 0's pyramid (no pyramid: the clip itself, or unchanged). Regions are
    // positions in the whole file. A threshold not given is the detector's automatic one.
    std::vector<TrackClip> soundRegionClips(std::optional<float> threshold, double minimumSilence,
                                            double minimumSound) const;
    TrackClip trimmingLeadingSilence(std::optional<float> threshold, double minimumSilence, double minimumSound) const;
    TrackClip trimmingTrailingSilence(std::optional<float> threshold, double minimumSilence, double minimumSound) const;

    // Every field, the model included; identity is `id`.
    bool operator==(const TrackClip&) const;
    std::size_t hash() const;
};

} // namespace ve

template <> struct std::hash<ve::TrackClip> {
    std::size_t operator()(const ve::TrackClip& clip) const { return clip.hash(); }
};
