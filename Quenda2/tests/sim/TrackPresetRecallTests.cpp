// The track preset recall end to end against the simulated Pro Tools: the group selected through
// PTSL, the context menu of a header in view (else after Scroll to Track), the walk down the
// Recall submenus with type-ahead and arrows, Return, the notices after it, and what is left on
// the tracks and the screen. Keys go to Pro Tools alone: with another application in front the
// recall sends nothing and fails.

#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>
#include <Quenda2/automation/tracks/ProToolsTrackPresetRecall.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/model/CoreError.h>

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/ui/TrackContextMenu.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/KeyboardLayout.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Recall = ProToolsTrackPresetRecall;
using Switches = ptsim::TrackContextMenuSwitches;
using Names = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, std::string>>; // below Track Presets: path, text

const Files standardPresets{
    {"Avid/Bass/Finger.ptxp", R"({"output": "Out 3-4"})"},
    {"Avid/Drums/Hat.ptxp", R"({"output": "Bus 5-6"})"},
    {"Avid/Drums/Kick.ptxp",
     R"({"output": "Bus 1-2", "color": "#FF0000", "plugIns": ["EQ3 7-Band", "Dyn3 Compressor/Limiter"]})"},
    {"Avid/Drums/Snare.ptxp", R"({"output": "Bus 3-4"})"},
    {"Odd.ptxp", R"({"output": "Bus 7-8", "plugIns": ["Trim", "Soothe2"]})"},
    {"Vocal.ptxp", R"({"output": "Vox Bus", "color": 4278255360, "plugIns": ["EQ3"]})"},
};

// What a track shows of a preset.
struct Applied {
    std::string output;
    std::uint32_t argb = 0;
    Names inserts;
    bool operator==(const Applied&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Applied& applied)
{
    out << "{" << applied.output << ", " << std::hex << applied.argb << std::dec << ", [";
    for (const std::string& insert : applied.inserts) {
        out << insert << ";";
    }
    return out << "]}";
}

const Applied untouched{"Out 1-2", ptsim::noneColour, {}};
const Applied kickPreset{"Bus 1-2", 0xFFFF0000, {"EQ3 7-Band", "Dyn3 Compressor/Limiter"}};
const Applied vocalPreset{"Vox Bus", 0xFF00FF00, {"EQ3"}};

const Names typeAhead{"r", "e", "c", "a", "l", "l", "Right"};

Names keysAfterTypeAhead(const Names& rest)
{
    Names keys = typeAhead;
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

// Pro Tools with tracks Kick, Snare, Hat and Vox and the presets above in the user's Track
// Presets folder, which the menus list and the recall searches. The recall's pauses run on a
// clock of their own, moved with the world's, so that moving it never times out a PTSL call in
// flight.
class RecallWorld {
public:
    explicit RecallWorld(const Names& tracks = {"Kick", "Snare", "Hat", "Vox"})
    {
        pt.openSession("Song", tracks);
        previousHome_ = ProToolsTrackPreset::setHomeFolder(fs::path(automationHome.path().toStdString()));
        writePresets(automationHome, standardPresets);
        setSimulatorHome(automationHome);
        pt.observeKeys([this](const sk::PostedEvent& event) {
            if (event.type == sk::EventType::keyDown) {
                keys.push_back(keyName(event));
                keyTimesMs.push_back(millisecondsAt(opsTime.monotonicNow()));
            }
            if (event.type == sk::EventType::keyUp && ++keyUps == loseFrontAtKeyUp) {
                pt.world.desktop->bringToFront(bystander());
            }
        });
    }
    ~RecallWorld() { ProToolsTrackPreset::setHomeFolder(previousHome_); }
    RecallWorld(const RecallWorld&) = delete;
    RecallWorld& operator=(const RecallWorld&) = delete;

    static void writePresets(const QTemporaryDir& home, const Files& files)
    {
        const fs::path root = fs::path(home.path().toStdString()) / "Documents/Pro Tools/Track Presets";
        fs::create_directories(root);
        for (const auto& [path, text] : files) {
            fs::create_directories((root / path).parent_path());
            std::ofstream(root / path) << text;
        }
    }
    void setSimulatorHome(const QTemporaryDir& home)
    {
        switches.homeFolder = fs::path(home.path().toStdString());
        ptsim::setTrackContextMenuSwitches(*pt.ui, switches);
    }
    void apply(Switches changed)
    {
        changed.homeFolder = switches.homeFolder;
        switches = std::move(changed);
        ptsim::setTrackContextMenuSwitches(*pt.ui, switches);
    }

    sk::ProcessId bystander()
    {
        if (bystander_ == 0) {
            bystander_ = pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
        }
        return bystander_;
    }

    // Runs the recall to its end; the text it failed with, none when it returned.
    std::optional<std::string> recall(const std::string& preset, Names names, ptk::PTSLClient* client = nullptr)
    {
        const fs::path searchFolder =
            fs::path(automationHome.path().toStdString()) / "Documents/Pro Tools/Track Presets/Avid";
        Recall recall(client != nullptr ? *client : pt.ptsl(), ops, sk::FileURL(searchFolder), opsTime,
                      pt.world.workspace);
        std::optional<std::string> thrown;
        const auto catching = [](Recall& r, std::string p, Names n,
                                 std::optional<std::string>& out) -> QCoro::Task<void> {
            try {
                co_await r.recall(std::move(p), std::move(n));
            } catch (const CoreError& error) {
                EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
                out = error.text();
            }
        };
        startedAtMs = millisecondsAt(opsTime.monotonicNow());
        const auto opsBegun = opsTime.monotonicNow();
        const auto worldBegun = pt.world.time.monotonicNow();
        const auto started = start(catching(recall, preset, std::move(names), thrown), opsTime);
        runOnTwoClocks(started, opsTime, pt.world.time, opsBegun, worldBegun, 20000);
        EXPECT_TRUE(started->done) << "the recall did not finish";
        finishedAtMs = millisecondsAt(started->finishedAt);
        return thrown;
    }

    Applied applied(const std::string& name) const
    {
        Applied result;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                if (track.name == name) {
                    result = {track.output, track.argb, track.inserts};
                }
            }
        });
        return result;
    }
    Names selected() const { return pt.selectedTracks(); }
    bool menusOpen() const { return !Recall::menuWindows(pt.application()).empty(); }

    std::vector<std::string> lines() const { return automationLines(capture); }
    std::vector<std::string> linesWith(const std::string& fragment) const { return linesContaining(lines(), fragment); }

    sk::log::ScopedCapture capture;
    QTemporaryDir automationHome;
    QTemporaryDir simulatorHome;
    ProToolsWorld pt;
    sk::VirtualTime opsTime;
    ProToolsWindowOps ops{opsTime, pt.world.workspace};
    Switches switches;

    Names keys; // the key-downs that reached Pro Tools, named
    std::vector<long long> keyTimesMs;
    int keyUps = 0;
    int loseFrontAtKeyUp = -1; // the bystander takes the front as this key-up reaches Pro Tools
    long long startedAtMs = 0;
    long long finishedAtMs = 0;

private:
    std::optional<fs::path> previousHome_;
    sk::ProcessId bystander_ = 0;
};

TEST(TrackPresetRecall, AnEmptyGroupDoesNothing)
{
    RecallWorld w;
    // GIVEN another application in front and Snare selected
    w.pt.select({"Snare"});
    w.pt.world.desktop->bringToFront(w.bystander());
    // WHEN a preset is recalled onto no track
    // THEN nothing is activated, selected, sent or logged
    EXPECT_EQ(w.recall("Kick", {}), std::nullopt);
    EXPECT_EQ(w.pt.world.workspace.frontmostApplication()->bundleIdentifier, "com.example.Bystander");
    EXPECT_EQ(w.selected(), Names{"Snare"});
    EXPECT_EQ(w.keys, Names{});
    EXPECT_EQ(w.linesWith("trackPreset"), std::vector<std::string>{});
}

struct RecallCase {
    const char* name;
    std::string preset;
    Names group;
    std::function<void(RecallWorld&)> given;
    Names keysAfterTypeAhead;
    std::string path;
    Applied presetOnGroup;
    bool notFound = false; // the preset's file is found nowhere: logged
};

TEST(TrackPresetRecall, ThePresetReachesEveryTrackOfTheGroup)
{
    const auto none = [](RecallWorld&) {};
    const std::vector<RecallCase> cases{
        {"a header in view, Avid ▸ Drums ▸ Kick onto two tracks",
         "Kick",
         {"Kick", "Snare"},
         none,
         {"Right", "Down", "Right", "Down", "Return"},
         "Avid ▸ Drums ▸ Kick",
         kickPreset},
        {"AXShowMenu opens nothing, the right-click does",
         "Kick",
         {"Snare", "Hat"},
         [](RecallWorld& t) {
             Switches s;
             s.showMenuOpens = false;
             t.apply(s);
         },
         {"Right", "Down", "Right", "Down", "Return"},
         "Avid ▸ Drums ▸ Kick",
         kickPreset},
        {"a preset at the top of the tree", "Vocal", {"Vox"}, none, {"Up", "Return"}, "Vocal", vocalPreset},
        {"a preset whose file is not found is looked for by its name alone",
         "Vocal",
         {"Hat"},
         [](RecallWorld& t) {
             RecallWorld::writePresets(t.simulatorHome, standardPresets);
             t.setSimulatorHome(t.simulatorHome);
             fs::remove_all(fs::path(t.automationHome.path().toStdString()) / "Documents");
         },
         {"Up", "Return"},
         "Vocal",
         vocalPreset,
         true},
        {"entries differing in case and spaces",
         "Kick",
         {"Kick"},
         [](RecallWorld& t) {
             t.setSimulatorHome(t.simulatorHome);
             RecallWorld::writePresets(t.simulatorHome, {{"Avid/ Drums /Kick.ptxp", standardPresets[2].second},
                                                         {"Avid/Bass/Finger.ptxp", standardPresets[0].second}});
             fs::remove_all(fs::path(t.automationHome.path().toStdString()) / "Documents/Pro Tools/Track Presets/Avid");
             RecallWorld::writePresets(t.automationHome, {{"avid/drums/Kick.ptxp", standardPresets[2].second}});
         },
         {"Right", "Right", "Return"},
         "avid ▸ drums ▸ Kick",
         kickPreset},
        {"the highlight cannot be read: the arrows are counted",
         "Kick",
         {"Kick"},
         [](RecallWorld& t) {
             Switches s;
             s.highlightReadable = false;
             t.apply(s);
         },
         {"Right", "Down", "Right", "Down", "Return"},
         "Avid ▸ Drums ▸ Kick",
         kickPreset},
        {"the highlight overshoots: corrected",
         "Kick",
         {"Kick"},
         [](RecallWorld& t) {
             Switches s;
             s.firstArrowRepeats = true;
             t.apply(s);
         },
         {"Right", "Down", "Down", "Right", "Down", "Return"},
         "Avid ▸ Drums ▸ Kick",
         kickPreset},
    };
    for (const RecallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a fresh Pro Tools with the case's menus, Vox selected
        RecallWorld world;
        c.given(world);
        world.pt.select({"Vox"});
        // WHEN the preset is recalled onto the group
        EXPECT_EQ(world.recall(c.preset, c.group), std::nullopt);
        // THEN the keys walked the path, the group is selected and every track of it has the preset
        EXPECT_EQ(world.keys, keysAfterTypeAhead(c.keysAfterTypeAhead));
        EXPECT_EQ(world.selected(), c.group);
        for (const std::string& track : Names{"Kick", "Snare", "Hat", "Vox"}) {
            const bool inGroup = std::find(c.group.begin(), c.group.end(), track) != c.group.end();
            EXPECT_EQ(world.applied(track), inGroup ? c.presetOnGroup : untouched) << track;
        }
        // AND no menu is left, and the path and the outcome are logged
        EXPECT_FALSE(world.menusOpen());
        EXPECT_EQ(world.linesWith("not found").size(), c.notFound ? 1U : 0U);
        EXPECT_EQ(world.linesWith("menu path"),
                  std::vector<std::string>{"trackPreset: menu path [Recall Track Preset ▸ " + c.path + "]"});
        std::string joined;
        for (const std::string& name : c.group) {
            joined += (joined.empty() ? "" : " | ") + name;
        }
        EXPECT_EQ(world.linesWith("recalled"),
                  std::vector<std::string>{"trackPreset: recalled '" + c.preset + "' onto "
                                           + std::to_string(c.group.size()) + " track(s) [" + joined + "]"});
    }
}

struct FailureCase {
    const char* name;
    std::string preset;
    std::function<void(RecallWorld&)> given;
    std::string text;
    Names keys;         // that reached Pro Tools
    bool selectsGroup;  // the group was selected before the failure
    bool menusLeft;     // Pro Tools shows menus at the end
    std::string logged; // a line holding this was logged (none: empty)
};

void takingNotice(RecallWorld& t, Switches::Notice notice, int afterKeys)
{
    Switches s;
    s.takingNotice = notice;
    s.takesAfterKeys = afterKeys;
    t.apply(s);
}

TEST(TrackPresetRecall, AFailureSaysWhereAndLeavesNoMenuItCouldClose)
{
    const auto none = [](RecallWorld&) {};
    const auto loseFrontAt = [](int keyUp) { return [keyUp](RecallWorld& t) { t.loseFrontAtKeyUp = keyUp; }; };
    const Names walkToKick = keysAfterTypeAhead({"Right", "Down", "Right", "Down"});
    const std::vector<FailureCase> cases{
        {"Pro Tools can't be brought to the front",
         "Kick",
         [](RecallWorld& t) {
             t.pt.world.desktop->setActivation(t.pt.pid, ptsim::Activation::refused);
             t.pt.world.desktop->bringToFront(t.bystander());
         },
         "Track preset: Pro Tools is not frontmost",
         {},
         false,
         false,
         ""},
        {"Pro Tools shows no menu bar",
         "Kick",
         [](RecallWorld& t) { t.pt.ui->setMenuBarUnreadable(true); },
         "Track preset: Pro Tools is not responsive",
         {},
         false,
         false,
         ""},
        {"no Recall item in the context menu",
         "Kick",
         [](RecallWorld& t) {
             Switches s;
             s.recallTitle = "Recall Track Template";
             t.apply(s);
         },
         "Track preset: no 'Recall Track Preset' in the track's context menu",
         {"Escape"},
         true,
         false,
         "track context menu inventory"},
        {"the preset is not among the entries", "Ghost", none,
         "Track preset: 'Ghost' isn't among the Recall submenu's entries — not typing it blind",
         keysAfterTypeAhead({"Escape", "Escape"}), true, false, "Recall Track Preset submenu inventory"},
        {"Session Notes takes the menu before Avid", "Kick",
         [](RecallWorld& t) { takingNotice(t, Switches::Notice::sessionNotes, 7); },
         "Track preset: Pro Tools' \u201CSession Notes\u201D took the menu before 'Avid'", typeAhead, true, false, ""},
        {"Missing AAX Plugins takes the menu before Drums", "Kick",
         [](RecallWorld& t) { takingNotice(t, Switches::Notice::missingPlugIns, 8); },
         "Track preset: Pro Tools' \u201CMissing AAX Plugins\u201D took the menu before 'Drums'",
         keysAfterTypeAhead({"Right"}), true, false, ""},
        {"Session Notes takes the menu before the commit", "Kick",
         [](RecallWorld& t) { takingNotice(t, Switches::Notice::sessionNotes, 11); },
         "Track preset: Pro Tools' \u201CSession Notes\u201D took the menu before the commit", walkToKick, true, false,
         ""},
        {"Pro Tools loses the front during the type-ahead", "Kick", loseFrontAt(6),
         "Track preset: Pro Tools lost the front before the Recall type-ahead", Names{"r", "e", "c", "a", "l", "l"},
         true, true, "not pressing Escape into another app"},
        {"Pro Tools loses the front before Avid's submenu", "Kick", loseFrontAt(7),
         "Track preset: Pro Tools lost the front before 'Avid'", typeAhead, true, true,
         "not pressing Escape into another app"},
        {"Pro Tools loses the front before the highlight reaches Drums", "Kick", loseFrontAt(8),
         "Track preset: Pro Tools lost the front before 'Drums'", keysAfterTypeAhead({"Right"}), true, true,
         "not pressing Escape into another app"},
        {"Pro Tools loses the front before the commit", "Kick", loseFrontAt(11),
         "Track preset: Pro Tools lost the front before the commit", walkToKick, true, true,
         "not pressing Escape into another app"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools with Vox selected, and the case's trouble
        RecallWorld world;
        world.pt.select({"Vox"});
        c.given(world);
        // WHEN the preset is recalled onto Kick and Snare
        const Names group{"Kick", "Snare"};
        // THEN it fails with the case's text
        EXPECT_EQ(world.recall(c.preset, group), c.text);
        // AND only the keys of the steps taken reached Pro Tools, none another application
        EXPECT_EQ(world.keys, c.keys);
        EXPECT_EQ(world.pt.world.desktop->receivedBy(world.bystander()), std::vector<sk::PostedEvent>{});
        // AND no track has the preset, the menus are closed unless Escape would have gone elsewhere
        EXPECT_EQ(world.selected(), c.selectsGroup ? group : Names{"Vox"});
        for (const std::string& track : Names{"Kick", "Snare", "Hat", "Vox"}) {
            EXPECT_EQ(world.applied(track), untouched) << track;
        }
        EXPECT_EQ(world.menusOpen(), c.menusLeft);
        if (!c.logged.empty()) {
            EXPECT_EQ(world.linesWith(c.logged).size(), 1U);
        }
        EXPECT_EQ(world.linesWith("recalled"), std::vector<std::string>{});
    }
}

TEST(TrackPresetRecall, AFailedSelectionIsReportedBeforeAnyWindowIsTouched)
{
    // GIVEN a PTSL client whose selection fails
    RecallWorld world;
    ptk::FakePTSLClient failing;
    failing.fail("selectTracksByName", ptk::PTSLError::commandFailed("no track named Kick"));
    // WHEN the preset is recalled
    // THEN the count of names and the error's text are in the message, and nothing was sent
    EXPECT_EQ(world.recall("Kick", {"Kick", "Snare"}, &failing),
              "Track preset: couldn't select the group's 2 track(s): no track named Kick");
    EXPECT_EQ(world.keys, Names{});
    EXPECT_FALSE(world.menusOpen());
}

struct NoticeCase {
    const char* name;
    std::string preset;
    std::vector<Switches::LaterNotice> later;
    Names closed;    // the notices closed, in order
    int watchCycles; // 40 ms pauses after Return
};

TEST(TrackPresetRecall, NoticesAfterTheCommitAreClosedAndLoggedAndKeepTheWatchGoing)
{
    using Notice = Switches::Notice;
    const std::vector<NoticeCase> cases{
        {"no notice: 74 cycles", "Kick", {}, {}, 74},
        {"the preset's unknown plug-in at once", "Odd", {}, {"Missing AAX Plugins (1)"}, 74},
        {"Session Notes at 1 s: still 74", "Kick", {{Notice::sessionNotes, 1000ms}}, {"Session Notes"}, 74},
        {"Session Notes at 2.5 s (cycle 63): 18 more", "Kick", {{Notice::sessionNotes, 2500ms}}, {"Session Notes"}, 81},
        {"two notices: 18 after the last",
         "Kick",
         {{Notice::sessionNotes, 1000ms}, {Notice::missingPlugIns, 2800ms}},
         {"Session Notes", "Missing AAX Plugins"},
         88},
        {"a notice every 700 ms from 2 s: never beyond cycle 150",
         "Kick",
         {{Notice::sessionNotes, 2000ms},
          {Notice::sessionNotes, 2700ms},
          {Notice::sessionNotes, 3400ms},
          {Notice::sessionNotes, 4100ms},
          {Notice::sessionNotes, 4800ms},
          {Notice::sessionNotes, 5500ms}},
         Names(6, "Session Notes"),
         150},
        {"a notice after cycle 74 comes too late", "Kick", {{Notice::sessionNotes, 3000ms}}, {}, 74},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN notices that Pro Tools puts up after a recall
        RecallWorld world;
        Switches s;
        s.noticesAfterRecall = c.later;
        world.apply(s);
        // WHEN the preset is recalled onto Kick
        EXPECT_EQ(world.recall(c.preset, {"Kick"}), std::nullopt);
        // THEN each notice was closed and logged, the recall still succeeded
        std::vector<std::string> closedLines;
        for (const std::string& title : c.closed) {
            closedLines.push_back("trackPreset: closed Pro Tools' '" + title + "' notice while recalling '" + c.preset
                                  + "'");
        }
        EXPECT_EQ(world.linesWith("notice while recalling"), closedLines);
        EXPECT_EQ(world.pt.ui->openDialogs(), std::vector<sk::ax::ElementId>{});
        EXPECT_FALSE(world.menusOpen());
        EXPECT_NE(world.applied("Kick"), untouched);
        // AND the watch lasted its cycles of 40 ms after Return
        ASSERT_FALSE(world.keys.empty());
        EXPECT_EQ(world.keys.back(), "Return");
        EXPECT_EQ(world.finishedAtMs - world.keyTimesMs.back(), 40LL * c.watchCycles);
    }
}

Names numberedTracks(int count)
{
    Names names;
    for (int i = 1; i <= count; ++i) {
        names.push_back("T" + std::to_string(i));
    }
    return names;
}

TEST(TrackPresetRecall, AGroupOutOfViewIsScrolledToAndSelectedAgain)
{
    // GIVEN sixteen tracks, of which the Edit window shows the first eleven, and T1 selected
    RecallWorld world(numberedTracks(16));
    world.pt.select({"T1"});
    ASSERT_FALSE(world.pt.ui->isTrackInView("T14"));
    ASSERT_FALSE(world.pt.ui->isTrackInView("T16"));
    // (the selection goes to Pro Tools through a client that notes when)
    ptk::FakePTSLClient client;
    std::vector<long long> selectionTimesMs;
    client.onSelectTracksByName = [&](const Names& names, ptk::PTSLSelectionMode) {
        world.pt.select(names);
        selectionTimesMs.push_back(millisecondsAt(world.opsTime.monotonicNow()));
    };
    // WHEN Vocal is recalled onto T14 and T16
    EXPECT_EQ(world.recall("Vocal", {"T14", "T16"}, &client), std::nullopt);
    // THEN the window was scrolled to T14, the group selected again and the preset is on both
    EXPECT_TRUE(world.pt.ui->isTrackInView("T14"));
    EXPECT_EQ(world.selected(), (Names{"T14", "T16"}));
    EXPECT_EQ(world.applied("T14"), vocalPreset);
    EXPECT_EQ(world.applied("T16"), vocalPreset);
    EXPECT_EQ(world.applied("T1"), untouched);
    EXPECT_EQ(world.applied("T15"), untouched);
    EXPECT_FALSE(world.menusOpen());
    EXPECT_EQ(world.pt.ui->openDialogs(), std::vector<sk::ax::ElementId>{});
    // AND the group was selected twice, the type-ahead following the second selection by 400 ms
    EXPECT_EQ(client.selectedNames, (std::vector<Names>{{"T14", "T16"}, {"T14", "T16"}}));
    ASSERT_EQ(selectionTimesMs.size(), 2U);
    // (Scroll to Track's own keys come first)
    const Names walk = keysAfterTypeAhead({"Up", "Return"});
    ASSERT_GT(world.keys.size(), walk.size());
    const std::size_t walkBegins = world.keys.size() - walk.size();
    EXPECT_EQ(Names(world.keys.begin() + static_cast<long>(walkBegins), world.keys.end()), walk);
    EXPECT_EQ(world.keyTimesMs[walkBegins] - selectionTimesMs.back(), 400);
}

TEST(TrackPresetRecall, WhenNoHeaderOpensAMenuNoKeyIsSent)
{
    // GIVEN AXShowMenu opening nothing and a Pro Tools window covering the Edit window's headers,
    // which takes the right-click
    RecallWorld world;
    Switches s;
    s.showMenuOpens = false;
    world.apply(s);
    world.pt.ui->addWindow("Memory Locations", "AXFloatingWindow", {{0, 0}, {400, 2000}});
    // WHEN a preset is recalled onto Kick and Snare
    // THEN both passes fail, no key reached the menus and no track has the preset
    EXPECT_EQ(world.recall("Kick", {"Kick", "Snare"}),
              "Track preset: no header of [Kick, Snare] produced a context menu, even after Scroll To Track");
    for (const std::string& key : world.keys) {
        EXPECT_TRUE(key != "Right" && key != "Return" && key != "Escape") << key;
    }
    EXPECT_FALSE(world.menusOpen());
    EXPECT_EQ(world.applied("Kick"), untouched);
    EXPECT_EQ(world.linesWith("menu path"), std::vector<std::string>{});
}

TEST(TrackPresetRecall, NoRightClickGoesToAnotherApplicationInFront)
{
    // GIVEN AXShowMenu opening nothing, and another application taking the front once the group
    // is selected
    RecallWorld world;
    Switches s;
    s.showMenuOpens = false;
    world.apply(s);
    ptk::FakePTSLClient client;
    client.onSelectTracksByName = [&](const Names& names, ptk::PTSLSelectionMode) {
        world.pt.select(names);
        world.pt.world.desktop->bringToFront(world.bystander());
    };
    // WHEN a preset is recalled onto Kick
    // THEN no click or key reached the other application, and no menu opened
    EXPECT_EQ(world.recall("Kick", {"Kick"}, &client),
              "Track preset: no header of [Kick] produced a context menu, even after Scroll To Track");
    EXPECT_EQ(world.pt.world.desktop->receivedBy(world.bystander()), std::vector<sk::PostedEvent>{});
    EXPECT_EQ(world.linesWith("right-click withheld"),
              std::vector<std::string>(2, "trackPreset: right-click withheld — Pro Tools is not in front"));
    EXPECT_FALSE(world.menusOpen());
    EXPECT_EQ(world.applied("Kick"), untouched);
}

} // namespace
} // namespace quenda::test
