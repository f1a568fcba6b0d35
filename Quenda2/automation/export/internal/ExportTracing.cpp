// Which tracks each bounce of a print solos or mutes. Soloing a bus or a folder alone would leave
// the tracks that feed it silent, so a soloed print that holds one climbs to its source tracks.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstdint>

namespace quenda {

using sk::log::pub;

namespace {

std::vector<std::string> namesOf(const std::vector<ptk::Track>& tracks)
{
    std::vector<std::string> names;
    names.reserve(tracks.size());
    for (const ptk::Track& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

} // namespace

// Decides what this print solos, writing it into the turn for bounceTargets to use, so it has to
// run first. An empty result means the print can go on; a text is the reason it can't.
std::optional<std::string> ProToolsExport::traceSources(ExportRun& run, PrintTurn& turn)
{
    // These defaults are set before any return, so a turn that needs no tracing keeps its tracks'
    // own names and nothing from an earlier pass survives.
    turn.printRows = namesOf(turn.presentTracks);
    turn.perTrackRows = PerTrackRows::nameAlone;
    turn.capturedWithNothingSoloed = false;
    // All three must hold before climbing: a set-solo print, strips that were read, and a summing
    // track among the present ones. Otherwise the plain names stand.
    if (!turn.print.isSetSoloExport || !run.soloSourceStrips
        || !ProToolsNameMatching::includesSummingTrack(turn.presentTracks, run.tracks)) {
        return std::nullopt;
    }

    // Joined now because printRows is replaced or cleared below, while the log, the warning and
    // the failure text still name the starting tracks.
    const std::string climbedFrom = sk::text::joined(turn.printRows, ", ");
    auto [traced, sources] = ProToolsNameMatching::traceSourceTracks(turn.printRows, run.tracks, *run.soloSourceStrips);
    if (sources > 0) {
        automationLogger().notice("export '", pub(turn.displayName), "': soloing ",
                                  pub(static_cast<std::int64_t>(traced.size())), " row(s), ",
                                  pub(static_cast<std::int64_t>(sources)), " source(s), climbed from [",
                                  pub(climbedFrom), "]");
        turn.printRows = std::move(traced);
        // Tells bounceTargets to trace each track again by itself: printRows now holds the rows of
        // the whole print together.
        turn.perTrackRows = PerTrackRows::tracedFromName;
        return std::nullopt;
    }

    // Nothing makes sound below the print's buses: the one category route is the best stand-in,
    // bounced as it is rather than soloed into silence.
    if (std::optional<ptk::ExportSource> captured = categoryMixSource(turn.print, run.routePool)) {
        run.warnAboutPrint(turn, "no source track reached from " + climbedFrom + " \u2014 captured " + captured->name
                                     + " with nothing soloed");
        // Empty rows mean nothing is soloed, so what is heard rests on the captured source
        // replacing the turn's sources.
        turn.printRows.clear();
        turn.sources = {std::move(*captured)};
        turn.capturedWithNothingSoloed = true;
        return std::nullopt;
    }
    return "no source track could be traced from " + climbedFrom
           + " \u2014 it would print silence (show its folders and the I/O column in the Edit window, then try again)";
}

std::vector<BounceTarget> ProToolsExport::bounceTargets(const ExportRun& run, const PrintTurn& turn)
{
    // A print of one file gets one target with all its rows and no track, which needsOnlineBounce
    // takes as a sign to check the rows.
    if (!turn.print.format.individualTracks) {
        return {BounceTarget{turn.printRows, std::nullopt}};
    }
    // A named empty map lets the reference bind to either choice without copying the strips.
    // traceSources sets tracedFromName only when strips exist, so the empty one is just a
    // fallback.
    const ProToolsNameMatching::TrackIOMap noStrips;
    const ProToolsNameMatching::TrackIOMap& strips = run.soloSourceStrips ? *run.soloSourceStrips : noStrips;
    std::vector<BounceTarget> targets;
    targets.reserve(turn.presentTracks.size());
    for (const ptk::Track& track : ProToolsNameMatching::withoutFolders(turn.presentTracks)) {
        BounceTarget target;
        // With buses A and B present, printRows covers the sources of both, but A's target holds
        // only what is traced from A, so B's sources stay out of A's file.
        target.rows = turn.perTrackRows == PerTrackRows::tracedFromName
                          ? ProToolsNameMatching::traceSourceTracks({track.name}, run.tracks, strips).first
                          : std::vector<std::string>{track.name};
        target.track = track;
        targets.push_back(std::move(target));
    }
    return targets;
}

bool ProToolsExport::needsOnlineBounce(const BounceTarget& target, const std::set<std::string>& onlineNames)
{
    // A per-track target is judged by its own track, not by the source rows traced for it. Without
    // a track, one online row is enough, and empty rows give false.
    if (target.track) {
        return onlineNames.contains(target.track->name);
    }
    return std::any_of(target.rows.begin(), target.rows.end(),
                       [&onlineNames](const std::string& name) { return onlineNames.contains(name); });
}

} // namespace quenda
