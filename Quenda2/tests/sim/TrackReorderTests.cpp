// Bringing the simulated Pro Tools' tracks into the editor's order through the track menu's
// "Move to" and a temporary "vMove" folder: the moves at the top level and inside folders, the
// retry, a "vMove" left in the session (deleted only when it is an empty folder), and the
// reports of tracks that vanished or changed folder on the way. Every run ends with the session
// checked: order, folders, no "vMove" after success, no track lost.

#include "tests/sim/TrackMoveWorld.h"

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/ui/Notices.h>
#include <ProToolsSimulator/ui/TrackContextMenu.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/events/KeyEvent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

constexpr const char* matches = "reorder: Pro Tools now matches the editor's order — ";
constexpr const char* refusedAnchor = "Track order not applied — a track named “vMove” is in the session and isn't an "
                                      "empty folder: move its tracks out or rename it, then try again";

// The action runs on the world's clock this long after the run starts: after its first read of
// the track list, while the first move is under way.
QCoro::Task<void> afterStart(sk::VirtualTime& time, std::chrono::nanoseconds delay, std::function<void()> action)
{
    co_await time.sleep(delay);
    action();
}

bool hasAnchorFolder(const TrackRows& rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const TrackRow& row) { return row.name == "vMove"; });
}

// The one line that reports the run's success, with its move count and the run's length.
void expectMatchedLine(const TrackMoveWorld& w, long moves)
{
    EXPECT_EQ(w.linesWith(matches), Names{std::string(matches) + std::to_string(moves) + " move(s) in "
                                          + std::to_string(w.elapsedMs) + "ms"});
}

bool thisProgramInFront(TrackMoveWorld& w)
{
    const auto front = w.pt.world.workspace.frontmostApplication();
    return front && front->pid == w.pt.world.self;
}

TEST(TrackReorder, FewerThanTwoNamesNeedNoReading)
{
    for (const Names& desired : {Names{}, Names{"Kick"}}) {
        SCOPED_TRACE(desired.size());
        // GIVEN a session out of the desired order and a client that records its calls
        TrackMoveWorld w({trackRow("Snare"), trackRow("Kick")});
        ptk::FakePTSLClient client;
        // WHEN it is reordered to no name or one
        // THEN nothing is read, logged or moved
        EXPECT_EQ(w.reorder(desired, &client), Names{});
        EXPECT_EQ(client.calls, Names{});
        EXPECT_EQ(w.linesWith("reorder: "), Names{});
        EXPECT_EQ(w.rows(), (TrackRows{trackRow("Snare"), trackRow("Kick")}));
    }
}

TEST(TrackReorder, ASessionInOrderIsLeftAlone)
{
    // GIVEN a session already in the editor's order, with Pro Tools in front
    const TrackRows session{trackRow("Kick"), folderRow("Drums"), trackRow("Snare", "Drums"), trackRow("Hat", "Drums"),
                            trackRow("Bass")};
    TrackMoveWorld w(session);
    w.pt.world.desktop->bringToFront(w.pt.pid);
    // WHEN it is reordered to that order
    const Names messages = w.reorder({"Kick", "Drums", "Snare", "Hat", "Bass"});
    // THEN nothing to report, no key sent, the program not brought back, the session as it was
    EXPECT_EQ(messages, Names{});
    EXPECT_EQ(w.linesWith("reorder: "), Names{"reorder: Pro Tools already matches the editor's order"});
    EXPECT_EQ(w.controlKeys, std::vector<sk::KeyCode>{});
    EXPECT_FALSE(thisProgramInFront(w));
    EXPECT_EQ(w.rows(), session);
}

struct MoveCase {
    const char* name;
    TrackRows before;
    Names desired;
    TrackRows after;
    long moves;
};

TEST(TrackReorder, TracksComeIntoTheEditorsOrderAtTheTopLevelAndInFolders)
{
    const std::vector<MoveCase> cases{
        {"one track to the top",
         {trackRow("Kick"), trackRow("Snare"), trackRow("Hat"), trackRow("Bass")},
         {"Bass", "Kick", "Snare", "Hat"},
         {trackRow("Bass"), trackRow("Kick"), trackRow("Snare"), trackRow("Hat")},
         1},
        {"a folder with its tracks below another track",
         {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums"), trackRow("Bass")},
         {"Bass", "Drums", "Kick", "Snare"},
         {trackRow("Bass"), folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums")},
         1},
        {"inside a folder",
         {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums"), trackRow("Hat", "Drums"),
          trackRow("Bass")},
         {"Drums", "Kick", "Hat", "Snare", "Bass"},
         {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Hat", "Drums"), trackRow("Snare", "Drums"),
          trackRow("Bass")},
         1},
        {"at the top level and inside a folder",
         {trackRow("Vox"), folderRow("Drums"), trackRow("Snare", "Drums"), trackRow("Kick", "Drums"), trackRow("Bass")},
         {"Bass", "Vox", "Drums", "Kick", "Snare"},
         {trackRow("Bass"), trackRow("Vox"), folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums")},
         2},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a session out of the editor's order
        TrackMoveWorld w(c.before);
        // WHEN it is reordered
        const Names messages = w.reorder(c.desired);
        // THEN every level follows the editor, every track in its folder, the anchor folder gone,
        // and this program brought back to the front
        EXPECT_EQ(messages, Names{});
        EXPECT_EQ(w.rows(), c.after);
        EXPECT_FALSE(hasAnchorFolder(w.rows()));
        expectMatchedLine(w, c.moves);
        EXPECT_EQ(w.linesWith("retrying once"), Names{});
        EXPECT_TRUE(thisProgramInFront(w));
    }
}

// The demo's layout after an import: Kick and Snare in the folder Drums, Snare Top and Kick In
// beside it. A folder the editor does not list moves with its tracks; where the editor puts other
// tracks among a folder's, the fewest tracks change folder for it. A routing folder keeps its
// tracks and takes no others, so an order that needs otherwise is reached as far as it can be and
// the tracks standing elsewhere are named.
struct FolderLayoutCase {
    const char* name;
    bool routingFolder; // Drums routes its tracks
    Names desired;
    TrackRows after;
    Names messages;
    long moves; // of the success line; -1: no success line
    Names regroupLines;
    Names elsewhereLines;
    Names outOfReachLines; // with them, no key is sent: nothing moves
};

TEST(TrackReorder, TheSessionsWholeOrderFoldersIncludedComesIntoTheEditorsOrder)
{
    const TrackRows demo{folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums"),
                         trackRow("Snare Top"), trackRow("Kick In")};
    const std::vector<FolderLayoutCase> cases{
        {"moves at the top level",
         false,
         {"Kick", "Snare", "Kick In", "Snare Top"},
         {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums"), trackRow("Kick In"),
          trackRow("Snare Top")},
         {},
         1,
         {},
         {},
         {}},
        {"the folder moved with its tracks, and a track re-appended inside it",
         false,
         {"Snare Top", "Snare", "Kick", "Kick In"},
         {trackRow("Snare Top"), folderRow("Drums"), trackRow("Snare", "Drums"), trackRow("Kick", "Drums"),
          trackRow("Kick In")},
         {},
         2,
         {},
         {},
         {}},
        {"a track the editor puts among the folder's joins it",
         false,
         {"Snare", "Snare Top", "Kick", "Kick In"},
         {folderRow("Drums"), trackRow("Snare", "Drums"), trackRow("Snare Top", "Drums"), trackRow("Kick", "Drums"),
          trackRow("Kick In")},
         {},
         2,
         {"reorder: moving [Snare Top] into 'Drums', where the editor's order puts it"},
         {},
         {}},
        {"a track the editor puts far from the folder's others leaves it",
         false,
         {"Kick", "Snare Top", "Kick In", "Snare"},
         {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare Top"), trackRow("Kick In"),
          trackRow("Snare")},
         {},
         2,
         {"reorder: moving [Snare] to the top level, where the editor's order puts it"},
         {},
         {}},
        {"a routing folder keeps its tracks: its own order is fixed, the rest is out of reach",
         true,
         {"Snare", "Snare Top", "Kick", "Kick In"},
         {folderRow("Drums"), trackRow("Snare", "Drums"), trackRow("Kick", "Drums"), trackRow("Snare Top"),
          trackRow("Kick In")},
         {"Track order in Pro Tools doesn't match the editor",
          "Track(s) standing elsewhere than in the editor — Kick (in Drums)"},
         -1,
         {},
         {"reorder: standing elsewhere than in the editor's order [Kick (in Drums)]"},
         {}},
        {"a routing folder keeps its tracks: with every level in order nothing moves",
         true,
         {"Kick", "Snare Top", "Snare", "Kick In"},
         demo,
         {"Track order in Pro Tools doesn't match the editor",
          "Track(s) standing elsewhere than in the editor — Snare (in Drums)"},
         -1,
         {},
         {"reorder: standing elsewhere than in the editor's order [Snare (in Drums)]"},
         {"reorder: the session's folders keep the editor's order out of reach — current=[Drums | Kick | Snare | "
          "Snare Top | Kick In]"}},
    };
    for (const FolderLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the demo's folder layout, Drums a routing folder or not
        TrackMoveWorld w(demo);
        if (c.routingFolder) {
            w.pt.proTools.editSession(
                [](ptsim::Session& session) { session.findTrack("Drums")->type = ptsim::TrackType::routingFolder; });
        }
        // WHEN it is reordered to the editor's order
        const Names messages = w.reorder(c.desired);
        // THEN Pro Tools reports the order reached, over PTSL and in the saved session file, the
        // tracks that changed folder moved by the run itself and none astray; the run says it
        // matches only when it does, and otherwise names the tracks standing elsewhere
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(w.rowsOverPTSL(), c.after);
        EXPECT_EQ(w.linesWith(", where the editor's order puts it"), c.regroupLines);
        EXPECT_EQ(w.linesWith("did not reach"), Names{});
        EXPECT_EQ(w.linesWith("changed folder"), Names{});
        if (c.moves >= 0) {
            expectMatchedLine(w, c.moves);
        } else {
            EXPECT_EQ(w.linesWith("matches the editor's order"), Names{});
        }
        EXPECT_EQ(w.linesWith("reorder: standing elsewhere"), c.elsewhereLines);
        EXPECT_EQ(w.linesWith("out of reach"), c.outOfReachLines);
        if (!c.outOfReachLines.empty()) {
            EXPECT_EQ(w.controlKeys, std::vector<sk::KeyCode>{});
        }
        EXPECT_FALSE(hasAnchorFolder(w.rows()));
        EXPECT_EQ(w.rowsOnDisk(), c.after);
    }
}

struct LeftoverCase {
    const char* name;
    TrackRows before;
    Names messages;
    TrackRows after;
    bool deleted;
};

TEST(TrackReorder, ALeftoverVMoveGoesOnlyWhenItIsAnEmptyFolder)
{
    const Names desired{"Bass", "Drums", "Kick", "Snare"};
    const TrackRows ordered{trackRow("Bass"), folderRow("Drums"), trackRow("Kick", "Drums"),
                            trackRow("Snare", "Drums")};
    const std::vector<LeftoverCase> cases{
        {"empty, at the top level, the order already right",
         {folderRow("vMove"), trackRow("Bass"), folderRow("Drums"), trackRow("Kick", "Drums"),
          trackRow("Snare", "Drums")},
         {},
         ordered,
         true},
        {"empty, inside a folder, the order wrong",
         {folderRow("Drums"), trackRow("Kick", "Drums"), folderRow("vMove", "Drums"), trackRow("Snare", "Drums"),
          trackRow("Bass")},
         {},
         ordered,
         true},
        {"holding a track",
         {folderRow("Drums"), trackRow("Kick", "Drums"), folderRow("vMove", "Drums"), trackRow("Snare", "vMove"),
          trackRow("Bass")},
         {refusedAnchor},
         {folderRow("Drums"), trackRow("Kick", "Drums"), folderRow("vMove", "Drums"), trackRow("Snare", "vMove"),
          trackRow("Bass")},
         false},
        {"an audio track of that name",
         {trackRow("vMove"), folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums"),
          trackRow("Bass")},
         {refusedAnchor},
         {trackRow("vMove"), folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums"),
          trackRow("Bass")},
         false},
    };
    for (const LeftoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a session holding a track named "vMove"
        TrackMoveWorld w(c.before);
        // WHEN it is reordered
        const Names messages = w.reorder(desired);
        // THEN an empty folder is deleted and the run goes on; anything else refuses the run
        // before any move, the session untouched
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(w.rows(), c.after);
        EXPECT_EQ(w.linesWith("leftover"),
                  c.deleted ? Names{"reorder: deleting a leftover 'vMove' folder from a previous run"} : Names{});
        if (!c.deleted) {
            EXPECT_EQ(w.controlKeys, std::vector<sk::KeyCode>{});
            EXPECT_EQ(w.linesWith("reorder: a track named 'vMove'"),
                      Names{"reorder: a track named 'vMove' is in the session and isn't an empty folder — leaving "
                            "the session alone"});
        }
    }
}

TEST(TrackReorder, AFailedDeletionOfTheLeftoverOrAFailedReadAfterItDoesNotStopTheRun)
{
    struct Case {
        const char* name;
        int command; // the first call of it after the first read fails
        bool folderStays;
    };
    const std::vector<Case> cases{{"the deletion fails", ptsim::command::deleteTracks, true},
                                  {"the read after the deletion fails", ptsim::command::getTrackList, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a session in order but for an empty "vMove" folder, and the failure
        TrackMoveWorld w({folderRow("vMove"), trackRow("Kick"), trackRow("Snare")});
        w.pt.proTools.faults().failNthCall(c.command, c.command == ptsim::command::getTrackList ? 2 : 1);
        // WHEN it is reordered
        const Names messages = w.reorder({"Kick", "Snare"});
        // THEN the run goes on to find the order right; the folder stays only when its deletion failed
        EXPECT_EQ(messages, Names{});
        EXPECT_EQ(w.linesWith("reorder: "), (Names{"reorder: deleting a leftover 'vMove' folder from a previous run",
                                                   "reorder: Pro Tools already matches the editor's order"}));
        EXPECT_EQ(hasAnchorFolder(w.rows()), c.folderStays);
        EXPECT_EQ(w.rows().size(), c.folderStays ? 3u : 2u);
    }
}

TEST(TrackReorder, AMoveThatDidNotHappenIsRetriedOnce)
{
    // GIVEN a session out of order whose first selection over PTSL fails
    TrackMoveWorld w({trackRow("Kick"), trackRow("Snare"), trackRow("Bass")});
    w.pt.proTools.faults().failNthCall(ptsim::command::selectTracksByName, 1);
    // WHEN it is reordered
    const Names messages = w.reorder({"Bass", "Kick", "Snare"});
    // THEN the second pass brings it into order, and the session holds no anchor folder
    EXPECT_EQ(messages, Names{});
    EXPECT_EQ(w.linesWith("retrying once"),
              Names{"reorder: order still wrong in 1 container(s) after the first pass — retrying once"});
    EXPECT_EQ(w.rows(), (TrackRows{trackRow("Bass"), trackRow("Kick"), trackRow("Snare")}));
    expectMatchedLine(w, 2);
}

TEST(TrackReorder, TracksThatVanishOrChangeFolderOnTheWayAreReported)
{
    // GIVEN a session out of order, in which, while the first move runs, Hat disappears and
    // Snare goes into the folder Keys
    TrackMoveWorld w({trackRow("Kick"), trackRow("Snare"), trackRow("Hat"), trackRow("Bass"), folderRow("Keys")});
    [[maybe_unused]] auto pending = afterStart(w.pt.world.time, 1ms, [&w] {
        w.pt.proTools.editSession([](ptsim::Session& session) {
            const std::string keys = session.findTrack("Keys")->id;
            session.findTrack("Snare")->parentId = keys;
            std::erase_if(session.tracks, [](const ptsim::Track& track) { return track.name == "Hat"; });
        });
    });
    // WHEN it is reordered
    const Names messages = w.reorder({"Bass", "Kick", "Snare", "Hat", "Keys"});
    // THEN both are reported, the missing one first
    EXPECT_EQ(messages, (Names{"Track(s) missing from Pro Tools after the reorder — Hat",
                               "Track(s) moved to the wrong folder by the reorder — Snare → Keys"}));
    EXPECT_EQ(w.linesWith("GONE"), Names{"reorder: 1 track(s) are GONE from the session after the reorder [Hat]"});
    EXPECT_EQ(w.linesWith("changed folder"),
              Names{"reorder: 1 track(s) changed folder during the reorder [Snare → Keys]"});
    EXPECT_FALSE(hasAnchorFolder(w.rows()));
}

TEST(TrackReorder, TwoTracksUnderOneNameAreComparedWithTheFirstOnesFolder)
{
    // GIVEN two tracks named Kick, one at the top level and one in Drums, and the top level out
    // of order elsewhere
    TrackMoveWorld w(
        {trackRow("Kick"), trackRow("Bass"), trackRow("Hat"), folderRow("Drums"), trackRow("Kick", "Drums")});
    // WHEN it is reordered
    const Names messages = w.reorder({"Kick", "Hat", "Bass", "Drums"});
    // THEN the tracks stand in the editor's order, no track is lost, and the second Kick counts as
    // moved from the first one's folder
    EXPECT_EQ(messages, Names{"Track(s) moved to the wrong folder by the reorder — Kick → Drums"});
    EXPECT_EQ(w.linesWith("changed folder"),
              Names{"reorder: 1 track(s) changed folder during the reorder [Kick → Drums]"});
    EXPECT_EQ(w.rows(), (TrackRows{trackRow("Kick"), trackRow("Hat"), trackRow("Bass"), folderRow("Drums"),
                                   trackRow("Kick", "Drums")}));
}

TEST(TrackReorder, WhereMoveToListsOnlyTopLevelFoldersInFolderMovesFail)
{
    // GIVEN a Pro Tools whose "Move to" lists only the folders at the top level, so that the
    // anchor folder made inside Drums cannot be reached, and both levels out of order
    TrackMoveWorld w(
        {trackRow("Vox"), folderRow("Drums"), trackRow("Snare", "Drums"), trackRow("Kick", "Drums"), trackRow("Bass")});
    ptsim::TrackContextMenuSwitches switches;
    switches.moveToTopLevelOnly = true;
    ptsim::setTrackContextMenuSwitches(*w.pt.ui, switches);
    // WHEN it is reordered
    const Names messages = w.reorder({"Bass", "Vox", "Drums", "Kick", "Snare"});
    // THEN the top level follows the editor, the folder keeps its order after the retry, the
    // order messages say so and name the track standing elsewhere, and no anchor folder or track
    // is left behind or lost
    EXPECT_EQ(messages, (Names{"Track order in Pro Tools doesn't match the editor",
                               "Track(s) standing elsewhere than in the editor — Snare (in Drums)"}));
    EXPECT_EQ(w.rows(), (TrackRows{trackRow("Bass"), trackRow("Vox"), folderRow("Drums"), trackRow("Snare", "Drums"),
                                   trackRow("Kick", "Drums")}));
    EXPECT_EQ(w.linesWith("retrying once"),
              Names{"reorder: order still wrong in 1 container(s) after the first pass — retrying once"});
    EXPECT_EQ(w.linesWith("order still wrong after the retry"),
              Names{"reorder: order still wrong after the retry — current=[Bass | Vox | Drums | Snare | Kick]"});
    EXPECT_EQ(w.linesWith(matches), Names{});
}

TEST(TrackReorder, ATrackThatCannotReachTheFolderTheOrderNeedsIsTriedTwiceThenTheOrderIsNotClaimed)
{
    // GIVEN a Pro Tools whose "Move to" lists only the folders at the top level, and an order that
    // puts x, beside the folder Outer, between a and b of the folder Inner within it
    const TrackRows session{folderRow("Outer"), folderRow("Inner", "Outer"), trackRow("a", "Inner"),
                            trackRow("b", "Inner"), trackRow("x")};
    TrackMoveWorld w(session);
    ptsim::TrackContextMenuSwitches switches;
    switches.moveToTopLevelOnly = true;
    ptsim::setTrackContextMenuSwitches(*w.pt.ui, switches);
    // WHEN it is reordered
    const Names messages = w.reorder({"a", "x", "b"});
    // THEN x is moved towards Inner once more after the first pass, both times in vain; the run
    // says the order doesn't match and names the track standing elsewhere, and the session keeps
    // its layout with no anchor folder left
    EXPECT_EQ(messages, (Names{"Track order in Pro Tools doesn't match the editor",
                               "Track(s) standing elsewhere than in the editor — b (in Inner)"}));
    EXPECT_EQ(w.linesWith("retrying once"),
              Names{"reorder: [x] not yet in the folder the editor's order needs — retrying once"});
    EXPECT_EQ(w.linesWith("did not reach"), (Names{"reorder: 1 of 1 track(s) did not reach 'Inner' [x→top level]",
                                                   "reorder: 1 of 1 track(s) did not reach 'Inner' [x→top level]"}));
    EXPECT_EQ(w.linesWith(matches), Names{});
    EXPECT_EQ(w.rows(), session);
}

TEST(TrackReorder, OneRunCanReportAGoneTrackAFolderChangeAndTheOrderTogether)
{
    // GIVEN the top-level-only "Move to", a folder out of order, and, while the first move runs,
    // Hat disappearing and Bass leaving the top level for Keys
    TrackMoveWorld w({folderRow("Drums"), trackRow("Snare", "Drums"), trackRow("Kick", "Drums"), trackRow("Hat"),
                      trackRow("Bass"), folderRow("Keys")});
    ptsim::TrackContextMenuSwitches switches;
    switches.moveToTopLevelOnly = true;
    ptsim::setTrackContextMenuSwitches(*w.pt.ui, switches);
    [[maybe_unused]] auto pending = afterStart(w.pt.world.time, 1ms, [&w] {
        w.pt.proTools.editSession([](ptsim::Session& session) {
            ptsim::Track bass = *session.findTrack("Bass");
            bass.parentId = session.findTrack("Keys")->id;
            std::erase_if(session.tracks,
                          [](const ptsim::Track& track) { return track.name == "Hat" || track.name == "Bass"; });
            session.tracks.push_back(bass);
        });
    });
    // WHEN it is reordered
    const Names messages = w.reorder({"Drums", "Kick", "Snare", "Hat", "Bass", "Keys"});
    // THEN the three findings, in this order, the order's with the tracks standing elsewhere,
    // and no anchor folder left
    EXPECT_EQ(messages, (Names{"Track(s) missing from Pro Tools after the reorder — Hat",
                               "Track(s) moved to the wrong folder by the reorder — Bass → Keys",
                               "Track order in Pro Tools doesn't match the editor",
                               "Track(s) standing elsewhere than in the editor — Snare (in Drums), Keys (top level)"}));
    EXPECT_EQ(w.rows(), (TrackRows{folderRow("Drums"), trackRow("Snare", "Drums"), trackRow("Kick", "Drums"),
                                   folderRow("Keys"), trackRow("Bass", "Keys")}));
}

struct StopCase {
    const char* name;
    std::function<void(TrackMoveWorld&)> given;
    Names messages;
};

TEST(TrackReorder, WhatStopsTheRunBeforeAnyMoveLeavesTheSessionAlone)
{
    const std::vector<StopCase> cases{
        {"the track list cannot be read",
         [](TrackMoveWorld& w) { w.pt.proTools.faults().failNthCall(ptsim::command::getTrackList, 1); },
         {"Track order not applied — Pro Tools didn't report its tracks"}},
        {"a dialog that will not close",
         [](TrackMoveWorld& w) { w.pt.ui->openDialog(ptsim::resistantModal("Stuck")); },
         {"Track order not applied — a Pro Tools dialog was open"}},
    };
    const TrackRows session{trackRow("Kick"), trackRow("Snare"), trackRow("Bass")};
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a session out of order and the obstacle
        TrackMoveWorld w(session);
        c.given(w);
        // WHEN it is reordered
        const Names messages = w.reorder({"Bass", "Kick", "Snare"});
        // THEN the one message, no key sent, the program not brought back, the session as it was
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(w.controlKeys, std::vector<sk::KeyCode>{});
        EXPECT_FALSE(thisProgramInFront(w));
        EXPECT_EQ(w.rows(), session);
        EXPECT_EQ(w.linesWith(matches), Names{});
    }
}

} // namespace
} // namespace quenda::test
