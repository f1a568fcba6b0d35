#pragma once

#include <vEditorEngine/document/TrackBatchRename.h>

namespace ve {

class MultiTrackEngine;

// Carries a batch rename plan out as one undo step named "Batch Rename": the staged tracks first
// step aside to temporary names, then every rename runs in order. A staged track whose own rename
// did not land (the engine refused the name, or the track went) gets its old name back in the same
// step, so no temporary name stays behind to reach Pro Tools.
void applyTrackBatchRename(MultiTrackEngine& engine, const TrackRenamePlan& plan);

} // namespace ve
