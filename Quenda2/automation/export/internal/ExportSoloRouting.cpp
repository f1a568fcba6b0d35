// The Edit window's routing of the session's tracks, read for the solo prints that need it.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/text/Text.h>
#include <SystemKit/time/Clock.h>

#include <chrono>
#include <cstdint>
#include <utility>

namespace quenda {

using sk::log::pub;

namespace {

// A duration as its standard text: "0.25 seconds", "2.0 seconds".
std::string durationText(std::chrono::nanoseconds elapsed)
{
    return sk::text::formatDouble(std::chrono::duration<double>(elapsed).count()) + " seconds";
}

// Sets the folders open or closed; a refusal is dropped: the read goes on with what is open.
QCoro::Task<void> setFoldersOpen(ptk::PTSLClient& ptsl, std::vector<std::string> folders, bool open)
{
    try {
        auto setting = ptsl.setTrackOpenState(std::move(folders), open);
        co_await std::move(setting);
    } catch (...) {
        co_return;
    }
}

} // namespace

QCoro::Task<ProToolsNameMatching::TrackIOMap> ProToolsExport::routeSoloSources(std::vector<ptk::Track> tracks)
{
    const sk::ContinuousInstant started = clock_.continuousNow();

    // A track inside a closed folder has no strip in the Edit window to read.
    std::vector<std::string> closedFolders;
    for (const ptk::Track& track : tracks) {
        const bool isFolder = track.type == ptk::TrackType::routingFolder || track.type == ptk::TrackType::basicFolder;
        if (isFolder && !track.isOpen) {
            closedFolders.push_back(track.name);
        }
    }

    if (!closedFolders.empty()) {
        auto opening = setFoldersOpen(ptsl_, closedFolders, true);
        co_await std::move(opening);
    }
    ProToolsNameMatching::TrackIOMap strips;
    try {
        auto reading = routeDiscovery_.trackIO();
        TrackIOReading read = co_await std::move(reading);
        strips = std::move(read.tracks);
    } catch (...) {
        strips.clear();
    }
    if (!closedFolders.empty()) {
        auto closing = setFoldersOpen(ptsl_, closedFolders, false);
        co_await std::move(closing);
    }

    automationLogger().notice("export routing for solo sources: ", pub(static_cast<std::int64_t>(strips.size())),
                              " strip(s) read, ", pub(static_cast<std::int64_t>(closedFolders.size())),
                              " closed folder(s) opened and closed again, in ",
                              pub(durationText(clock_.continuousNow() - started)));
    co_return strips;
}

} // namespace quenda
