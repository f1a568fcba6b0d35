#pragma once

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/model/Session.h>

#include <string>
#include <vector>

namespace ptsim {

// The simulated mix: each audio track sounds as a sine tone of its own while one of its clips
// plays, 220 Hz times (its position in the session's track list + 1), amplitude 0.2. Every audio
// track has one insert that halves its level (to 0.1), so that a bounce that bypasses the inserts
// (0.2) can be told from one that does not. Which tracks sound follows Pro Tools' solo and mute
// rules (see isAudible).
double toneFrequency(std::size_t trackIndex);

// Whether a track's own signal is heard: active, not muted (nor inside a muted folder), and, when
// any track is soloed, soloed itself (or inside a soloed folder) or solo safe. As in Pro Tools, a
// soloed auxiliary input does not let the tracks feeding it through a bus sound: they are
// solo-muted like any other unless soloed themselves (a routing folder's members are inside it).
bool isAudible(const Session& session, const Track& track);
// Whether the track's signal reaches the output or bus `destination`: directly, or through a
// bus into an auxiliary input or routing folder that reaches it.
bool reaches(const Session& session, const Track& track, const std::string& destination);

// The level of each audio track's insert.
inline constexpr double insertGain = 0.5;

// Renders [start, end) of the session timeline (session samples) at the given rate and channel
// count, summing the audible audio tracks that reach one of the destinations, through their
// inserts unless they are bypassed.
AudioBuffer renderMix(const Session& session, const std::vector<std::string>& destinations, long long start,
                      long long end, int sampleRate, int channels, bool bypassInserts = false);

} // namespace ptsim
