// The placement choices: markers and their start times, the timeline selection, the track list
// of the open session (read once per session key) and the Place Tracks choices it allows.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <algorithm>

namespace quenda {

// Takes in what was read from the session and keeps the user's placement picks in line with it. A
// track list load starts with beginPlacementAnchorLoad() and ends with finishPlacementAnchorLoad()
// or abandonPlacementAnchorLoad() under the same session key; a result for another key is dropped.
// An anchor name restored before the list arrives waits in pendingPlacementAnchorName. The session
// key also decides whether belowATrack may be chosen, which keepPlacementAllowed() enforces.
void ProToolsImportSessionViewModel::applyMarkers(std::vector<MarkerOption> newMarkers,
                                                  std::map<std::int64_t, std::string> startTimes)
{
    state_.markers = std::move(newMarkers);
    state_.markerStartTimes = std::move(startTimes);
    state_.didMarkersReadFail = false;
    // Matched by number, so a marker that was renamed in the session stays selected.
    const bool keepsSelection =
        state_.selectedMarker
        && std::any_of(state_.markers.begin(), state_.markers.end(),
                       [&](const MarkerOption& marker) { return marker.number == state_.selectedMarker->number; });
    if (!keepsSelection) {
        state_.selectedMarker.reset();
        // A typed position picks the first marker whose start time is exactly that text. If none
        // has it, the selection stays empty so that unmatchedMarkerPosition() can report it; the
        // first marker is the default only when nothing was typed.
        if (!state_.spotPosition.empty()) {
            for (const MarkerOption& marker : state_.markers) {
                const auto time = state_.markerStartTimes.find(marker.number);
                if (time != state_.markerStartTimes.end() && time->second == state_.spotPosition) {
                    state_.selectedMarker = marker;
                    break;
                }
            }
        } else if (!state_.markers.empty()) {
            state_.selectedMarker = state_.markers.front();
        }
    }
    notifyChanged();
}

// Markers from an earlier read are dropped, but the typed position stays and can pick its marker
// at the next successful read.
void ProToolsImportSessionViewModel::applyMarkersReadFailure()
{
    state_.markers.clear();
    state_.markerStartTimes.clear();
    state_.selectedMarker.reset();
    state_.didMarkersReadFail = true;
    notifyChanged();
}

// Without a start there is no range and end is ignored. readFailed is kept apart so that "no
// selection" and "could not read" remain distinct.
void ProToolsImportSessionViewModel::applyTimelineSelection(const std::optional<std::string>& start,
                                                            const std::string& end, bool readFailed)
{
    state_.timelineSelection = start ? std::optional<std::string>(*start + " \u2192 " + end) : std::nullopt;
    state_.didTimelineSelectionReadFail = readFailed;
    notifyChanged();
}

std::optional<std::string> ProToolsImportSessionViewModel::unmatchedMarkerPosition() const
{
    if (state_.importType == ImportationType::marker && !state_.selectedMarker && !state_.markers.empty()
        && !state_.spotPosition.empty()) {
        return state_.spotPosition;
    }
    return std::nullopt;
}

// True obliges the caller to read the tracks and to close the load under the same key. For the
// same session, a list already read is enough unless force is set, but a running load is never
// doubled, even with force. An empty list is read again.
bool ProToolsImportSessionViewModel::beginPlacementAnchorLoad(const std::string& sessionKey, bool force)
{
    if (state_.placementAnchorSessionKey == sessionKey) {
        if ((!state_.sessionPlacementAnchors.empty() && !force) || state_.isLoadingPlacementAnchors) {
            return false;
        }
    } else {
        // Another session's tracks must not be offered here, so they go at once; a re-read of the
        // same session keeps its list until the result arrives.
        state_.sessionPlacementAnchors.clear();
        state_.selectedPlacementAnchor.reset();
    }
    state_.placementAnchorSessionKey = sessionKey;
    state_.placementAnchorError.reset();
    state_.isLoadingPlacementAnchors = true;
    notifyChanged();
    return true;
}

void ProToolsImportSessionViewModel::finishPlacementAnchorLoad(
    const std::variant<std::vector<PlacementAnchor>, std::string>& result, const std::string& sessionKey)
{
    // The session changed while the read was running, and the newer load owns the state now.
    if (state_.placementAnchorSessionKey != sessionKey) {
        return;
    }
    state_.isLoadingPlacementAnchors = false;
    // Returns before the pending name is used, so a restored anchor can still be found by the next
    // successful read.
    if (const auto* message = std::get_if<std::string>(&result)) {
        state_.sessionPlacementAnchors.clear();
        state_.selectedPlacementAnchor.reset();
        state_.placementAnchorError = *message;
        notifyChanged();
        return;
    }
    state_.sessionPlacementAnchors = std::get<std::vector<PlacementAnchor>>(result);
    state_.placementAnchorError.reset();
    if (state_.pendingPlacementAnchorName) {
        // The exchange empties the pending name, so it is applied once and later reads follow the
        // user's own selection.
        const std::string name = *std::exchange(state_.pendingPlacementAnchorName, std::nullopt);
        state_.selectedPlacementAnchor = PlacementAnchor::resolve(name, state_.sessionPlacementAnchors);
    } else if (state_.selectedPlacementAnchor) {
        // Finds the selected track by name and takes the newly read anchor in place of the old
        // one; if the track has gone, the selection is cleared.
        const auto same = std::find_if(
            state_.sessionPlacementAnchors.begin(), state_.sessionPlacementAnchors.end(),
            [&](const PlacementAnchor& anchor) { return anchor.name == state_.selectedPlacementAnchor->name; });
        state_.selectedPlacementAnchor =
            same != state_.sessionPlacementAnchors.end() ? std::optional<PlacementAnchor>(*same) : std::nullopt;
    }
    notifyChanged();
}

// Lowers only the loading flag. The key and any list stay, and the next begin for this session is
// no longer held back by the flag.
void ProToolsImportSessionViewModel::abandonPlacementAnchorLoad(const std::string& sessionKey)
{
    if (state_.placementAnchorSessionKey == sessionKey && state_.isLoadingPlacementAnchors) {
        state_.isLoadingPlacementAnchors = false;
        notifyChanged();
    }
}

// A missing or empty name leaves the present selection alone; it does not clear it.
void ProToolsImportSessionViewModel::restorePlacementAnchor(const std::optional<std::string>& name)
{
    if (!name || name->empty()) {
        return;
    }
    if (!state_.sessionPlacementAnchors.empty()) {
        state_.selectedPlacementAnchor = PlacementAnchor::resolve(*name, state_.sessionPlacementAnchors);
    } else {
        state_.pendingPlacementAnchorName = name;
    }
    notifyChanged();
}

void ProToolsImportSessionViewModel::clearPlacementAnchors()
{
    state_.sessionPlacementAnchors.clear();
    state_.selectedPlacementAnchor.reset();
    state_.placementAnchorError.reset();
    state_.isLoadingPlacementAnchors = false;
    state_.placementAnchorSessionKey.reset();
    // Without a session key there is no track to place below, so that choice moves to the top of
    // the session.
    if (state_.placeTracksType == PlaceTracksType::belowATrack) {
        state_.placeTracksType = PlaceTracksType::topOfSession;
    }
    notifyChanged();
}

// The order matters: keepPlacementAllowed() falls back to the first entry, topOfSession.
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
    state_.importType = type;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setSelectedMarker(const MarkerOption& marker)
{
    state_.selectedMarker = marker;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setPlaceTracksType(PlaceTracksType type)
{
    state_.placeTracksType = type;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setSelectedPlacementAnchor(const PlacementAnchor& anchor)
{
    state_.selectedPlacementAnchor = anchor;
    notifyChanged();
}

void ProToolsImportSessionViewModel::setSpotPosition(const std::string& position)
{
    state_.spotPosition = position;
    notifyChanged();
}

// Only belowATrack can fail this test, when no session key is set. A choice that is still allowed
// is left alone and no change is announced.
void ProToolsImportSessionViewModel::keepPlacementAllowed()
{
    const auto allowed = placeTracksChoices(state_.placementAnchorSessionKey.has_value());
    if (std::find(allowed.begin(), allowed.end(), state_.placeTracksType) == allowed.end()) {
        state_.placeTracksType = allowed.front();
        notifyChanged();
    }
}

} // namespace quenda
