// Markers: not built yet; every operation does nothing.

#include <vEditorEngine/document/MultiTrackEngine.h>

// Placeholder bodies ignore their arguments until the operations are built.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace ve {

void MultiTrackEngine::addMarker(double time) {}

std::optional<double> MultiTrackEngine::nextMarkerTime(double after) const
{
    return {};
}

std::optional<double> MultiTrackEngine::previousMarkerTime(double before) const
{
    return {};
}

void MultiTrackEngine::deleteNearestMarker(double time) {}

void MultiTrackEngine::removeMarker(const QUuid& marker) {}

void MultiTrackEngine::renameMarker(const QUuid& marker, const std::string& name) {}

void MultiTrackEngine::removeAllMarkers() {}

} // namespace ve
