// The export routine's start: the session, folders, format requests and tracks, then the reads the
// prints need before the first of them.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/automation/export/ProToolsSessionTimelineBounds.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/files/SecurityScopedAccess.h>
#include <SystemKit/text/Text.h>

#include <exception>
#include <system_error>
#include <utility>

namespace quenda {

using sk::log::pub;

namespace {

// A folder that cannot be made is only logged: the bounce into it fails later with its own record.
void createFolder(const std::filesystem::path& folder)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        automationLogger().error("runExport: couldn't create directory '", pub(folder.string()),
                                 "': ", pub(failure.message()));
    }
}

} // namespace

QCoro::Task<ExportOutcome> ProToolsExport::runExport(ExportData data, ExportProgressHandler progress,
                                                     std::stop_token stop)
{
    ExportRun run;
    run.data = std::move(data);
    run.progress = std::move(progress);

    std::exception_ptr failure;
    try {
        auto preparing = prepareExportRun(run);
        co_await preparing;
        auto reading = readBeforePrinting(run);
        co_await reading;
        run.startCounting();
        auto printing = runPrints(run, stop);
        co_await printing;
    } catch (...) {
        failure = std::current_exception();
    }
    // Every way out gives the output folder's access back, the error ones included.
    if (run.accessStarted) {
        sk::SecurityScopedAccess::stop(run.outputFolder);
        run.accessStarted = false;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return run.outcome();
}

QCoro::Task<void> ProToolsExport::prepareExportRun(ExportRun& run)
{
    triedTurningOffAddMp3 = false;

    run.session = co_await ptsl().sessionInfo();
    // Its name and file are separate reads: the file tells which session it is, and a switch since
    // the export began leaves the run here, before any solo or bounce.
    if (run.session.path) {
        run.session.name = run.session.path->stem().string();
    }
    if (jobSession_ && !isSameSession(run.session, *jobSession_)) {
        automationLogger().error("export: session changed before the prints \u2014 expected '", pub(jobSession_->name),
                                 "', found '", pub(run.session.name), "'");
        throw SessionChangedDuringExport(jobSession_->name, run.session.name);
    }
    run.stagingFolder = bounceStagingDirectory(run.session);
    run.outputFolder = exportOutputDirectory(run.data, run.session);
    createFolder(run.stagingFolder);
    createFolder(run.outputFolder);
    run.accessStarted = sk::SecurityScopedAccess::start(run.outputFolder);

    run.formatRequests.clear();
    if (!run.data.multipleAudioFormats.empty()) {
        run.formatRequests =
            formatRequests(run.data.multipleAudioFormats, run.data.usePrefixSampleRate, run.data.addToProject);
    } else {
        FormatBounceRequest single;
        single.audioFormat = run.data.audioFormat;
        single.bitDepth = run.data.bitDepth;
        single.sampleRate = run.data.sampleRate;
        single.mp3Quality = run.data.mp3Quality;
        single.fileFormat = run.data.fileFormat;
        single.addToProject = run.data.addToProject;
        // The export-wide setting stays out: only a format row asks for the Bounce Mix dialog.
        single.bypassEffects = false;
        appendFormatRequest(single, run.data.includeMp3, run.formatRequests);
    }

    // A failure here leaves through runExport, which gives the access back.
    run.tracks = co_await ptsl().trackList();
    run.sessionTrackNames.clear();
    run.onlineTrackNames.clear();
    for (const ptk::Track& track : run.tracks) {
        run.sessionTrackNames.insert(track.name);
        if (track.isOnline) {
            run.onlineTrackNames.insert(track.name);
        }
    }
}

QCoro::Task<void> ProToolsExport::readBeforePrinting(ExportRun& run)
{
    // Route pool: read from the Edit window only when some route is more than the main output.
    run.routePool.clear();
    if (needsRouteDiscovery(run.data)) {
        const std::vector<RouteOutput> popUps = co_await routeDiscovery().outputPopUpValues();
        run.routePool = canonicalRouteNames(popUps);
        for (const ptk::Track& track : run.tracks) {
            if (!track.output.empty()) {
                run.routePool.push_back(track.output);
            }
        }
    }

    run.prints = run.data.prints;
    if (run.data.includeMaster) {
        run.prints.push_back(masterPrint(run.data));
    }

    // Markers: a failed read leaves the list empty, so the marker prints are skipped in the loop.
    run.hasMarkerRanges = anyPrintHasMarkerRange(run.prints);
    run.memoryLocations.clear();
    if (run.hasMarkerRanges) {
        std::exception_ptr failure;
        try {
            run.memoryLocations = co_await ptsl().memoryLocations();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            run.memoryLocations.clear();
            automationLogger().error("export: couldn't read the session's memory locations \u2014 ",
                                     pub(describeError(failure)));
        }
    }

    // The run-wide ranges for prints without one of their own. Neither read stops the run.
    run.timelineSelection.reset();
    run.sessionBounds.reset();
    bool readBounds = false;
    if (needsTimelineSelection(run.prints, run.data)) {
        std::optional<ptk::SelectionRange> selection;
        try {
            selection = co_await ptsl().timelineSelection();
        } catch (...) {
            selection.reset();
        }
        if (selection) {
            run.timelineSelection = TimelineRange{selection->first, selection->second};
            automationLogger().info("export: prints with no range render the timeline selection ",
                                    pub(selection->first), "\u2013", pub(selection->second));
        }
        readBounds = true;
    } else {
        readBounds = run.hasMarkerRanges && anyPrintRangeUsesSessionBounds(run.prints);
    }
    if (readBounds) {
        std::exception_ptr failure;
        try {
            ProToolsSessionTimelineBounds reader(ptsl(), std::filesystem::path("/"));
            const SessionTimelineBounds bounds = co_await reader.timelineBounds();
            run.sessionBounds = TimelineRange{bounds.start, bounds.end};
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            automationLogger().error("export: couldn't read the session's timeline bounds \u2014 ",
                                     pub(describeError(failure)));
        }
    }

    run.soloSourceStrips.reset();
    if (needsSoloSourceRouting(run.prints, run.tracks)) {
        auto reading = routeSoloSources(run.tracks);
        run.soloSourceStrips = co_await reading;
    }
}

Print ProToolsExport::masterPrint(const ExportData& data)
{
    Print master;
    master.index = static_cast<std::int64_t>(data.prints.size());
    master.name = std::string(ExportData::masterPrintName);
    master.format.channel = Channel::stereo;
    master.format.individualTracks = false;
    master.routeOutput = data.routeOutput;
    master.mode = Mode::solo;
    master.favorite = false;
    master.fromShortcut = false;
    master.isSetSoloExport = false;
    return master;
}

std::optional<std::string> ProToolsExport::unusableCustomFolder(const ExportData& data)
{
    const std::optional<ExportLocation>& location = data.location;
    if (!location || location->isSessionFolder || sk::text::trimmingWhitespace(location->customDirectory).empty()) {
        return std::nullopt;
    }
    if (std::filesystem::path(location->customDirectory).is_absolute()) {
        return std::nullopt;
    }
    return location->customDirectory;
}

bool ProToolsExport::isPlainOutputRoute(const std::optional<RouteOutput>& route)
{
    return route && route->name == ProToolsNameMatching::mainOutputName && route->type == RouteOutputType::output;
}

bool ProToolsExport::needsRouteDiscovery(const ExportData& data)
{
    return isDefaultMainOutput(data.routeOutput) || anyPrintLeavesMainOutput(data.prints);
}

} // namespace quenda
