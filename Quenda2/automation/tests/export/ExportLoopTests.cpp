// The print loop: each print's range, the checks that skip it or warn about it, the count of its
// bounces, its bounce targets and the cancellation check before each of them.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "ExportRoutineWorld.h"

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/files/SecurityScopedAccess.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::Bounce;
using test::ExportRoutineWorld;
using test::marker;
using test::namedPrint;
using test::route;
using test::sessionTrack;
using Names = std::vector<std::string>;
using Reports = std::vector<std::pair<std::int64_t, std::string>>; // (completedBounces, currentFormat)

// The other fields are dropped to keep the expected lists short. An empty format marks bounces
// that were counted without being sent.
Reports progressOf(const std::vector<ExportProgress>& reports)
{
    Reports seen;
    for (const ExportProgress& report : reports) {
        seen.emplace_back(report.completedBounces, report.currentFormat);
    }
    return seen;
}

ExportCategory category(std::string name, std::optional<RouteOutput> routeOutput = std::nullopt)
{
    ExportCategory value;
    value.categoryName = std::move(name);
    value.routeOutput = std::move(routeOutput);
    return value;
}

// --- Range of a print without a marker range ---

TEST(ExportPrintRange, ComesFromThePrintsTimesTheSessionBoundsOrTheTimelineSelection)
{
    // The selection and the bounds are written in different time formats and with different
    // values, so a result shows which of them it came from.
    const TimelineRange selection{"0:10.000", "0:20.000"};
    const TimelineRange bounds{"00:00:00:00", "00:03:00:00"};
    const std::string start = "0:01.000";
    const std::string stop = "0:02.000";

    struct Case {
        const char* what;
        bool recall;
        std::string start;
        std::string stop;
        std::optional<TimelineRange> selection;
        std::optional<TimelineRange> bounds;
        std::optional<TimelineRange> range;
    };
    // With recall a missing end is filled from the session bounds: a start of 0:01.000 gives
    // 0:01.000 to 00:03:00:00. If the bounds are unknown, the whole selection replaces the pair
    // and the print's start is dropped, so ends from the print and the selection are not mixed.
    // Without recall the print's times are ignored, and the selection comes before the bounds.
    const std::vector<Case> cases{
        {"recall, both times", true, start, stop, selection, bounds, TimelineRange{start, stop}},
        {"recall, start only, bounds known", true, start, "", selection, bounds, TimelineRange{start, bounds.second}},
        {"recall, start only, selection only", true, start, "", selection, std::nullopt, selection},
        {"recall, start only, nothing known", true, start, "", std::nullopt, std::nullopt, std::nullopt},
        {"recall, stop only, bounds known", true, "", stop, selection, bounds, TimelineRange{bounds.first, stop}},
        {"recall, stop only, selection only", true, "", stop, selection, std::nullopt, selection},
        {"recall, stop only, nothing known", true, "", stop, std::nullopt, std::nullopt, std::nullopt},
        {"recall, no times, both known", true, "", "", selection, bounds, selection},
        {"recall, no times, bounds only", true, "", "", std::nullopt, bounds, bounds},
        {"recall, no times, nothing known", true, "", "", std::nullopt, std::nullopt, std::nullopt},
        {"no recall, both times, selection known", false, start, stop, selection, bounds, selection},
        {"no recall, both times, bounds only", false, start, stop, std::nullopt, bounds, bounds},
        {"no recall, nothing known", false, start, stop, std::nullopt, std::nullopt, std::nullopt},
        {"recall, a blank is a time", true, " ", " ", selection, bounds, TimelineRange{" ", " "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Print print = namedPrint("P", 0);
        print.startTime = c.start;
        print.stopTime = c.stop;
        // A time counts as missing when it is empty, not when it is blank: " " is passed on as it
        // stands.
        EXPECT_EQ(ProToolsExport::printRange(print, c.recall, c.selection, c.bounds), c.range);
    }
}

// --- The whole loop ---

// A session of five drum tracks, an aux "Drums" fed by nothing and an export on the main output.
class ExportLoop : public ::testing::Test {
protected:
    // Tests name tracks outside this list, such as Conga or Bongo, when they need ones missing
    // from the session.
    ExportLoop()
    {
        world.ptsl.trackListResult = {sessionTrack("Kick"), sessionTrack("Snare"),
                                      sessionTrack("Hat"),  sessionTrack("Tom"),
                                      sessionTrack("Ride"), sessionTrack("Drums", ptk::TrackType::aux)};
    }
    // The names come in the order in which the bounces were sent, so a comparison checks the order
    // too.
    std::vector<std::string> fileNames() const
    {
        Names names;
        for (const Bounce& bounce : world.bounces) {
            names.push_back(bounce.fileName);
        }
        return names;
    }

    ExportRoutineWorld world;
};

TEST_F(ExportLoop, EachPrintsRangeReachesItsBounce)
{
    // The session bounds are read from these two lines of the session report. A case that gives an
    // empty report has no known bounds.
    const std::string report = "SESSION START TIMECODE:\t00:00:00:00\nSESSION END TIMECODE:\t00:03:00:00\n";
    const std::vector<ptk::PTSLMemoryLocation> markers{marker(1, "Verse", "0:10.000"), marker(2, "Chorus", "0:40.000")};
    const MarkerRange verseToChorus{MarkerEndpoint::marker(1, "Verse"), MarkerEndpoint::marker(2, "Chorus")};
    using Range = std::pair<std::optional<std::string>, std::optional<std::string>>;

    struct Case {
        const char* what;
        bool recall;
        std::string start;
        std::string stop;
        std::optional<MarkerRange> markers;
        bool selectionKnown;
        bool boundsKnown;
        Range range;
    };
    // Each source has times of its own, so the range tells where it came from: the markers give
    // 0:10.000 to 0:40.000, the selection 1:00.000 to 1:30.000 and the bounds end at 00:03:00:00.
    // The marker range wins although recall is on and both print times are set.
    const std::vector<Case> cases{
        {"a marker range over the print's own times",
         true,
         "0:01.000",
         "0:02.000",
         verseToChorus,
         true,
         true,
         {"0:10.000", "0:40.000"}},
        {"recall, a start only, bounds known",
         true,
         "0:05.000",
         "",
         std::nullopt,
         true,
         true,
         {"0:05.000", "00:03:00:00"}},
        {"no recall, both times, a selection",
         false,
         "0:05.000",
         "0:06.000",
         std::nullopt,
         true,
         true,
         {"1:00.000", "1:30.000"}},
        {"nothing to fall back on", true, "", "", std::nullopt, false, false, {std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a world of its own, so that an earlier case's bounces and selection do not
        // show in the next.
        ExportRoutineWorld fresh;
        fresh.ptsl.trackListResult = world.ptsl.trackListResult;
        fresh.ptsl.memoryLocationsResult = markers;
        if (c.selectionKnown) {
            fresh.ptsl.timelineSelectionResult = ptk::SelectionRange{"1:00.000", "1:30.000"};
        }
        fresh.ptsl.reportResult = c.boundsKnown ? report : "";
        Print print = namedPrint("Kick", 0, {"Kick"});
        print.startTime = c.start;
        print.stopTime = c.stop;
        print.markerRange = c.markers;
        ExportData data = ExportRoutineWorld::exportOf({print});
        data.timelineRecall = c.recall;

        fresh.run(data);

        ASSERT_EQ(fresh.bounces.size(), 1u);
        // Without any source for a range the bounce is still sent, with both ends left out.
        EXPECT_EQ((Range{fresh.bounces[0].timelineStart, fresh.bounces[0].timelineStop}), c.range);
    }
}

TEST_F(ExportLoop, APrintWhoseMarkerIsGoneIsSkippedWithoutALogLineButCounted)
{
    // GIVEN a print ending at a marker deleted from the session, bounced in WAV and MP3
    world.ptsl.memoryLocationsResult = {marker(1, "Verse", "0:10.000")};
    Print print = namedPrint("Verse", 0, {"Kick"});
    // The first endpoint still resolves, so the skip is due to the missing end alone: half a
    // marker range is not enough to bounce.
    print.markerRange = MarkerRange{MarkerEndpoint::marker(1, "Verse"), MarkerEndpoint::marker(2, "Outro")};
    ExportData data = ExportRoutineWorld::exportOf({print});
    data.includeMp3 = true;

    // WHEN the export runs
    const ExportOutcome outcome = world.run(data);

    // THEN the print is skipped with the lookup's text, both its bounces counted in one report
    EXPECT_EQ(outcome.skippedPrints,
              Names{"Verse \u2014 range end \u2014 \u201cOutro\u201d is no longer in this session"});
    // The checks in the next test do write such a line. For a lost marker the text in the outcome
    // is the whole record.
    EXPECT_TRUE(world.automationLinesStartingWith("export 'Verse': ").empty());
    EXPECT_TRUE(world.bounces.empty());
    EXPECT_TRUE(outcome.results.empty());
    EXPECT_EQ(progressOf(world.reports), (Reports{{2, ""}}));
}

TEST_F(ExportLoop, APrintGivenUpByACheckIsSkippedWithItsLogLineAndItsShareCounted)
{
    // The print's own route is cleared below so that the inherited one applies. The category is
    // there because the message names who requires the source.
    Print inherited = namedPrint("Bass", 2, {"Kick"});
    inherited.routeOutput.reset();
    inherited.inheritedSource = route("Bus 9", RouteOutputType::bus);
    inherited.categories = {category("Low End")};
    // Without a name the print is called by its position plus one, so position 2 gives "Print 3".
    Print absent = namedPrint("", 2, {"Conga", "Bongo"});
    Print categoriesOnly = namedPrint("Keys", 2);
    categoriesOnly.categories = {category("Piano"), category("Organ")};
    // The aux track is in the session, so the check for missing tracks passes. The print is given
    // up later, when the tracing finds nothing that feeds it.
    Print silent = namedPrint("Room", 2, {"Drums"});
    silent.format.individualTracks = true;

    // The share is the number of bounces the print would have made: here one for each print, as
    // the run has one format and each print one target.
    struct Case {
        const char* what;
        Print print;
        std::string skipped;
        std::string line;
        std::int64_t share;
    };
    const std::vector<Case> cases{
        {"an inherited source the pool lacks", inherited,
         "Bass \u2014 mix source 'Bus 9' (required by category 'Low End') is not assigned to any track in the session "
         "\u2014 skipped rather than bouncing the main mix under this name",
         "export 'Bass': mix source 'Bus 9' (required by category 'Low End') is not assigned to any track in the "
         "session \u2014 skipped rather than bouncing the main mix under this name \u2014 skipped",
         1},
        {"no track in the session, unnamed", absent, "Print 3 \u2014 none of its 2 track(s) are in the open session",
         "export 'Print 3': none of its 2 track(s) are in the open session \u2014 skipped", 1},
        {"no tracks, two categories", categoriesOnly,
         "Keys \u2014 no track in the open session belongs to Piano, Organ",
         "export 'Keys': no track in the open session belongs to Piano, Organ \u2014 skipped", 1},
        {"a soloed aux fed by nothing", silent,
         "Room \u2014 no source track could be traced from Drums \u2014 it would print silence (show its folders and "
         "the "
         "I/O column in the Edit window, then try again)",
         "export 'Room': no source track could be traced from Drums \u2014 it would print silence (show its folders "
         "and the I/O column in the Edit window, then try again) \u2014 skipped",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportRoutineWorld fresh;
        fresh.ptsl.trackListResult = world.ptsl.trackListResult;
        // The session offers Bus 1 alone, which is why the inherited source Bus 9 is not found.
        fresh.routeDiscovery.popUpValues = {route("Bus 1", std::nullopt)};

        const ExportOutcome outcome = fresh.run(ExportRoutineWorld::exportOf({c.print}));

        EXPECT_EQ(outcome.skippedPrints, Names{c.skipped});
        // The last line is taken because a print may log other things before it is given up.
        EXPECT_EQ(fresh.automationLinesStartingWith("export '").back(), c.line);
        EXPECT_TRUE(fresh.bounces.empty());
        EXPECT_EQ(progressOf(fresh.reports), (Reports{{c.share, ""}}));
        // A skipped print stays in the requested total and is counted as completed, so the
        // progress still reaches its end.
        EXPECT_EQ(outcome.requestedBounces, c.share);
    }
}

TEST_F(ExportLoop, APrintMissingSomeTracksIsWarnedAboutAndBouncedWithTheOthers)
{
    // GIVEN a whole-mix print of which one track is not in the session
    const ExportOutcome outcome = world.run(ExportRoutineWorld::exportOf({namedPrint("Kit", 0, {"Kick", "Cowbell"})}));

    // THEN it is warned about once and bounced once with the track that is there
    EXPECT_EQ(outcome.warnings, Names{"Kit: 1 of 2 track(s) not in the open session \u2014 bounced without them"});
    // The text is the warning's own, without the closing "skipped" of a print that was given up.
    EXPECT_EQ(world.automationLinesStartingWith("export 'Kit': "),
              Names{"export 'Kit': 1 of 2 track(s) not in the open session \u2014 bounced without them"});
    ASSERT_EQ(world.bounces.size(), 1u);
    // The missing track is left out of the isolation, as a name that the session lacks could not
    // be isolated.
    EXPECT_EQ(world.bounces[0].isolationNames, Names{"Kick"});
    EXPECT_TRUE(outcome.skippedPrints.empty());
}

TEST_F(ExportLoop, AnIndividualTracksPrintCountsItsMissingTracksThenBouncesThePresentOnes)
{
    // GIVEN an individual-tracks print of five tracks, two of them not in the session, in two formats
    Print kit = namedPrint("Kit", 0, {"Kick", "Conga", "Snare", "Bongo", "Hat"});
    // Each track becomes a file of its own, so five tracks in two formats ask for 5 x 2 = 10
    // bounces.
    kit.format.individualTracks = true;
    ExportData data = ExportRoutineWorld::exportOf({kit});
    data.includeMp3 = true;

    // WHEN the export runs
    const ExportOutcome outcome = world.run(data);

    // THEN all ten bounces are asked for, the two missing ones counted as done per format at once,
    // and the three present tracks bounced for each format in turn
    EXPECT_EQ(outcome.requestedBounces, 10);
    // The missing tracks are warned about once for the print and not again for the second format.
    EXPECT_EQ(outcome.warnings, Names{"Kit: 2 of 5 track(s) not in the open session \u2014 bounced without them"});
    // The MP3 files would repeat the names of the WAV files, so they get the suffix _1.
    EXPECT_EQ(fileNames(), (Names{"Kit_Kick", "Kit_Snare", "Kit_Hat", "Kit_Kick_1", "Kit_Snare_1", "Kit_Hat_1"}));
    const std::string wav = "WAV 48k/24b";
    const std::string mp3 = "MP3 48k/24b";
    // The 2 missing tracks in 2 formats are counted first, which gives 4 with an empty format.
    // After that each bounce reports once before it starts and once when it is done, so a number
    // appears twice where one bounce ends and the next begins: 5 after Kick and 5 before Snare.
    EXPECT_EQ(progressOf(world.reports), (Reports{{4, ""},
                                                  {4, wav},
                                                  {5, wav},
                                                  {5, wav},
                                                  {6, wav},
                                                  {6, wav},
                                                  {7, wav},
                                                  {7, mp3},
                                                  {8, mp3},
                                                  {8, mp3},
                                                  {9, mp3},
                                                  {9, mp3},
                                                  {10, mp3}}));
    // Missing tracks are counted but leave no result: 10 requested less 4 gives 6.
    EXPECT_EQ(outcome.results.size(), 6u);
}

TEST_F(ExportLoop, PrintsThatMakeNoBounceLeaveOnlyWhatTheyAre)
{
    // GIVEN an individual-tracks print without tracks or categories
    Print empty = namedPrint("Empty", 0);
    // Without this flag the print would be a whole mix and count as one bounce. Per track, no
    // tracks means no bounces.
    empty.format.individualTracks = true;
    const ExportOutcome none = world.run(ExportRoutineWorld::exportOf({empty}));
    // THEN it counts nothing, is not skipped and sends nothing
    EXPECT_EQ(none.requestedBounces, 0);
    EXPECT_TRUE(none.skippedPrints.empty());
    EXPECT_TRUE(none.results.empty());
    // A print with a share of zero sends no report, not even one that repeats the old count.
    EXPECT_TRUE(world.reports.empty());
    EXPECT_TRUE(world.bounces.empty());

    // GIVEN an export without prints
    const ExportOutcome empty2 = world.run(ExportRoutineWorld::exportOf({}));
    // THEN the outcome is empty but names the output folder, and no progress is sent
    EXPECT_EQ(empty2.requestedBounces, 0);
    EXPECT_TRUE(empty2.results.empty());
    EXPECT_TRUE(empty2.skippedPrints.empty());
    EXPECT_TRUE(empty2.warnings.empty());
    // The folder is settled before the prints are looked at, so the outcome names it even when
    // there are none.
    EXPECT_EQ(empty2.outputDirectory, world.bouncedFiles());
    EXPECT_TRUE(world.reports.empty());
}

TEST_F(ExportLoop, AnEmptyListOfFormatOverridesUsesTheRunsRequests)
{
    Print kick = namedPrint("Kick", 0, {"Kick"});
    // The list is present but empty, which is not the same value as no list at all. Taken
    // literally it would leave the print without any format and so without a bounce.
    kick.formatOverrides = std::vector<MultipleAudioFormat>{};
    ExportData data = ExportRoutineWorld::exportOf({kick});
    data.includeMp3 = true;

    const ExportOutcome outcome = world.run(data);

    EXPECT_EQ(outcome.requestedBounces, 2);
    ASSERT_EQ(world.bounces.size(), 2u);
    // The WAV request comes first and the MP3 request second, the same order as in the other tests
    // of this file.
    EXPECT_EQ(world.bounces[1].request.audioFormat, AudioFormat::mp3);
}

TEST_F(ExportLoop, ARunWhosePrintsAreAllSkippedNeverLooksForCancellation)
{
    // GIVEN a cancelled job whose every print is skipped
    std::stop_source stop;
    // The stop is asked for before the run starts, so a check at the top of the loop or between
    // two prints would throw here. The check sits before a bounce target, and these prints do not
    // get that far.
    stop.request_stop();
    const ExportData data =
        ExportRoutineWorld::exportOf({namedPrint("A", 0, {"Conga"}), namedPrint("B", 1, {"Bongo", "Guiro"})});

    // WHEN the routine runs
    const ExportOutcome outcome = world.run(data, stop.get_token());

    // THEN it still returns its outcome, every bounce accounted for
    EXPECT_EQ(outcome.skippedPrints.size(), 2u);
    // The last report has to match the requested total: one bounce for each of the two skipped
    // prints.
    EXPECT_EQ(world.reports.back().completedBounces, outcome.requestedBounces);
    EXPECT_EQ(outcome.requestedBounces, 2);
}

TEST_F(ExportLoop, ACancellationIsNoticedBeforeTheNextBounceTargetAndEndsTheRunWithoutOutcome)
{
    // The two cases ask for the stop from two places, the bounce itself and the progress report,
    // since both can run while the loop is between its checks.
    struct Case {
        const char* what;
        bool duringFirstBounce; // else: while the first print is being skipped
        std::size_t bounces;
    };
    const std::vector<Case> cases{
        {"during a bounce that then succeeds", true, 1},
        {"while a print is being skipped", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportRoutineWorld fresh;
        fresh.ptsl.trackListResult = world.ptsl.trackListResult;
        std::stop_source stop;
        fresh.onBounce = [&stop, &c](const Bounce& bounce) {
            if (c.duringFirstBounce) {
                stop.request_stop();
            }
            // The file is written even after the stop was asked for, so the bounce succeeds and
            // the cancellation can only come from the loop's next check.
            ExportRoutineWorld::writeBouncedFile(bounce);
            return Names{};
        };
        std::vector<Print> prints{namedPrint("Kick", 1, {"Kick"}), namedPrint("Snare", 2, {"Snare"})};
        // The extra print goes to the front and its one track is not in the session, so it is
        // skipped and its report is the first thing to reach the progress handler.
        if (!c.duringFirstBounce) {
            prints.insert(prints.begin(), namedPrint("Gone", 0, {"Conga"}));
        }
        const ExportData data = ExportRoutineWorld::exportOf(prints);
        // In the skip case this handler asks for the stop as soon as the skipped print is
        // reported. Kick is next, and it must not be bounced.
        const ExportProgressHandler progress = [&](const ExportProgress& report) {
            fresh.reports.push_back(report);
            if (!c.duringFirstBounce) {
                stop.request_stop();
            }
        };

        // The run ends with the exception and returns no outcome, not even for the bounce that had
        // already succeeded.
        EXPECT_THROW(test::runTask(fresh.automation.exporting().runExport(data, progress, stop.get_token())),
                     sk::CancellationError);
        EXPECT_EQ(fresh.bounces.size(), c.bounces);
        const std::string output = fresh.bouncedFiles().string();
        // The access to the output folder is given back although the run ended by a throw. Without
        // the stop entry the folder would stay held after a cancelled export.
        EXPECT_EQ(sk::SecurityScopedAccess::journal(), (Names{"start " + output, "stop " + output}));
    }
}

TEST_F(ExportLoop, TheProgressOfTheWorkedExampleComesInThisOrder)
{
    // GIVEN print A in the run's WAV and MP3, and print B per track in one AIFF format of its own,
    // one of its three tracks not in the session; and the same B skipped at the tracing instead
    world.ptsl.trackListResult.push_back(sessionTrack("Room", ptk::TrackType::aux));
    // The label shortens the sample rate to whole thousands, so 44100 and 16 read "AIFF 44k/16b".
    MultipleAudioFormat aiff;
    aiff.audioFormat = AudioFormat::aiff;
    aiff.sampleRate = 44100;
    aiff.bitDepth = 16;
    Print a = namedPrint("A", 0, {"Kick"});
    Print bounced = namedPrint("B", 1, {"Snare", "Conga", "Hat"});
    bounced.format.individualTracks = true;
    // The override replaces the run's formats for this print, so the MP3 asked for below adds a
    // bounce to A but none to B. A makes 2 and B makes 3 x 1, which gives the total of 5.
    bounced.formatOverrides = std::vector<MultipleAudioFormat>{aiff};
    // The copy is taken after the flag and the format are set, so the two variants of B differ in
    // their tracks alone and have the same share.
    Print silent = bounced;
    // Conga is missing, while Drums and Room are aux tracks that nothing feeds, so the print
    // passes the track check and is given up at the tracing.
    silent.tracks = {sessionTrack("Drums"), sessionTrack("Conga"), sessionTrack("Room")};

    const std::string wav = "WAV 48k/24b";
    const std::string mp3 = "MP3 48k/24b";
    const std::string aif = "AIFF 44k/16b";
    const Reports printA{{0, wav}, {1, wav}, {1, mp3}, {2, mp3}};
    struct Case {
        const char* what;
        Print b;
        Reports reports;
    };
    // In both cases the missing Conga moves the count from 2 to 3. Bounced, Snare then takes it
    // from 3 to 4 and Hat from 4 to 5. Skipped, the two tracks left are added at once, from 3 to
    // 5; adding the full share of 3 would count Conga twice and end at 6.
    const std::vector<Case> cases{
        {"B bounced", bounced, {{3, ""}, {3, aif}, {4, aif}, {4, aif}, {5, aif}}},
        {"B skipped after its missing track was counted", silent, {{3, ""}, {5, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportRoutineWorld fresh;
        // The list is taken after Room was added to it, since without Room the silent print would
        // have two missing tracks and other counts.
        fresh.ptsl.trackListResult = world.ptsl.trackListResult;
        ExportData data = ExportRoutineWorld::exportOf({a, c.b});
        data.includeMp3 = true;

        // WHEN the export runs
        const ExportOutcome outcome = fresh.run(data);

        // THEN the reports count five bounces in this order, naming each print by its place
        Reports expected = printA;
        expected.insert(expected.end(), c.reports.begin(), c.reports.end());
        EXPECT_EQ(progressOf(fresh.reports), expected);
        EXPECT_EQ(outcome.requestedBounces, 5);
        for (std::size_t i = 0; i < fresh.reports.size(); ++i) {
            // The first four reports belong to A, a start and an end for each of its two formats.
            // The rest belong to B.
            const bool ofA = i < printA.size();
            // The total is settled before the first bounce and stays the same through skips and
            // missing tracks.
            EXPECT_EQ(fresh.reports[i].totalBounces, 5);
            EXPECT_EQ(fresh.reports[i].currentPrintName, ofA ? "A" : "B");
            EXPECT_EQ(fresh.reports[i].printIndex, ofA ? 0 : 1);
            EXPECT_EQ(fresh.reports[i].printCount, 2);
        }
    }
}

TEST_F(ExportLoop, TheMasterPrintIsTheLastPrintOfTheRun)
{
    // GIVEN an export of one print that asks for the master mix
    ExportData data = ExportRoutineWorld::exportOf({namedPrint("Kick", 0, {"Kick"})});
    // The master is not in the list of prints; the run adds it behind them.
    data.includeMaster = true;

    // WHEN the export runs
    const ExportOutcome outcome = world.run(data);

    // THEN the Master print is bounced last from the export's route, muting nothing
    ASSERT_EQ(world.bounces.size(), 2u);
    EXPECT_EQ(world.bounces[1].fileName, "Master");
    EXPECT_TRUE(world.bounces[1].isolationNames.empty());
    EXPECT_FALSE(world.bounces[1].soloMode);
    // The master has no source of its own here and takes the export's, sent as an output.
    EXPECT_EQ(world.bounces[1].mixSources,
              (std::vector<ptk::ExportSource>{{ptk::PTSLExportSourceType::output, "Out 1-2"}}));
    EXPECT_EQ(world.reports.back().currentPrintName, "Master");
    EXPECT_EQ(world.reports.back().printIndex, 1);
    // The added print counts like the others: it has index 1 of 2 and brings the requested bounces
    // to 2.
    EXPECT_EQ(world.reports.back().printCount, 2);
    EXPECT_EQ(outcome.requestedBounces, 2);
    // AND the output folder's access, held for the run, is given back at its end
    const std::string output = world.bouncedFiles().string();
    EXPECT_EQ(sk::SecurityScopedAccess::journal(), (Names{"start " + output, "stop " + output}));
}

} // namespace
} // namespace quenda
