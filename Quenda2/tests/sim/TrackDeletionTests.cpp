// Deleting tracks from one simulated Pro Tools reached over PTSL and through its windows: the
// version gate, the legacy path's emptying, retries and failures, and the clips a surviving
// track gets back.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/ForwardingWindowOps.h"
#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/Track.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
namespace command = ptsim::command;

constexpr const char* legacyFront = "Pro Tools did not come to the front for legacy track deletion";

std::string removed(const std::string& name, int attempt)
{
    return "legacy delete: removed '" + name + "' on attempt " + std::to_string(attempt);
}

std::string attemptFailed(const std::string& name, int attempt, const std::string& why)
{
    return "legacy delete: '" + name + "' attempt " + std::to_string(attempt) + " failed \u2192 " + why;
}

bool deletionStartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The window operations of the simulated Pro Tools, with Track ▸ Delete reported unavailable
// while a refused track is selected, for as many presses as given.
class RefusingWindowOps final : public ForwardingWindowOps {
public:
    RefusingWindowOps(ProToolsWindowOps& ops, ProToolsWorld& pt) : ForwardingWindowOps(ops), pt_(pt) {}

    std::map<std::string, int> refusals; // track -> presses refused (a large number: always)
    std::map<std::string, int> ignored;  // track -> presses that report success and do nothing

    QCoro::Task<bool> deleteSelectedTrack(std::stop_token s) override
    {
        std::string selected;
        pt_.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                if (track.selected) {
                    selected = track.name;
                }
            }
        });
        if (auto refused = refusals.find(selected); refused != refusals.end() && refused->second > 0) {
            --refused->second;
            return []() -> QCoro::Task<bool> { co_return false; }();
        }
        if (auto skipped = ignored.find(selected); skipped != ignored.end() && skipped->second > 0) {
            --skipped->second;
            return []() -> QCoro::Task<bool> { co_return true; }();
        }
        return ops_.deleteSelectedTrack(s);
    }

private:
    ProToolsWorld& pt_;
};

constexpr const char* unavailable = "Track \u25B8 Delete was unavailable";

// Pro Tools of the given release with tracks A, B and C, each holding clips: A one at 0, B two
// (at 1000 and 50000), C one at 2000. The operation's own pauses run on a clock of their own, so
// that moving it never times out a PTSL call in flight on the world's clock.
class TrackDeletionTest : public ::testing::Test {
protected:
    explicit TrackDeletionTest(ptsim::HostVersion host = {2024, 10, 0})
        : pt(ptsim::ProToolsOptions{host, {}, "Macintosh HD"})
    {
        pt.openSession("Deletion", {"A", "B", "C"});
        pt.proTools.editSession([](ptsim::Session& session) {
            const std::map<std::string, std::vector<long long>> starts{{"A", {0}}, {"B", {1000, 50000}}, {"C", {2000}}};
            for (const ptsim::Track& track : session.tracks) {
                int n = 0;
                for (long long start : starts.at(track.name)) {
                    ptsim::Clip clip;
                    clip.id = track.name + std::to_string(++n);
                    clip.name = track.name + "_0" + std::to_string(n);
                    clip.trackId = track.id;
                    clip.start = start;
                    clip.length = 48000;
                    session.clips.push_back(clip);
                }
            }
        });
    }

    // Runs the deletion to its end; the error text it threw, none when it returned. Its time on
    // the operation's clock is left in lastRunMs.
    std::optional<std::string> run(ptk::PTSLClient& client, std::vector<std::string> names)
    {
        ProToolsTrackDeletion deletion(client, refusing, opsTime, pt.world.workspace);
        const long long startedAt = millisecondsAt(opsTime.monotonicNow());
        auto completion = runToCompletion(deletion.deleteTracks(std::move(names)), opsTime, 20s);
        EXPECT_TRUE(completion.finished) << "the deletion did not finish";
        lastRunMs = millisecondsAt(completion.endedAt) - startedAt;
        try {
            completion.take();
        } catch (const ptk::PTSLError& error) {
            return error.text();
        }
        return std::nullopt;
    }

    std::optional<std::string> run(std::vector<std::string> names) { return run(pt.ptsl(), std::move(names)); }

    std::vector<std::string> trackNames() const { return pt.trackNames(); }

    // Each track's clips as "<start>+<length>", sorted.
    std::map<std::string, std::vector<std::string>> clipsByTrack() const
    {
        return pt.clipsByTrack(
            [](const ptsim::Clip& clip) { return std::to_string(clip.start) + "+" + std::to_string(clip.length); });
    }

    std::vector<std::string> clipboard() const { return pt.clipboardNames(); }

    std::vector<std::string> lines() const { return automationLines(capture); }

    // B back in the session when a case deleted it, with one clip of its own to cut.
    void restoreB()
    {
        pt.proTools.editSession([](ptsim::Session& session) {
            if (session.findTrack("B")) {
                return;
            }
            session.tracks.push_back(ptsim::makeTrack("B"));
            ptsim::Clip clip;
            clip.id = "B1";
            clip.name = "B_01";
            clip.trackId = session.tracks.back().id;
            clip.start = 1000;
            clip.length = 48000;
            session.clips.push_back(clip);
        });
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    sk::VirtualTime opsTime;
    long long lastRunMs = -1;
    ProToolsWindowOps ops{opsTime, pt.world.workspace};
    RefusingWindowOps refusing{ops, pt};
};

// --- The version gate ---

struct GateRow {
    const char* name;
    std::optional<ptsim::HostVersion> host; // none: the scripted client
    bool overPTSL;
};

class TrackDeletionGateTest : public TrackDeletionTest, public ::testing::WithParamInterface<GateRow> {
protected:
    TrackDeletionGateTest() : TrackDeletionTest(GetParam().host.value_or(ptsim::HostVersion{2025, 10, 0})) {}
};

TEST_P(TrackDeletionGateTest, TheReleaseDecidesBetweenPTSLAndTheTrackMenu)
{
    const GateRow& row = GetParam();
    // GIVEN the production client on that release, or the scripted client (whose selections
    // reach the simulated Pro Tools, and whose track list is always empty)
    ptk::FakePTSLClient fake;
    fake.onSelectTracksByName = [this](const std::vector<std::string>& names, ptk::PTSLSelectionMode) {
        pt.select(names);
    };
    ptk::PTSLClient& client = row.host ? static_cast<ptk::PTSLClient&>(pt.ptsl()) : fake;

    // WHEN A and C are deleted
    const auto error = run(client, {"A", "", "C"});

    // THEN both are gone, B and its clips untouched
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(trackNames(), std::vector<std::string>({"B"}));
    EXPECT_EQ(clipsByTrack().at("B"), std::vector<std::string>({"1000+48000", "50000+48000"}));
    // AND the legacy path logged each removal, PTSL logged nothing
    const std::vector<std::string> legacyLines{removed("A", 1), removed("C", 1)};
    EXPECT_EQ(lines(), row.overPTSL ? std::vector<std::string>{} : legacyLines);
    if (!row.host) {
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "deleteTracks"), 0);
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "cut"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, TrackDeletionGateTest,
                         ::testing::Values(GateRow{"v2025_10_0", ptsim::HostVersion{2025, 10, 0}, true},
                                           GateRow{"v2025_9_1", ptsim::HostVersion{2025, 9, 1}, false},
                                           GateRow{"v2024_10_0", ptsim::HostVersion{2024, 10, 0}, false},
                                           GateRow{"fakeClient", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class TrackDeletionPTSLTest : public TrackDeletionTest {
protected:
    TrackDeletionPTSLTest() : TrackDeletionTest({2025, 10, 0}) {}
};

TEST_F(TrackDeletionPTSLTest, AFailingDeleteTracksReachesTheCallerAsPTSLsOwnError)
{
    // GIVEN DeleteTracks failing on a 2025.10 host
    pt.proTools.faults().failNthCall(command::deleteTracks, 1);
    // WHEN tracks are deleted THEN Pro Tools' error is thrown, not the legacy list, and nothing changed
    const auto error = run({"A", "B"});
    ASSERT_TRUE(error);
    EXPECT_FALSE(deletionStartsWith(*error, "Could not delete Pro Tools track(s)"));
    EXPECT_EQ(trackNames(), std::vector<std::string>({"A", "B", "C"}));
    EXPECT_TRUE(lines().empty());
}

TEST_F(TrackDeletionTest, NoNamesTouchNothing)
{
    // GIVEN another application in front, so that any activation would show
    pt.world.desktop->bringToFront(pt.world.launch("com.example.Other"));
    const std::size_t before = pt.world.activationRequests(pt.pid);
    for (const std::vector<std::string>& names : {std::vector<std::string>{}, std::vector<std::string>{"", ""}}) {
        EXPECT_EQ(run(names), std::nullopt);
    }
    EXPECT_EQ(pt.world.activationRequests(pt.pid), before);
    EXPECT_EQ(trackNames(), std::vector<std::string>({"A", "B", "C"}));
}

// --- The legacy path ---

TEST_F(TrackDeletionTest, EachTrackIsEmptiedThenDeleted)
{
    EXPECT_EQ(run({"A", "B"}), std::nullopt);
    EXPECT_EQ(trackNames(), std::vector<std::string>({"C"}));
    EXPECT_EQ(clipsByTrack().at("C"), std::vector<std::string>({"2000+48000"}));
    // The last track emptied was B: its two clips were cut before it went
    EXPECT_EQ(clipboard(), std::vector<std::string>({"B_01", "B_02"}));
    EXPECT_EQ(lines(), std::vector<std::string>({removed("A", 1), removed("B", 1)}));
    // AND each track paused 200 ms after its Cut and after its Track ▸ Delete
    EXPECT_EQ(lastRunMs, 800);
}

TEST_F(TrackDeletionTest, ProToolsNotComingToTheFrontChangesNothing)
{
    pt.world.desktop->setActivation(pt.pid, ptsim::Activation::refused);
    pt.world.desktop->bringToFront(pt.world.launch("com.example.Other"));
    EXPECT_EQ(run({"A"}), legacyFront);
    EXPECT_EQ(trackNames(), std::vector<std::string>({"A", "B", "C"}));
    EXPECT_EQ(clipsByTrack().at("A"), std::vector<std::string>({"0+48000"}));
}

TEST_F(TrackDeletionTest, EmptyingFailuresAreLoggedAndTheTrackIsStillDeleted)
{
    struct Case {
        const char* name;
        int command;
        std::string trace;
    };
    const std::vector<Case> cases = {
        {"selection", command::setTimelineSelection, "legacy delete: clear 'B' produced "},
        {"select track", command::selectTracksByName, "legacy delete: clear 'B' produced "},
        {"cut", command::cut, "legacy delete: clear 'B' produced "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.sink().clear();
        restoreB();
        // GIVEN the emptying step's call failing once
        pt.proTools.faults().failNthCall(c.command, 1);
        // WHEN B is deleted THEN it is gone, and the one trace is the debug line
        EXPECT_EQ(run({"B"}), std::nullopt);
        EXPECT_EQ(trackNames(), std::vector<std::string>({"A", "C"}));
        const auto logged = lines();
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_TRUE(deletionStartsWith(logged[0], c.trace)) << logged[0];
        EXPECT_NE(logged[0].find("; continuing because the track may already be empty"), std::string::npos);
        EXPECT_EQ(logged[1], removed("B", 1));
    }
}

TEST_F(TrackDeletionTest, ATrackGoneOnlyAtTheSecondAttemptLogsAttemptTwo)
{
    struct Case {
        const char* name;
        std::function<void()> failFirstAttempt;
        // the first attempt's whole error line; empty: only its beginning is fixed; "none": no line
        std::string why;
    };
    const std::vector<Case> cases = {
        // the emptying's selection is B's first; the first attempt's is its second
        {"selection fails", [this] { pt.proTools.faults().failNthCall(command::selectTracksByName, 2); }, ""},
        {"Track menu unavailable", [this] { refusing.refusals["B"] = 1; }, attemptFailed("B", 1, unavailable)},
        {"still listed after the press", [this] { refusing.ignored["B"] = 1; }, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.sink().clear();
        restoreB();
        // GIVEN B's first attempt failing WHEN it is deleted THEN the second removes it
        c.failFirstAttempt();
        EXPECT_EQ(run({"B"}), std::nullopt);
        EXPECT_EQ(trackNames(), std::vector<std::string>({"A", "C"}));
        const auto logged = lines();
        if (c.why == "none") {
            EXPECT_EQ(logged, std::vector<std::string>({removed("B", 2)}));
            continue;
        }
        ASSERT_EQ(logged.size(), 2u);
        if (c.why.empty()) {
            EXPECT_TRUE(deletionStartsWith(logged[0], "legacy delete: 'B' attempt 1 failed \u2192 ")) << logged[0];
        } else {
            EXPECT_EQ(logged[0], c.why);
        }
        EXPECT_EQ(logged[1], removed("B", 2));
    }
}

TEST_F(TrackDeletionTest, ATrackThatSurvivesGetsItsClipsBackAndTheOthersGo)
{
    // GIVEN Track ▸ Delete unavailable whenever B is selected
    refusing.refusals["B"] = 1000;
    // WHEN A, B and C are deleted
    const auto error = run({"A", "B", "C"});
    // THEN B alone is reported, the others are gone
    EXPECT_EQ(error, "Could not delete Pro Tools track(s): B");
    EXPECT_EQ(trackNames(), std::vector<std::string>({"B"}));
    // AND B's clips are back where they were, before C was cut (C's clip is what the clipboard holds)
    EXPECT_EQ(clipsByTrack().at("B"), std::vector<std::string>({"1000+48000", "50000+48000"}));
    EXPECT_EQ(clipboard(), std::vector<std::string>({"C_01"}));
    // AND the paste-back paused like the Cut: A 400 ms, B's Cut 200 and paste 200 (its refused
    // attempts do not pause), C 400
    EXPECT_EQ(lastRunMs, 1200);
    EXPECT_EQ(lines(), std::vector<std::string>({removed("A", 1), attemptFailed("B", 1, unavailable),
                                                 attemptFailed("B", 2, unavailable), attemptFailed("B", 3, unavailable),
                                                 "legacy delete: pasted the clips of 'B' back", removed("C", 1)}));
}

TEST_F(TrackDeletionTest, AnEmptyTrackIsNotCutSoItsSurvivalClaimsNothingOnTheClipboard)
{
    // GIVEN B holding no clips, and Track \u25B8 Delete unavailable whenever B is selected
    pt.proTools.editSession([](ptsim::Session& session) {
        const std::string b = session.findTrack("B")->id;
        std::erase_if(session.clips, [&b](const ptsim::Clip& clip) { return clip.trackId == b; });
    });
    refusing.refusals["B"] = 1000;
    // WHEN B and C are deleted
    const auto error = run({"B", "C"});
    // THEN B alone is reported, with no word of clips on the clipboard: nothing of B's was cut,
    // so nothing was pasted back
    EXPECT_EQ(error, "Could not delete Pro Tools track(s): B");
    EXPECT_EQ(trackNames(), std::vector<std::string>({"A", "B"}));
    EXPECT_EQ(lines(), std::vector<std::string>({attemptFailed("B", 1, unavailable), attemptFailed("B", 2, unavailable),
                                                 attemptFailed("B", 3, unavailable), removed("C", 1)}));
    // AND C was emptied as usual before it went: its clip is what the clipboard holds
    EXPECT_EQ(clipboard(), std::vector<std::string>({"C_01"}));

    // AND WHEN A is deleted later THEN it is emptied as usual too: nothing holds the clipboard
    EXPECT_EQ(run({"A"}), std::nullopt);
    EXPECT_EQ(clipboard(), std::vector<std::string>({"A_01"}));
}

TEST_F(TrackDeletionTest, ATrackThatCannotBeSelectedIsNeitherEmptiedNorDeleted)
{
    pt.proTools.faults().failCallsNaming(command::selectTracksByName, "B");
    EXPECT_EQ(run({"A", "B", "C"}), "Could not delete Pro Tools track(s): B");
    EXPECT_EQ(trackNames(), std::vector<std::string>({"B"}));
    EXPECT_EQ(clipsByTrack().at("B"), std::vector<std::string>({"1000+48000", "50000+48000"}));
    EXPECT_EQ(clipboard(), std::vector<std::string>({"C_01"}));
}

TEST_F(TrackDeletionTest, APasteBackThatFailsStopsEveryLaterCutAndSaysWhereTheClipsAre)
{
    // GIVEN the automation on this Pro Tools (its services keep the clipboard guard), B surviving
    // its attempts and the paste that would restore its clips failing
    AutomationStage automation{pt.ptsl(), refusing, opsTime, pt.world.workspace};
    refusing.refusals["B"] = 1000;
    pt.proTools.faults().failNthCall(command::paste, 1);
    // WHEN B and C are deleted
    const auto error = run({"B", "C"});
    // THEN the error says where B's clips are
    EXPECT_EQ(error, "Could not delete Pro Tools track(s): B \u2014 the clips of B are on Pro Tools' clipboard");
    // AND they are still there: C was deleted without being cut
    EXPECT_EQ(clipboard(), std::vector<std::string>({"B_01", "B_02"}));
    EXPECT_EQ(trackNames(), std::vector<std::string>({"A", "B"}));
    EXPECT_TRUE(clipsByTrack().at("B").empty());
    const auto logged = lines();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), removed("C", 1));
    EXPECT_TRUE(std::none_of(logged.begin(), logged.end(),
                             [](const std::string& line) { return deletionStartsWith(line, "legacy delete: clear 'C'"); }));

    // AND WHEN A is deleted by a later deletion THEN it is not emptied either, and the clipboard
    // still holds B's clips
    EXPECT_EQ(run({"A"}), std::nullopt);
    EXPECT_EQ(trackNames(), std::vector<std::string>({"B"}));
    EXPECT_EQ(clipboard(), std::vector<std::string>({"B_01", "B_02"}));
}

} // namespace
} // namespace quenda::test
