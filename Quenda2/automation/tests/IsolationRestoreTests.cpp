// The session's solo and mute state put back after an export isolated its prints: one print's
// isolation after its bounce, and every track's state at the end of the run.

#include "BounceFixture.h"

#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenda {
namespace {

using namespace test;
using namespace test::bouncing;
using State = ptk::TrackIsolationState;

State track(const std::string& name, bool soloed, bool muted = false)
{
    return State{name, soloed, muted, false};
}

// An undo without tracks ends without a request. runVoidToEnd hands back the exception, so
// EXPECT_FALSE on it means that nothing was thrown.
TEST(PrintIsolationUndo, AnEmptyListSendsNothing)
{
    BounceWorld world;
    EXPECT_FALSE(runVoidToEnd(world, world.bouncing.exporting().undoPrintIsolation({}, true, "Mix")));
    EXPECT_EQ(world.calls(), Strings{});
}

// soloMode has to be the mode the isolation used: it picks which of the two states is cleared, and
// the other is left alone. Both tracks go in one request, so the call list has a single entry.
TEST(PrintIsolationUndo, TakesTheSoloOrTheMuteOffInOneRequest)
{
    const std::pair<bool, const char*> cases[] = {
        {true, "setTrackSoloState off Kick | Snare"},
        {false, "setTrackMuteState off Kick | Snare"},
    };
    for (const auto& [soloMode, call] : cases) {
        BounceWorld world;
        EXPECT_FALSE(
            runVoidToEnd(world, world.bouncing.exporting().undoPrintIsolation({"Kick", "Snare"}, soloMode, "Mix")));
        EXPECT_EQ(world.calls(), Strings{call});
        EXPECT_EQ(world.automationLines(), Strings{}); // success is not logged
    }
}

TEST(PrintIsolationUndo, TheCallerWaitsForTheRequest)
{
    BounceWorld world;
    const ptk::FakePTSLClient::Hold hold = world.ptsl.hold("setTrackSoloState");
    bool finished = false;
    // The lambda takes its pointers as parameters and captures nothing: parameters are copied into
    // the coroutine's frame, while captures would live in the temporary lambda, which is gone once
    // this statement ends, before the held request is answered.
    auto undo = [](ProToolsAutomation* automation, bool* done) -> QCoro::Task<void> {
        auto undoing = automation->exporting().undoPrintIsolation({"Kick"}, true, "Mix");
        co_await std::move(undoing);
        *done = true;
    }(&world.bouncing, &finished);
    // The request is out but held, so finished would be true here only if the undo returned
    // without waiting for the answer.
    world.time.runUntilIdle();
    EXPECT_EQ(world.calls(), Strings{"setTrackSoloState off Kick"});
    EXPECT_FALSE(finished);

    hold->open();
    world.time.runUntilIdle();
    EXPECT_TRUE(finished);
}

// A refused undo must not hide the bounce's own outcome, so its task ends normally and the refusal
// is one log line, with the print's name, the word for the mode and the tracks.
TEST(PrintIsolationUndo, ARefusalIsLoggedAndNotThrown)
{
    BounceWorld world;
    const ptk::PTSLError refusal = ptk::PTSLError::commandFailed("Track is frozen");
    world.ptsl.fail("setTrackMuteState", refusal);

    const std::exception_ptr error =
        runVoidToEnd(world, world.bouncing.exporting().undoPrintIsolation({"Kick", "Snare"}, false, "Drums_48k_24bit"));

    EXPECT_FALSE(error) << textOf(error);
    EXPECT_EQ(world.calls(), Strings{"setTrackMuteState off Kick | Snare"});
    EXPECT_EQ(
        world.automationLines(),
        Strings{std::string("isolatedBounce 'Drums_48k_24bit': couldn't take the print's mute off [Kick | Snare]: ")
                + refusal.what()});
}

// writes leaves out the snapshot read that comes before them. The expected order is solo off, solo
// on, mute off, mute on. In the third case A was soloed and B muted, and now A is muted and B
// soloed, so all four go out: B's solo off, A's on, A's mute off, B's on. A track that is not in
// the saved list, like New, loses its mute, and a saved one that has been deleted, like Gone, is
// skipped.
struct RestoreCase {
    const char* label;
    std::vector<State> saved;
    std::vector<State> current;
    Strings writes;
    Strings lines;
};

// clang-format off
const RestoreCase restoreCases[] = {
    {"cleared solos come back; a solo left by a failed undo goes first",
     {track("A", true), track("B", true), track("C", false)},
     {track("A", false), track("B", false), track("C", true)},
     {"setTrackSoloState off C", "setTrackSoloState on A | B"},
     {"export: restored solo/mute \u2014 solo on [A | B] off [C], mute on [] off []"}},
    {"a deleted track is ignored; a new muted one is unmuted",
     {track("A", false, true), track("Gone", false, true)},
     {track("A", false, true), track("New", false, true)},
     {"setTrackMuteState off New"},
     {"export: restored solo/mute \u2014 solo on [] off [], mute on [] off [New]"}},
    {"the four writes in their order", 
     {track("A", true), track("B", false, true)},
     {track("A", false, true), track("B", true)},
     {"setTrackSoloState off B", "setTrackSoloState on A", "setTrackMuteState off A", "setTrackMuteState on B"},
     {"export: restored solo/mute \u2014 solo on [A] off [B], mute on [B] off [A]"}},
    {"already as saved: read only, silent",
     {track("A", true, true), track("B", false)},
     {track("A", true, true), track("B", false)},
     {}, {}},
};
// clang-format on

TEST(SessionIsolationRestore, BringsEveryTrackBackToTheSavedState)
{
    for (const RestoreCase& c : restoreCases) {
        BounceWorld world;
        world.ptsl.isolationSnapshotResult = c.current;

        EXPECT_FALSE(runVoidToEnd(world, world.bouncing.exporting().restoreSessionIsolation(c.saved))) << c.label;

        Strings expected{"isolationSnapshot"};
        expected.insert(expected.end(), c.writes.begin(), c.writes.end());
        EXPECT_EQ(world.calls(), expected) << c.label;
        EXPECT_EQ(world.automationLines(), c.lines) << c.label;
    }
}

// Saved and current differ in all four states, so four writes are due. A failed read means none is
// sent, and a failed first write, B's solo off, keeps back the other three. Either way there is
// one log line and nothing is thrown.
TEST(SessionIsolationRestore, AFailureIsLoggedAndStopsThePass)
{
    const ptk::PTSLError lost = ptk::PTSLError::connectionFailed("Pro Tools went away");
    const std::pair<const char*, Strings> cases[] = {
        {"isolationSnapshot", {"isolationSnapshot"}},
        {"setTrackSoloState", {"isolationSnapshot", "setTrackSoloState off B"}},
    };
    for (const auto& [failing, calls] : cases) {
        BounceWorld world;
        world.ptsl.isolationSnapshotResult = {track("A", false, true), track("B", true)};
        world.ptsl.fail(failing, lost);

        const std::exception_ptr error =
            runVoidToEnd(world, world.bouncing.exporting().restoreSessionIsolation(
                                    {track("A", true), track("B", false, true)}));

        EXPECT_FALSE(error) << failing;
        EXPECT_EQ(world.calls(), calls) << failing;
        EXPECT_EQ(world.automationLines(),
                  Strings{std::string("export: couldn't restore the session's solo/mute: ") + lost.what()})
            << failing;
    }
}

} // namespace
} // namespace quenda
