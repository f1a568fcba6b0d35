// One bounce target of the export: the session guard before it once a bounce is counted, the file
// name made unique in both folders, the request it sends, and what a written or failed bounce
// leaves in the outcome.

#include "ExportRoutineWorld.h"

#include <Quenda2/session/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/files/SecurityScopedAccess.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::Bounce;
using test::ExportRoutineWorld;
using test::namedPrint;
using test::route;
using test::sessionTrack;
using Names = std::vector<std::string>;

const std::string wavLabel = "WAV 48k/24b";

std::vector<ptk::Track> drumKit()
{
    return {sessionTrack("Kick"), sessionTrack("Snare"), sessionTrack("Hat")};
}

// The world with the drum kit as its session.
struct DrumWorld : ExportRoutineWorld {
    DrumWorld()
    {
        ptsl.trackListResult = drumKit();
        ptsl.reportResult = "SESSION START TIMECODE:\t00:00:00:00\nSESSION END TIMECODE:\t00:03:00:00\n";
    }

    // How many times the session had been read when each bounce began.
    std::vector<std::int64_t> sessionReadsAtEachBounce;
    void countSessionReads()
    {
        onBounce = [this](const Bounce& bounce) {
            sessionReadsAtEachBounce.push_back(std::count(ptsl.calls.begin(), ptsl.calls.end(), "sessionInfo"));
            writeBouncedFile(bounce);
            return Names{};
        };
    }
};

TEST(ExportBounceStep, TheSessionIsCheckedBeforeEveryTargetTheFirstToo)
{
    struct Case {
        const char* what;
        std::vector<Print> prints;
        bool withMp3;
        bool firstBounceFails;
        std::vector<std::int64_t> readsAtBounces; // the set-up's own read is the first
    };
    const std::vector<Case> cases{
        {"one print in two formats", {namedPrint("Kick", 0, {"Kick"})}, true, false, {2, 3}},
        {"a skipped print before",
         {namedPrint("Gone", 0, {"Conga"}), namedPrint("Kick", 1, {"Kick"})},
         false,
         false,
         {2}},
        {"after a failed bounce",
         {namedPrint("Kick", 0, {"Kick"}), namedPrint("Snare", 1, {"Snare"})},
         false,
         true,
         {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrumWorld world;
        world.countSessionReads();
        if (c.firstBounceFails) {
            world.onBounce = [&world](const Bounce& bounce) -> Names {
                world.sessionReadsAtEachBounce.push_back(
                    std::count(world.ptsl.calls.begin(), world.ptsl.calls.end(), "sessionInfo"));
                if (world.sessionReadsAtEachBounce.size() == 1) {
                    throw ptk::PTSLError::commandFailed("disk full");
                }
                ExportRoutineWorld::writeBouncedFile(bounce);
                return {};
            };
        }
        ExportData data = ExportRoutineWorld::exportOf(c.prints);
        data.includeMp3 = c.withMp3;

        world.run(data);

        EXPECT_EQ(world.sessionReadsAtEachBounce, c.readsAtBounces);
    }
}

TEST(ExportBounceStep, ASessionChangedBeforeTheFirstBounceEndsTheRunWithNothingIsolated)
{
    // GIVEN the user opening "Other" while the export reads the session before its first bounce
    DrumWorld world;
    const ptk::SessionInfo other{"Other", std::filesystem::path("/Sessions/Other/Other.ptx"), 48000, 24};
    int reads = 0;
    world.ptsl.onCall = [&](const std::string& operation) {
        if (operation == "sessionInfo" && ++reads == 2) {
            world.ptsl.sessionInfoResult = other;
        }
    };
    int bounces = 0;
    world.onBounce = [&](const Bounce& bounce) {
        ++bounces;
        ExportRoutineWorld::writeBouncedFile(bounce);
        return Names{};
    };

    // WHEN the export of Kick runs
    std::exception_ptr failure;
    try {
        world.run(ExportRoutineWorld::exportOf({namedPrint("Kick", 0, {"Kick"})}));
    } catch (...) {
        failure = std::current_exception();
    }

    // THEN it ends with the change before anything was soloed or bounced
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), SessionChangedDuringExport);
    EXPECT_EQ(bounces, 0);
    EXPECT_EQ(std::count(world.ptsl.calls.begin(), world.ptsl.calls.end(), "setTrackSoloState"), 0);
}

TEST(ExportBounceStep, AnotherSessionOrALostConnectionEndsTheRunBeforeTheNextBounce)
{
    ptk::SessionInfo other{"Other", std::filesystem::path("/Sessions/Other/Other.ptx"), 48000, 24};
    struct Case {
        const char* what;
        std::function<void(ptk::FakePTSLClient&)> change;
        std::function<void(const std::exception_ptr&)> check;
    };
    const std::vector<Case> cases{
        {"another session opened", [&](ptk::FakePTSLClient& ptsl) { ptsl.sessionInfoResult = other; },
         [](const std::exception_ptr& error) {
             try {
                 std::rethrow_exception(error);
             } catch (const SessionChangedDuringExport& changed) {
                 EXPECT_EQ(changed, SessionChangedDuringExport("Song", std::string("Other")));
             }
         }},
        {"the session closed",
         [](ptk::FakePTSLClient& ptsl) { ptsl.fail("sessionInfo", ptk::PTSLError::noOpenSession("none open")); },
         [](const std::exception_ptr& error) {
             try {
                 std::rethrow_exception(error);
             } catch (const SessionChangedDuringExport& changed) {
                 EXPECT_EQ(changed, SessionChangedDuringExport("Song", std::nullopt));
             }
         }},
        {"the connection lost",
         [](ptk::FakePTSLClient& ptsl) { ptsl.fail("sessionInfo", ptk::PTSLError::connectionFailed("gone")); },
         [](const std::exception_ptr& error) {
             try {
                 std::rethrow_exception(error);
             } catch (const ptk::PTSLError& lost) {
                 EXPECT_EQ(lost, ptk::PTSLError::connectionFailed("gone"));
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrumWorld world;
        world.onBounce = [&](const Bounce& bounce) {
            ExportRoutineWorld::writeBouncedFile(bounce);
            c.change(world.ptsl);
            return Names{};
        };
        std::exception_ptr failure;
        try {
            world.run(
                ExportRoutineWorld::exportOf({namedPrint("Kick", 0, {"Kick"}), namedPrint("Snare", 1, {"Snare"})}));
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure);
        c.check(failure);
        // Only the first bounce was made and reported; the access was given back.
        EXPECT_EQ(world.bounces.size(), 1u);
        EXPECT_EQ(world.reports.size(), 2u);
        const std::string output = world.bouncedFiles().string();
        EXPECT_EQ(sk::SecurityScopedAccess::journal(), (Names{"start " + output, "stop " + output}));
    }
}

TEST(ExportBounceStep, TheFileNameIsFreeInTheStagingAndTheOutputFolder)
{
    // GIVEN a custom output folder holding "Kick.wav" and a staging folder holding "Kick_1.wav"
    DrumWorld world;
    const std::filesystem::path mixes = world.root() / "Mixes";
    std::filesystem::create_directories(mixes);
    std::filesystem::create_directories(world.bouncedFiles());
    std::ofstream(mixes / "Kick.wav") << "earlier";
    std::ofstream(world.bouncedFiles() / "Kick_1.wav") << "earlier";
    ExportData data = ExportRoutineWorld::exportOf({namedPrint("Kick", 0, {"Kick"})});
    ExportLocation location;
    location.isSessionFolder = false;
    location.customDirectory = mixes.string();
    data.location = location;
    // AND two format rows that leave the format out of the name
    MultipleAudioFormat first;
    first.addFormatToFileName = false;
    MultipleAudioFormat second = first;
    second.sampleRate = 96000;
    data.multipleAudioFormats = {first, second};

    // WHEN the export runs
    const ExportOutcome outcome = world.run(data);

    // THEN each bounce takes the first number no entry of either folder begins with
    ASSERT_EQ(outcome.results.size(), 2u);
    EXPECT_EQ(outcome.results[0].fileName, "Kick_2");
    EXPECT_EQ(outcome.results[1].fileName, "Kick_3");
    EXPECT_EQ(world.bounces[1].fileName, "Kick_3");
}

TEST(ExportBounceStep, APrintPlayingAnOnlineTrackIsBouncedInRealTime)
{
    // GIVEN an offline export and a session whose Kick is online
    DrumWorld world;
    world.ptsl.trackListResult = {sessionTrack("Kick", ptk::TrackType::audio, "", true), sessionTrack("Snare")};
    Print perTrack = namedPrint("Kit", 0, {"Kick", "Snare"});
    perTrack.format.individualTracks = true;

    // WHEN a per-track print and whole-mix prints are bounced
    world.run(ExportRoutineWorld::exportOf(
        {perTrack, namedPrint("Both", 1, {"Snare", "Kick"}), namedPrint("Snare", 2, {"Snare"})}));

    // THEN the bounces that play the online track run in real time, the others do not
    std::vector<bool> realtime;
    for (const Bounce& bounce : world.bounces) {
        realtime.push_back(bounce.forceOnline);
        EXPECT_EQ(bounce.method, Method::offline);
    }
    EXPECT_EQ(realtime, (std::vector<bool>{true, false, true, false}));
}

TEST(ExportBounceStep, NotesBecomeWarningsAndTheResultNamesThePrintAsItIsShown)
{
    // GIVEN an unnamed print at index 2 whose bounce returns two notes, and a named one without notes
    DrumWorld world;
    world.onBounce = [](const Bounce& bounce) {
        ExportRoutineWorld::writeBouncedFile(bounce);
        return bounce.fileName == "Print 3" ? Names{"first note", "second note"} : Names{};
    };

    // WHEN the export runs
    const ExportOutcome outcome =
        world.run(ExportRoutineWorld::exportOf({namedPrint("", 2, {"Kick"}), namedPrint("Snare", 3, {"Snare"})}));

    // THEN the notes are warnings in their order, and each bounce has one result without error
    EXPECT_EQ(outcome.warnings,
              (Names{"Print 3 (" + wavLabel + "): first note", "Print 3 (" + wavLabel + "): second note"}));
    ASSERT_EQ(outcome.results.size(), 2u);
    EXPECT_EQ(outcome.results[0].printName, "Print 3");
    EXPECT_EQ(outcome.results[0].formatLabel, wavLabel);
    EXPECT_EQ(outcome.results[0].fileName, "Print 3");
    EXPECT_FALSE(outcome.results[0].error.has_value());
    EXPECT_EQ(outcome.results[1].printName, "Snare");
    EXPECT_NE(outcome.results[0].id, outcome.results[1].id);
}

TEST(ExportBounceStep, TheBounceIsAskedForWithThePrintsAndTheExportsSettings)
{
    // GIVEN a muted mono print on a bus with its own times, in an export with its own settings
    DrumWorld world;
    Print bass = namedPrint("Bass", 0, {"Snare", "Kick"});
    bass.isSetSoloExport = false;
    bass.format.channel = Channel::mono;
    bass.routeOutput = route("Bus 1", RouteOutputType::bus);
    bass.startTime = "0:01.000";
    bass.stopTime = "0:09.000";
    ExportData data = ExportRoutineWorld::exportOf({bass});
    data.method = Method::online;
    data.normalize = Normalize::on;
    data.addToProjectPosition = PrintImportPosition::selection;
    data.baseFileName = "Song";
    data.fileSuffixes = "_v2";
    ExportLocation location;
    location.isSessionFolder = false;
    location.customDirectory = (world.root() / "Mixes").string();
    data.location = location;

    // WHEN the export runs
    world.run(data);

    // THEN the one bounce carries every argument
    ASSERT_EQ(world.bounces.size(), 1u);
    const Bounce& bounce = world.bounces[0];
    EXPECT_EQ(bounce.isolationNames, (Names{"Snare", "Kick"}));
    EXPECT_FALSE(bounce.soloMode);
    EXPECT_EQ(bounce.fileName, "Song_Bass_v2");
    EXPECT_EQ(bounce.mixSources, (std::vector<ptk::ExportSource>{{ptk::PTSLExportSourceType::bus, "Bus 1"}}));
    EXPECT_EQ(bounce.request.audioFormat, AudioFormat::wav);
    EXPECT_EQ(bounce.request.sampleRate, 48000);
    EXPECT_EQ(bounce.channel, Channel::mono);
    EXPECT_EQ(bounce.method, Method::online);
    EXPECT_EQ(bounce.normalize, Normalize::on);
    EXPECT_FALSE(bounce.forceOnline);
    EXPECT_EQ(bounce.timelineStart, std::optional<std::string>("0:01.000"));
    EXPECT_EQ(bounce.timelineStop, std::optional<std::string>("0:09.000"));
    EXPECT_EQ(bounce.bounceDirectory, world.bouncedFiles());
    EXPECT_EQ(bounce.outputDirectory, world.root() / "Mixes");
    EXPECT_EQ(bounce.importPosition, PrintImportPosition::selection);
}

TEST(ExportBounceStep, ATargetWithoutRowsIsolatesNothing)
{
    // GIVEN a print with neither tracks nor categories
    DrumWorld world;

    // WHEN the export runs
    const ExportOutcome outcome = world.run(ExportRoutineWorld::exportOf({namedPrint("Mix", 0)}));

    // THEN it is bounced once, soloing and muting nothing
    ASSERT_EQ(world.bounces.size(), 1u);
    EXPECT_TRUE(world.bounces[0].isolationNames.empty());
    EXPECT_EQ(outcome.results.size(), 1u);
}

TEST(ExportBounceStep, AFailedBounceIsRecordedWithItsCauseItsUnfinishedFileIsRemovedAndTheRunGoesOn)
{
    // GIVEN a first bounce that Pro Tools cuts short on a full disk, leaving what it wrote under
    // the print's own name
    DrumWorld world;
    std::filesystem::path leftOver;
    world.onBounce = [&leftOver](const Bounce& bounce) -> Names {
        ExportRoutineWorld::writeBouncedFile(bounce);
        if (bounce.fileName == "Kick") {
            leftOver = bounce.outputDirectory / "Kick.wav";
            throw ptk::PTSLError::commandFailed("disk full");
        }
        return {};
    };

    // WHEN the export runs
    const ExportOutcome outcome =
        world.run(ExportRoutineWorld::exportOf({namedPrint("Kick", 0, {"Kick"}), namedPrint("Snare", 1, {"Snare"})}));

    // THEN the refused bounce is a result saying in words which file failed and why, tried once,
    // its unfinished file is gone, and the next print follows
    ASSERT_EQ(outcome.results.size(), 2u);
    EXPECT_EQ(outcome.results[0].error,
              std::optional<std::string>("The bounce of \u201cKick.wav\u201d could not be written: the disk is full. "
                                         "The incomplete file was removed."));
    EXPECT_FALSE(leftOver.empty());
    EXPECT_FALSE(std::filesystem::exists(leftOver));
    EXPECT_FALSE(outcome.results[1].error.has_value());
    EXPECT_EQ(world.bounces.size(), 2u);
    EXPECT_EQ(world.automationErrors(), Names{"export bounce 'Kick' failed: commandFailed(\"disk full\")"});
    EXPECT_EQ(world.reports.back().completedBounces, 2);
}

TEST(ExportHangBound, IsTheRangesLengthPlusThirtySecondsWhenItsTextsGiveOne)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::optional<TimelineRange> range;
        std::optional<std::chrono::milliseconds> bound;
    };
    const std::vector<Case> cases = {
        {"minutes and seconds", TimelineRange{"0:01.000", "2:31.500"}, 180'500ms},
        {"samples at 48 kHz", TimelineRange{"48000", "144000"}, 32'000ms},
        // A frame is counted as a thousandth of a second: a second more covers any rate
        {"timecode", TimelineRange{"01:00:00:00", "01:01:00:12"}, 91'012ms},
        {"bars and beats", TimelineRange{"1|1|000", "9|1|000"}, std::nullopt},
        {"two notations", TimelineRange{"0:00.500", "96000"}, 31'500ms},
        {"a session from its timecode start to its last clip", TimelineRange{"00:00:00:00", "0:01.000"}, 32'000ms},
        {"an end before its start", TimelineRange{"0:10.000", "0:05.000"}, std::nullopt},
        {"no range", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bound = ProToolsExport::hangBound(c.range, 48000);
        ASSERT_EQ(bound.has_value(), c.bound.has_value());
        if (bound) {
            EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(*bound), *c.bound);
        }
    }
}

} // namespace
} // namespace quenda
