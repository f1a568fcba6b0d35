#pragma once

// The decoded summary of one audio file: its rate, length and channels and one peak pyramid per
// channel. Every clip cut from one file carries an equal model.

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/document/TimelineGeometry.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ve {

struct TrackModel {
    double sampleRate = 0;
    std::int64_t frameCount = 0;
    std::int64_t channelCount = 0;
    std::vector<PeakPyramid> pyramids; // channel 0 first
    double duration = 0;               // frameCount / sampleRate, 0 without a positive rate

    TrackModel() = default;
    TrackModel(double sampleRate, std::int64_t frameCount, std::int64_t channelCount,
               std::vector<PeakPyramid> pyramids);

    TimelineGeometry geometry(double pointsPerSecond) const { return {sampleRate, pointsPerSecond}; }

    bool operator==(const TrackModel&) const = default;
    std::size_t hash() const;
};

} // namespace ve

template <> struct std::hash<ve::TrackModel> {
    std::size_t operator()(const ve::TrackModel& model) const { return model.hash(); }
};
