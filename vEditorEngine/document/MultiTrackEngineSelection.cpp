// Track and clip selection: not built yet; every operation does nothing.

#include <vEditorEngine/document/MultiTrackEngine.h>

// Placeholder bodies ignore their arguments until the operations are built.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ve {

void MultiTrackEngine::selectTrack(const std::optional<QUuid>& track) {}

void MultiTrackEngine::toggleTrackSelection(const QUuid& track) {}

void MultiTrackEngine::selectTrackRange(const QUuid& track) {}

void MultiTrackEngine::clickTrack(const QUuid& track, bool command, bool shift) {}

void MultiTrackEngine::clickClip(const QUuid& clip, bool command, bool shift) {}

void MultiTrackEngine::selectClip(const std::optional<QUuid>& clip) {}

void MultiTrackEngine::selectRange(double from, double to) {}

} // namespace ve
