// The drag preview store: its phases, when it tells its owner, the clear two turns after a commit
// that no new snapshots answered, and its entries of several clips at once.

#include "WaveformTestSupport.h"

#include <vEditorEngine/waveform/ClipRenderOverrideStore.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using ve::ClipRenderOverrideStore;
using Case = ve::ClipRenderOverrideStore::PhaseCase;
using Override = ve::ClipRenderOverrideStore::Override;
using namespace ve::wavetest;

// Joins a store to a main queue that the test turns by hand, and counts what the store tells its
// owner. The queue is declared before the store because the store's construction takes a poster
// from it; members are destroyed in reverse order, so the queue also outlives the store.
struct StoreRig {
    StoreRig() : store(std::make_unique<ClipRenderOverrideStore>(main.poster()))
    {
        // The callback holds the rig's own address, so a rig has to stay where it was built: a
        // moved one would leave the store counting into the old place.
        store->onChange = [this] { ++changes; };
    }
    HandMainQueue main;
    // Held by pointer so that a test can destroy the store while its clear still waits in the
    // queue.
    std::unique_ptr<ClipRenderOverrideStore> store;
    int changes = 0;
};

// The two drags name the same clip and differ in their last two values alone, 40 and 0 against 48
// and 96. Going from one to the other is therefore a change within one entry, not a second entry.
const Override dragA{idOf(1), 2, 3, 0.5, 40, 0};
const Override dragB{idOf(1), 2, 3, 0.5, 48, 96};
// Another clip's card on its way back.
const Override returningB{idOf(2), 6, 3, 0, -12, 96};
// The same clip as returningB with its last two values halved, so setting it after returningB
// counts as a move of that card.
const Override returningBLater{idOf(2), 6, 3, 0, -6, 48};

using Step = void (*)(ClipRenderOverrideStore&);
// Each step is a lambda without captures, as Step is a plain function pointer. It can reach the
// store it is handed and the constants at namespace scope, but no locals of a test.
const Step commit = [](ClipRenderOverrideStore& s) { s.commit(); };
const Step cancel = [](ClipRenderOverrideStore& s) { s.cancel(); };
const Step release = [](ClipRenderOverrideStore& s) { s.releasePendingCommit(); };

// A fresh store brought through `before`, then `step`: the notifications `step` alone gave.
int changesBy(StoreRig& rig, const std::vector<Step>& before, Step step)
{
    for (const Step each : before) {
        each(*rig.store);
    }
    // Read after the preparing steps, so their notifications drop out. For {live, commit} followed
    // by release, the drag has already counted 1 and the release brings the total to 2, which
    // gives 1.
    const int earlier = rig.changes;
    step(*rig.store);
    return rig.changes - earlier;
}

// Runs every row on one clip, idOf(1), and checks both the phase it ends in and the number of
// notifications. A commit from live changes the phase without a notification, while a drag set
// again from pending gives one even though its override is equal.
TEST(ClipRenderOverrideStore, TransitionsAndTheirNotifications)
{
    struct Row {
        const char* what;
        std::vector<Step> before;
        Step step;
        Case expected;
        int changes; // by `step` alone
    };
    const Step live = [](ClipRenderOverrideStore& s) { s.setLive(dragA); };
    // Does the same as `live`; the second name lets a row read as a repeat, where the equal
    // override must not be told again.
    const Step liveAgain = [](ClipRenderOverrideStore& s) { s.setLive(dragA); };
    const Step moved = [](ClipRenderOverrideStore& s) { s.setLive(dragB); };
    const Step returning = [](ClipRenderOverrideStore& s) { s.setReturning(dragB); };
    const Step returningOn = [](ClipRenderOverrideStore& s) { s.setReturning(dragA); };
    const Step ended = [](ClipRenderOverrideStore& s) { s.endReturn(idOf(1)); };
    // Names a clip that has no entry in these rows, so it must leave the phase of clip 1 alone in
    // whatever state it finds it.
    const Step otherEnded = [](ClipRenderOverrideStore& s) { s.endReturn(idOf(2)); };
    const Row rows[] = {
        {"idle, set live", {}, live, Case::live, 1},
        {"live, an equal override", {live}, liveAgain, Case::live, 0},
        {"live, another override", {live}, moved, Case::live, 1},
        {"pending, a new drag", {live, commit}, liveAgain, Case::live, 1},
        {"live, commit", {live}, commit, Case::pendingCommit, 0},
        {"live, cancel", {live}, cancel, Case::idle, 1},
        {"pending, release", {live, commit}, release, Case::idle, 1},
        {"idle, commit", {}, commit, Case::idle, 0},
        {"idle, cancel", {}, cancel, Case::idle, 0},
        {"idle, release", {}, release, Case::idle, 0},
        {"pending, commit", {live, commit}, commit, Case::pendingCommit, 0},
        {"pending, cancel (the gesture's reset after its end)", {live, commit}, cancel, Case::pendingCommit, 0},
        {"live, release", {live}, release, Case::live, 0},
        {"pending, the card returns", {live, commit}, returning, Case::returning, 1},
        {"idle, the card returns (a cancelled drag)", {}, returning, Case::returning, 1},
        {"live, another card returns (the gesture keeps its own)", {live}, returning, Case::live, 0},
        {"returning, the card moves on", {returning}, returningOn, Case::returning, 1},
        {"returning, where it was", {returning}, returning, Case::returning, 0},
        {"returning, its motion ends", {returning}, ended, Case::idle, 1},
        {"returning, another clip's motion ends", {returning}, otherEnded, Case::returning, 0},
        {"returning, a new drag", {returning}, live, Case::live, 1},
        {"returning, commit", {returning}, commit, Case::returning, 0},
        {"returning, cancel", {returning}, cancel, Case::returning, 0},
        {"returning, release (the edit shown)", {returning}, release, Case::returning, 0},
        {"pending, its card back at once", {live, commit}, ended, Case::idle, 1},
        {"pending, another clip's card back", {live, commit}, otherEnded, Case::pendingCommit, 0},
        {"idle, a motion ends", {}, ended, Case::idle, 0},
        {"live, a motion ends", {live}, ended, Case::live, 0},
    };
    for (const Row& row : rows) {
        // A new rig for each row, so no entry, queued clear or count passes from one row to the
        // next. The queue is not turned here, so a pending commit stays pending until the step
        // itself ends it.
        StoreRig rig;
        EXPECT_EQ(changesBy(rig, row.before, row.step), row.changes) << row.what;
        EXPECT_EQ(rig.store->phase(idOf(1)).kind, row.expected) << row.what;
    }
    // Both calls pass the same object, so a comparison that held would give one notification. NaN
    // differs from itself, which makes the two overrides unequal and the count 2.
    StoreRig nan;
    Override odd = dragA;
    odd.offsetX = std::numeric_limits<double>::quiet_NaN();
    nan.store->setLive(odd);
    nan.store->setLive(odd); // a NaN is never equal: told again
    EXPECT_EQ(nan.changes, 2);
}

// One rig runs through all the sections below, so their order matters: each starts from the idle
// or live store the section before left, and the generations and counts add up.
TEST(ClipRenderOverrideStore, CommitClearsOnTheSecondTurnUnlessAnsweredOrSuperseded)
{
    StoreRig rig;
    rig.store->setLive(dragA);
    rig.store->commit();
    // The generation counts the commits that found a live drag. This one makes it 1.
    EXPECT_EQ(rig.store->generation(), 1);
    EXPECT_EQ(rig.store->activeOverrides(), std::vector<Override>{dragA});
    // The first turn must leave the drag shown, which gives new snapshots time to arrive before
    // the override goes.
    rig.main.turn();
    EXPECT_EQ(rig.store->phase(idOf(1)).kind, Case::pendingCommit);
    rig.main.turn();
    EXPECT_EQ(rig.store->phase(idOf(1)).kind, Case::idle);
    // One notification from setLive and one from the clear; the commit between them gave none.
    EXPECT_EQ(rig.changes, 2);
    EXPECT_TRUE(rig.store->activeOverrides().empty());

    // Answered by new snapshots: idle at once, the later clear does nothing.
    rig.store->setLive(dragA);
    rig.store->commit();
    rig.store->releasePendingCommit();
    // Taken after the release, which has already notified. The clear queued by the commit still
    // runs in the drain and must find nothing left to do, so the count stays here.
    const int answered = rig.changes;
    rig.main.drain();
    EXPECT_EQ(rig.changes, answered);

    // A new drag before the clear: left alone.
    rig.store->commit(); // idle: nothing
    // Still 2 from the two commits of a live drag: the commit on the idle store just above did not
    // raise it.
    EXPECT_EQ(rig.store->generation(), 2);
    rig.store->setLive(dragA);
    rig.store->commit();
    rig.store->setLive(dragB);
    // The queued clear now runs with the clip live again. If it cleared without looking at the
    // phase, the card in the user's hand would jump back.
    rig.main.drain();
    EXPECT_EQ(rig.store->phase(idOf(1)).kind, Case::live);

    // Two commits in a row: the first's clear finds a newer generation; the second's clears.
    rig.store->commit();
    rig.store->setLive(dragA);
    // This turn is the first of the two that the earlier commit waits for. The next one is
    // therefore its second, but only the first for the commit made in between.
    rig.main.turn();
    rig.store->commit();
    rig.main.turn();
    // The older clear has run by now. Without the comparison of generations it would have ended
    // the newer commit one turn early.
    EXPECT_EQ(rig.store->phase(idOf(1)).kind, Case::pendingCommit);
    rig.main.turn();
    EXPECT_EQ(rig.store->phase(idOf(1)).kind, Case::idle);

    // A card that returns after the commit holds the clip past the two turns, until its motion ends.
    rig.store->setLive(dragA);
    rig.store->commit();
    rig.store->setReturning(dragB);
    // The clear of the commit runs here too and finds the clip returning, no longer pending, so
    // dragB stays as the override.
    rig.main.drain();
    EXPECT_EQ(rig.store->activeOverrides(), std::vector<Override>{dragB});
    rig.store->endReturn(dragB.clipID);
    EXPECT_TRUE(rig.store->activeOverrides().empty());

    // Released before its clear runs: the clear touches nothing.
    rig.store->setLive(dragA);
    rig.store->commit();
    // Destroys the store with its clear still queued. The drain after it has no expectation of its
    // own: the queued work must run without reaching into the destroyed store.
    rig.store.reset();
    rig.main.drain();
}

// Two clips: the dragged one (A) and another (B) whose card returns, each held apart from the other.
TEST(ClipRenderOverrideStore, EachClipHasItsOwnEntry)
{
    const Override& a = dragA;
    const Override& b = returningB;
    struct Row {
        const char* what;
        std::vector<Step> before;
        Step step;
        Case a;
        Case b;
        int changes; // by `step` alone
        // The phase of the gesture as a whole, read without a clip. Returning cards do not count
        // towards it, so it is idle while two cards are on their way back.
        Case gesture;
    };
    const Step liveA = [](ClipRenderOverrideStore& s) { s.setLive(dragA); };
    const Step liveB = [](ClipRenderOverrideStore& s) { s.setLive(returningB); };
    const Step returnA = [](ClipRenderOverrideStore& s) { s.setReturning(dragA); };
    const Step returnB = [](ClipRenderOverrideStore& s) { s.setReturning(returningB); };
    const Step returnBOn = [](ClipRenderOverrideStore& s) { s.setReturning(returningBLater); };
    const Step endA = [](ClipRenderOverrideStore& s) { s.endReturn(dragA.clipID); };
    const Step endB = [](ClipRenderOverrideStore& s) { s.endReturn(returningB.clipID); };
    // At most one clip is live or pending at a time, while any number may return beside it. In the
    // rows where a drag of B replaces A's live or waiting entry, A goes idle and B live with one
    // notification for the pair, not two.
    const Row rows[] = {
        {"two cards return at once", {returnA}, returnB, Case::returning, Case::returning, 1, Case::idle},
        {"one moves on, the other stays", {returnA, returnB}, returnBOn, Case::returning, Case::returning, 1,
         Case::idle},
        {"one reaches its place", {returnA, returnB}, endA, Case::idle, Case::returning, 1, Case::idle},
        {"the other reaches its place", {returnA, returnB}, endB, Case::returning, Case::idle, 1, Case::idle},
        {"a drag while another card returns", {returnB}, liveA, Case::live, Case::returning, 1, Case::live},
        {"another card returns while a drag runs", {liveA}, returnB, Case::live, Case::returning, 1, Case::live},
        {"the drag takes over a returning card", {returnA, returnB}, liveB, Case::returning, Case::live, 1,
         Case::live},
        {"the drag's end keeps the other's return", {returnB, liveA}, commit, Case::pendingCommit,
         Case::returning, 0, Case::pendingCommit},
        {"its edit shown, the other still returns", {returnB, liveA, commit}, release, Case::idle,
         Case::returning, 1, Case::idle},
        {"its cancel, the other still returns", {returnB, liveA}, cancel, Case::idle, Case::returning, 1,
         Case::idle},
        {"a waiting edit and another card returning", {liveA, commit}, returnB, Case::pendingCommit,
         Case::returning, 1, Case::pendingCommit},
        {"a new drag replaces the one waiting", {liveA, commit}, liveB, Case::idle, Case::live, 1, Case::live},
        {"a drag replaces another drag", {liveA}, liveB, Case::idle, Case::live, 1, Case::live},
        {"a card's motion ends, the waiting edit stays", {liveA, commit, returnB}, endB, Case::pendingCommit,
         Case::idle, 1, Case::pendingCommit},
    };
    for (const Row& row : rows) {
        StoreRig rig;
        EXPECT_EQ(changesBy(rig, row.before, row.step), row.changes) << row.what;
        EXPECT_EQ(rig.store->phase(a.clipID).kind, row.a) << row.what;
        EXPECT_EQ(rig.store->phase(b.clipID).kind, row.b) << row.what;
        // Asked without a clip, the store answers for the drag alone, whatever other cards are
        // doing.
        EXPECT_EQ(rig.store->phase().kind, row.gesture) << row.what;
        // The renderers draw one override per clip that is not idle, as its entry carries it.
        std::size_t drawn = 0;
        for (const Override& each : rig.store->activeOverrides()) {
            EXPECT_EQ(each, rig.store->phase(each.clipID).carried) << row.what;
            EXPECT_NE(rig.store->phase(each.clipID).kind, Case::idle) << row.what;
            ++drawn;
        }
        // Each comparison adds 1 or 0. A pending A with a returning B gives 2, and an idle A with
        // a live B gives 1, so an entry that is missing or drawn twice shows in the count.
        EXPECT_EQ(drawn, static_cast<std::size_t>((row.a != Case::idle) + (row.b != Case::idle))) << row.what;
    }
}

// The clear that follows a commit must end the waiting entry alone. If it emptied the whole store,
// B's card would jump to its place in the middle of its motion.
TEST(ClipRenderOverrideStore, TheClearOfAWaitingEditLeavesReturningCardsAlone)
{
    StoreRig rig;
    rig.store->setReturning(returningB);
    rig.store->setLive(dragA);
    rig.store->commit();
    rig.main.drain();
    EXPECT_EQ(rig.store->phase(dragA.clipID).kind, Case::idle);
    EXPECT_EQ(rig.store->activeOverrides(), std::vector<Override>{returningB});
}

// No onChange is set here, although both setLive and the clear on the second turn have a change to
// tell. The store must pass through both without a callback.
TEST(ClipRenderOverrideStore, WorksWithoutAnOwnerToTell)
{
    HandMainQueue main;
    ClipRenderOverrideStore store(main.poster());
    store.setLive(dragA);
    store.commit();
    main.drain();
    EXPECT_EQ(store.phase(idOf(1)).kind, Case::idle);
}

} // namespace
