// Transport and editing commands: not built yet; every operation does nothing.

#include <vEditorEngine/document/MultiTrackEngine.h>

// Placeholder bodies ignore their arguments until the operations are built.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ve {

void MultiTrackEngine::play() {}

void MultiTrackEngine::pause() {}

void MultiTrackEngine::stop() {}

void MultiTrackEngine::seek(double seconds) {}

void MultiTrackEngine::perform(TimelineShortcut action, double nudgeInterval) {}

void MultiTrackEngine::splitClip(const QUuid& clip, double time) {}

void MultiTrackEngine::trimLeadingSilence(const QUuid& clip) {}

void MultiTrackEngine::trimTrailingSilence(const QUuid& clip) {}

void MultiTrackEngine::toggleLoop() {}

void MultiTrackEngine::toggleFollowPlayhead() {}

void MultiTrackEngine::toggleSnap() {}

void MultiTrackEngine::clearSelection() {}

} // namespace ve
