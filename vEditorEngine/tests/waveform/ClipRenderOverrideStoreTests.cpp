// The drag preview store: its phases, when it tells its owner, and the clear two turns after a
// commit that no new snapshots answered.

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

struct StoreRig {
    StoreRig() : store(std::make_unique<ClipRenderOverrideStore>(main.poster()))
    {
        store->onChange = [this] { ++changes; };
    }
    HandMainQueue main;
    std::unique_ptr<ClipRenderOverrideStore> store;
    int changes = 0;
};

const Override dragA{idOf(1), 2, 3, 0.5, 40, 0};
const Override dragB{idOf(1), 2, 3, 0.5, 48, 96};

TEST(ClipRenderOverrideStore, TransitionsAndTheirNotifications)
{
    using Step = void (*)(ClipRenderOverrideStore&);
    struct Row {
        const char* what;
        std::vector<Step> before;
        Step step;
        Case expected;
        int changes; // by `step` alone
    };
    const Step live = [](ClipRenderOverrideStore& s) { s.setLive(dragA); };
    const Step liveAgain = [](ClipRenderOverrideStore& s) { s.setLive(dragA); };
    const Step moved = [](ClipRenderOverrideStore& s) { s.setLive(dragB); };
    const Step commit = [](ClipRenderOverrideStore& s) { s.commit(); };
    const Step cancel = [](ClipRenderOverrideStore& s) { s.cancel(); };
    const Step release = [](ClipRenderOverrideStore& s) { s.releasePendingCommit(); };
    const Step returning = [](ClipRenderOverrideStore& s) { s.setReturning(dragB); };
    const Step returningOn = [](ClipRenderOverrideStore& s) { s.setReturning(dragA); };
    const Step ended = [](ClipRenderOverrideStore& s) { s.endReturn(idOf(1)); };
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
        StoreRig rig;
        for (const Step step : row.before) {
            step(*rig.store);
        }
        const int before = rig.changes;
        row.step(*rig.store);
        EXPECT_EQ(rig.store->phase().kind, row.expected) << row.what;
        EXPECT_EQ(rig.changes - before, row.changes) << row.what;
    }
    StoreRig nan;
    Override odd = dragA;
    odd.offsetX = std::numeric_limits<double>::quiet_NaN();
    nan.store->setLive(odd);
    nan.store->setLive(odd); // a NaN is never equal: told again
    EXPECT_EQ(nan.changes, 2);
}

TEST(ClipRenderOverrideStore, CommitClearsOnTheSecondTurnUnlessAnsweredOrSuperseded)
{
    StoreRig rig;
    rig.store->setLive(dragA);
    rig.store->commit();
    EXPECT_EQ(rig.store->generation(), 1);
    EXPECT_EQ(rig.store->activeOverride(), dragA);
    rig.main.turn();
    EXPECT_EQ(rig.store->phase().kind, Case::pendingCommit);
    rig.main.turn();
    EXPECT_EQ(rig.store->phase().kind, Case::idle);
    EXPECT_EQ(rig.changes, 2);
    EXPECT_EQ(rig.store->activeOverride(), std::nullopt);

    // Answered by new snapshots: idle at once, the later clear does nothing.
    rig.store->setLive(dragA);
    rig.store->commit();
    rig.store->releasePendingCommit();
    const int answered = rig.changes;
    rig.main.drain();
    EXPECT_EQ(rig.changes, answered);

    // A new drag before the clear: left alone.
    rig.store->commit(); // idle: nothing
    EXPECT_EQ(rig.store->generation(), 2);
    rig.store->setLive(dragA);
    rig.store->commit();
    rig.store->setLive(dragB);
    rig.main.drain();
    EXPECT_EQ(rig.store->phase().kind, Case::live);

    // Two commits in a row: the first's clear finds a newer generation; the second's clears.
    rig.store->commit();
    rig.store->setLive(dragA);
    rig.main.turn();
    rig.store->commit();
    rig.main.turn();
    EXPECT_EQ(rig.store->phase().kind, Case::pendingCommit);
    rig.main.turn();
    EXPECT_EQ(rig.store->phase().kind, Case::idle);

    // A card that returns after the commit holds the clip past the two turns, until its motion ends.
    rig.store->setLive(dragA);
    rig.store->commit();
    rig.store->setReturning(dragB);
    rig.main.drain();
    EXPECT_EQ(rig.store->activeOverride(), dragB);
    rig.store->endReturn(dragB.clipID);
    EXPECT_EQ(rig.store->activeOverride(), std::nullopt);

    // Released before its clear runs: the clear touches nothing.
    rig.store->setLive(dragA);
    rig.store->commit();
    rig.store.reset();
    rig.main.drain();
}

TEST(ClipRenderOverrideStore, WorksWithoutAnOwnerToTell)
{
    HandMainQueue main;
    ClipRenderOverrideStore store(main.poster());
    store.setLive(dragA);
    store.commit();
    main.drain();
    EXPECT_EQ(store.phase().kind, Case::idle);
}

} // namespace
