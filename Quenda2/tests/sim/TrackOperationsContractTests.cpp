// What the track operations take for granted in Pro Tools, walked one statement at a time against
// the simulated Pro Tools, reached only as the automation reaches the real one: accessibility reads
// and actions, posted keys, and PTSL. Each test names the statement it holds Pro Tools to; which
// PTSL commands each release answers is walked in TrackOperationsReleaseContractTests.cpp.

#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/NormalizeWindow.h>
#include <ProToolsSimulator/ui/StripSilenceWindow.h>
#include <ProToolsSimulator/ui/TrackContextMenu.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/events/KeyEvent.h>
#include <SystemKit/events/KeyboardLayout.h>

#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace quenda::test {
namespace {

using AX = AXUIAutomator;
namespace ax = sk::ax;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int groupSearchDepth = 12;
constexpr int contractRate = 48000;
constexpr int sliderSearchDepth = 6;

class TrackContract : public ::testing::Test {
protected:
    explicit TrackContract(ptsim::ProToolsOptions options = {}) : pt(std::move(options)) {}

    ax::Element application() const { return pt.application(); }

    std::vector<ax::Element> trackGroups() const
    {
        std::vector<ax::Element> groups;
        if (const auto window = AX::axWindowTitled(application(), "Edit: ")) {
            AXElementSearch::collectTrackGroups(groupSearchDepth, true, groups, *window);
        }
        return groups;
    }

    std::vector<std::string> shownTracks() const
    {
        std::vector<std::string> names;
        for (const ax::Element& group : trackGroups()) {
            const auto field = ProToolsAX::trackNameField(group);
            names.push_back(field ? AX::axStringValue(*field).value_or("?") : "?");
        }
        return names;
    }

    std::optional<ax::Element> namePopUp(const std::string& track) const
    {
        for (const ax::Element& group : trackGroups()) {
            const auto field = ProToolsAX::trackNameField(group);
            if (field && AX::axStringValue(*field) == track) {
                return field;
            }
        }
        return std::nullopt;
    }

    void pressMenuItem(const std::vector<std::string>& path) const
    {
        const auto item = AX::axMenuItemAtPath(path, application());
        ASSERT_TRUE(item) << path.back();
        ASSERT_TRUE(ax::performAction(*item, ax::action::press)) << path.back();
    }

    std::optional<ax::Element> window(const std::string& title) const
    {
        return AX::axWindowTitled(application(), title);
    }

    std::vector<std::string> windowTitles() const
    {
        std::vector<std::string> titles;
        for (const ax::Element& found : AX::axWindows(application())) {
            titles.push_back(AX::axTitle(found).value_or(""));
        }
        return titles;
    }

    // Pro Tools' untitled dialog windows: its open menus.
    std::vector<ax::Element> menus() const
    {
        std::vector<ax::Element> found;
        for (const ax::Element& shown : AX::axWindows(application())) {
            if (AX::axSubrole(shown) == "AXDialog" && AX::axTitle(shown).value_or("").empty()) {
                found.push_back(shown);
            }
        }
        return found;
    }

    void key(sk::KeyCode code) const { AX::pressKey(code, sk::eventFlags::none, pt.pid); }

    // Typed as the US layout types it, straight to Pro Tools.
    void type(const std::string& text) const
    {
        const sk::KeyboardLayout layout = sk::KeyboardLayout::usAnsi();
        for (const char character : text) {
            const auto stroke = layout.keyStroke(std::string(1, character));
            ASSERT_TRUE(stroke) << character;
            AX::pressKey(stroke->keyCode, stroke->needsShift ? sk::eventFlags::shift : sk::eventFlags::none, pt.pid);
        }
    }

    // Each clip of the session's clip list as "name@start" (in samples), as PTSL lists them.
    std::vector<std::string> listedClips()
    {
        std::vector<std::string> shown;
        for (const ptk::PTSLClip& clip : runTask(pt.ptsl().clipList(contractRate))) {
            shown.push_back(clip.name + "@" + std::to_string(std::llround(clip.timelineStart.value_or(-1) * contractRate)));
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    }

    // Gives every track one clip "<track>_01" of the audio file at `path`, `seconds` long.
    void giveClips(const fs::path& path, int seconds)
    {
        pt.proTools.editSession([&](ptsim::Session& session) {
            session.files.push_back({"file-1", path, 1, seconds * contractRate, contractRate});
            for (const ptsim::Track& track : session.tracks) {
                ptsim::Clip clip;
                clip.id = "clip-" + track.name;
                clip.name = track.name + "_01";
                clip.trackId = track.id;
                clip.fileId = "file-1";
                clip.length = seconds * contractRate;
                session.clips.push_back(clip);
            }
        });
    }

    ProToolsWorld pt;
    QTemporaryDir files;
};

// --- Track ▸ Delete ---

TEST_F(TrackContract, TrackDeleteDeletesTheSelectedTrack)
{
    // GIVEN three tracks, Snare selected
    pt.openSession("Contract", {"Kick", "Snare", "Bass"});
    pt.select({"Snare"});
    ASSERT_EQ(shownTracks(), (std::vector<std::string>{"Kick", "Snare", "Bass"}));
    // WHEN Track ▸ Delete is pressed
    pressMenuItem({"Track", "Delete"});
    // THEN Snare's header is gone from the Edit window and PTSL no longer lists it
    EXPECT_EQ(shownTracks(), (std::vector<std::string>{"Kick", "Bass"}));
    std::vector<std::string> listed;
    for (const ptk::Track& track : runTask(pt.ptsl().trackList())) {
        listed.push_back(track.name);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Kick", "Bass"}));
}

// --- Strip Silence ---

class StripSilenceContract : public TrackContract {
protected:
    // Kick and Snare each hold one clip of 1 s of tone, 1 s of silence and 1 s of tone.
    void SetUp() override
    {
        pt.openSession("Contract", {"Kick", "Snare"});
        ptsim::AudioBuffer audio = ptsim::sineTone(440, 3, contractRate, 1);
        std::fill(audio.samples.begin() + contractRate, audio.samples.begin() + 2 * contractRate, 0.0f);
        const fs::path path = fs::path(files.path().toStdString()) / "tone.wav";
        ptsim::writeAudioFile(path, audio, {});
        giveClips(path, 3);
        ASSERT_TRUE(pt.ui->addMenuItem(ptsim::StripSilenceWindow::menuItem(strip)));
    }

    std::vector<ax::Element> sliders() const
    {
        std::vector<ax::Element> found;
        if (const auto shown = window("Strip Silence")) {
            AXElementSearch::collectSliders(sliderSearchDepth, true, found, *shown);
        }
        std::stable_sort(found.begin(), found.end(), [](const ax::Element& a, const ax::Element& b) {
            return AX::axPosition(a).value_or(ax::Point{}).y < AX::axPosition(b).value_or(ax::Point{}).y;
        });
        return found;
    }

    static double value(const ax::Element& slider) { return ax::numberAttribute(slider, "AXValue").value_or(-1000); }

    std::shared_ptr<ptsim::StripSilenceWindow> strip = std::make_shared<ptsim::StripSilenceWindow>();
};

TEST_F(StripSilenceContract, EditStripSilenceOpensAndClosesAWindowOfFourSlidersTopToBottom)
{
    // WHEN Edit ▸ Strip Silence is pressed
    pressMenuItem({"Edit", "Strip Silence"});
    // THEN the window shows four sliders, top to bottom threshold (dB), minimum duration, clip
    // start pad and clip end pad (ms), and a "Strip" button
    ASSERT_TRUE(window("Strip Silence"));
    const std::vector<ax::Element> shown = sliders();
    ASSERT_EQ(shown.size(), 4u);
    const char* descriptions[] = {"-48.0 dB", "250 ms", "50 ms", "50 ms"};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(AX::axRole(shown[i]), "AXSlider");
        EXPECT_EQ(ax::textAttribute(shown[i], ax::attribute::valueDescription), descriptions[i]) << i;
    }
    EXPECT_TRUE(ProToolsAX::preferredButton(*window("Strip Silence"), {"Strip"}));
    // WHEN it is pressed again THEN the window closes
    pressMenuItem({"Edit", "Strip Silence"});
    EXPECT_EQ(window("Strip Silence"), std::nullopt);
}

TEST_F(StripSilenceContract, EachSliderMovesByItsIncrementAndDecrementActions)
{
    struct Case {
        const char* name;
        std::size_t slider;
        double before, afterUp;
    };
    const Case cases[] = {
        {"threshold", 0, -48, -47.9},
        {"minimum duration", 1, 250, 251},
        {"clip start pad", 2, 50, 51},
        {"clip end pad", 3, 50, 51},
    };
    pressMenuItem({"Edit", "Strip Silence"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the slider at its starting value
        const std::vector<ax::Element> shown = sliders();
        ASSERT_EQ(shown.size(), 4u);
        const ax::Element slider = shown[c.slider];
        EXPECT_NEAR(value(slider), c.before, 1e-9);
        // WHEN it is incremented THEN it moves up by one step; decremented THEN back
        ASSERT_TRUE(ax::performAction(slider, ax::action::increment));
        EXPECT_NEAR(value(slider), c.afterUp, 1e-9);
        ASSERT_TRUE(ax::performAction(slider, ax::action::decrement));
        EXPECT_NEAR(value(slider), c.before, 1e-9);
    }
}

TEST_F(StripSilenceContract, StripActsOnTheSelectedClipsOnly)
{
    // GIVEN Kick's clip selected, Snare's not
    pt.select({"Kick"});
    runTask(pt.ptsl().selectAllClipsOnTrack("Kick"));
    pressMenuItem({"Edit", "Strip Silence"});
    const auto shown = window("Strip Silence");
    ASSERT_TRUE(shown);
    const auto button = ProToolsAX::preferredButton(*shown, {"Strip"});
    ASSERT_TRUE(button);
    // WHEN "Strip" is pressed
    ASSERT_TRUE(ax::performAction(*button, ax::action::press));
    // THEN Kick's clip is split around its second of silence (keeping 50 ms pads), Snare's is whole
    EXPECT_EQ(listedClips(), (std::vector<std::string>{"Kick_01-01@0", "Kick_01-02@93601", "Snare_01@0"}));
}

// --- AudioSuite Normalize ---

class NormalizeContract : public TrackContract {
protected:
    void SetUp() override
    {
        pt.openSession("Contract", {"Vox", "Bass"});
        const fs::path path = fs::path(files.path().toStdString()) / "tone.wav";
        ptsim::writeAudioFile(path, ptsim::sineTone(440, 1, contractRate, 1), {});
        giveClips(path, 1);
        pt.select({"Vox"});
        ptsim::NormalizeWindow::Options options;
        options.renderTime = 3s;
        normalize = std::make_shared<ptsim::NormalizeWindow>(options);
        ASSERT_TRUE(pt.ui->addMenuItem(ptsim::NormalizeWindow::menuItem(normalize)));
    }

    std::shared_ptr<ptsim::NormalizeWindow> normalize;
};

TEST_F(NormalizeContract, NormalizeOpensItsWindowAndRenderShowsProgressThenNamesClipsNorm)
{
    // WHEN AudioSuite ▸ Other ▸ Normalize is pressed
    pressMenuItem({"AudioSuite", "Other", "Normalize"});
    // THEN the window "Audio Suite: Normalize" is open, with its Render button
    const auto shown = window("Audio Suite: Normalize");
    ASSERT_TRUE(shown);
    EXPECT_EQ(AX::axTitle(*shown), "Audio Suite: Normalize");
    const auto render = ProToolsAX::preferredButton(*shown, {"Render"});
    ASSERT_TRUE(render);
    const std::vector<std::string> before = windowTitles();
    // WHEN Render is pressed THEN a window more than before shows while it renders
    ASSERT_TRUE(ax::performAction(*render, ax::action::press));
    EXPECT_EQ(windowTitles().size(), before.size() + 1);
    pt.world.time.advance(2s);
    EXPECT_EQ(windowTitles().size(), before.size() + 1);
    // AND it is gone once the render is done
    pt.world.time.advance(1s);
    EXPECT_EQ(windowTitles(), before);
    // AND the selected track's clip now carries "-Norm_" in its name, the other track's does not
    const std::vector<std::string> clips = listedClips();
    EXPECT_TRUE(std::find(clips.begin(), clips.end(), "Vox_01-Norm_01@0") != clips.end());
    EXPECT_TRUE(std::find(clips.begin(), clips.end(), "Bass_01@0") != clips.end());
    for (const std::string& clip : clips) {
        EXPECT_EQ(clip.find("Bass_01-Norm_"), std::string::npos) << clip;
    }
}

// --- The track context menu ---

class ContextMenuContract : public TrackContract {
protected:
    // Presets below the home folder: Avid/Drums/Kick.ptxp, Avid/Bass.ptxp, Vocal.ptxp, and a file
    // that is not a preset.
    void SetUp() override
    {
        pt.openSession("Contract", {"Kick", "Snare", "Vox"});
        home = fs::path(files.path().toStdString());
        const fs::path root = home / "Documents/Pro Tools/Track Presets";
        writePreset(root / "Avid" / "Drums" / "Kick.ptxp", R"({"output": "Bus 1-2"})");
        writePreset(root / "Avid" / "Bass.ptxp", R"({"output": "Out 3-4"})");
        writePreset(root / "Vocal.ptxp", R"({"output": "Vox Bus", "plugIns": ["EQ3", "Unheard Of"]})");
        writePreset(root / "Avid" / "notes.txt", "not a preset");
        switches.homeFolder = home;
        ptsim::setTrackContextMenuSwitches(*pt.ui, switches);
    }

    static void writePreset(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    static std::vector<std::string> entries(const ax::Element& menu)
    {
        std::vector<ax::Element> items;
        AXElementSearch::collectMenuItems(1, false, items, menu);
        std::vector<std::string> titles;
        for (const ax::Element& item : items) {
            titles.push_back(AX::axTitle(item).value_or("?"));
        }
        return titles;
    }

    static std::optional<std::string> highlighted(const ax::Element& menu)
    {
        const auto selected = ax::elementListAttribute(menu, "AXSelectedChildren");
        if (!selected || selected->size() != 1) {
            return std::nullopt;
        }
        return AX::axTitle(selected->front());
    }

    // The innermost open menu: its last menu window, or the submenu window hanging from its
    // highlighted entry.
    std::optional<ax::Element> innermost() const
    {
        const std::vector<ax::Element> open = menus();
        if (open.empty()) {
            return std::nullopt;
        }
        ax::Element menu = open.back();
        for (;;) {
            const auto selected = ax::elementListAttribute(menu, "AXSelectedChildren");
            std::optional<ax::Element> submenu;
            if (selected && selected->size() == 1) {
                for (const ax::Element& child : AX::axChildren(selected->front())) {
                    if (AX::axRole(child) == "AXWindow") {
                        submenu = child;
                    }
                }
            }
            if (!submenu) {
                return menu;
            }
            menu = *submenu;
        }
    }

    void openMenuOf(const std::string& track) const
    {
        const auto popUp = namePopUp(track);
        ASSERT_TRUE(popUp) << track;
        ASSERT_TRUE(ax::performAction(*popUp, ax::action::showMenu));
        ASSERT_EQ(menus().size(), 1u);
    }

    fs::path home;
    ptsim::TrackContextMenuSwitches switches;
};

TEST_F(ContextMenuContract, TheNamePopUpOpensAMenuWhereTypingMovesTheHighlight)
{
    // WHEN Kick's name pop-up shows its menu
    openMenuOf("Kick");
    const ax::Element menu = menus().front();
    // THEN the menu holds "Recall Track Preset"
    const std::vector<std::string> titles = entries(menu);
    EXPECT_TRUE(std::find(titles.begin(), titles.end(), "Recall Track Preset") != titles.end());
    // WHEN "recall" is typed THEN the highlight moves to it
    type("recall");
    EXPECT_EQ(highlighted(menu), "Recall Track Preset");
    key(sk::keyCode::escape);
    EXPECT_TRUE(menus().empty());
}

TEST_F(ContextMenuContract, RecallTrackPresetShowsTheFoldersAndPresetFilesAsSubmenus)
{
    // GIVEN Kick's menu open, "Recall Track Preset" highlighted
    openMenuOf("Kick");
    type("recall");
    struct Level {
        const char* name;
        std::vector<sk::KeyCode> keys; // after the one before
        std::vector<std::string> shown;
    };
    const Level levels[] = {
        {"Track Presets", {sk::keyCode::rightArrow}, {"Avid", "Vocal"}},
        {"Avid", {sk::keyCode::rightArrow}, {"Drums", "Bass"}},
        {"Drums", {sk::keyCode::rightArrow}, {"Kick"}},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE(level.name);
        // WHEN the highlighted entry's submenu is opened
        for (const sk::KeyCode code : level.keys) {
            key(code);
        }
        // THEN it lists the folders and the ".ptxp" presets of its folder, and nothing else
        const auto menu = innermost();
        ASSERT_TRUE(menu);
        EXPECT_EQ(entries(*menu), level.shown);
    }
    key(sk::keyCode::escape);
    key(sk::keyCode::escape);
    key(sk::keyCode::escape);
    key(sk::keyCode::escape);
    EXPECT_TRUE(menus().empty());
}

TEST_F(ContextMenuContract, ANoticeMayOpenAfterARecall)
{
    // Missing plug-ins are announced once the recall has run; Session Notes is modelled as coming
    // up on its own while the menus are being walked, taking them away before the choice.
    struct Case {
        const char* name;
        std::optional<ptsim::TrackContextMenuSwitches::Notice> notice;
        bool choose; // Return on "Vocal" after the walk
        std::string title;
        std::vector<std::string> voxInserts;
    };
    const Case cases[] = {
        // Run in order on one session: Vox has no inserts until the recall that finishes.
        {"Session Notes over the menus",
         ptsim::TrackContextMenuSwitches::Notice::sessionNotes,
         false,
         "Session Notes",
         {}},
        {"a preset naming a plug-in Pro Tools lacks", std::nullopt, true, "Missing AAX Plugins", {"EQ3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the notice switch, the Vocal preset naming "EQ3" and "Unheard Of"
        ptsim::TrackContextMenuSwitches changed = switches;
        changed.takingNotice = c.notice;
        changed.takesAfterKeys = c.notice ? 8 : 0; // "recall", Right Arrow and Down Arrow
        ptsim::setTrackContextMenuSwitches(*pt.ui, changed);
        pt.select({"Vox"});
        // WHEN "Recall Track Preset" ▸ "Vocal" is walked to on Vox (and chosen)
        openMenuOf("Vox");
        type("recall");
        key(sk::keyCode::rightArrow);
        key(sk::keyCode::downArrow);
        if (c.choose) {
            key(sk::keyCode::returnKey);
        }
        // THEN the menus are gone and the notice is open
        EXPECT_TRUE(menus().empty());
        const auto notice = AX::axWindowTitled(application(), c.title);
        ASSERT_TRUE(notice);
        EXPECT_EQ(AX::axTitle(*notice).value_or("").rfind(c.title, 0), 0u);
        // AND its OK closes it
        const auto ok = ProToolsAX::preferredButton(*notice, {"OK"});
        ASSERT_TRUE(ok);
        ASSERT_TRUE(ax::performAction(*ok, ax::action::press));
        EXPECT_EQ(AX::axWindowTitled(application(), c.title), std::nullopt);
        // AND only a finished recall changed Vox's inserts (the known plug-in alone)
        std::vector<std::string> inserts;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Track& track : state.session->tracks) {
                if (track.name == "Vox") {
                    inserts = track.inserts;
                }
            }
        });
        EXPECT_EQ(inserts, c.voxInserts);
    }
}

} // namespace
} // namespace quenda::test
