// The Edit window's routing of the session's tracks, read for the solo prints that need it.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/time/Clock.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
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
    // A read that fails is the run's failure, never an empty routing: soloed without the tracks
    // that feed them, the summing tracks would print silence or another mix than asked for.
    TrackIOReading read;
    std::exception_ptr failure;
    try {
        auto reading = routeDiscovery_.trackIO();
        read = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!closedFolders.empty()) {
        auto closing = setFoldersOpen(ptsl_, closedFolders, false);
        co_await std::move(closing);
    }
    const auto closedCount = static_cast<std::int64_t>(closedFolders.size());
    if (failure || !read.missing.empty()) {
        const std::string why = failure ? "the tracks\u2019 inputs and outputs: " + describeError(failure)
                                        : sk::text::joined(read.missing, "; ");
        automationLogger().error("export routing for solo sources: couldn't read ", pub(why), ", ", pub(closedCount),
                                 " closed folder(s) opened and closed again, in ",
                                 pub(durationText(clock_.continuousNow() - started)));
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const sk::CancellationError&) {
                throw;
            } catch (...) {
            }
        }
        throw CoreError::automationFailed("Couldn\u2019t read " + why + " for the soloed prints");
    }

    automationLogger().notice("export routing for solo sources: ", pub(static_cast<std::int64_t>(read.tracks.size())),
                              " strip(s) read, ", pub(closedCount), " closed folder(s) opened and closed again, in ",
                              pub(durationText(clock_.continuousNow() - started)));
    co_return std::move(read.tracks);
}

} // namespace quenda
