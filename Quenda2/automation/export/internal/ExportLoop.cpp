// The print loop: each print's requests, range, mix source, tracks and tracing, then its bounces.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <utility>

namespace quenda {

QCoro::Task<void> ProToolsExport::runPrints(ExportRun& run, std::stop_token stop)
{
    for (std::size_t position = 0; position < run.prints.size(); ++position) {
        auto printing = runPrint(run, position, stop);
        co_await printing;
    }
}

QCoro::Task<void> ProToolsExport::runPrint(ExportRun& run, std::size_t position, std::stop_token stop)
{
    PrintTurn turn;
    turn.position = position;
    turn.print = run.prints[position];
    turn.displayName = turn.print.displayName();
    turn.requests = run.requestsFor(turn.print);

    // A marker range wins over the print's own times and the recall setting; one that does not
    // resolve says why in the skipped entry alone.
    if (turn.print.markerRange) {
        const MarkerRangeResolution resolution =
            resolvePrintRange(*turn.print.markerRange, run.memoryLocations, run.sessionBounds);
        if (resolution.kind == MarkerRangeResolution::Kind::failed) {
            run.skipPrint(turn, resolution.failure, false);
            co_return;
        }
        turn.range = TimelineRange{resolution.start, resolution.stop};
    } else {
        turn.range = printRange(turn.print, run.data.timelineRecall, run.timelineSelection, run.sessionBounds);
    }

    auto resolving = resolvePrintMixSource(run, turn);
    const std::optional<std::string> mixSourceSkip = co_await resolving;
    if (mixSourceSkip) {
        run.skipPrint(turn, *mixSourceSkip);
        co_return;
    }

    turn.presentTracks = ProToolsNameMatching::tracksNamed(turn.print.tracks, run.sessionTrackNames);
    std::vector<std::string> presentNames;
    presentNames.reserve(turn.presentTracks.size());
    for (const ptk::Track& track : turn.presentTracks) {
        presentNames.push_back(track.name);
    }
    const PrintTrackPresenceVerdict presence = printTrackPresence(turn.print, presentNames);
    if (presence.skipReason) {
        run.skipPrint(turn, *presence.skipReason);
        co_return;
    }
    if (presence.warning) {
        run.warnAboutPrint(turn, *presence.warning);
    }
    run.countMissingTracks(turn);

    if (const std::optional<std::string> tracingSkip = traceSources(run, turn)) {
        run.skipPrint(turn, *tracingSkip);
        co_return;
    }

    // Request by request, target by target; a cancellation is noticed only before a target.
    const std::vector<FormatBounceRequest> requests = turn.requests;
    for (const FormatBounceRequest& request : requests) {
        const std::vector<BounceTarget> targets = bounceTargets(run, turn);
        for (const BounceTarget& target : targets) {
            sk::throwIfCancelled(stop);
            auto bouncing = bounceTarget(run, turn, request, target, stop);
            co_await bouncing;
        }
    }
}

std::optional<TimelineRange> ProToolsExport::printRange(const Print& print, bool timelineRecall,
                                                        const std::optional<TimelineRange>& selection,
                                                        const std::optional<TimelineRange>& bounds)
{
    const bool hasStart = !print.startTime.empty();
    const bool hasStop = !print.stopTime.empty();
    if (timelineRecall && hasStart && hasStop) {
        return TimelineRange{print.startTime, print.stopTime};
    }
    // One time of its own: the session fills in the other, else the selection stands in whole.
    if (timelineRecall && hasStart) {
        return bounds ? std::optional(TimelineRange{print.startTime, bounds->second}) : selection;
    }
    if (timelineRecall && hasStop) {
        return bounds ? std::optional(TimelineRange{bounds->first, print.stopTime}) : selection;
    }
    return selection ? selection : bounds;
}

} // namespace quenda
