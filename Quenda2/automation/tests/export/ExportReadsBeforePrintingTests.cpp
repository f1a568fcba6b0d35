// What the export routine reads before its first print, each only when some print needs it: the
// route pool, the run prints with the Master print, the markers, the timeline selection, the
// session bounds and the solo-source routing.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "ExportRoutineWorld.h"

#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::ExportRoutineWorld;
using test::marker;
using test::namedPrint;
using test::route;
using test::runTask;
using test::sessionTrack;
using Names = std::vector<std::string>;

// Checks which Pro Tools reads happen ahead of the first print and what they leave in the run,
// since a read that no print needs must not be made. The first tests call static decisions of the
// export class directly, with no session behind them. The later ones build an export, wrap it in a
// run, pass that run through the reading step over scripted clients, and then compare the run's
// fields, the recorded calls and the log. Prints and exports from the shared helpers start out on
// this plain main output, so a test has to set another route before any discovery takes place.
const RouteOutput out12 = route("Out 1-2", RouteOutputType::output);

// Both routes are assigned even when empty, because namedPrint already puts the print on Out 1-2.
// Passing nullopt as the first argument therefore really clears the print's own route instead of
// leaving that default.
Print printWithRoutes(std::optional<RouteOutput> own, std::optional<RouteOutput> inherited)
{
    Print print = namedPrint("P", 0);
    print.routeOutput = std::move(own);
    print.inheritedSource = std::move(inherited);
    return print;
}

// Keeps the order and the repeats of the recorded calls, so comparing the result with a list
// checks how often and in which sequence the wanted calls came, while unrelated calls are ignored.
Names callsNamed(const Names& calls, const Names& wanted)
{
    Names found;
    for (const std::string& call : calls) {
        if (std::find(wanted.begin(), wanted.end(), call) != wanted.end()) {
            found.push_back(call);
        }
    }
    return found;
}

// --- Route discovery decision ---

TEST(ExportRouteDecision, OnlyARouteOtherThanThePlainMainOutputMakesTheRoutesBeRead)
{
    struct Case {
        const char* what;
        std::optional<RouteOutput> exportRoute;
        std::vector<Print> prints;
        bool discovers;
    };
    // The main output is matched exactly by name and type: a missing type, another letter case or
    // a trailing blank already makes it a different route. A print's own route is looked at before
    // its inherited one, so Out 1-2 over an inherited Bus 3 needs no discovery, while the same Bus
    // 3 under an empty own route does.
    const std::vector<Case> cases{
        {"main output everywhere",
         out12,
         {printWithRoutes(out12, std::nullopt), printWithRoutes(std::nullopt, out12)},
         false},
        {"no route anywhere", std::nullopt, {printWithRoutes(std::nullopt, std::nullopt)}, false},
        {"export's Out 1-2 without a type", route("Out 1-2", std::nullopt), {}, true},
        {"export's Out 1-2 typed as a bus", route("Out 1-2", RouteOutputType::bus), {}, true},
        {"export's Out 1-2 typed as a folder", route("Out 1-2", RouteOutputType::routingFolder), {}, true},
        {"export's out 1-2 in other letters", route("out 1-2", RouteOutputType::output), {}, true},
        {"export's Out 1-2 with a blank behind", route("Out 1-2 ", RouteOutputType::output), {}, true},
        {"a print inheriting another bus",
         std::nullopt,
         {printWithRoutes(std::nullopt, std::nullopt),
          printWithRoutes(std::nullopt, route("Bus 3", RouteOutputType::bus))},
         true},
        {"a print's own main output hides its inherited bus",
         std::nullopt,
         {printWithRoutes(out12, route("Bus 3", RouteOutputType::bus))},
         false},
        {"a print's own bus", out12, {printWithRoutes(route("Bus 1", RouteOutputType::bus), std::nullopt)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportData data = ExportRoutineWorld::exportOf(c.prints);
        // Replaces the Out 1-2 that exportOf sets, so the cases with no export route really have
        // none.
        data.routeOutput = c.exportRoute;
        EXPECT_EQ(ProToolsExport::needsRouteDiscovery(data), c.discovers);
    }
    // No route is not the plain output, yet it needs no discovery either, as the "no route
    // anywhere" case shows. The discovery decision is thus not simply the negation of this check
    // and has to treat an empty route by itself.
    EXPECT_FALSE(ProToolsExport::isPlainOutputRoute(std::nullopt));
    EXPECT_TRUE(ProToolsExport::isPlainOutputRoute(out12));
}

// --- Master print ---

TEST(ExportMasterPrint, IsAStereoMixPrintAfterTheExportsOwnCarryingTheExportRoute)
{
    // GIVEN an export of three prints routed to a bus, and one with no prints and no route
    ExportData routed = ExportRoutineWorld::exportOf({namedPrint("A", 0), namedPrint("B", 1), namedPrint("C", 2)});
    routed.routeOutput = route("Mix Bus", RouteOutputType::bus);
    ExportData bare = ExportRoutineWorld::exportOf({});
    // exportOf gives an export the main output, so the route must be cleared to see the Master
    // print without one.
    bare.routeOutput.reset();

    // WHEN their Master prints are made
    const Print master = ProToolsExport::masterPrint(routed);
    const Print alone = ProToolsExport::masterPrint(bare);

    // THEN the Master print comes fourth with the export's route, whole-mix, muting nothing of its own
    EXPECT_EQ(master.index, 3);
    EXPECT_EQ(master.name, "Master");
    EXPECT_EQ(master.format.channel, Channel::stereo);
    EXPECT_FALSE(master.format.individualTracks);
    EXPECT_TRUE(master.tracks.empty());
    EXPECT_EQ(master.routeOutput, routed.routeOutput);
    EXPECT_TRUE(master.categories.empty());
    EXPECT_FALSE(master.inheritedSource.has_value());
    EXPECT_EQ(master.mode, Mode::solo);
    EXPECT_FALSE(master.favorite);
    EXPECT_FALSE(master.fromShortcut);
    EXPECT_FALSE(master.isSetSoloExport);
    // Empty times and no marker range mean the Master print has no range of its own, which is why
    // it falls back on the timeline selection in the selection test below.
    EXPECT_TRUE(master.startTime.empty());
    EXPECT_TRUE(master.stopTime.empty());
    EXPECT_FALSE(master.markerRange.has_value());
    EXPECT_FALSE(master.formatOverrides.has_value());
    // A new id is made on every call, so code that has to refer to the same Master print must keep
    // the one it got rather than build it again.
    EXPECT_NE(master.id, ProToolsExport::masterPrint(routed).id);
    // AND without prints or route it is the first print and has no route
    EXPECT_EQ(alone.index, 0);
    EXPECT_FALSE(alone.routeOutput.has_value());
}

// --- Route pool, run prints and markers ---

class ExportReadsBeforePrinting : public ::testing::Test {
protected:
    // Fills in just the export and the session's tracks. The run's prints, route pool, locations,
    // selection and bounds keep their defaults, so whatever a test finds there was put there by
    // the reading step.
    ExportRun runOf(ExportData data, std::vector<ptk::Track> tracks = {})
    {
        ExportRun run;
        run.data = std::move(data);
        run.tracks = std::move(tracks);
        return run;
    }
    void read(ExportRun& run) { runTask(world.automation.exporting().readBeforePrinting(run)); }

    // The test framework builds a new world for each test, but several reads within one test share
    // it, and its recorded calls add up.
    ExportRoutineWorld world;
};

TEST_F(ExportReadsBeforePrinting, ThePoolIsTheCleanedPopUpValuesThenTheTracksOutputsWithRepeats)
{
    // GIVEN a print routed to a bus, the Edit window's pop-ups with a doubled blank and a state word,
    // and tracks routed to the same output twice and one with no output
    ExportData data = ExportRoutineWorld::exportOf({printWithRoutes(route("Bus 3", RouteOutputType::bus), {})});
    // Two kinds of cleaning are covered: "Drum  Bus" has its doubled blank reduced to one, and
    // "Vox Verb Active." loses the trailing state word with its full stop.
    world.routeDiscovery.popUpValues = {route("Drum  Bus", std::nullopt), route("Vox Verb Active.", std::nullopt)};
    ExportRun run = runOf(data, {sessionTrack("Kick", ptk::TrackType::audio, "Drum Bus"),
                                 sessionTrack("Snare", ptk::TrackType::audio, "Drum Bus"),
                                 sessionTrack("Click", ptk::TrackType::audio, "")});

    // WHEN the reads before printing run
    read(run);

    // THEN the pool holds the cleaned pop-up values and then every non-empty track output as it is
    EXPECT_EQ(world.routeDiscovery.calls, Names{"outputPopUpValues"});
    // Drum Bus appears three times, once from the pop-ups and once each from Kick and Snare.
    // Removing repeats would break this order and count; Click adds nothing because its output is
    // empty.
    EXPECT_EQ(run.routePool, (Names{"Drum Bus", "Vox Verb", "Drum Bus", "Drum Bus"}));
}

TEST_F(ExportReadsBeforePrinting, WithOnlyTheMainOutputNothingIsDiscoveredAndThePoolStaysEmpty)
{
    // GIVEN prints on the main output and tracks with outputs
    ExportRun run = runOf(ExportRoutineWorld::exportOf({namedPrint("A", 0)}),
                          {sessionTrack("Kick", ptk::TrackType::audio, "Drum Bus")});

    // WHEN the reads run
    read(run);

    // THEN the Edit window is not read and not even the track outputs make a pool
    EXPECT_TRUE(world.routeDiscovery.calls.empty());
    EXPECT_TRUE(run.routePool.empty());
}

TEST_F(ExportReadsBeforePrinting, TheMasterPrintFollowsTheExportsPrintsWhenAskedFor)
{
    struct Case {
        const char* what;
        std::vector<Print> prints;
        bool includeMaster;
        Names runPrints;
        // A value of -1 marks a case without a Master print, for which the index check is skipped.
        std::int64_t masterIndex;
    };
    const std::vector<Case> cases{
        {"no prints, master asked", {}, true, {"Master"}, 0},
        {"three prints, master asked",
         {namedPrint("A", 0), namedPrint("B", 1), namedPrint("C", 2)},
         true,
         {"A", "B", "C", "Master"},
         3},
        {"two prints, no master", {namedPrint("A", 0), namedPrint("B", 1)}, false, {"A", "B"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportData data = ExportRoutineWorld::exportOf(c.prints);
        data.includeMaster = c.includeMaster;
        // The run gets a copy of the export, and the Master print is appended to the run's own
        // print list, so three prints give a run list of four while the export still holds three.
        ExportRun run = runOf(data);
        read(run);
        Names names;
        for (const Print& print : run.prints) {
            names.push_back(print.name);
        }
        EXPECT_EQ(names, c.runPrints);
        if (c.masterIndex >= 0) {
            EXPECT_EQ(run.prints.back().index, c.masterIndex);
        }
        // The export's own list is left as it was.
        EXPECT_EQ(run.data.prints.size(), c.prints.size());
    }
}

TEST_F(ExportReadsBeforePrinting, MemoryLocationsAreReadWholeOnlyWhenSomePrintHasAMarkerRange)
{
    ptk::PTSLMemoryLocation selectionMemory = marker(7, "Loop", "0:30.000");
    // The marker helper sets this flag to true, so it is cleared here to get a memory location
    // that a filter for markers would drop.
    selectionMemory.isMarker = false;
    world.ptsl.memoryLocationsResult = {marker(1, "Verse", "0:10.000"), selectionMemory};

    // GIVEN prints with their own times only
    Print timed = namedPrint("Timed", 0);
    timed.startTime = "0:01.000";
    timed.stopTime = "0:02.000";
    ExportRun plain = runOf(ExportRoutineWorld::exportOf({timed}));
    read(plain);
    // THEN the session's markers are not read at all
    EXPECT_TRUE(callsNamed(world.ptsl.calls, {"memoryLocations"}).empty());
    EXPECT_FALSE(plain.hasMarkerRanges);
    EXPECT_TRUE(plain.memoryLocations.empty());

    // GIVEN a print whose range runs from the session's start to its end
    Print whole = namedPrint("Whole", 0);
    // Neither endpoint names a marker, so no location is needed to resolve this range. The read
    // still happens because the test is whether a range is present, not what its ends are.
    whole.markerRange = MarkerRange{MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd()};
    ExportRun ranged = runOf(ExportRoutineWorld::exportOf({whole}));
    read(ranged);
    // THEN the markers are read all the same, and kept whole, memory locations that are no markers too
    EXPECT_EQ(callsNamed(world.ptsl.calls, {"memoryLocations"}), Names{"memoryLocations"});
    EXPECT_TRUE(ranged.hasMarkerRanges);
    // An assertion that ends the test on a wrong size, so that the next line never indexes past
    // the end.
    ASSERT_EQ(ranged.memoryLocations.size(), 2u);
    EXPECT_EQ(ranged.memoryLocations[1].number, 7);
}

TEST_F(ExportReadsBeforePrinting, AFailedMemoryReadIsLoggedAsAnErrorAndLeavesNoLocations)
{
    // GIVEN a marker print and a memory-location read that fails
    Print verse = namedPrint("Verse", 0);
    verse.markerRange = MarkerRange{MarkerEndpoint::marker(1, "Verse"), MarkerEndpoint::marker(2, "Chorus")};
    // A location is scripted alongside the failure, so the empty list below comes from the failed
    // read and not from a session without markers.
    world.ptsl.memoryLocationsResult = {marker(1, "Verse", "0:10.000")};
    world.ptsl.fail("memoryLocations", ptk::PTSLError::commandFailed("no reply"));
    ExportRun run = runOf(ExportRoutineWorld::exportOf({verse}));

    // WHEN the reads run
    read(run);

    // THEN the run goes on without locations, and the failure shows in the log as an error
    EXPECT_TRUE(run.memoryLocations.empty());
    // The whole list of errors is compared, so the failure must be logged once and must not bring
    // further errors with it.
    EXPECT_EQ(world.automationErrors(),
              Names{"export: couldn't read the session's memory locations \u2014 commandFailed(\"no reply\")"});
}

// --- Solo-source routing ---

TEST_F(ExportReadsBeforePrinting, TheEditWindowsRoutingIsReadOnlyForASoloPrintHoldingABusOrFolder)
{
    world.routeDiscovery.strips.tracks = {{"Drums", TrackIO{"Bus 1-2", "Out 1-2"}},
                                          {"Kick", TrackIO{"In 1", "Bus 1-2"}}};
    const std::vector<ptk::Track> session{sessionTrack("Drums", ptk::TrackType::aux), sessionTrack("Kick")};
    // The print's own copy of Drums is an audio track, because namedPrint builds its tracks with
    // the default type. The aux type is found only in the session list, so the decision has to go
    // by the session's track of that name and not by the type stored in the print.
    Print soloed = namedPrint("Drums", 0, {"Drums"});
    // Copies the soloed print and changes just the solo flag, so the difference between the first
    // two cases cannot come from the tracks.
    Print muted = soloed;
    muted.isSetSoloExport = false;
    Print sources = namedPrint("Kick", 0, {"Kick"});

    struct Case {
        const char* what;
        std::vector<Print> prints;
        bool reads;
    };
    // The first case puts the print of source tracks ahead of the one with the aux track: one
    // qualifying print anywhere in the list is enough, and the routing is still read once for the
    // whole run.
    const std::vector<Case> cases{
        {"a soloed print holding an aux track", {sources, soloed}, true},
        {"a muted print holding an aux track", {muted}, false},
        {"a soloed print of source tracks", {sources}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int reads = 0;
        // The hook refers to this pass's counter, which ends with the pass, so it has to be set
        // anew before the next read.
        world.routeDiscovery.onTrackIO = [&reads] { ++reads; };
        ExportRun run = runOf(ExportRoutineWorld::exportOf(c.prints), session);
        read(run);
        EXPECT_EQ(reads, c.reads ? 1 : 0);
        if (c.reads) {
            EXPECT_EQ(run.soloSourceStrips, world.routeDiscovery.strips.tracks);
        } else {
            // An empty optional tells that the routing was not read, which differs from a reading
            // that found no strips.
            EXPECT_FALSE(run.soloSourceStrips.has_value());
        }
    }
}

// --- Timeline selection and session bounds ---

TEST_F(ExportReadsBeforePrinting, TheSelectionAndTheBoundsAreReadOnlyWhenSomePrintCanFallBackOnThem)
{
    const MarkerRange markers{MarkerEndpoint::marker(1, "A"), MarkerEndpoint::marker(2, "B")};
    const MarkerRange fromStart{MarkerEndpoint::sessionStart(), MarkerEndpoint::marker(2, "B")};
    const std::string report = "SESSION START TIMECODE:\t00:00:00:00\nSESSION END TIMECODE:\t00:03:00:00\n";
    const TimelineRange selection{"0:10.000", "0:20.000"};
    const TimelineRange bounds{"00:00:00:00", "00:03:00:00"};
    const std::string selectionLine =
        "export: prints with no range render the timeline selection 0:10.000\u20130:20.000";
    const std::string noStart = "export: couldn't read the session's timeline bounds \u2014 Couldn\u2019t read this "
                                "session\u2019s start from Pro Tools.";

    auto ranged = [](const MarkerRange& range) {
        Print print = namedPrint("Ranged", 0);
        print.markerRange = range;
        return print;
    };
    // The cases pass "1" or "2" as times because the decision turns on whether a time is filled
    // in, not on its value.
    auto timed = [](std::string start, std::string stop) {
        Print print = namedPrint("Timed", 0);
        print.startTime = std::move(start);
        print.stopTime = std::move(stop);
        return print;
    };

    // The defaults of the expected members stand for nothing read, nothing kept and nothing
    // logged, so a case that ends after its report expects exactly that.
    struct Case {
        const char* what;
        std::vector<Print> prints;
        bool recall = true;
        bool includeMaster = false;
        std::optional<TimelineRange> ptSelection{};
        bool selectionFails = false;
        std::string ptReport{};
        Names reads{};
        std::optional<TimelineRange> selection{};
        std::optional<TimelineRange> bounds{};
        Names lines{};
    };
    // The selection is read when some print has no marker range and either recall is off or one of
    // its times is blank. The bounds are read in those same cases, after the selection, and also
    // when a marker range starts or ends at the session's edge. With recall on, timed("1", "2")
    // causes no read, while timed("1", "") causes both. A missing or failed selection writes no
    // export line, and failed bounds are logged without losing the selection already read.
    const std::vector<Case> cases{
        {"every print between two markers", {ranged(markers), ranged(markers)}, true, false, selection, false, report},
        {"one marker range starting at the session start",
         {ranged(markers), ranged(fromStart)},
         true,
         false,
         selection,
         false,
         report,
         {"exportSessionInfoAsText"},
         std::nullopt,
         bounds},
        {"recall on, every print with both times",
         {timed("1", "2"), timed("3", "4")},
         true,
         false,
         selection,
         false,
         report},
        {"recall on, both times, and a range ending at the session end",
         {timed("1", "2"), ranged(MarkerRange{MarkerEndpoint::marker(1, "A"), MarkerEndpoint::sessionEnd()})},
         true,
         false,
         selection,
         false,
         report,
         {"exportSessionInfoAsText"},
         std::nullopt,
         bounds},
        {"recall off, a print with both times",
         {timed("1", "2")},
         false,
         false,
         selection,
         false,
         report,
         {"timelineSelection", "exportSessionInfoAsText"},
         selection,
         bounds,
         {selectionLine}},
        {"recall on, a print with its start only",
         {timed("1", "")},
         true,
         false,
         selection,
         false,
         report,
         {"timelineSelection", "exportSessionInfoAsText"},
         selection,
         bounds,
         {selectionLine}},
        {"no selection in Pro Tools",
         {timed("", "")},
         true,
         false,
         std::nullopt,
         false,
         report,
         {"timelineSelection", "exportSessionInfoAsText"},
         std::nullopt,
         bounds},
        {"the selection read throws",
         {timed("", "")},
         true,
         false,
         selection,
         true,
         report,
         {"timelineSelection", "exportSessionInfoAsText"},
         std::nullopt,
         bounds},
        {"the bounds read fails though no print needs them",
         {timed("", "")},
         true,
         false,
         selection,
         false,
         "SESSION NAME:\tSong\n",
         {"timelineSelection", "exportSessionInfoAsText"},
         selection,
         std::nullopt,
         {selectionLine, noStart}},
        {"the Master print alone",
         {},
         true,
         true,
         selection,
         false,
         report,
         {"timelineSelection", "exportSessionInfoAsText"},
         selection,
         bounds,
         {selectionLine}},
        {"no run prints", {}, false, false, selection, false, report},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own world, because the calls and log lines are compared as whole
        // lists and would otherwise include those of earlier cases.
        ExportRoutineWorld fresh;
        fresh.ptsl.timelineSelectionResult = c.ptSelection;
        fresh.ptsl.reportResult = c.ptReport;
        if (c.selectionFails) {
            // The failure is set on top of a scripted selection, so the empty result shows that
            // the error was absorbed and the bounds were still read afterwards.
            fresh.ptsl.fail("timelineSelection", ptk::PTSLError::timeout("no answer"));
        }
        ExportData data = ExportRoutineWorld::exportOf(c.prints);
        data.timelineRecall = c.recall;
        data.includeMaster = c.includeMaster;
        ExportRun run = runOf(data);
        runTask(fresh.automation.exporting().readBeforePrinting(run));

        EXPECT_EQ(callsNamed(fresh.ptsl.calls, {"timelineSelection", "exportSessionInfoAsText"}), c.reads);
        EXPECT_EQ(run.timelineSelection, c.selection);
        EXPECT_EQ(run.sessionBounds, c.bounds);
        EXPECT_EQ(fresh.automationLinesStartingWith("export: "), c.lines);
    }
}

} // namespace
} // namespace quenda
