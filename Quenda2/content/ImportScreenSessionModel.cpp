#include <Quenda2/content/ImportScreenSessionModel.h>

namespace quenda::content {

ImportScreenSessionModel::ImportScreenSessionModel(sk::UserDefaults& defaults,
                                                   std::function<std::vector<ve::Track>()> tracks, QObject* parent)
    : ImportSessionModel(parent)
    , model_(defaults)
    , tracks_(std::move(tracks))
{
    connect(&model_, &ProToolsImportSessionViewModel::changed, this, [this] {
        emit routingSelectionChanged();
        emit isDiscoveringRoutesChanged();
        emit routeChoicesChanged();
    });
}

void ImportScreenSessionModel::setRoutingSelection(std::set<QUuid> selection)
{
    model_.routingSelection = std::move(selection);
    emit model_.changed();
}

void ImportScreenSessionModel::setRoutingAnchor(std::optional<QUuid> anchor)
{
    model_.routingAnchor = anchor;
}

void ImportScreenSessionModel::assignRouteToSelection(std::optional<RouteOutput> route)
{
    model_.assignRouteToSelection(route);
}

void ImportScreenSessionModel::resetForNewSession()
{
    model_.resetForNewSession();
}

void ImportScreenSessionModel::applyResumption(const QueueJobResumption& resumption)
{
    for (const ve::Track& track : tracks_ ? tracks_() : std::vector<ve::Track>{}) {
        if (const auto route = resumption.routesByTrackName.find(track.name);
            route != resumption.routesByTrackName.end()) {
            model_.selectedRoutes[track.id] = route->second;
        }
        if (const auto name = resumption.templateTracksByTrackName.find(track.name);
            name != resumption.templateTracksByTrackName.end()) {
            model_.templateTrackByTrack[track.id] = name->second;
        }
    }
    if (resumption.sessionFileName) {
        model_.sessionFileName = *resumption.sessionFileName;
    }
    if (resumption.spotPosition) {
        model_.spotPosition = *resumption.spotPosition;
    }
    if (resumption.placeTracksType) {
        model_.placeTracksType = *resumption.placeTracksType;
    }
    if (resumption.importType) {
        model_.importType = *resumption.importType;
    }
    model_.restorePlacementAnchor(resumption.placementAnchorName);
    model_.missingResumedDestinations.clear();
    model_.judgesResumedChoicesOnNextCatalogue = true;
    emit model_.changed();
}

} // namespace quenda::content
