// The Edit window's strips read for solo prints: closed folders opened for the read and closed
// again, and one line saying what was read and how long it took; a read that fails fails the run.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/tests/RoutesWorld.h>

#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using namespace test;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Runs routeSoloSources to its end in a scripted RoutesWorld and compares the routing or error it
// ends with against the calls and log lines left behind. Each test sets an onTrackIO hook before
// the run; the hook writes "trackIO" into the same list that holds the folder requests, so one
// comparison proves the order open, read, close. The hook also spends test time or throws, which
// is how durations and failures get into a case. Successful and failing reads are tables with a
// new world per case, while cancellation has a test of its own because it must not turn into an
// ordinary failure.
ptk::Track trackOf(const std::string& name, ptk::TrackType type, bool isOpen = true)
{
    return ptk::Track{.name = name, .type = type, .isOpen = isOpen};
}

struct StripCase {
    const char* label;
    std::vector<ptk::Track> tracks;
    TrackIOReading strips; // what the Edit window shows
    bool openingRefused;   // Pro Tools refuses the open and close requests
    std::chrono::milliseconds readTakes;
    // Compared whole and in order. One request carries all the closed folders, their names joined
    // by " | ", so two folders still give a single open entry and a single close entry.
    Strings calls; // PTSL calls with the strip read among them
    std::string line;
};

// What separates a good reading from a failed one is `missing`, not the number of tracks:
// reading({}) is a success with no strips, while a reading that has tracks but also a `missing`
// text fails the run.
TrackIOReading reading(std::map<std::string, TrackIO> tracks, Strings missing = {})
{
    TrackIOReading result;
    result.tracks = std::move(tracks);
    result.missing = std::move(missing);
    return result;
}

const TrackIOReading twoStrips = reading({{"Kick", TrackIO{"In 1", "Drums"}}, {"Drums", TrackIO{"Drums", "Out 1-2"}}});

// The folder count in the line follows from type and state together. In the third case Kick is
// marked closed but is an audio track, and Open is a folder but already open, so only Drums and
// Keys are requested and counted as 2.
TEST(SoloSourceRouting, OpensOnlyTheClosedFoldersAroundTheRead)
{
    // clang-format off
    const StripCase cases[] = {
        {"no folder at all: no PTSL call",
         {trackOf("Kick", ptk::TrackType::audio), trackOf("Verb", ptk::TrackType::aux)},
         twoStrips, false, 0ms,
         {"trackIO"},
         "export routing for solo sources: 2 strip(s) read, 0 closed folder(s) opened and closed again, in 0.0 seconds"},
        {"only open folders: no PTSL call",
         {trackOf("Drums", ptk::TrackType::routingFolder, true), trackOf("Keys", ptk::TrackType::basicFolder, true)},
         twoStrips, false, 250ms,
         {"trackIO"},
         "export routing for solo sources: 2 strip(s) read, 0 closed folder(s) opened and closed again, in 0.25 seconds"},
        {"two closed folders of both kinds, in list order; the open one is not named",
         {trackOf("Drums", ptk::TrackType::routingFolder, false), trackOf("Kick", ptk::TrackType::audio, false),
          trackOf("Open", ptk::TrackType::routingFolder, true), trackOf("Keys", ptk::TrackType::basicFolder, false)},
         twoStrips, false, 1500ms,
         {"setTrackOpenState open Drums | Keys", "trackIO", "setTrackOpenState closed Drums | Keys"},
         "export routing for solo sources: 2 strip(s) read, 2 closed folder(s) opened and closed again, in 1.5 seconds"},
        {"the open request refused: read anyway and closed again, nothing logged of it",
         {trackOf("Drums", ptk::TrackType::routingFolder, false)},
         twoStrips, true, 0ms,
         {"setTrackOpenState open Drums", "trackIO", "setTrackOpenState closed Drums"},
         "export routing for solo sources: 2 strip(s) read, 1 closed folder(s) opened and closed again, in 0.0 seconds"},
        {"a read that found no strip: an empty routing, read and kept",
         {trackOf("Kick", ptk::TrackType::audio)},
         reading({}), false, 0ms,
         {"trackIO"},
         "export routing for solo sources: 0 strip(s) read, 0 closed folder(s) opened and closed again, in 0.0 seconds"},
    };
    // clang-format on
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.label);
        RoutesWorld world;
        world.discovery.strips = c.strips;
        // The hook holds references to the world and the case, so both must outlive the run; they
        // do, as the run ends within this loop pass.
        world.discovery.onTrackIO = [&world, &c] {
            world.ptsl.calls.emplace_back("trackIO");
            // This is the only time a case adds on purpose, and it shows up in the log line:
            // 1500ms reads "1.5 seconds" and 0ms reads "0.0 seconds".
            world.time.spend(c.readTakes);
        };
        if (c.openingRefused) {
            world.ptsl.fail("setTrackOpenState", ptk::PTSLError::commandFailed("Track not found"));
        }

        const Ended<ProToolsNameMatching::TrackIOMap> ended =
            runToEnd(world, world.subject.exporting().routeSoloSources(c.tracks));

        ASSERT_FALSE(ended.error) << textOf(ended.error);
        // For the reading without strips this asks for an empty map as the result, which is not
        // the same as no result at all.
        EXPECT_EQ(ended.value, c.strips.tracks);
        EXPECT_EQ(world.ptsl.calls, c.calls);
        // A list of exactly one line, so a refused folder request that logged something of its own
        // would fail here.
        EXPECT_EQ(world.automationLines(), Strings{c.line});
    }
}

struct FailedReadCase {
    const char* label;
    std::vector<ptk::Track> tracks;
    TrackIOReading strips; // what the Edit window gives
    // When set, `strips` no longer matters. The throwing case passes twoStrips, a complete
    // reading, so its failure can come only from the exception.
    const char* thrown;    // what the read throws instead, when it does
    Strings calls;
    std::string line;
    std::string error; // the run's failure, as the user reads it
};

TEST(SoloSourceRouting, AReadThatFailsFailsTheRunAfterClosingTheFoldersAgain)
{
    // The same text goes in through `missing` and is expected back word for word in both the log
    // line and the error.
    const std::string ioSetupOpen =
        "the tracks’ inputs and outputs (Pro Tools’ I/O Setup window is open — close it and try again)";
    const std::string noEditWindow = "the tracks’ inputs and outputs (the Edit window couldn’t be read)";
    // clang-format off
    const FailedReadCase cases[] = {
        {"I/O Setup open: nothing read, the folders still opened and closed",
         {trackOf("Drums", ptk::TrackType::basicFolder, false)},
         reading({}, {ioSetupOpen}), nullptr,
         {"setTrackOpenState open Drums", "trackIO", "setTrackOpenState closed Drums"},
         "export routing for solo sources: couldn't read " + ioSetupOpen
             + ", 1 closed folder(s) opened and closed again, in 0.5 seconds",
         "Couldn’t read " + ioSetupOpen + " for the soloed prints"},
        {"Pro Tools' windows unreadable (a Pro Tools that no longer answers): nothing kept of what came back",
         {trackOf("Kick", ptk::TrackType::audio), trackOf("Verb", ptk::TrackType::aux)},
         reading({{"Kick", TrackIO{"In 1", "Verb"}}}, {noEditWindow}), nullptr,
         {"trackIO"},
         "export routing for solo sources: couldn't read " + noEditWindow
             + ", 0 closed folder(s) opened and closed again, in 0.5 seconds",
         "Couldn’t read " + noEditWindow + " for the soloed prints"},
        {"the read throws: its words kept, the folders closed again",
         {trackOf("Keys", ptk::TrackType::basicFolder, false)},
         twoStrips, "the accessibility service stopped answering",
         {"setTrackOpenState open Keys", "trackIO", "setTrackOpenState closed Keys"},
         "export routing for solo sources: couldn't read the tracks’ inputs and outputs: the accessibility "
         "service stopped answering, 1 closed folder(s) opened and closed again, in 0.5 seconds",
         "Couldn’t read the tracks’ inputs and outputs: the accessibility service stopped answering for the soloed prints"},
    };
    // clang-format on
    for (const FailedReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN an Edit window whose read fails, as the case says
        RoutesWorld world;
        world.discovery.strips = c.strips;
        world.discovery.onTrackIO = [&world, &c] {
            world.ptsl.calls.emplace_back("trackIO");
            // Spent before the throw, so a read that throws is also logged with "in 0.5 seconds".
            world.time.spend(500ms);
            if (c.thrown != nullptr) {
                throw std::runtime_error(c.thrown);
            }
        };

        // WHEN the solo prints' routing is read
        const Ended<ProToolsNameMatching::TrackIOMap> ended =
            runToEnd(world, world.subject.exporting().routeSoloSources(c.tracks));

        // THEN the run fails with why and no routing comes back, the folders were closed again,
        // and the failure is the one line logged
        EXPECT_FALSE(ended.value);
        // The log line and this error differ in wording: the error begins with a capital and a
        // curly apostrophe, ends in "for the soloed prints", and leaves out the folder count and
        // the time.
        expectCoreError(ended.error, CoreError::automationFailed(c.error));
        EXPECT_EQ(world.ptsl.calls, c.calls);
        EXPECT_EQ(world.automationLines(), Strings{c.line});
    }
}

// Cancellation leaves by the same path as a failed read as far as the folders go, but keeps its
// own type, so a caller can tell a stop from an automation failure.
TEST(SoloSourceRouting, AStoppedReadStaysAStopAndTheFoldersAreClosedAgain)
{
    RoutesWorld world;
    world.discovery.onTrackIO = [&world] {
        // Recorded before the throw; otherwise the list could not show that the close came after
        // the read.
        world.ptsl.calls.emplace_back("trackIO");
        throw sk::CancellationError();
    };

    const Ended<ProToolsNameMatching::TrackIOMap> ended = runToEnd(
        world, world.subject.exporting().routeSoloSources({trackOf("Drums", ptk::TrackType::routingFolder, false)}));

    // Has to end the test when there is no error, because rethrowing a null exception_ptr on the
    // next line is undefined behaviour.
    ASSERT_TRUE(ended.error);
    EXPECT_THROW(std::rethrow_exception(ended.error), sk::CancellationError);
    EXPECT_EQ(world.ptsl.calls, (Strings{"setTrackOpenState open Drums", "trackIO", "setTrackOpenState closed Drums"}));
}

} // namespace
} // namespace quenda
