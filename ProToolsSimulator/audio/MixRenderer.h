#pragma once

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/model/Session.h>

#include <string>
#include <vector>

namespace ptsim {

// The simulated mix: each audio track that is heard (see isAudible) and reaches one of the
// destinations (see reaches) plays its clips' audio, each clip its file from `sourceStart` for
// `length` frames, placed at `start` on the timeline. A clip whose file is missing (offline) or
// cannot be read is silent. A file at another rate than the session's plays its frames as session
// samples, not resampled: off pitch, as such a file copied or added without conversion plays in
// Pro Tools (see the import, where a Pro Tools may refuse it instead). Every audio track has one
// insert that halves its level, so that a bounce that bypasses the inserts can be told from one
// that does not.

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
// inserts unless they are bypassed. The mix is made at the session's rate, then converted to
// `sampleRate` when that differs. A mono clip plays on every channel of the mix; a mix of one
// channel takes the average of a clip's channels; otherwise mix channel c takes the clip's
// channel c (modulo its channel count). Each file is opened once per render, and each stretch of
// it the clips play is read once.
AudioBuffer renderMix(const Session& session, const std::vector<std::string>& destinations, long long start,
                      long long end, int sampleRate, int channels, bool bypassInserts = false);

} // namespace ptsim
