#pragma once

// The shape of a print's audio along its timeline as a row of bar heights: one short read at each
// bar's centre per clip, never a whole file.

#include <SystemKit/files/FileURL.h>

#include <cstdint>
#include <vector>

namespace quenda {

struct SampledClip {
    sk::FileURL fileURL;
    double timelineStart = 0; // seconds on the print's timeline
    double duration = 0;      // seconds
    double sourceStart = 0;   // seconds into the file that play at timelineStart
};

namespace ClipPeakSampler {

// `barCount` heights in [0, 1], scaled to the loudest bar; empty when there is nothing to sample
// or nothing audible was read. Each bar reads at most `burstFrames` frames per clip. Unreadable
// files leave their bars alone and are reported in one "audio" log line. Never throws; any thread.
std::vector<float> sample(const std::vector<SampledClip>& clips, int barCount, std::uint32_t burstFrames,
                          double totalDuration);

} // namespace ClipPeakSampler

} // namespace quenda
