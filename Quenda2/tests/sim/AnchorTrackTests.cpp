// The temporary anchor track at the top of a simulated Pro Tools 2025.10 session (deleted over
// PTSL): making it, finding it, and removing it with its retries, the second look under the name
// the session shows, and the renamed leftover with its warning. Also the timeline location text.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/Track.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using Names = std::vector<std::string>;
namespace command = ptsim::command;

const std::string anchor = "Quenda Anchor 0A1B2C";
const std::string leftover = "qN DELETE ME";

std::string leftoverWarning(const std::string& name)
{
    return "A placement helper track is left in the session \u2014 delete \u201C" + name + "\u201D";
}

std::string attemptFailed(const std::string& name, int attempt, const std::string& why)
{
    return "topOfSession: delete of anchor '" + name + "' failed on attempt " + std::to_string(attempt) + ": " + why;
}

std::string deletedOn(const std::string& name, int attempt)
{
    return "topOfSession: anchor '" + name + "' deleted on attempt " + std::to_string(attempt);
}

std::string renamedLine(const std::string& name)
{
    return "topOfSession: anchor '" + name + "' could not be deleted \u2014 renamed to 'qN DELETE ME'";
}

std::string actuallyNamed(const std::string& name)
{
    return "topOfSession: anchor is actually named '" + name + "' \u2014 retrying the delete with that";
}

ptk::Track listed(const std::string& name)
{
    ptk::Track track;
    track.name = name;
    return track;
}

// Pro Tools 2025.10 in front with a session holding Kick and Snare. The automation pauses on a
// clock of its own, so that moving it never times out a PTSL call in flight on the world's clock.
class AnchorTrackTest : public ::testing::Test {
protected:
    AnchorTrackTest()
    {
        freshSession();
        // The text a scripted PTSL failure reaches the automation with: it names the command.
        pt.proTools.faults().failNthCall(command::getSessionName, 1);
        try {
            (void)run(pt.ptsl().sessionName());
        } catch (...) {
            probedFailure = sk::describe(std::current_exception());
        }
    }

    template <class T> T run(QCoro::Task<T> task)
    {
        const long long startedAt = millisecondsAt(opsTime.monotonicNow());
        auto completion = runToCompletion(std::move(task), opsTime, std::chrono::seconds(20));
        EXPECT_TRUE(completion.finished) << "the operation did not finish";
        lastRunMs = millisecondsAt(completion.endedAt) - startedAt;
        return completion.take();
    }

    Names deleteAnchor(const std::string& name, std::stop_token stop = {})
    {
        Names warnings{"an earlier warning"};
        const auto deleting = [](ProToolsAutomation& a, std::string n, Names& w,
                                 std::stop_token s) -> QCoro::Task<bool> {
            co_await a.trackNaming().deleteAnchorTrack(std::move(n), w, s);
            co_return true;
        };
        run(deleting(automation, name, warnings, stop));
        return warnings;
    }

    // A new session holding Kick and Snare (one case of a table each).
    void freshSession() { pt.openSession("Anchors " + std::to_string(++sessions), {"Kick", "Snare"}); }

    void addTracksOnTop(const Names& names)
    {
        pt.proTools.editSession([&](ptsim::Session& session) {
            for (auto name = names.rbegin(); name != names.rend(); ++name) {
                session.tracks.insert(session.tracks.begin(), ptsim::makeTrack(*name));
            }
        });
    }

    Names lines() const { return automationLines(capture); }
    // The level of each automation line, in order: "error" or "notice".
    Names levels() const
    {
        Names named;
        for (const sk::log::Entry& entry : capture.sharedSink()->entries()) {
            if (entry.subsystem == "com.velto.Quenda2" && entry.category == "automation") {
                named.push_back(sk::log::levelName(entry.level));
            }
        }
        return named;
    }

    // The text of a scripted failure of this PTSL command ("DeleteTracks").
    std::string scriptedFailure(const std::string& commandName) const
    {
        std::string text = probedFailure;
        const std::string probed = "GetSessionName";
        if (const auto at = text.find(probed); at != std::string::npos) {
            text.replace(at, probed.size(), commandName);
        }
        return text;
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt{ptsim::ProToolsOptions{{2025, 10, 0}, {}, "Macintosh HD"}};
    sk::VirtualTime opsTime;
    long long lastRunMs = -1;
    int sessions = 0;
    std::string probedFailure;
    ProToolsWindowOps ops{opsTime, pt.world.workspace};
    AutomationStage stage{pt.ptsl(), ops, opsTime, pt.world.workspace};
    ProToolsAutomation& automation = stage.automation;
    // The same automation over a scripted client, for answers the simulator never gives.
    ptk::FakePTSLClient fake;
    AutomationStage scriptedStage{fake, ops, opsTime, pt.world.workspace};
    ProToolsAutomation& scripted = scriptedStage.automation;
};

// --- Making and finding the anchor ---

TEST_F(AnchorTrackTest, TheAnchorIsAMonoAudioTrackAboveEveryOther)
{
    // WHEN the anchor is made
    const std::optional<std::string> name = run(automation.trackNaming().createAnchorTrack());

    // THEN it bears a fresh anchor name and is the session's first track, mono audio on samples
    ASSERT_TRUE(name);
    EXPECT_TRUE(std::regex_match(*name, std::regex("Quenda Anchor [0-9A-F]{6}"))) << *name;
    EXPECT_EQ(pt.trackNames(), Names({*name, "Kick", "Snare"}));
    pt.proTools.inspect([](const ptsim::ProToolsState& state) {
        const ptsim::Track& track = state.session->tracks.front();
        EXPECT_EQ(track.type, ptsim::TrackType::audio);
        EXPECT_EQ(track.format, ptsim::TrackFormat::mono);
        EXPECT_EQ(track.timebase, ptsim::Timebase::samples);
        EXPECT_TRUE(track.parentId.empty());
    });
    EXPECT_EQ(lines(), Names({"topOfSession: created anchor '" + *name
                              + "' at First (createTracks returned 1 names, "
                                "asked for '"
                              + *name + "')"}));
    // AND it is found by its prefix
    EXPECT_EQ(run(automation.trackNaming().findAnchorTrack()), name);

    // AND a second anchor gets another name, above the first
    const std::optional<std::string> second = run(automation.trackNaming().createAnchorTrack());
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *name);
    EXPECT_EQ(pt.trackNames(), Names({*second, *name, "Kick", "Snare"}));
}

TEST_F(AnchorTrackTest, ARefusedCreationGivesNoAnchorAndOneErrorLine)
{
    // GIVEN Pro Tools refusing to create the track
    pt.proTools.faults().failNthCall(command::createNewTracks, 1);
    // WHEN the anchor is made THEN there is none, the session is untouched and the failure is logged
    EXPECT_EQ(run(automation.trackNaming().createAnchorTrack()), std::nullopt);
    EXPECT_EQ(pt.trackNames(), Names({"Kick", "Snare"}));
    EXPECT_EQ(lines(), Names({"topOfSession: couldn't create anchor track: " + scriptedFailure("CreateNewTracks")}));
}

TEST_F(AnchorTrackTest, WithoutCreatedNamesTheSessionOrElseTheAskedNameNamesTheAnchor)
{
    struct Case {
        const char* label;
        std::function<void()> script;
        std::optional<std::string> fromSession; // none: the asked name
    };
    const std::vector<Case> cases = {
        {"the session lists it",
         [this] {
             fake.trackListResult = {listed("Kick"), listed(anchor + ".1")};
         },
         anchor + ".1"},
        {"the session lists no anchor",
         [this] {
             fake.trackListResult = {listed("Kick"), listed("quenda anchor")};
         },
         std::nullopt},
        {"the track list cannot be read",
         [this] { fake.fail("trackList", ptk::PTSLError::commandFailed("The track list is unavailable.")); },
         std::nullopt},
    };
    const std::regex created("topOfSession: created anchor '(.*)' at First \\(createTracks returned 0 names, asked "
                             "for '(Quenda Anchor [0-9A-F]{6})'\\)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        capture.sink().clear();
        fake.succeed("trackList");
        // GIVEN Pro Tools creating the track but answering no names
        c.script();
        // WHEN the anchor is made
        const std::optional<std::string> name = run(scripted.trackNaming().createAnchorTrack());
        // THEN its name is the listed anchor's, or else the name asked for
        ASSERT_TRUE(name);
        const Names logged = lines();
        ASSERT_EQ(logged.size(), 1u);
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(logged[0], parts, created)) << logged[0];
        EXPECT_EQ(parts[1].str(), *name);
        EXPECT_EQ(*name, c.fromSession.value_or(parts[2].str()));
    }
}

TEST_F(AnchorTrackTest, TheFirstTrackWithTheExactPrefixIsTheAnchor)
{
    struct Case {
        const char* label;
        Names onTop; // above Kick and Snare
        std::optional<std::string> found;
    };
    const std::vector<Case> cases = {
        {"the first of two in list order", {"quenda anchor 1", "Quenda AnchorX", "Quenda Anchor B"}, "Quenda AnchorX"},
        {"none", {}, std::nullopt},
        {"a leading blank is no anchor", {" Quenda Anchor 0A1B2C"}, std::nullopt},
        {"letter case counts", {"QUENDA ANCHOR 0A1B2C"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        freshSession();
        // GIVEN the tracks above Kick and Snare
        addTracksOnTop(c.onTop);
        // WHEN the anchor is looked up THEN the expected track is named, and nothing is logged
        EXPECT_EQ(run(automation.trackNaming().findAnchorTrack()), c.found);
    }
    // AND a track list that cannot be read shows no anchor
    addTracksOnTop({anchor});
    pt.proTools.faults().failNthCall(command::getTrackList, 1);
    EXPECT_EQ(run(automation.trackNaming().findAnchorTrack()), std::nullopt);
    EXPECT_EQ(run(automation.trackNaming().findAnchorTrack()), anchor);
    EXPECT_TRUE(lines().empty());
}

// --- Removing the anchor ---

TEST_F(AnchorTrackTest, EachFailedDeletionIsRetriedAfter400Milliseconds)
{
    struct Case {
        const char* label;
        std::set<int> failingDeletions;
        int succeedsOn;
    };
    const std::vector<Case> cases = {
        {"the first attempt succeeds silently", {}, 1},
        {"the second attempt", {1}, 2},
        {"the third attempt", {1, 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        capture.sink().clear();
        freshSession();
        // GIVEN the anchor on top and Pro Tools refusing the first deletions
        addTracksOnTop({anchor});
        pt.proTools.faults().failCalls(command::deleteTracks, c.failingDeletions);
        // WHEN the anchor is deleted
        const Names warnings = deleteAnchor(anchor);
        // THEN it is gone and nothing was added to the warnings
        EXPECT_EQ(pt.trackNames(), Names({"Kick", "Snare"}));
        EXPECT_EQ(warnings, Names({"an earlier warning"}));
        // AND each failure was logged, then the success unless it came at once
        Names expected;
        for (int attempt = 1; attempt < c.succeedsOn; ++attempt) {
            expected.push_back(attemptFailed(anchor, attempt, scriptedFailure("DeleteTracks")));
        }
        if (c.succeedsOn > 1) {
            expected.push_back(deletedOn(anchor, c.succeedsOn));
        }
        EXPECT_EQ(lines(), expected);
        Names expectedLevels(static_cast<std::size_t>(c.succeedsOn - 1), "error");
        if (c.succeedsOn > 1) {
            expectedLevels.push_back("notice");
        }
        EXPECT_EQ(levels(), expectedLevels);
        EXPECT_EQ(lastRunMs, 400 * (c.succeedsOn - 1));
    }
}

TEST_F(AnchorTrackTest, ACancelledJobShortensThePausesButStillDeletesTheAnchor)
{
    // GIVEN the anchor, the first two deletions refused, and the job cancelled
    addTracksOnTop({anchor});
    pt.proTools.faults().failCalls(command::deleteTracks, {1, 2});
    std::stop_source cancelled;
    cancelled.request_stop();
    // WHEN the anchor is deleted THEN the third attempt removes it without waiting
    EXPECT_EQ(deleteAnchor(anchor, cancelled.get_token()), Names({"an earlier warning"}));
    EXPECT_EQ(pt.trackNames(), Names({"Kick", "Snare"}));
    EXPECT_EQ(lastRunMs, 0);
    EXPECT_EQ(lines().back(), deletedOn(anchor, 3));
}

TEST_F(AnchorTrackTest, AfterThreeFailuresTheNameTheSessionShowsIsTriedAndTheLeftoverRenamed)
{
    struct Case {
        const char* label;
        Names onTop;                  // the tracks above Kick and Snare
        std::set<int> failingDeletes; // beyond those of a name the session does not hold
        bool renameRefused;
        Names tracksAfter;
        std::optional<std::string> warned; // the track the warning names
        std::string lastLine;
    };
    const std::string other = anchor + ".1";
    const std::vector<Case> cases = {
        {"the anchor under its own name is renamed",
         {anchor},
         {1, 2, 3},
         false,
         {leftover, "Kick", "Snare"},
         leftover,
         renamedLine(anchor)},
        {"the anchor under another name is deleted under it",
         {other},
         {},
         false,
         {"Kick", "Snare"},
         std::nullopt,
         actuallyNamed(other)},
        {"that deletion failing too renames it",
         {other},
         {1, 2, 3, 4},
         false,
         {leftover, "Kick", "Snare"},
         leftover,
         renamedLine(anchor)},
        // A refused rename leaves the track as it is called: the warning must name that.
        {"a refused rename warns under the anchor's name",
         {anchor},
         {1, 2, 3},
         true,
         {anchor, "Kick", "Snare"},
         anchor,
         "topOfSession: anchor '" + anchor + "' could not be deleted nor renamed to 'qN DELETE ME' ("
             + scriptedFailure("RenameTargetTrack") + ") \u2014 left as '" + anchor + "'"},
        {"a refused rename warns under the name the session shows",
         {other},
         {1, 2, 3, 4},
         true,
         {other, "Kick", "Snare"},
         other,
         "topOfSession: anchor '" + anchor + "' could not be deleted nor renamed to 'qN DELETE ME' ("
             + scriptedFailure("RenameTargetTrack") + ") \u2014 left as '" + other + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        capture.sink().clear();
        freshSession();
        // GIVEN the tracks on top, the deletions failing as listed, and the rename as the case says
        addTracksOnTop(c.onTop);
        pt.proTools.faults().failCalls(command::deleteTracks, c.failingDeletes);
        pt.proTools.faults().failNthCall(command::renameTargetTrack, c.renameRefused ? 1 : 0);
        // WHEN the anchor is deleted
        const Names warnings = deleteAnchor(anchor);
        // THEN the session holds what the case says, and the warning names a track that is there
        EXPECT_EQ(pt.trackNames(), c.tracksAfter);
        Names expectedWarnings{"an earlier warning"};
        if (c.warned) {
            expectedWarnings.push_back(leftoverWarning(*c.warned));
        }
        EXPECT_EQ(warnings, expectedWarnings);
        // AND three failures were logged, 400 ms apart, before the last look
        const Names logged = lines();
        ASSERT_GE(logged.size(), 4u);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            EXPECT_EQ(logged[attempt - 1].rfind(attemptFailed(anchor, attempt, ""), 0), 0u) << logged[attempt - 1];
        }
        EXPECT_EQ(logged.back(), c.lastLine);
        EXPECT_EQ(lastRunMs, 800);
    }
}

TEST_F(AnchorTrackTest, WithNoAnchorInTheSessionTheLeftoverWarningStillComes)
{
    // GIVEN no anchor in the session at all (every deletion and the rename fail)
    // WHEN the anchor is deleted
    const Names warnings = deleteAnchor(anchor);
    // THEN the session is untouched, and the user is warned under the name the anchor had
    EXPECT_EQ(pt.trackNames(), Names({"Kick", "Snare"}));
    EXPECT_EQ(warnings, Names({"an earlier warning", leftoverWarning(anchor)}));
    const Names logged = lines();
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(levels(), Names({"error", "error", "error", "error"}));
    EXPECT_EQ(logged[3].rfind(
                  "topOfSession: anchor '" + anchor + "' could not be deleted nor renamed to 'qN DELETE ME' (", 0),
              0u);
}

// --- The location text of the import groups' log ---

TEST(TimelineLocationText, QuotesTheLocationAndNamesItsTimeType)
{
    using Type = ptk::PTSLTimelineLocationType;
    const std::vector<std::pair<ptk::TimelineLocation, std::string>> cases = {
        {{Type::timeCode, "00:00:10:00"}, " '00:00:10:00' (TLType_TimeCode)"},
        {{Type::samples, "480000"}, " '480000' (TLType_Samples)"},
        {{Type::ticks, "960000"}, " '960000' (TLType_Ticks)"},
        {{Type::frames, "240"}, " '240' (TLType_Frames)"},
        {{Type::minSecs, "0:10.000"}, " '0:10.000' (TLType_MinSecs)"},
        {{Type::barsBeats, "5|1|000"}, " '5|1|000' (TLType_BarsBeats)"},
        {{Type::feetFrames, "15+00"}, " '15+00' (TLType_FeetFrames)"},
        {{Type::seconds, "10"}, " '10' (TLType_Seconds)"},
        {{Type::samples, ""}, " '' (TLType_Samples)"},
    };
    for (const auto& [location, text] : cases) {
        EXPECT_EQ(TrackNaming::timelineLocationText(location), text);
    }
}

} // namespace
} // namespace quenda::test
