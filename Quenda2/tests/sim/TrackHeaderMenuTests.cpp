// The menu pieces of the track preset recall against the simulated Pro Tools: a track's name
// pop-up among the Edit window's headers, whether it shows below the window's top band, whether
// the menu is still open (or which notice took it), closing menus, and the menu path of a preset
// file in the Track Presets tree.

#include "tests/sim/MenuFixtures.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>
#include <Quenda2/automation/tracks/ProToolsTrackPresetRecall.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Recall = ProToolsTrackPresetRecall;
using Path = std::vector<std::string>;

const ptsim::WindowFrame editFrame{{0, 25}, {1280, 700}};

class TrackHeaderMenus : public ::testing::Test {
protected:
    TrackHeaderMenus() { previousHome_ = ProToolsTrackPreset::setHomeFolder(home()); }
    ~TrackHeaderMenus() override { ProToolsTrackPreset::setHomeFolder(previousHome_); }

    fs::path home() const { return fs::path(homeDir.path().toStdString()); }
    fs::path presets() const { return home() / "Documents/Pro Tools/Track Presets"; }
    static void addFile(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "{}";
    }

    sk::ax::ElementId addEditWindow() { return *pt.ui->addWindow("Edit: Song", "AXStandardWindow", editFrame); }
    // A header group with its track name pop-up at `y` (screen); returns the pop-up.
    sk::ax::ElementId addHeader(sk::ax::ElementId window, const std::string& title, double y)
    {
        return addHeaderGroup(window, title, y).second;
    }
    std::pair<sk::ax::ElementId, sk::ax::ElementId> addHeaderGroup(sk::ax::ElementId window, const std::string& title,
                                                                   double y)
    {
        auto& tree = *pt.ui->tree();
        const auto group = *tree.addChild(pt.pid, window, "AXGroup", title);
        tree.addChild(pt.pid, group, "AXPopUpButton", "Audio IO pop-up");
        const auto popUp = *tree.addChild(pt.pid, group, "AXPopUpButton", "Track name " + title);
        tree.setAttribute(pt.pid, popUp, sk::ax::attribute::position, sk::ax::Value(sk::ax::Point{10, y}));
        tree.setAttribute(pt.pid, popUp, sk::ax::attribute::size, sk::ax::Value(sk::ax::Size{100, 20}));
        return {group, popUp};
    }

    Recall recallWith(const fs::path& searchFolder)
    {
        return Recall(ptsl, ops, sk::FileURL(searchFolder), pt.world.time, pt.world.workspace);
    }

    std::optional<std::string> menuClosedError(const std::vector<sk::ax::Element>& baseline, const std::string& step)
    {
        try {
            Recall::ensureMenuOpen(pt.application(), baseline, step);
        } catch (const CoreError& error) {
            EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
            return error.text();
        }
        return std::nullopt;
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    SimMenus menus{pt};
    ptk::FakePTSLClient ptsl;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    QTemporaryDir homeDir;

private:
    std::optional<fs::path> previousHome_;
};

// --- Track name pop-ups ---

TEST_F(TrackHeaderMenus, AnAudioTrackOfTheNameIsPreferredToOtherKindsBeginningWithIt)
{
    // GIVEN headers "Kick 2" (audio), "Kick" (aux) and "Kick" (audio), in this order
    const auto window = addEditWindow();
    addHeader(window, "Kick 2 - Audio Track ", 200);
    const auto aux = addHeader(window, "Kick - Aux Track ", 250);
    const auto [audioGroup, audio] = addHeaderGroup(window, "Kick - Audio Track ", 300);
    // THEN Kick's audio header wins
    EXPECT_EQ(Recall::trackNameButton("Kick", pt.application()), pt.element(audio));
    // THEN without it the aux header ("Kick 2 - " does not begin with "Kick - ")
    pt.ui->removeElement(audioGroup);
    EXPECT_EQ(Recall::trackNameButton("Kick", pt.application()), pt.element(aux));
    EXPECT_EQ(Recall::trackNameButton("Snare", pt.application()), std::nullopt);
}

TEST_F(TrackHeaderMenus, WithoutAnEditWindowThereIsNoPopUp)
{
    // GIVEN a header in a window that is not an Edit window
    const auto mix = *pt.ui->addWindow("Mix: Song", "AXStandardWindow", editFrame);
    addHeader(mix, "Kick - Audio Track ", 300);
    // THEN no pop-up is found
    EXPECT_EQ(Recall::trackNameButton("Kick", pt.application()), std::nullopt);
}

struct BandCase {
    const char* name;
    double popUpY; // its centre lies 10 points lower
    bool visible;
};

TEST_F(TrackHeaderMenus, APopUpIsVisibleOnlyBelowTheEditWindowsTopBand)
{
    const std::vector<BandCase> cases{
        {"in the top band", 25 + 100, false},   {"just above the band's edge", 25 + 109, false},
        {"on the band's edge", 25 + 110, true}, {"well inside", 400, true},
        {"below the window", 25 + 700, false},
    };
    for (const BandCase& c : cases) {
        // GIVEN an Edit window (top at 25) with Kick's pop-up at that height
        const auto window = addEditWindow();
        const auto popUp = addHeader(window, "Kick - Audio Track ", c.popUpY);
        // WHEN the visible pop-up is looked for
        const auto found = Recall::visibleTrackNameButton("Kick", pt.application());
        // THEN it is found, with its centre, only below the band
        EXPECT_EQ(found.has_value(), c.visible) << c.name;
        if (found) {
            EXPECT_EQ(found->button, pt.element(popUp)) << c.name;
            EXPECT_EQ(found->centre, (sk::ax::Point{60, c.popUpY + 10})) << c.name;
        }
        pt.ui->removeElement(window);
    }
}

TEST_F(TrackHeaderMenus, AnEditWindowWithoutAFrameDoesNotHideThePopUp)
{
    // GIVEN a pop-up in the top band of an Edit window whose frame cannot be read
    const auto window = addEditWindow();
    const auto popUp = addHeader(window, "Kick - Audio Track ", 30);
    pt.ui->tree()->setUnreadable(pt.pid, window, sk::ax::attribute::size);
    // THEN the pop-up is taken without the band test
    const auto found = Recall::visibleTrackNameButton("Kick", pt.application());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->button, pt.element(popUp));
}

TEST_F(TrackHeaderMenus, TheSimulatedEditWindowsHeadersShowTheirPopUpsOnceScrolledTo)
{
    // GIVEN a session of thirty tracks, the Edit window at its top
    std::vector<std::string> names;
    for (int i = 1; i <= 30; ++i) {
        names.push_back("T" + std::to_string(i));
    }
    pt.openSession("Song", names);
    const auto header = pt.ui->headerGroup(ptsim::SessionWindows::Kind::edit, "T30");
    ASSERT_TRUE(header);
    // THEN T30's name pop-up is found in its header but is not visible, T5's is
    const auto button = Recall::trackNameButton("T30", pt.application());
    ASSERT_TRUE(button);
    EXPECT_EQ(AXUIAutomator::axChildren(pt.element(*header)).front(), *button);
    EXPECT_EQ(Recall::visibleTrackNameButton("T30", pt.application()), std::nullopt);
    EXPECT_TRUE(Recall::visibleTrackNameButton("T5", pt.application()));
    // WHEN the Edit window scrolls to T30
    ASSERT_TRUE(pt.ui->scrollTrackIntoView("T30"));
    // THEN its pop-up is visible
    const auto visible = Recall::visibleTrackNameButton("T30", pt.application());
    ASSERT_TRUE(visible);
    EXPECT_EQ(visible->button, *button);
}

TEST_F(TrackHeaderMenus, APopUpWithoutAFrameIsNotVisible)
{
    // GIVEN Kick's pop-up well inside the Edit window, its position unreadable
    const auto window = addEditWindow();
    const auto popUp = addHeader(window, "Kick - Audio Track ", 400);
    pt.ui->tree()->setUnreadable(pt.pid, popUp, sk::ax::attribute::position);
    // THEN it is found but not taken as visible
    EXPECT_EQ(Recall::trackNameButton("Kick", pt.application()), pt.element(popUp));
    EXPECT_EQ(Recall::visibleTrackNameButton("Kick", pt.application()), std::nullopt);
}

// --- Menus open and closed ---

TEST_F(TrackHeaderMenus, TheRecallItemIsFoundByItsLabelsBeginning)
{
    // GIVEN a context menu whose item ends with an ellipsis
    const std::size_t menu = menus.add({"Rename\u2026", "Recall Track Preset\u2026"}, {{300, 300}, {200, 100}});
    // THEN it is found for the label without one
    EXPECT_EQ(Recall::menuItem(menus.element(menu), "Recall Track Preset"), menus.item(menu, 1));
}

TEST_F(TrackHeaderMenus, AMenuGoneNamesTheWholeNoticeThatTookIt)
{
    // GIVEN a menu opened after the baseline
    const std::vector<sk::ax::Element> baseline = Recall::menuWindows(pt.application());
    const std::size_t menu = menus.add({"Recall Track Preset"}, {{300, 300}, {200, 100}});
    // THEN while it is open nothing is thrown
    EXPECT_EQ(menuClosedError(baseline, "the commit"), std::nullopt);
    // THEN once it is gone, without a notice: the menu closed
    pt.ui->removeElement(menus.element(menu).id());
    EXPECT_EQ(menuClosedError(baseline, "the commit"), "Track preset: the menu closed before the commit");
    // THEN with notices up: the first window holding a notice title (in any case), quoted whole
    pt.ui->addWindow("session notes \u2014 Song", "AXDialog", {{200, 200}, {400, 200}});
    pt.ui->addWindow("Missing AAX Plugins (3)", "AXDialog", {{200, 200}, {400, 200}});
    EXPECT_EQ(menuClosedError(baseline, "'Drums'"),
              "Track preset: Pro Tools' \u201CMissing AAX Plugins (3)\u201D took the menu before 'Drums'");
    EXPECT_EQ(Recall::noticeTookMenuMessage("Session Notes", "the commit"),
              "Track preset: Pro Tools' \u201CSession Notes\u201D took the menu before the commit");
}

TEST_F(TrackHeaderMenus, ClosingMenusSendsEscapeOnlyWhileProToolsIsInFront)
{
    // GIVEN a menu, and another application in front
    menus.add({"Recall Track Preset"}, {{300, 300}, {200, 100}});
    const sk::ProcessId bystander =
        pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
    pt.world.desktop->bringToFront(bystander);
    const Recall recall = recallWith(presets());
    // WHEN the menus are closed
    const auto closing = start(recall.closeMenus(pt.application(), {}), pt.world.time);
    for (int i = 0; i < 100 && !closing->done && pt.world.time.advanceToNextDeadline(); ++i) {
    }
    // THEN nothing is sent and both lines are the recall's
    ASSERT_TRUE(closing->done);
    EXPECT_EQ(menus.keys, std::vector<sk::KeyCode>{});
    EXPECT_EQ(pt.world.desktop->receivedBy(bystander), std::vector<sk::PostedEvent>{});
    const auto lines = automationLines(capture);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "trackPreset: Pro Tools lost focus with a menu open — not pressing Escape into another app");
    EXPECT_TRUE(lines[1].starts_with("trackPreset: 1 menu window(s) would not close — ["));
}

// --- Menu paths ---

struct PathCase {
    const char* name;
    std::string searchFolder; // below the Track Presets folder; "/outside" for a folder elsewhere
    std::string preset;
    Path path;
    bool logged;
};

TEST_F(TrackHeaderMenus, TheMenuPathFollowsThePresetsFile)
{
    // GIVEN a presets tree, and a folder outside it
    addFile(presets() / "Avid/Drums/Kick.ptxp");
    addFile(presets() / "Mine/Pads/Warm Pad.ptxp");
    addFile(presets() / "Loose.ptxp");
    addFile(home() / "Elsewhere/Lead.ptxp");
    const std::vector<PathCase> cases{
        {"under the search folder", "Avid", "Kick", {"Avid", "Drums", "Kick"}, false},
        {"elsewhere in the tree", "Avid", "Warm Pad", {"Mine", "Pads", "Warm Pad"}, false},
        {"directly in the tree's root", "Avid", "Loose", {"Loose"}, false},
        {"in a search folder outside the tree", "/outside", "Lead", {"Lead"}, false},
        {"nowhere", "Avid", "Ghost", {"Ghost"}, true},
        {"nowhere, searching the root", "", "Ghost", {"Ghost"}, true},
    };
    for (const PathCase& c : cases) {
        capture.sink().clear();
        const fs::path folder = c.searchFolder == "/outside" ? home() / "Elsewhere"
                                : c.searchFolder.empty()     ? presets()
                                                             : presets() / c.searchFolder;
        // WHEN the preset's menu path is computed
        const Path path = recallWith(folder).menuPath(c.preset);
        // THEN the folders below the tree's root, then the name; or the name alone, logged once
        EXPECT_EQ(path, c.path) << c.name;
        const std::vector<std::string> expectedLines =
            c.logged ? std::vector<std::string>{"trackPreset: '" + c.preset + "' not found under '" + folder.string()
                                                + "' or the menu tree — trying the menu root"}
                     : std::vector<std::string>{};
        EXPECT_EQ(automationLines(capture), expectedLines) << c.name;
    }
}

TEST_F(TrackHeaderMenus, APresetFileMatchesByExactNameAndVisibleLocation)
{
    // GIVEN an upper-case extension, a lower-case name, and presets hidden by a dot
    addFile(presets() / "A/Kick.PTXP");
    addFile(presets() / "A/snare.ptxp");
    addFile(presets() / ".hidden/Snare.ptxp");
    addFile(presets() / "B/.Snare.ptxp");
    // THEN the extension's case does not matter, the name's does, and hidden files are never found
    EXPECT_EQ(Recall::findPresetFile("Kick", sk::FileURL(presets())), sk::FileURL(presets() / "A/Kick.PTXP"));
    EXPECT_EQ(Recall::findPresetFile("kick", sk::FileURL(presets())), std::nullopt);
    EXPECT_EQ(Recall::findPresetFile("Snare", sk::FileURL(presets())), std::nullopt);
    EXPECT_EQ(Recall::findPresetFile("Kick", sk::FileURL(home() / "Missing")), std::nullopt);
    // THEN a file's menu path is relative to the tree's root, and none outside it
    EXPECT_EQ(Recall::menuPathForFile(sk::FileURL(presets() / "Drums/Kits/Kick In.ptxp")),
              (Path{"Drums", "Kits", "Kick In"}));
    EXPECT_EQ(Recall::menuPathForFile(sk::FileURL(presets() / "Kick.ptxp")), Path{"Kick"});
    EXPECT_EQ(Recall::menuPathForFile(sk::FileURL(home() / "Kick.ptxp")), std::nullopt);
    EXPECT_EQ(Recall::defaultSearchFolder().path(), presets() / "Avid");
}

} // namespace
} // namespace quenda::test
