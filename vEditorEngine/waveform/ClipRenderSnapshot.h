#pragma once

// One clip as the GPU overlay draws it: its row, timing, source window, pyramids, the loudest value
// of that window per channel and its track's colour. Rebuilt wholesale when the clips' signature
// changes; peaks are carried over from the previous set wherever the source window is unchanged.

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/document/Track.h>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace ve {

struct ClipRenderSnapshot {
    QUuid clipID;
    std::int64_t row = 0; // the owning track's index, as stored
    double startTime = 0;
    double duration = 0;
    double sourceStart = 0;
    double sampleRate = 0;
    std::vector<PeakPyramid> pyramids; // shared with the document
    std::vector<float> channelPeaks;   // per channel; empty without pyramids
    std::uint32_t colorRGB = 0;        // 0xRRGGBB

    double endTime() const { return startTime + duration; }
    bool operator==(const ClipRenderSnapshot&) const = default;

    // The source window in frames: first = trunc(sourceStart × rate), count = trunc(rate × duration),
    // end saturating. None when either is not a finite 64-bit frame number: such a window is empty.
    struct Window {
        std::int64_t first = 0;
        std::int64_t count = 0;
        std::int64_t end = 0;
    };
    static std::optional<Window> window(double sourceStart, double duration, double sampleRate);

    static std::vector<ClipRenderSnapshot> snapshots(const std::vector<Track>& tracks,
                                                     const std::vector<ClipRenderSnapshot>& previous);
    // The clips of the tracks from `from` on added to `snapshots` (a batch after the tracks already
    // there, whose clips have no earlier snapshot).
    static void appendSnapshots(const std::vector<Track>& tracks, std::size_t from,
                                std::vector<ClipRenderSnapshot>& snapshots);
    // Continued from the signature of the tracks before `from`, it is the signature of them all.
    static std::int64_t clipsSignature(const std::vector<Track>& tracks, std::size_t from = 0,
                                       std::int64_t signature = 0);
    static std::vector<float> computeChannelPeaks(const TrackClip& clip, const ClipRenderSnapshot* previous);
};

} // namespace ve
