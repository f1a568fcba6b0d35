// Placing a group of tracks into a folder of the simulated Pro Tools through the track menu's
// "Move to", judged by the track list Pro Tools reports afterwards: the warnings for the tracks
// that did not arrive, a track list that cannot be read, a dialog that stays open, and which
// scroll keys the gesture sends when its lead is the session's first track.

#include "tests/sim/TrackMoveWorld.h"

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/ui/Notices.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using Names = std::vector<std::string>;

// Kick and Hat at the top level, Snare in the folder Perc, and the empty folder Drums.
const TrackRows band{trackRow("Kick"), folderRow("Perc"), trackRow("Snare", "Perc"), trackRow("Hat"),
                     folderRow("Drums")};

// Once `name` sits in `folder` (the gesture's move done, before the placement reads the result),
// the action runs, once.
void onceInside(TrackMoveWorld& w, const std::string& name, const std::string& folder, std::function<void()> action)
{
    auto fired = std::make_shared<bool>(false);
    w.pt.proTools.addStateObserver([&w, name, folder, action, fired] {
        if (*fired) {
            return;
        }
        bool inside = false;
        w.pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            const ptsim::Track* track = state.session->findTrack(name);
            const ptsim::Track* parent =
                track != nullptr && !track->parentId.empty() ? state.session->trackWithId(track->parentId) : nullptr;
            inside = parent != nullptr && parent->name == folder;
        });
        if (inside) {
            *fired = true;
            action();
        }
    });
}

void removeTrack(TrackMoveWorld& w, const std::string& name)
{
    w.pt.proTools.editSession([&](ptsim::Session& session) {
        std::erase_if(session.tracks, [&](const ptsim::Track& track) { return track.name == name; });
    });
}

// The rows with these tracks put into `folder`: Pro Tools appends them to it in session order.
TrackRows movedInto(const TrackRows& rows, const Names& group, const std::string& folder)
{
    TrackRows kept;
    TrackRows moved;
    for (const TrackRow& row : rows) {
        if (std::find(group.begin(), group.end(), row.name) != group.end()) {
            moved.push_back(trackRow(row.name, folder));
        } else {
            kept.push_back(row);
        }
    }
    auto end = std::find_if(kept.begin(), kept.end(), [&](const TrackRow& r) { return r.name == folder; }) + 1;
    while (end != kept.end() && end->parent == folder) {
        ++end;
    }
    kept.insert(end, moved.begin(), moved.end());
    return kept;
}

TEST(FolderPlacement, AnEmptyGroupReadsAndSendsNothing)
{
    // GIVEN the band session and a client that records its calls
    TrackMoveWorld w(band);
    ptk::FakePTSLClient client;
    // WHEN no track is placed
    const Names warnings = w.place({}, "Drums", &client);
    // THEN nothing is read, logged, sent or moved
    EXPECT_EQ(warnings, Names{});
    EXPECT_EQ(client.calls, Names{});
    EXPECT_EQ(w.linesWith("place: "), Names{});
    EXPECT_EQ(w.rows(), band);
}

struct LandingCase {
    const char* name;
    Names group;
    std::string folder;
    std::function<void(TrackMoveWorld&)> afterMove; // none: nothing happens to the session meanwhile
    TrackRows after;
    Names warnings;
    std::string errorLine; // empty: the group arrived
};

TEST(FolderPlacement, TheTrackListAfterTheMoveDecidesWhatLanded)
{
    const std::vector<LandingCase> cases{
        {"all landed", {"Kick", "Hat"}, "Drums", {}, movedInto(band, {"Kick", "Hat"}, "Drums"), {}, ""},
        {"some landed: one track vanished after the move",
         {"Kick", "Snare", "Hat"},
         "Drums",
         [](TrackMoveWorld& w) { removeTrack(w, "Hat"); },
         {folderRow("Perc"), folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums")},
         {"Folder — Hat not placed in “Drums”"},
         "place: 1 of 3 track(s) did not land in 'Drums' [Hat→missing]"},
        {"none landed: the menu has no such folder",
         {"Kick", "Snare"},
         "Nowhere",
         {},
         band,
         {"Folder — Kick not placed in “Nowhere”", "Folder — Snare not placed in “Nowhere”"},
         "place: 2 of 2 track(s) did not land in 'Nowhere' [Kick→top level | Snare→Perc]"},
        {"a folder named in another letter case is not the folder",
         {"Hat"},
         "drums",
         {},
         movedInto(band, {"Hat"}, "Drums"),
         {"Folder — Hat not placed in “drums”"},
         "place: 1 of 1 track(s) did not land in 'drums' [Hat→Drums]"},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the band session, and whatever happens to it once the gesture has moved the lead
        TrackMoveWorld w(band);
        if (c.afterMove) {
            onceInside(w, c.group.front(), c.folder, [&w, &c] { c.afterMove(w); });
        }
        // WHEN the group is placed into the folder
        const Names warnings = w.place(c.group, c.folder);
        // THEN one warning per track that did not arrive, in the group's order, and the session
        // as the moves left it, no track lost on the way
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(w.rows(), c.after);
        EXPECT_EQ(w.linesWith("place: moving ["),
                  Names{"place: moving [" + sk::text::joined(c.group, " | ") + "] into '" + c.folder + "'"});
        if (c.errorLine.empty()) {
            const Names landed = w.linesWith(" now inside ");
            ASSERT_EQ(landed.size(), 1u);
            EXPECT_EQ(landed.front(), "place: [" + sk::text::joined(c.group, " | ") + "] now inside '" + c.folder
                                          + "' in " + std::to_string(w.elapsedMs) + "ms");
            EXPECT_EQ(w.linesWith("did not land"), Names{});
        } else {
            EXPECT_EQ(w.linesWith("did not land"), Names{c.errorLine});
            EXPECT_EQ(w.linesWith(" now inside "), Names{});
        }
    }
}

struct RefusalCase {
    const char* name;
    std::function<void(TrackMoveWorld&)> given;
    Names warnings;
    Names errorLines;
};

TEST(FolderPlacement, WhatStopsThePlacementBeforeAnyMoveLeavesTheSessionAlone)
{
    const std::vector<RefusalCase> cases{
        {"the track list cannot be read",
         [](TrackMoveWorld& w) { w.pt.proTools.faults().failNthCall(ptsim::command::getTrackList, 1); },
         {"Folder placement not applied — Pro Tools didn't report its tracks"},
         {"place: couldn't read the track list — not moving [Kick | Hat] into 'Drums'"}},
        {"a dialog that will not close",
         [](TrackMoveWorld& w) { w.pt.ui->openDialog(ptsim::resistantModal("Stuck")); },
         {"Folder placement not applied — a Pro Tools dialog was open"},
         {}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the band session and the obstacle
        TrackMoveWorld w(band);
        c.given(w);
        // WHEN Kick and Hat are placed into Drums
        const Names warnings = w.place({"Kick", "Hat"}, "Drums");
        // THEN the one warning, no gesture, and every track where it was
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(w.rows(), band);
        EXPECT_EQ(w.controlKeys, std::vector<sk::KeyCode>{});
        EXPECT_EQ(w.linesWith("place: moving"), Names{});
        for (const std::string& line : c.errorLines) {
            EXPECT_EQ(w.linesWith(line), Names{line});
        }
    }
}

TEST(FolderPlacement, AnUnreadableTrackListAfterTheMoveCannotBeVerified)
{
    // GIVEN the band session, whose track list cannot be read from the second read on
    TrackMoveWorld w(band);
    w.pt.proTools.faults().failNthCall(ptsim::command::getTrackList, 2);
    // WHEN Kick is placed into Drums
    const Names warnings = w.place({"Kick"}, "Drums");
    // THEN the placement cannot vouch for the move, which the gesture made all the same
    EXPECT_EQ(warnings, Names{"Folder placement — couldn't verify “Drums”"});
    EXPECT_EQ(w.linesWith("place: couldn't read the track list after the move"),
              Names{"place: couldn't read the track list after the move into 'Drums'"});
    EXPECT_EQ(w.rows(), movedInto(band, {"Kick"}, "Drums"));
}

TEST(FolderPlacement, TheScrollKeysFollowWhetherTheLeadIsTheSessionsFirstTrack)
{
    struct Case {
        Names group;
        sk::KeyCode firstScrollKey;
    };
    // Control-; first brings the top of the session into view, Control-P first its lower part.
    const std::vector<Case> cases{{{"Kick", "Hat"}, sk::keyCode::semicolon}, {{"Hat", "Kick"}, sk::keyCode::p}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.front());
        // GIVEN the band session, whose first track is Kick
        TrackMoveWorld w(band);
        // WHEN the group is placed into Drums
        const Names warnings = w.place(c.group, "Drums");
        // THEN the scroll keys come in the lead's order, and the group arrives
        EXPECT_EQ(warnings, Names{});
        ASSERT_FALSE(w.controlKeys.empty());
        EXPECT_EQ(w.controlKeys.front(), c.firstScrollKey);
        EXPECT_EQ(w.rows(), movedInto(band, c.group, "Drums"));
    }
}

} // namespace
} // namespace quenda::test
