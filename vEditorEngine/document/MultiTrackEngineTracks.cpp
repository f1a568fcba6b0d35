// Track order and track edits: not built yet; every operation does nothing.

#include <vEditorEngine/document/MultiTrackEngine.h>

// Placeholder bodies ignore their arguments until the operations are built.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ve {

void MultiTrackEngine::removeTrack(const QUuid& track) {}

void MultiTrackEngine::moveSelectedTracks(const QUuid& track, std::int64_t rows) {}

void MultiTrackEngine::moveSelection(std::int64_t rows) {}

void MultiTrackEngine::applyTrackOrder(const std::vector<QUuid>& order) {}

void MultiTrackEngine::renameTrack(const QUuid& track, const std::string& name) {}

void MultiTrackEngine::setTrackCategory(const QUuid& track, const TrackCategory& category) {}

void MultiTrackEngine::regroupByCategory(const std::set<QUuid>& tracks, const TrackCategory& category) {}

} // namespace ve
