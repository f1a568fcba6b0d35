// The organise job's driver and its first steps: the registration around the run, the order of
// its steps and where a job without tracks stops, how errors leave it, the one read of the
// session's tracks, the removed tracks deleted and the mono pairs folded, and the session's names
// once both are done.

#include "OrganizeDriverFixture.h"

#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/organise/ProToolsOrganize.h>

#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

// The fixture's own namespace, so that its helpers, which share their names with the other
// organise fixtures', are found without declarations that a file compiled after this one sees.
namespace quenda::test::organizedriver {
namespace {

using Names = std::vector<std::string>;
using RunState = ProToolsOrganize::OrganizeRunState;
using ptk::TrackType;
using test::expectCoreError;
using test::textOf;

const std::string unverifiedWarning = "The session\u2019s routes couldn\u2019t be verified \u2014 tracks were left "
                                      "unrouted";
const std::string catalogueUnopened = "the route catalogue (I/O Setup couldn\u2019t be opened)";

// An error not yet thrown, as the run would describe it.
template <class E> std::string textOf(const E& error)
{
    return sk::describe(std::make_exception_ptr(error));
}

RouteOutput bus(std::string name)
{
    return RouteOutput{std::move(name), RouteOutputType::bus, std::nullopt};
}

Instrument routedTrack(const std::string& name, const std::string& route)
{
    Instrument track = editorTrack(name);
    track.outputRoute = bus(route);
    return track;
}

MultiTrackImportData removing(Names names)
{
    MultiTrackImportData data;
    data.tracksToDelete = std::move(names);
    return data;
}

// The first `count` lines, or all of them when there are fewer.
Names firstLines(Names lines, std::size_t count)
{
    if (lines.size() > count) {
        lines.resize(count);
    }
    return lines;
}

// --- The driver ---

TEST(OrganizeDriver, AJobWithNoTracksAndNothingRemovedReadsTheSessionOnceAndReturnsZeros)
{
    // GIVEN a session with two tracks and a job that keeps none and removes none
    OrganizeWorld world;
    world.ptsl.trackListResult = audioTracks({"Kick", "Snare"});

    // WHEN it is organised
    const auto ended = world.organize(MultiTrackImportData{});

    // THEN it registered as the organise job, noted its session, read the tracks once and checked
    // they were its session's, checked the session was still its own before saying it was done,
    // let go once and returned zeros
    ASSERT_FALSE(ended.error) << textOf(ended.error);
    EXPECT_EQ(*ended.value, AutomationOutcome{});
    EXPECT_EQ(world.ptsl.registrations, Names{"Velto! / Quenda"});
    EXPECT_EQ(world.ptsl.calls,
              (Names{"connect", "sessionInfo", "trackList", "sessionInfo", "sessionInfo", "disconnect"}));
    EXPECT_EQ(world.progress.reports, (Names{"connecting 0", "end"}));
    // AND the preflight had no route to look up; nothing was deleted or folded
    EXPECT_TRUE(world.discovery.calls.empty());
    EXPECT_TRUE(world.events.empty());
    // AND the session's tracks were logged, and this program brought back once
    EXPECT_EQ(world.linesAt("organize: ", sk::log::Level::notice), Names{"organize: 2 session tracks [Kick | Snare]"});
    EXPECT_EQ(world.desktop->selfActivations(), 1U);
}

TEST(OrganizeDriver, AJobWithOnlyRemovedTracksDeletesThemAndReturnsRightAfter)
{
    // GIVEN a job without tracks that removes Kick and a name the session lacks, and carries a pair
    // and a template that would each be worked on for a job with tracks
    OrganizeWorld world;
    world.ptsl.trackListResult = audioTracks({"Kick", "OH L", "OH R"});
    MultiTrackImportData data = removing({"Kick", "Ghost"});
    data.stereoPairs = {stereoPair("OH", "OH L", "OH R")};
    data.importsTemplateTracks = true;
    data.templatePath = "/Templates/Band.ptxt";
    data.templateRows = {{"Drums", std::nullopt}};

    // WHEN it is organised
    const auto ended = world.organize(data);

    // THEN Kick alone was deleted, and the outcome is that of a job without tracks with the name not found
    ASSERT_FALSE(ended.error) << textOf(ended.error);
    EXPECT_EQ(world.events, Names{"delete Kick"});
    AutomationOutcome expected;
    expected.deletionFailures = {"Ghost (not found)"};
    EXPECT_EQ(*ended.value, expected);
    // AND nothing else touched the session: no folding, no template data, no rename, no colour;
    // the session was checked after the read of its tracks, before the deletion, right after it
    // and at the end
    EXPECT_EQ(world.ptsl.calls, (Names{"connect", "sessionInfo", "trackList", "sessionInfo", "sessionInfo",
                                       "sessionInfo", "sessionInfo", "disconnect"}));
    EXPECT_EQ(world.progress.reports, (Names{"connecting 0", "deletingRemovedTracks 2", "end"}));
    EXPECT_EQ(
        world.linesAt("organize: ", sk::log::Level::notice),
        (Names{"organize: 3 session tracks [Kick | OH L | OH R]", "organize: deleted 1 removed track(s) [Kick]"}));
    EXPECT_EQ(world.desktop->selfActivations(), 1U);
}

TEST(OrganizeDriver, AMissingRouteEndsTheRunWithThePreflightsErrorBeforeTheSessionIsReadOrTouched)
{
    // GIVEN a job that routes Kick to a bus the session's catalogue, read whole, does not hold,
    // and removes Snare
    OrganizeWorld world;
    world.ptsl.trackListResult = audioTracks({"Kick", "Snare"});
    world.discovery.catalogue = {{bus("Bus 1")}, {}, {}};
    MultiTrackImportData data = removing({"Snare"});
    data.routing = true;
    data.tracks = {routedTrack("Kick", "Bus 9")};

    // WHEN it is organised
    const auto ended = world.organize(data);

    // THEN the preflight's own error reaches the caller unchanged
    expectCoreError(ended.error,
                    CoreError::invalidState("1 routing destination(s) don\u2019t exist in this session: Bus 9. Fix "
                                            "them in the import screen \u2014 it offers this session\u2019s real "
                                            "routes \u2014 then run the import again."));
    // AND the tracks were never read nor deleted; Pro Tools was let go of once
    EXPECT_EQ(world.ptsl.calls, (Names{"connect", "sessionInfo", "disconnect"}));
    EXPECT_TRUE(world.events.empty());
    EXPECT_EQ(world.desktop->selfActivations(), 1U);
}

TEST(OrganizeDriver, AnUnverifiableVerdictIsWarnedAndLoggedAndTheRunGoesOnWithoutRouting)
{
    // GIVEN a job routing Kick and Snare while the route catalogue cannot be read at all
    OrganizeWorld world;
    world.ptsl.trackListResult = audioTracks({"Kick", "Snare"});
    world.discovery.catalogue = {{}, {catalogueUnopened}, {}};
    MultiTrackImportData data;
    data.routing = true;
    data.tracks = {routedTrack("Kick", "Bus 1"), routedTrack("Snare", "Bus 1")};

    // WHEN it is organised
    const auto ended = world.organize(data);

    // THEN the run ends normally with the verdict's warning, after logging why routing is skipped
    ASSERT_FALSE(ended.error) << textOf(ended.error);
    EXPECT_EQ(ended.value->warnings, Names{unverifiedWarning});
    EXPECT_EQ(world.linesAt("preflight: ", sk::log::Level::error),
              Names{"preflight: routes unverifiable (" + catalogueUnopened
                    + ") \u2014 organize's routing pass is skipped for this job"});
    // AND the session was read and the run reached the ordering, but nothing was routed
    EXPECT_EQ(world.callsOf("trackList"), 1U);
    EXPECT_EQ(world.eventsStartingWith("reorder"), Names{"reorder Kick | Snare"});
    EXPECT_TRUE(world.fakeRouting.applied.empty());
    EXPECT_EQ(world.callsOf("disconnect"), 1U);
    EXPECT_EQ(world.ptsl.calls.back(), "disconnect");
}

struct StepOrderCase {
    const char* label;
    bool deletionFails;
    Names combine;
    Names deletionFailures;
};

TEST(OrganizeDriver, ARunWithTracksDeletesThenFoldsThenOrganisesTheTracks)
{
    const std::string refusal = "Pro Tools couldn't delete the tracks";
    // clang-format off
    const StepOrderCase cases[] = {
        {"the deletion succeeds: the folding is given the session without the deleted track", false,
         {"combine OH over Kick | OH L | OH R | Snare"}, {}},
        {"the deletion fails: the folding is given every track of the session", true,
         {"combine OH over Kick | OH L | OH R | Snare | Old"}, {"Old"}},
    };
    // clang-format on
    for (const StepOrderCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN a session with a pair of overheads and a track the user removed, and a job keeping
        // Kick, the folded overheads and Snare
        OrganizeWorld world;
        world.ptsl.trackListResult = audioTracks({"Kick", "OH L", "OH R", "Snare", "Old"});
        if (c.deletionFails) {
            world.onDelete = [&](const Names&) { throw ptk::PTSLError::commandFailed(refusal); };
        }
        MultiTrackImportData data = removing({"Old"});
        data.stereoPairs = {stereoPair("OH", "OH L", "OH R")};
        data.tracks = {editorTrack("Kick"), editorTrack("OH"), editorTrack("Snare")};

        // WHEN it is organised
        const auto ended = world.organize(data);

        // THEN removed tracks, stereo pairs and the organising ran in that order, each reported
        ASSERT_FALSE(ended.error) << textOf(ended.error);
        EXPECT_EQ(firstLines(world.phasesBegun(), 4),
                  (Names{"connecting 0", "deletingRemovedTracks 1", "combiningStereoPairs 1", "organizingTracks 3"}));
        EXPECT_EQ(world.progress.reports.back(), "end");
        Names expectedEvents{"delete Old"};
        expectedEvents.insert(expectedEvents.end(), c.combine.begin(), c.combine.end());
        expectedEvents.emplace_back("reorder Kick | OH | Snare");
        EXPECT_EQ(world.events, expectedEvents);
        // AND the folded stereo track stands for the editor's OH: nothing needed renaming
        EXPECT_TRUE(world.ptsl.renamedTracks.empty());
        EXPECT_EQ(firstLines(world.automationLinesStartingWith("organize: "), 1),
                  Names{"organize: 5 session tracks [Kick | OH L | OH R | Snare | Old]"});
        EXPECT_EQ(world.linesAt("organize: folded", sk::log::Level::notice),
                  Names{"organize: folded 1/1 stereo pair(s) [OH]"});
        // AND the outcome counts the editor's tracks and carries what could not be deleted
        EXPECT_EQ(ended.value->requested, 3);
        EXPECT_EQ(ended.value->deletionFailures, c.deletionFailures);
        EXPECT_EQ(world.callsOf("disconnect"), 1U);
    }
}

struct OrganizeFailureCase {
    const char* label;
    std::function<void(ptk::FakePTSLClient&, std::stop_source&)> script;
    std::function<void(const std::exception_ptr&)> expectError;
    Names calls;
};

TEST(OrganizeDriverFailures, EachFailureLeavesAsTheSessionManagerExpectsIt)
{
    const ptk::PTSLError refused = ptk::PTSLError::connectionFailed("Pro Tools is not running");
    const ptk::PTSLError unanswered = ptk::PTSLError::timeout("Pro Tools did not answer");
    const ptk::PTSLError notFound = ptk::PTSLError::commandFailed("Track list unavailable");
    const CoreError noSession = CoreError::invalidState("No session is open");
    const auto failing = [](std::string operation, std::exception_ptr error) {
        return [operation, error](ptk::FakePTSLClient& ptsl, std::stop_source&) { ptsl.fail(operation, error); };
    };
    const auto coreError = [](CoreError expected) {
        return [expected](const std::exception_ptr& error) { expectCoreError(error, expected); };
    };
    // clang-format off
    const OrganizeFailureCase cases[] = {
        {"registration refused: no disconnect", failing("connect", std::make_exception_ptr(refused)),
         coreError(CoreError::automationFailed("PTSL connect failed: " + textOf(refused))), {"connect"}},
        {"an error of the client becomes the organise job's failure",
         failing("trackList", std::make_exception_ptr(notFound)),
         coreError(CoreError::automationFailed("organize failed: " + textOf(notFound))),
         {"connect", "sessionInfo", "trackList", "disconnect"}},
        {"Pro Tools not answering ends the job as an interruption with nothing done",
         failing("trackList", std::make_exception_ptr(unanswered)),
         [](const std::exception_ptr& error) {
             ASSERT_TRUE(error);
             try {
                 std::rethrow_exception(error);
             } catch (const JobInterrupted& interrupted) {
                 EXPECT_EQ(interrupted.cause(), JobInterrupted::Cause::connectionLost);
                 ASSERT_TRUE(interrupted.partial().has_value());
                 EXPECT_EQ(interrupted.partial()->applied, 0);
             } catch (...) {
                 ADD_FAILURE() << "not an interruption: " << textOf(error);
             }
         },
         {"connect", "sessionInfo", "trackList", "disconnect"}},
        {"any other error too", failing("trackList", std::make_exception_ptr(std::runtime_error("socket closed"))),
         coreError(CoreError::automationFailed("organize failed: socket closed")),
         {"connect", "sessionInfo", "trackList", "disconnect"}},
        {"a CoreError leaves unchanged", failing("trackList", std::make_exception_ptr(noSession)),
         coreError(noSession), {"connect", "sessionInfo", "trackList", "disconnect"}},
        {"a cancellation leaves unchanged, before the session is read",
         [](ptk::FakePTSLClient& ptsl, std::stop_source& stop) {
             ptsl.onCall = [&stop](const std::string& operation) {
                 if (operation == "connect") {
                     stop.request_stop();
                 }
             };
         },
         [](const std::exception_ptr& error) {
             ASSERT_TRUE(error);
             EXPECT_THROW(std::rethrow_exception(error), sk::CancellationError);
         },
         {"connect", "disconnect"}},
    };
    // clang-format on
    for (const OrganizeFailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN a job removing Kick and a Pro Tools scripted to fail it
        OrganizeWorld world;
        world.ptsl.trackListResult = audioTracks({"Kick"});
        std::stop_source stop;
        c.script(world.ptsl, stop);

        // WHEN it is organised
        const auto ended = world.organize(removing({"Kick"}), stop.get_token());

        // THEN the error is the one the session manager expects, and nothing was deleted
        c.expectError(ended.error);
        EXPECT_TRUE(world.events.empty());
        // AND Pro Tools was let go of exactly once unless the registration failed
        EXPECT_EQ(world.ptsl.calls, c.calls);
        EXPECT_EQ(world.progress.reports, Names{"connecting 0"});
        // AND the driver logged no failure of its own; this program was brought back once
        EXPECT_EQ(world.automationLinesStartingWith("organize failed"), Names{});
        EXPECT_EQ(world.desktop->selfActivations(), 1U);
    }
}

// --- Removed tracks ---

struct RemovalCase {
    const char* label;
    std::vector<ptk::Track> session;
    Names removed;
    Names deletions; // the deletion calls
    std::set<std::string> removedNames;
    Names deletionFailures;
    Names lines;
};

TEST(OrganizeRemovedTracks, EachRemovedNameDeletesTheOneAudioTrackItStandsFor)
{
    // clang-format off
    const RemovalCase cases[] = {
        {"letter case, blanks and a channel-format qualifier do not stand in the way",
         audioTracks({"kick (Stereo)", "Snare", "OH (5.1)"}), {"Kick", " oh "},
         {"delete kick (Stereo) | OH (5.1)"}, {"kick (Stereo)", "OH (5.1)"}, {},
         {"organize: deleted 2 removed track(s) [kick (Stereo) | OH (5.1)]"}},
        {"each name deletes the track spelled exactly like it",
         audioTracks({"Kick", "Kick (Stereo)"}), {"Kick (Stereo)", "Kick"},
         {"delete Kick (Stereo) | Kick"}, {"Kick", "Kick (Stereo)"}, {},
         {"organize: deleted 2 removed track(s) [Kick (Stereo) | Kick]"}},
        {"tracks that are not audio tracks, and a name of no track, are not found; a folder is kept",
         {sessionTrack("FX", TrackType::aux), sessionTrack("Drums", TrackType::basicFolder),
          sessionTrack("Keys", TrackType::midi), sessionTrack("Bass")},
         {"FX", "Drums", "Ghost", "Keys", "Bass"},
         {"delete Bass"}, {"Bass"},
         {"FX (not found)", "Drums (a folder \u2014 kept)", "Ghost (not found)", "Keys (not found)"},
         {"organize: deleted 1 removed track(s) [Bass]"}},
        {"a name removed twice deletes its track once", audioTracks({"Snare", "Tom"}), {"Snare", "Snare"},
         {"delete Snare"}, {"Snare"}, {"Snare (not found)"},
         {"organize: deleted 1 removed track(s) [Snare]"}},
        {"nothing to delete: no deletion and no line", audioTracks({"Kick"}), {"Ghost"},
         {}, {}, {"Ghost (not found)"}, {}},
    };
    // clang-format on
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN the session's tracks as read, and the names removed in the editor
        OrganizeWorld world;
        world.ptsl.trackListResult = c.session;
        RunState state;
        state.sessionTracks = c.session;
        MultiTrackImportData data = removing(c.removed);
        data.tracks = {editorTrack("Tom")};

        // WHEN the removed tracks are deleted
        ASSERT_FALSE(world.deleteRemoved(data, state));

        // THEN the deletion got the session's names, in the order of the removed names
        EXPECT_EQ(world.events, c.deletions);
        EXPECT_EQ(state.removedNames, c.removedNames);
        EXPECT_EQ(state.deletionFailures, c.deletionFailures);
        EXPECT_EQ(world.linesAt("organize: ", sk::log::Level::notice), c.lines);
        EXPECT_EQ(world.progress.reports, Names{"deletingRemovedTracks " + std::to_string(c.removed.size())});
        // AND a deletion that went through is not checked by reading the session again
        EXPECT_TRUE(world.ptsl.calls.empty());
    }
}

struct FailedDeletionCase {
    const char* label;
    std::function<void(OrganizeWorld&)> beforeThrowing;
    std::exception_ptr error;
    std::set<std::string> removedNames;
    Names deletionFailures;
    Names deletedLines;
};

TEST(OrganizeRemovedTracks, AFailedDeletionCountsWhatTheSessionNoLongerListsAsRemovedAndTheRestAsFailures)
{
    const auto refusal = std::make_exception_ptr(ptk::PTSLError::commandFailed("Pro Tools couldn't delete Snare"));
    const auto kickGoes = [](OrganizeWorld& world) {
        std::erase_if(world.ptsl.trackListResult, [](const ptk::Track& track) { return track.name == "Kick"; });
    };
    // clang-format off
    const FailedDeletionCase cases[] = {
        {"Kick went before the failure", kickGoes, refusal, {"Kick"}, {"Ghost (not found)", "Snare"},
         {"organize: deleted 1 removed track(s) [Kick]"}},
        {"nothing went", [](OrganizeWorld&) {}, refusal, {}, {"Ghost (not found)", "Kick", "Snare"}, {}},
        {"the session cannot be read again",
         [&](OrganizeWorld& world) {
             kickGoes(world);
             world.ptsl.fail("trackList", ptk::PTSLError::timeout("Pro Tools did not answer"));
         },
         refusal, {}, {"Ghost (not found)", "Kick", "Snare"}, {}},
        {"a cancellation is recorded like any failure", [](OrganizeWorld&) {},
         std::make_exception_ptr(sk::CancellationError()), {}, {"Ghost (not found)", "Kick", "Snare"}, {}},
    };
    // clang-format on
    for (const FailedDeletionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN a deletion of Kick and Snare that fails, having done what the case says
        OrganizeWorld world;
        world.ptsl.trackListResult = audioTracks({"Kick", "Snare", "Tom"});
        world.onDelete = [&](const Names&) {
            c.beforeThrowing(world);
            std::rethrow_exception(c.error);
        };
        RunState state;
        state.sessionTracks = world.ptsl.trackListResult;
        MultiTrackImportData data = removing({"Ghost", "Kick", "Snare"});
        data.tracks = {editorTrack("Tom")};

        // WHEN the removed tracks are deleted
        ASSERT_FALSE(world.deleteRemoved(data, state));

        // THEN the failure is logged, the session read once more, and every name sent is accounted for
        EXPECT_EQ(world.events, Names{"delete Kick | Snare"});
        EXPECT_EQ(world.linesAt("organize: deleteTracks failed: ", sk::log::Level::error),
                  Names{"organize: deleteTracks failed: " + textOf(c.error)});
        EXPECT_EQ(world.ptsl.calls, Names{"trackList"});
        EXPECT_EQ(state.removedNames, c.removedNames);
        EXPECT_EQ(state.deletionFailures, c.deletionFailures);
        EXPECT_EQ(world.linesAt("organize: deleted ", sk::log::Level::notice), c.deletedLines);
    }
}

// --- Stereo pairs ---

struct FoldingCase {
    const char* label;
    std::set<std::string> unfoldable;
    std::vector<StereoTrackPair> folded;
    Names warnings;
    std::string line;
};

TEST(OrganizeStereoPairs, FoldsThePairsOverTheSessionWithoutTheRemovedTracksAndKeepsTheCombinesWarnings)
{
    const StereoTrackPair overheads = stereoPair("OH", "OH L", "OH R");
    const StereoTrackPair room = stereoPair("Room", "Room L", "Room R");
    const std::string roomLeft = "Stereo \u2014 Room left as two mono tracks";
    const std::string overheadsLeft = "Stereo \u2014 OH left as two mono tracks";
    // clang-format off
    const FoldingCase cases[] = {
        {"every pair folded", {}, {overheads, room}, {"Rename \u2014 Hat"},
         "organize: folded 2/2 stereo pair(s) [OH | Room]"},
        {"one pair left as it was", {"Room"}, {overheads}, {"Rename \u2014 Hat", roomLeft},
         "organize: folded 1/2 stereo pair(s) [OH]"},
        {"every pair left as it was: one warning each", {"OH", "Room"}, {},
         {"Rename \u2014 Hat", overheadsLeft, roomLeft}, "organize: folded 0/2 stereo pair(s) []"},
    };
    // clang-format on
    for (const FoldingCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN two pairs in a session whose Kick the run deleted, and a warning from before
        OrganizeWorld world;
        world.unfoldable = c.unfoldable;
        RunState state;
        state.sessionTracks = audioTracks({"Kick", "OH L", "OH R", "Room L", "Room R", "Snare"});
        state.removedNames = {"Kick"};
        state.warnings = {"Rename \u2014 Hat"};
        MultiTrackImportData data;
        data.tracks = {editorTrack("OH"), editorTrack("Room"), editorTrack("Snare")};
        data.stereoPairs = {overheads, room};

        // WHEN the pairs are folded
        ASSERT_FALSE(world.combine(data, state));

        // THEN the combine got both pairs and the session's tracks without Kick
        EXPECT_EQ(world.events, Names{"combine OH | Room over OH L | OH R | Room L | Room R | Snare"});
        EXPECT_EQ(world.progress.reports, Names{"combiningStereoPairs 2"});
        // AND what it folded and its warnings are kept, and the result logged
        EXPECT_EQ(state.foldedPairs, c.folded);
        EXPECT_EQ(state.warnings, c.warnings);
        EXPECT_EQ(world.linesAt("organize: ", sk::log::Level::notice), Names{c.line});
    }
}

TEST(OrganizeStereoPairs, AStopFoundBeforeTheFoldingEndsTheRunWithNothingFolded)
{
    // GIVEN a stop requested before the pairs are folded
    OrganizeWorld world;
    RunState state;
    state.sessionTracks = audioTracks({"OH L", "OH R"});
    MultiTrackImportData data;
    data.tracks = {editorTrack("OH")};
    data.stereoPairs = {stereoPair("OH", "OH L", "OH R")};
    std::stop_source stop;
    stop.request_stop();

    // WHEN the pairs are to be folded
    const std::exception_ptr error = world.combine(data, state, stop.get_token());

    // THEN the run ends with the cancellation and the combine never ran
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), sk::CancellationError);
    EXPECT_TRUE(world.events.empty());
    EXPECT_TRUE(state.foldedPairs.empty());
}

// --- The session's names after both steps ---

struct NamesCase {
    const char* label;
    Names session;
    std::set<std::string> removed;
    std::vector<StereoTrackPair> folded;
    Names expected;
};

TEST(OrganizeNames, TheSessionsNamesAfterRemovalsAndFolding)
{
    // clang-format off
    const NamesCase cases[] = {
        {"nothing removed or folded", {"Kick", "Snare"}, {}, {}, {"Kick", "Snare"}},
        {"removed names are gone", {"Kick", "Old", "Snare", "Older"}, {"Old", "Older"}, {}, {"Kick", "Snare"}},
        {"a folded pair's base stands where its left track stood, its right one gone",
         {"OH R", "Kick", "OH L", "Snare"}, {}, {stereoPair("OH", "OH L", "OH R")}, {"Kick", "OH", "Snare"}},
        {"two folded pairs with the same left track: the first pair's base",
         {"Amb L", "Amb R", "Amb R2", "Vox"}, {},
         {stereoPair("Amb", "Amb L", "Amb R"), stereoPair("Amb 2", "Amb L", "Amb R2")}, {"Amb", "Vox"}},
        {"removals and folding together", {"Gone", "Bass L", "Bass R", "Vox"}, {"Gone"},
         {stereoPair("Bass", "Bass L", "Bass R")}, {"Bass", "Vox"}},
    };
    // clang-format on
    for (const NamesCase& c : cases) {
        EXPECT_EQ(ProToolsOrganize::namesAfterRemovals(audioTracks(c.session), c.removed, c.folded), c.expected)
            << c.label;
    }
}

} // namespace
} // namespace quenda::test::organizedriver
