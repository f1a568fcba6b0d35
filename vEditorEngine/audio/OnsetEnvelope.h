#pragma once

// One onset-strength curve for a whole timeline, read from the peak pyramids that loading built
// (never from samples): each track's clips give a level envelope, its positive log-level steps
// become the track's onset strength, the tracks are summed and the slow trend is taken out.
// Frame j of a curve at `rate` frames per second covers [j / rate, (j + 1) / rate) seconds.

#include <vEditorEngine/document/Track.h>

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace ve::OnsetEnvelope {

// The curve from 0 to `duration` seconds; empty when there is nothing to analyse (no tracks, no
// clip that writes a frame, only constant lanes) or when `stop` was requested before a track.
std::vector<float> envelope(const std::vector<Track>& tracks, double duration, double rate, std::stop_token stop = {});

// Folds one clip into a lane's level envelope (the larger value wins, over channels and clips),
// from the pyramid level whose bins are nearest to a frame; true when a frame was written.
bool accumulateClip(const TrackClip& clip, std::vector<float>& lane, double rate);

// The positive steps of ln(1 + 1000 x), divided by their mean over all frames; none for fewer than
// two frames or when nothing rises.
std::optional<std::vector<float>> onsetStrength(std::span<const float> levels);

// Each value less the mean of about 1.5 s around it, never below 0; fewer than two values come
// back unchanged.
std::vector<float> subtractLocalMean(std::span<const float> values, double rate);

} // namespace ve::OnsetEnvelope
