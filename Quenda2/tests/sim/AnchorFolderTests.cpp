// Moves through the anchor folder "vMove" against the simulated Pro Tools: the dialog guard, one
// move above or below its anchor and what is left when a step does not happen (the move in, the
// move out and its retry, a landing elsewhere, the folder not created, a member left behind), and
// one level's moves planned and carried out. Every case checks the session's tracks afterwards.

#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/ForwardingWindowOps.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/ui/ModalDialog.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;
using Move = TrackReorderPlan::Move;
namespace command = ptsim::command;

// The session's tracks in order, each as its folder path: "a" at the top level, "F/x" inside F,
// and a folder track in brackets, "[F]" or "[F/G]".
using Layout = std::vector<std::string>;

// The window operations of the simulated Pro Tools, counting the gestures (each scrolls its lead
// track into view once) and letting a test act at one: change the session as Pro Tools would have,
// and end the gesture there, as when Pro Tools did not come to the front.
class ScriptedWindowOps final : public ForwardingWindowOps {
public:
    explicit ScriptedWindowOps(ProToolsWindowOps& ops) : ForwardingWindowOps(ops) {}

    int gestures = 0;
    // Called with the gesture's number from 1; true ends the gesture before its menu opens.
    std::function<bool(int)> atGesture;

    QCoro::Task<bool> scrollIntoView(bool r, std::stop_token s) override
    {
        ++gestures;
        if (atGesture && atGesture(gestures)) {
            return []() -> QCoro::Task<bool> { co_return false; }();
        }
        return ops_.scrollIntoView(r, s);
    }
};

// Pro Tools with a session laid out as given. The reorder's pauses run on a clock of their own,
// moved with the world's, so that moving it never times out a PTSL call in flight.
class AnchorWorld {
public:
    explicit AnchorWorld(const Layout& layout)
    {
        pt.openSession("Song");
        pt.proTools.editSession([&](ptsim::Session& session) {
            for (const std::string& entry : layout) {
                const bool folder = entry.front() == '[';
                const std::string path = folder ? entry.substr(1, entry.size() - 2) : entry;
                const auto slash = path.rfind('/');
                const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
                ptsim::Track track =
                    ptsim::makeTrack(name, folder ? ptsim::TrackType::basicFolder : ptsim::TrackType::audio,
                                     folder ? ptsim::TrackFormat::none : ptsim::TrackFormat::mono);
                if (slash != std::string::npos) {
                    const std::string parent = path.substr(0, slash);
                    track.parentId = session.findTrack(parent.substr(parent.rfind('/') + 1))->id;
                }
                session.tracks.push_back(std::move(track));
            }
        });
    }

    Layout layout() const
    {
        Layout entries;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                std::string path = track.name;
                for (const ptsim::Track* up = state.session->trackWithId(track.parentId); up != nullptr;
                     up = state.session->trackWithId(up->parentId)) {
                    path = up->name + "/" + path;
                }
                entries.push_back(ptsim::isFolder(track.type) ? "[" + path + "]" : path);
            }
        });
        return entries;
    }

    Names names() const
    {
        Names all;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                all.push_back(track.name);
            }
        });
        return all;
    }

    // Pro Tools puts the track at the end of the folder (the top level for an empty name), or
    // directly above `above` when given, without a gesture.
    void relocate(const std::string& name, const std::string& folder, const std::string& above = {})
    {
        pt.proTools.editSession([&](ptsim::Session& session) {
            const std::size_t from = *session.trackIndex(name);
            ptsim::Track track = session.tracks[from];
            session.tracks.erase(session.tracks.begin() + static_cast<std::ptrdiff_t>(from));
            std::size_t to = session.tracks.size();
            if (!above.empty()) {
                to = *session.trackIndex(above);
                track.parentId = session.tracks[to].parentId;
            } else if (!folder.empty()) {
                const std::size_t at = *session.trackIndex(folder);
                to = session.lastMemberIndex(at) + 1;
                track.parentId = session.tracks[at].id;
            } else {
                track.parentId.clear();
            }
            session.tracks.insert(session.tracks.begin() + static_cast<std::ptrdiff_t>(to), std::move(track));
        });
    }

    // Runs the task to its end on the reorder's clock; how long it took there is left in tookMs.
    template <class Task> auto run(Task task)
    {
        const auto opsBegun = opsTime.monotonicNow();
        const auto worldBegun = pt.world.time.monotonicNow();
        auto started = start(std::move(task), opsTime);
        runOnTwoClocks(started, opsTime, pt.world.time, opsBegun, worldBegun, 30000);
        EXPECT_TRUE(started->done) << "the task did not finish";
        tookMs = millisecondsAt(started->finishedAt) - millisecondsAt(opsBegun);
        return started;
    }

    // The lines of the anchor-folder moves and the guard (the gesture's and the polls' own left
    // out), with the durations as "#" and a failure's text after "folder: " as "<failure>".
    Names anchorLines() const
    {
        static const std::vector<std::string> own{
            "reorder: moving [",
            "reorder: move took ",
            "re-appends ",
            "reorder: couldn't create the anchor folder: ",
            "reorder: couldn't read the track list after the move-",
            "did not land in 'vMove'",
            "reorder: group still inside the folder",
            "reorder: the group is stuck inside",
            "reorder: the group left ",
            "reorder: the anchor folder ",
            "reorder: another 'vMove'",
            ": a Pro Tools dialog is open",
        };
        Names lines;
        for (std::string line : automationLines(capture)) {
            if (std::none_of(own.begin(), own.end(),
                             [&](const std::string& part) { return line.find(part) != std::string::npos; })) {
                continue;
            }
            line = std::regex_replace(line, std::regex("move took [0-9]+ms"), "move took #ms");
            line = std::regex_replace(line, std::regex("anchor folder: .*"), "anchor folder: <failure>");
            lines.push_back(line);
        }
        return lines;
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    sk::VirtualTime opsTime;
    ProToolsWindowOps realOps{opsTime, pt.world.workspace};
    ScriptedWindowOps ops{realOps};
    ProToolsTrackReorder reorder{pt.ptsl(), ops, opsTime, pt.world.workspace, opsTime};
    long long tookMs = 0;
};

std::string moving(const std::string& group, const std::string& where, const std::string& anchor,
                   const std::string& label)
{
    return "reorder: moving [" + group + "] " + where + " '" + anchor + "', leaving through '" + label + "'";
}

const std::string took = "reorder: move took #ms";
const std::string stuck = "reorder: the group is stuck inside 'vMove' — NOT deleting the folder; drag the tracks "
                          "out and delete it by hand";

std::string retrying(const std::string& label)
{
    return "reorder: group still inside the folder — retrying 'Move to → " + label + "' once";
}

// --- The dialog guard ---

ptsim::DialogSpec resistingSheet()
{
    ptsim::DialogSpec spec;
    spec.kind = ptsim::DialogKind::sheet;
    spec.title = "Save changes?";
    spec.defaultButton = "Save";
    spec.cancelButton = "Cancel";
    spec.closeButton = false;
    spec.pressesFail = true;
    spec.ignoresKeys = true;
    return spec;
}

struct GuardCase {
    const char* name;
    std::function<void(AnchorWorld&)> given;
    std::optional<std::string> refusal;
    Names lines;
    long long tookMs;
    std::size_t dialogsLeft;
};

TEST(AnchorFolder, TheDialogGuardRefusesOnlyWhileADialogStaysOpen)
{
    const std::vector<GuardCase> cases{
        {"nothing open", [](AnchorWorld&) {}, std::nullopt, {}, 0, 0},
        {"a dialog that Cancel closes",
         [](AnchorWorld& w) {
             ptsim::DialogSpec spec;
             spec.title = "Track Name Conflict";
             w.pt.ui->openDialog(spec);
         },
         std::nullopt,
         {},
         -1,
         0},
        {"a sheet that will not close",
         [](AnchorWorld& w) { w.pt.ui->openDialog(resistingSheet()); },
         "Track order not applied — a Pro Tools dialog was open",
         {"Track order: a Pro Tools dialog is open — not attempting it"},
         -1,
         1},
        {"no menu bar for 15 s, a sheet open behind it",
         [](AnchorWorld& w) {
             w.pt.ui->openDialog(resistingSheet());
             w.pt.ui->setMenuBarUnreadable(true);
         },
         std::nullopt,
         {},
         15500,
         1},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools with a session and the case's windows
        AnchorWorld w({"a", "b"});
        c.given(w);
        // WHEN the reorder checks for dialogs before its moves
        const auto guard = w.run(w.reorder.dialogGuard("Track order"));
        // THEN it goes ahead, or refuses with the label, and the session is untouched
        ASSERT_TRUE(guard->done);
        EXPECT_EQ(*guard->result, c.refusal);
        EXPECT_EQ(w.anchorLines(), c.lines);
        if (c.tookMs >= 0) {
            EXPECT_EQ(w.tookMs, c.tookMs);
        }
        EXPECT_EQ(w.pt.ui->openDialogs().size(), c.dialogsLeft);
        EXPECT_EQ(w.layout(), (Layout{"a", "b"}));
    }
}

// --- One move through the anchor folder ---

struct MoveCase {
    const char* name;
    Layout before;
    Move move;
    std::string label;
    std::function<void(AnchorWorld&)> given;
    Layout after;
    Names lines;
};

const auto noFault = [](AnchorWorld&) {};

// The gestures with these numbers end before their menu opens: nothing moves.
std::function<void(AnchorWorld&)> gesturesFail(std::set<int> numbers)
{
    return [numbers](AnchorWorld& w) { w.ops.atGesture = [numbers](int n) { return numbers.contains(n); }; };
}

TEST(AnchorFolder, OneMoveLandsBesideItsAnchorOrLeavesTheFolderHoldingWhatIsStuck)
{
    const std::vector<MoveCase> cases{
        {"above, at the top level",
         {"a", "b", "c"},
         {{"c"}, "a", true},
         "Top",
         noFault,
         {"c", "a", "b"},
         {moving("c", "above", "a", "Top"), took}},
        {"below, at the top level, a group of two",
         {"a", "b", "c", "d"},
         {{"a", "b"}, "d", false},
         "Top",
         noFault,
         {"c", "d", "a", "b"},
         {moving("a | b", "below", "d", "Top"), took}},
        {"below its own last track, in a folder: to the folder's end",
         {"t", "[F]", "F/x", "F/y", "F/z"},
         {{"x", "y"}, "y", false},
         "F",
         noFault,
         {"t", "[F]", "F/z", "F/x", "F/y"},
         {moving("x | y", "below", "y", "F"), took}},
        {"the move in does not happen: the empty folder goes",
         {"a", "b", "c"},
         {{"c"}, "a", true},
         "Top",
         gesturesFail({1}),
         {"a", "b", "c"},
         {moving("c", "above", "a", "Top"), "reorder: 'c' did not land in 'vMove' — undoing this move", took}},
        {"the move out happens on the retry",
         {"a", "b", "c"},
         {{"c"}, "a", true},
         "Top",
         gesturesFail({2}),
         {"c", "a", "b"},
         {moving("c", "above", "a", "Top"), retrying("Top"), took}},
        {"stuck after the retry: the folder stays holding the group",
         {"a", "b", "c"},
         {{"c"}, "a", true},
         "Top",
         gesturesFail({2, 3}),
         {"[vMove]", "vMove/c", "a", "b"},
         {moving("c", "above", "a", "Top"), retrying("Top"), stuck, took}},
        {"landed in another folder instead of the top level",
         {"a", "b", "c", "[G]", "G/g"},
         {{"c"}, "a", true},
         "Top",
         [](AnchorWorld& w) {
             w.ops.atGesture = [&w](int n) {
                 if (n == 2) {
                     w.relocate("c", "G");
                 }
                 return n == 2;
             };
         },
         {"a", "b", "[G]", "G/g", "G/c"},
         {moving("c", "above", "a", "Top"),
          "reorder: the group left 'vMove' but landed in 'G' instead of 'the top level'", took}},
        {"landed at the top level instead of its folder",
         {"[F]", "F/x", "F/y"},
         {{"x"}, "y", false},
         "F",
         [](AnchorWorld& w) {
             w.ops.atGesture = [&w](int n) {
                 if (n == 2) {
                     w.relocate("x", "");
                 }
                 return n == 2;
             };
         },
         {"[F]", "F/y", "x"},
         {moving("x", "below", "y", "F"),
          "reorder: the group left 'vMove' but landed in 'the top level' instead of 'F'", took}},
        {"CreateNewTracks fails: nothing is moved",
         {"a", "b", "c"},
         {{"c"}, "a", true},
         "Top",
         [](AnchorWorld& w) { w.pt.proTools.faults().failNthCall(command::createNewTracks, 1); },
         {"a", "b", "c"},
         {moving("c", "above", "a", "Top"), "reorder: couldn't create the anchor folder: <failure>", took}},
        {"a member left inside after the lead left: the folder stays holding it",
         {"a", "b", "c"},
         {{"b", "c"}, "a", true},
         "Top",
         [](AnchorWorld& w) {
             w.ops.atGesture = [&w](int n) {
                 if (n == 2) {
                     w.relocate("b", "", "vMove");
                 }
                 return n == 2;
             };
         },
         {"b", "[vMove]", "vMove/c", "a"},
         {moving("b | c", "above", "a", "Top"), stuck, took}},
        {"another 'vMove' still holds tracks: the new folder goes and nothing moves",
         {"[vMove]", "vMove/x", "a", "b", "c"},
         {{"c"}, "a", true},
         "Top",
         noFault,
         {"[vMove]", "vMove/x", "a", "b", "c"},
         {moving("c", "above", "a", "Top"),
          "reorder: another 'vMove' is still in the session (the new folder is 'vMove.1') — skipping this move", took}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the session laid out as the case says, and its fault
        AnchorWorld w(c.before);
        c.given(w);
        // WHEN the group is moved through the anchor folder
        const auto moved = w.run(w.reorder.performMoves({c.move}, w.names(), c.label));
        // THEN the tracks are where the case says, no track is lost, and the lines tell what happened
        ASSERT_TRUE(moved->done);
        EXPECT_EQ(w.layout(), c.after);
        EXPECT_EQ(w.anchorLines(), c.lines);
    }
}

TEST(AnchorFolder, WhenTheListCannotBeReadBeforeTheDeletionTheFolderStays)
{
    // GIVEN a move whose move in does not happen, and the track list failing after the 25 reads
    // of the check
    AnchorWorld w({"a", "b", "c"});
    w.ops.atGesture = [](int) { return true; };
    w.pt.proTools.faults().failNthCall(command::getTrackList, 26);
    // WHEN the group is moved
    w.run(w.reorder.performMoves({{{"c"}, "a", true}}, {"a", "b", "c"}, "Top"));
    // THEN the empty anchor folder is kept rather than deleted unseen
    EXPECT_EQ(w.layout(), (Layout{"[vMove]", "a", "b", "c"}));
    EXPECT_EQ(w.anchorLines(), (Names{moving("c", "above", "a", "Top"),
                                      "reorder: 'c' did not land in 'vMove' — undoing this move", stuck, took}));
}

TEST(AnchorFolder, TheMoveTakesAsLongAsItsStepsOnTheReordersClock)
{
    // GIVEN a top-level session
    AnchorWorld w({"a", "b", "c"});
    // WHEN one group is moved
    w.run(w.reorder.performMoves({{{"c"}, "a", true}}, {"a", "b", "c"}, "Top"));
    // THEN the logged duration is the virtual time the move took
    const Names lines = linesContaining(automationLines(w.capture), "reorder: move took ");
    EXPECT_EQ(lines, (Names{"reorder: move took " + std::to_string(w.tookMs) + "ms"}));
    EXPECT_EQ(w.layout(), (Layout{"c", "a", "b"}));
}

TEST(AnchorFolder, NoMovesAndAnEmptyGroupTouchNothing)
{
    // GIVEN a session
    AnchorWorld w({"a", "b"});
    // WHEN no moves are carried out, and a move of no tracks
    const auto none = w.run(w.reorder.performMoves({}, {"b", "a"}, "Top"));
    const auto empty = w.run(w.reorder.moveThroughAnchorFolder({}, "a", true, true, "Top"));
    // THEN the prediction comes back unchanged, nothing is logged or created
    EXPECT_EQ(*none->result, (Names{"b", "a"}));
    ASSERT_TRUE(empty->done);
    EXPECT_EQ(w.anchorLines(), Names{});
    EXPECT_EQ(w.ops.gestures, 0);
    EXPECT_EQ(w.layout(), (Layout{"a", "b"}));
}

// --- One level's moves ---

TEST(AnchorFolder, AFolderReappendsItsGroupsAtItsEndAndLeavesTheSessionNames)
{
    // GIVEN a folder reading c, a, b, x that should read x, a, b, c
    AnchorWorld w({"t", "[F]", "F/c", "F/a", "F/b", "F/x"});
    Names sessionNames{"t", "F"};
    // WHEN its container is moved
    const auto moved = w.run(w.reorder.moveContainer("F", {"c", "a", "b", "x"}, {"x", "a", "b", "c"}, sessionNames));
    // THEN two moves were issued, each below its own last track and out through the folder's entry
    EXPECT_EQ(*moved->result, 2);
    EXPECT_EQ(sessionNames, (Names{"t", "F"}));
    EXPECT_EQ(w.anchorLines(), (Names{"reorder: 'F' re-appends 2 group(s) at its end [a, b | c]",
                                      moving("a | b", "below", "b", "F"), took, moving("c", "below", "c", "F"), took}));
    EXPECT_EQ(w.layout(), (Layout{"t", "[F]", "F/x", "F/a", "F/b", "F/c"}));
}

TEST(AnchorFolder, TheTopLevelReplacesTheSessionNamesByThePrediction)
{
    // GIVEN a top level reading a, b, c, with a folder F among them, that should read c, a, b
    AnchorWorld w({"a", "b", "[F]", "F/x", "c"});
    Names sessionNames{"a", "b", "F", "c"};
    // WHEN the top level is moved
    const auto moved = w.run(w.reorder.moveContainer("", {"a", "b", "F", "c"}, {"c", "a", "b", "F"}, sessionNames));
    // THEN its one move left through "Top", and the caller's names are the predicted order
    EXPECT_EQ(*moved->result, 1);
    EXPECT_EQ(sessionNames, (Names{"c", "a", "b", "F"}));
    EXPECT_EQ(w.anchorLines(), (Names{moving("c", "above", "a", "Top"), took}));
    EXPECT_EQ(w.layout(), (Layout{"c", "a", "b", "[F]", "F/x"}));
}

} // namespace
} // namespace quenda::test
