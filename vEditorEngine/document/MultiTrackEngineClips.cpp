// Clip edits: not built yet; every operation does nothing.

#include <vEditorEngine/document/MultiTrackEngine.h>

// Placeholder bodies ignore their arguments until the operations are built.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ve {

void MultiTrackEngine::moveClip(const QUuid& track, const QUuid& clip, double requestedStart) {}

bool MultiTrackEngine::moveClipToLane(const QUuid& clip, const QUuid& destinationTrack)
{
    return false;
}

void MultiTrackEngine::trimClipStart(const QUuid& clip, double requestedStart) {}

void MultiTrackEngine::trimClipEnd(const QUuid& clip, double requestedEnd) {}

void MultiTrackEngine::removeClip(const QUuid& clip) {}

void MultiTrackEngine::deleteSelection() {}

double MultiTrackEngine::activeSnapInterval() const
{
    return 0;
}

} // namespace ve
