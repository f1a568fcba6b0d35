// The placement choices: markers and their start times, the timeline selection, the track list
// of the open session (read once per session key) and the Place Tracks choices it allows.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <algorithm>

namespace quenda {

void ProToolsImportSessionViewModel::applyMarkers(std::vector<MarkerOption> newMarkers,
                                                  std::map<std::int64_t, std::string> startTimes)
{
    markers = std::move(newMarkers);
    markerStartTimes = std::move(startTimes);
    didMarkersReadFail = false;
    const bool keepsSelection =
        selectedMarker && std::any_of(markers.begin(), markers.end(), [&](const MarkerOption& marker) {
            return marker.number == selectedMarker->number;
        });
    if (!keepsSelection) {
        selectedMarker.reset();
        if (!spotPosition.empty()) {
            for (const MarkerOption& marker : markers) {
                const auto time = markerStartTimes.find(marker.number);
                if (time != markerStartTimes.end() && time->second == spotPosition) {
                    selectedMarker = marker;
                    break;
                }
            }
        } else if (!markers.empty()) {
            selectedMarker = markers.front();
        }
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::applyMarkersReadFailure()
{
    markers.clear();
    markerStartTimes.clear();
    selectedMarker.reset();
    didMarkersReadFail = true;
    notifyChanged();
}

void ProToolsImportSessionViewModel::applyTimelineSelection(const std::optional<std::string>& start,
                                                            const std::string& end, bool readFailed)
{
    timelineSelection = start ? std::optional<std::string>(*start + " \u2192 " + end) : std::nullopt;
    didTimelineSelectionReadFail = readFailed;
    notifyChanged();
}

std::optional<std::string> ProToolsImportSessionViewModel::unmatchedMarkerPosition() const
{
    if (importType == ImportationType::marker && !selectedMarker && !markers.empty() && !spotPosition.empty()) {
        return spotPosition;
    }
    return std::nullopt;
}

bool ProToolsImportSessionViewModel::beginPlacementAnchorLoad(const std::string& sessionKey, bool force)
{
    if (placementAnchorSessionKey == sessionKey) {
        if ((!sessionPlacementAnchors.empty() && !force) || isLoadingPlacementAnchors) {
            return false;
        }
    } else {
        sessionPlacementAnchors.clear();
        selectedPlacementAnchor.reset();
    }
    placementAnchorSessionKey = sessionKey;
    placementAnchorError.reset();
    isLoadingPlacementAnchors = true;
    notifyChanged();
    return true;
}

void ProToolsImportSessionViewModel::finishPlacementAnchorLoad(
    const std::variant<std::vector<PlacementAnchor>, std::string>& result, const std::string& sessionKey)
{
    if (placementAnchorSessionKey != sessionKey) {
        return;
    }
    isLoadingPlacementAnchors = false;
    if (const auto* message = std::get_if<std::string>(&result)) {
        sessionPlacementAnchors.clear();
        selectedPlacementAnchor.reset();
        placementAnchorError = *message;
        notifyChanged();
        return;
    }
    sessionPlacementAnchors = std::get<std::vector<PlacementAnchor>>(result);
    placementAnchorError.reset();
    if (pendingPlacementAnchorName) {
        const std::string name = *std::exchange(pendingPlacementAnchorName, std::nullopt);
        selectedPlacementAnchor = PlacementAnchor::resolve(name, sessionPlacementAnchors);
    } else if (selectedPlacementAnchor) {
        const auto same = std::find_if(sessionPlacementAnchors.begin(), sessionPlacementAnchors.end(),
                                       [&](const PlacementAnchor& anchor) {
                                           return anchor.name == selectedPlacementAnchor->name;
                                       });
        selectedPlacementAnchor =
            same != sessionPlacementAnchors.end() ? std::optional<PlacementAnchor>(*same) : std::nullopt;
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::abandonPlacementAnchorLoad(const std::string& sessionKey)
{
    if (placementAnchorSessionKey == sessionKey && isLoadingPlacementAnchors) {
        isLoadingPlacementAnchors = false;
        notifyChanged();
    }
}

void ProToolsImportSessionViewModel::restorePlacementAnchor(const std::optional<std::string>& name)
{
    if (!name || name->empty()) {
        return;
    }
    if (!sessionPlacementAnchors.empty()) {
        selectedPlacementAnchor = PlacementAnchor::resolve(*name, sessionPlacementAnchors);
    } else {
        pendingPlacementAnchorName = name;
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::clearPlacementAnchors()
{
    sessionPlacementAnchors.clear();
    selectedPlacementAnchor.reset();
    placementAnchorError.reset();
    isLoadingPlacementAnchors = false;
    placementAnchorSessionKey.reset();
    if (placeTracksType == PlaceTracksType::belowATrack) {
        placeTracksType = PlaceTracksType::topOfSession;
    }
    notifyChanged();
}

std::vector<PlaceTracksType> ProToolsImportSessionViewModel::placeTracksChoices(bool hasSessionKey)
{
    std::vector<PlaceTracksType> choices{PlaceTracksType::topOfSession, PlaceTracksType::bottomOfSession,
                                         PlaceTracksType::inRoutingFolder};
    if (hasSessionKey) {
        choices.push_back(PlaceTracksType::belowATrack);
    }
    return choices;
}

void ProToolsImportSessionViewModel::setImportType(ImportationType type)
{
    importType = type;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setSelectedMarker(const MarkerOption& marker)
{
    selectedMarker = marker;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setPlaceTracksType(PlaceTracksType type)
{
    placeTracksType = type;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setSelectedPlacementAnchor(const PlacementAnchor& anchor)
{
    selectedPlacementAnchor = anchor;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setSpotPosition(const std::string& position)
{
    spotPosition = position;
    notifyChanged();
}

void ProToolsImportSessionViewModel::keepPlacementAllowed()
{
    const auto allowed = placeTracksChoices(placementAnchorSessionKey.has_value());
    if (std::find(allowed.begin(), allowed.end(), placeTracksType) == allowed.end()) {
        placeTracksType = allowed.front();
        notifyChanged();
    }
}

} // namespace quenda
