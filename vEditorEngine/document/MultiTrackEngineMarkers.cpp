// Markers: kept in time order by adding, found for navigation, deleted, renamed and cleared. Every
// write goes through setMarkers, whose hook records the undo step.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ve {

void MultiTrackEngine::addMarker(double time)
{
    // Without clips the timeline ends at 0, so every marker lands there.
    double t = time <= 0 ? 0 : time;
    t = std::min(t, duration());
    MarkerList markers = markers_;
    // After every marker at the same time: equal times keep the order they were added in.
    const auto at = std::find_if(markers.begin(), markers.end(), [t](const Marker& m) { return m.time > t; });
    markers.insert(at, Marker{QUuid::createUuid(), t, ""});
    setMarkers(std::move(markers));
}

std::optional<double> MultiTrackEngine::nextMarkerTime(double after) const
{
    // Strict, so that stepping from a marker moves on to the next one.
    const auto found =
        std::find_if(markers_.begin(), markers_.end(), [after](const Marker& m) { return m.time > after; });
    return found == markers_.end() ? std::nullopt : std::optional<double>(found->time);
}

std::optional<double> MultiTrackEngine::previousMarkerTime(double before) const
{
    const auto found =
        std::find_if(markers_.rbegin(), markers_.rend(), [before](const Marker& m) { return m.time < before; });
    return found == markers_.rend() ? std::nullopt : std::optional<double>(found->time);
}

void MultiTrackEngine::deleteNearestMarker(double time)
{
    if (markers_.empty()) {
        return;
    }
    // Of equal distances the earlier in the list wins.
    const Marker* nearest = &markers_.front();
    for (const Marker& marker : markers_) {
        if (std::abs(marker.time - time) < std::abs(nearest->time - time)) {
            nearest = &marker;
        }
    }
    const QUuid id = nearest->id;
    MarkerList markers = markers_;
    std::erase_if(markers, [&id](const Marker& m) { return m.id == id; });
    setMarkers(std::move(markers));
}

void MultiTrackEngine::removeMarker(const QUuid& marker)
{
    MarkerList markers = markers_;
    std::erase_if(markers, [&marker](const Marker& m) { return m.id == marker; });
    setMarkers(std::move(markers));
}

void MultiTrackEngine::renameMarker(const QUuid& marker, const std::string& name)
{
    MarkerList markers = markers_;
    const auto found =
        std::find_if(markers.begin(), markers.end(), [&marker](const Marker& m) { return m.id == marker; });
    if (found == markers.end()) {
        return;
    }
    found->name = name;
    setMarkers(std::move(markers));
}

void MultiTrackEngine::removeAllMarkers()
{
    setMarkers({});
}

} // namespace ve
