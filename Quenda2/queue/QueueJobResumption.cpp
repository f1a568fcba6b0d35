#include <Quenda2/queue/QueueJobResumption.h>

#include <Quenda2/queue/QueueJob.h>

#include <variant>

namespace quenda {

namespace {

// The session file a payload was queued from. An empty text names no file: read as a path it
// would stand for the working folder, which Pro Tools cannot open as a session.
std::optional<std::filesystem::path> sessionPathURL(const std::optional<std::string>& sessionPath)
{
    if (!sessionPath || sessionPath->empty()) {
        return std::nullopt;
    }
    return std::filesystem::path(*sessionPath);
}

// Where an import or organise pass runs: the session it names, the one it was queued from for
// the current session, and none when the job makes its session itself.
std::optional<std::filesystem::path> sessionToOpen(const ImportJobPayload& payload)
{
    if (const auto* existing = std::get_if<ImportDestination::ExistingSession>(&payload.destination.value)) {
        return existing->url;
    }
    if (std::holds_alternative<ImportDestination::CurrentSession>(payload.destination.value)) {
        return sessionPathURL(payload.sessionPath);
    }
    return std::nullopt;
}

QueueJobResumption exportResumption(const ExportJobPayload& payload)
{
    QueueJobResumption resumption;
    resumption.screen = AppState::export_;
    resumption.sessionToOpen = sessionPathURL(payload.sessionPath);
    resumption.exportData = payload.exportData;
    return resumption;
}

std::optional<QueueJobResumption> importResumption(const ImportJobPayload& payload)
{
    const std::optional<std::filesystem::path> sessionPath = sessionPathURL(payload.sessionPath);
    // An organise pass works on the tracks of its session: without the file there is nothing to
    // show them from.
    if (payload.isOrganize && !sessionPath) {
        return std::nullopt;
    }
    const MultiTrackImportData& data = payload.data;

    QueueJobResumption resumption;
    resumption.screen = payload.isOrganize ? AppState::organize : AppState::import_;
    resumption.sessionToOpen = sessionToOpen(payload);
    resumption.rebuildsTracksFromPayload = !payload.isOrganize;
    if (!payload.isOrganize) {
        for (const Instrument& track : data.tracks) {
            (track.processed ? resumption.importedTracks : resumption.tracks).push_back(track);
        }
    }
    // Organise jobs keep their choices too: the screen lays them over the session's tracks.
    // emplace keeps the first track's choice when names repeat.
    for (const Instrument& track : data.tracks) {
        if (track.outputRoute) {
            resumption.routesByTrackName.emplace(track.name, *track.outputRoute);
        }
        if (track.templateTrack) {
            resumption.templateTracksByTrackName.emplace(track.name, *track.templateTrack);
        }
    }
    resumption.importType = data.importAt;
    resumption.spotPosition = data.spotLocation;
    resumption.placeTracksType = data.placeTracks;
    resumption.sessionFileName = data.name;
    if (data.placeTracks == PlaceTracksType::belowATrack) {
        resumption.placementAnchorName = data.anchorTrackName;
    }
    return resumption;
}

bool equalTexts(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (!a || !b) {
        return !a && !b;
    }
    return sk::text::equalCanonical(*a, *b);
}

template <class Value, class Equal>
bool equalMaps(const sk::text::CanonicalMap<Value>& a, const sk::text::CanonicalMap<Value>& b, Equal equalValues)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& [key, value] : a) {
        const auto found = b.find(key);
        if (found == b.end() || !equalValues(value, found->second)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<QueueJobResumption> QueueJobResumption::make(const QueueJob& job)
{
    if (const ExportJobPayload* payload = job.kind.exportPayload()) {
        return exportResumption(*payload);
    }
    if (const ImportJobPayload* payload = job.kind.importPayload()) {
        return importResumption(*payload);
    }
    return std::nullopt;
}

bool QueueJobResumption::operator==(const QueueJobResumption& other) const
{
    return screen == other.screen && sessionToOpen == other.sessionToOpen
           && rebuildsTracksFromPayload == other.rebuildsTracksFromPayload && tracks == other.tracks
           && importedTracks == other.importedTracks
           && equalMaps(routesByTrackName, other.routesByTrackName,
                        [](const RouteOutput& a, const RouteOutput& b) { return a == b; })
           && equalMaps(templateTracksByTrackName, other.templateTracksByTrackName,
                        [](const std::string& a, const std::string& b) { return sk::text::equalCanonical(a, b); })
           && importType == other.importType && equalTexts(spotPosition, other.spotPosition)
           && placeTracksType == other.placeTracksType && equalTexts(sessionFileName, other.sessionFileName)
           && equalTexts(placementAnchorName, other.placementAnchorName) && exportData == other.exportData;
}

} // namespace quenda
