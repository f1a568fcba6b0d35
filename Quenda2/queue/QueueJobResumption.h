#pragma once

// What a screen needs to reopen a queued job where it was left: the screen to show, the
// session to open first, and what to fill the import, organise or export screen with again.

#include <Quenda2/model/AppState.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/ImportEnums.h>
#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/RouteOutput.h>

#include <SystemKit/text/Text.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

struct QueueJob;

struct QueueJobResumption {
    AppState screen = AppState::import_; // export_, import_ or organize
    // Opened in Pro Tools before the screen is filled; none when the job names no session file
    // or creates its own session.
    std::optional<std::filesystem::path> sessionToOpen{};
    bool rebuildsTracksFromPayload = false; // import jobs only
    // In the payload's order; empty unless rebuilt. A job that failed part-way holds here only
    // the tracks it did not import: the others are in its session already.
    std::vector<Instrument> tracks{};
    std::vector<Instrument> importedTracks{}; // those others, in the payload's order
    sk::text::CanonicalMap<RouteOutput> routesByTrackName{};
    sk::text::CanonicalMap<std::string> templateTracksByTrackName{};
    std::optional<ImportationType> importType{};
    std::optional<std::string> spotPosition{};
    std::optional<PlaceTracksType> placeTracksType{};
    std::optional<std::string> sessionFileName{};
    std::optional<std::string> placementAnchorName{}; // only when the tracks go below a track
    std::optional<ExportData> exportData{};

    // None when the job cannot be reopened: an organise job that names no session file.
    // Main thread.
    static std::optional<QueueJobResumption> make(const QueueJob& job);

    // All thirteen fields; texts and map keys by canonical equivalence, maps regardless of order.
    bool operator==(const QueueJobResumption& other) const;
};

} // namespace quenda
