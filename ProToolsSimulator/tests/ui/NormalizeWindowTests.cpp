/*
 * Drives the simulated Normalize window the way the automation would, through accessibility reads
 * and presses, mouse clicks and keys, and checks what reaches the session. A test opens a session
 * with a clip on each of two tracks, then installs the window's menu item and presses it. The
 * object it gets back supplies element ids, which are read or pressed through the accessibility
 * tree. Renders run on the fixture's simulated clock, so a test moves time itself and never waits.
 * Their outcome is judged from a copy of the session's clips and from the audio file a clip refers
 * to.
 */
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <TestSupport/AudioProbe.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/NormalizeWindow.h>

#include <chrono>
#include <cmath>
#include <filesystem>

namespace ptsim::test {
namespace {

using namespace std::chrono_literals;
using NormalizeOptions = NormalizeWindow::Options;

class NormalizeWindowTest : public InterfaceTest {
protected:
    // A session whose track "Vox" holds one clip of a 0.5-amplitude tone (about -6 dBFS peak), selected.
    void openSessionWithClip(const std::string& name = "Mix Down")
    {
        openSession(name);
        createTrack("Vox");
        createTrack("Bass");
        // Clips are put straight into the session, so both tracks must exist before this runs: the
        // loop gives each track it finds one file and one clip. For "Vox" that makes the file
        // "file-Vox" at "Vox_01.wav" and the clip "clip-Vox" named "Vox_01".
        sim.proTools.editSession([](Session& session) {
            // The tone files are written into this folder, so it has to exist first; the call does
            // no harm when it is already there.
            std::filesystem::create_directories(session.audioFolder());
            for (const Track& track : session.tracks) {
                const auto path = session.audioFolder() / (track.name + "_01.wav");
                quenda::test::writeToneFile(path, 440, 48000, 48000, 1);
                session.files.push_back(AudioFile{"file-" + track.name, path, 1, 48000, 48000});
                Clip clip;
                clip.id = "clip-" + track.name;
                clip.name = track.name + "_01";
                clip.trackId = track.id;
                // This must repeat the id given to the AudioFile above, because fileOf() finds a
                // clip's path through it.
                clip.fileId = "file-" + track.name;
                clip.length = 48000;
                session.clips.push_back(clip);
            }
        });
        // Only "Vox" is selected, which leaves "Bass" as the control that a render must not touch.
        selectTracks({"Vox"});
    }

    // Opens the window through its menu path, as a user would, and hands back the object behind
    // it. Tests call it several times with other options; each call registers the same path again
    // and expects the press to open the newest window.
    std::shared_ptr<NormalizeWindow> install(NormalizeOptions options = {})
    {
        auto normalize = std::make_shared<NormalizeWindow>(std::move(options));
        // EXPECT is used here because a fatal ASSERT contains a plain return and would not compile
        // in a function that returns a value.
        EXPECT_TRUE(ui->addMenuItem(NormalizeWindow::menuItem(normalize)));
        const auto item = menuItemAtPath({"AudioSuite", "Other", "Normalize"});
        EXPECT_TRUE(item && ax::performAction(*item, ax::action::press));
        return normalize;
    }

    std::optional<std::string> text(ax::ElementId id, std::string_view attribute) const
    {
        return ax::textAttribute(element(id), attribute);
    }

    // Clicks at an offset from the plug-in view's position, not at a screen point. With the view
    // at (100, 200), an offset of (398, 40) lands on (498, 240). Both events are addressed to the
    // Normalize window, the press before the release.
    void click(const NormalizeWindow& normalize, double dx, double dy)
    {
        const auto view = ax::pointAttribute(element(*normalize.plugInView()), ax::attribute::position);
        // A failure here leaves only this helper; the calling test carries on and fails at its own
        // checks.
        ASSERT_TRUE(view);
        const sk::ScreenPoint point{view->x + dx, view->y + dy};
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, point),
                  *normalize.window());
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseUp, sk::mouseButton::left, point),
                  *normalize.window());
    }

    // Returns a copy, so the list stays usable after inspect() ends and does not follow later
    // renders; call it again after each one. A session must be open.
    std::vector<Clip> clips() const
    {
        std::vector<Clip> all;
        sim.proTools.inspect([&](const ProToolsState& state) { all = state.session->clips; });
        return all;
    }

    // The clip must come from the session that is open now, since its file id is looked up there
    // and the result is dereferenced.
    std::filesystem::path fileOf(const Clip& clip) const
    {
        std::filesystem::path path;
        sim.proTools.inspect([&](const ProToolsState& state) { path = state.session->fileWithId(clip.fileId)->path; });
        return path;
    }

    void pressRender(const NormalizeWindow& normalize)
    {
        ASSERT_TRUE(ax::performAction(element(*normalize.renderButton()), ax::action::press));
    }

    // The clock moves first and the due changes run second; in the other order, a change falling
    // due within this step would stay pending.
    void pass(std::chrono::nanoseconds duration)
    {
        time.advance(duration);
        tree->runDueChanges();
    }
};

TEST_F(NormalizeWindowTest, OpensWithItsControlsReadable)
{
    // GIVEN a session  WHEN AudioSuite ▸ Other ▸ Normalize is pressed
    openSessionWithClip();
    const auto normalize = install();

    // THEN the window shows every control the automation reads
    ASSERT_TRUE(windowTitled("Audio Suite: Normalize"));
    EXPECT_EQ(text(*normalize->popUp("nmin"), ax::attribute::value), "mono mode");
    // The trailing space belongs to the key, so "src " has to be passed exactly like this.
    EXPECT_EQ(text(*normalize->popUp("src "), ax::attribute::value), "clip by clip");
    EXPECT_EQ(text(*normalize->popUp("file"), ax::attribute::value), "create continuous file");
    EXPECT_EQ(text(*normalize->toggle(), ax::attribute::value), "Not Selected");
    EXPECT_EQ(text(*normalize->measureSlider(), ax::attribute::valueDescription), "Peak");
    // "Peak" and -3.0 dB come from default options. The typed-level test relies on the same -3.0
    // dB to show that nothing changed.
    EXPECT_EQ(text(*normalize->levelSlider(), ax::attribute::valueDescription), "-3.0 dB");
    EXPECT_EQ(ax::sizeAttribute(element(*normalize->plugInView()), ax::attribute::size), (ax::Size{453, 80}));

    // AND the toggle and the RMS/Peak slider answer their actions
    ASSERT_TRUE(ax::performAction(element(*normalize->toggle()), ax::action::press));
    EXPECT_EQ(text(*normalize->toggle(), ax::attribute::value), "Selected");
    ASSERT_TRUE(ax::performAction(element(*normalize->measureSlider()), ax::action::decrement));
    EXPECT_EQ(text(*normalize->measureSlider(), ax::attribute::valueDescription), "RMS");
    ASSERT_TRUE(ax::performAction(element(*normalize->measureSlider()), ax::action::increment));
    EXPECT_EQ(text(*normalize->measureSlider(), ax::attribute::valueDescription), "Peak");
}

TEST_F(NormalizeWindowTest, PopUpOpensAMenuWindowAndAnswersOnlyOnceItCloses)
{
    openSessionWithClip();
    const auto normalize = install();
    const ax::Element popUp = element(*normalize->popUp("nmin"));

    // WHEN the pop-up is pressed
    ASSERT_TRUE(ax::performAction(popUp, ax::action::press));

    // THEN a menu window of its entries opens, and the pop-up answers nothing meanwhile
    const auto menu = normalize->menuWindow();
    ASSERT_TRUE(menu);
    // The menu window's entries sit one level down, inside its single child, so they are read from
    // that child and not from the window.
    const auto list = children(element(*menu));
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(childTitles(list.front(), "AXMenuItem"), (std::vector<std::string>{"mono mode", "multi-input mode"}));
    EXPECT_FALSE(ax::textAttribute(popUp, ax::attribute::value));

    // WHEN an entry is pressed THEN the menu goes and the pop-up reads it
    ASSERT_TRUE(ax::performAction(*childTitled(list.front(), "multi-input mode"), ax::action::press));
    EXPECT_FALSE(normalize->menuWindow());
    EXPECT_EQ(ax::textAttribute(popUp, ax::attribute::value), "multi-input mode");

    // AND Escape closes a menu without a choice
    ASSERT_TRUE(ax::performAction(popUp, ax::action::press));
    ASSERT_TRUE(normalize->menuWindow());
    press(sk::keyCode::escape);
    EXPECT_FALSE(normalize->menuWindow());
    // The earlier choice is still there, which shows that Escape neither picks an entry nor resets
    // the pop-up.
    EXPECT_EQ(ax::textAttribute(popUp, ax::attribute::value), "multi-input mode");
}

TEST_F(NormalizeWindowTest, MissingEntryIsLeftOutOfItsMenu)
{
    openSessionWithClip();
    NormalizeOptions options;
    // The entry is named by its exact title. Only "clip by clip" then remains in this pop-up's
    // menu.
    options.missingEntry = "entire selection";
    const auto normalize = install(options);
    ASSERT_TRUE(ax::performAction(element(*normalize->popUp("src ")), ax::action::press));
    const auto list = children(element(*normalize->menuWindow()));
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(childTitles(list.front(), "AXMenuItem"), (std::vector<std::string>{"clip by clip"}));
}

TEST_F(NormalizeWindowTest, TypedLevelTakesEffectOnlyAfterAClickOnTheEntry)
{
    openSessionWithClip();
    struct Case {
        const char* what;
        ax::Size viewSize;
        double dx;
        double dy;
        bool focused;
    };
    // The first and third cases click the same offset, but the third view is 454 wide instead of
    // 453. That single unit is enough for the click not to focus the entry.
    const std::vector<Case> cases{
        {"on the entry", {453, 80}, 398, 40, true},
        {"elsewhere in the view", {453, 80}, 100, 40, false},
        {"another layout", {454, 80}, 398, 40, false},
    };
    for (const Case& c : cases) {
        NormalizeOptions options;
        options.viewSize = c.viewSize;
        const auto normalize = install(options);
        // WHEN the view is clicked and "-14.0" typed with Return
        click(*normalize, c.dx, c.dy);
        EXPECT_EQ(normalize->levelEntryFocused(), c.focused) << c.what;
        type("-14.0");
        press(sk::keyCode::returnKey);
        // THEN the level changes only when the click reached the entry
        EXPECT_EQ(text(*normalize->levelSlider(), ax::attribute::valueDescription), c.focused ? "-14.0 dB" : "-3.0 dB")
            << c.what;
        // The window is closed in every round, so the title check that follows and the next
        // round's install() do not meet a leftover one.
        ASSERT_TRUE(ax::performAction(*ax::elementAttribute(element(*normalize->window()), "AXCloseButton"),
                                      ax::action::press));
        EXPECT_FALSE(windowTitled("Audio Suite: Normalize")) << c.what;
    }
}

TEST_F(NormalizeWindowTest, RenderWritesEachSelectedClipAtTheLevel)
{
    openSessionWithClip();
    struct Case {
        bool rms;
        double level;
    };
    // Both cases run on one session, so the second render works on the first one's result. The
    // name therefore grows from "Vox_01" to "Vox_01-Norm_01" and then to "Vox_01-Norm_01-Norm_01".
    for (const Case& c : {Case{false, -1.0}, Case{true, -20.0}}) {
        NormalizeOptions options;
        options.rms = c.rms;
        options.level = c.level;
        options.renderTime = 3s;
        const auto normalize = install(options);

        // WHEN Render is pressed THEN a progress window shows for the render's time
        pressRender(*normalize);
        EXPECT_TRUE(windowTitled(NormalizeWindow::progressTitle));
        pass(2s);
        EXPECT_TRUE(windowTitled(NormalizeWindow::progressTitle));
        // 2 s plus 1 s reaches exactly the 3 s render time, so the progress window must be gone at
        // that moment, not some time after it.
        pass(1s);
        EXPECT_FALSE(windowTitled(NormalizeWindow::progressTitle));

        // AND the selected track's clip is replaced by a "-Norm_" clip of a file at the level
        const std::vector<Clip> now = clips();
        // The clip is found by id because a render keeps the id while it changes the name and the
        // file.
        const auto vox = std::find_if(now.begin(), now.end(), [](const Clip& clip) { return clip.id == "clip-Vox"; });
        ASSERT_NE(vox, now.end());
        EXPECT_EQ(vox->name, c.rms ? "Vox_01-Norm_01-Norm_01" : "Vox_01-Norm_01");
        const quenda::test::WrittenAudio written = quenda::test::readWritten(fileOf(*vox));
        // The file is measured in the same terms the render was asked for: RMS for the -20 dB
        // case, peak for the -1 dB case.
        const double measured =
            c.rms ? NormalizeWindow::rmsDBFS(written.samples) : NormalizeWindow::peakDBFS(written.samples);
        EXPECT_NEAR(measured, c.level, 0.1);
        // AND the unselected track keeps its clip
        const auto bass = std::find_if(now.begin(), now.end(), [](const Clip& clip) { return clip.id == "clip-Bass"; });
        EXPECT_EQ(bass->name, "Bass_01");
        ASSERT_TRUE(ax::performAction(*ax::elementAttribute(element(*normalize->window()), "AXCloseButton"),
                                      ax::action::press));
    }
}

TEST_F(NormalizeWindowTest, RenderVariants)
{
    struct Case {
        const char* what;
        bool neverEnds;
        bool showsProgress;
        bool rendersNothing;
        bool progressAfterAnHour;
        const char* clipName;
    };
    const std::vector<Case> cases{
        {"never ends", true, true, false, true, "Vox_01"},
        {"shows no progress", false, false, false, false, "Vox_01-Norm_01"},
        {"renders nothing", false, true, true, false, "Vox_01"},
    };
    for (const Case& c : cases) {
        // Each case gets a session of its own, closed at the end of the round, so the clip starts
        // as "Vox_01" again and suffixes do not pile up as they do in the test above.
        openSessionWithClip(c.what);
        NormalizeOptions options;
        options.renderNeverEnds = c.neverEnds;
        options.showsProgress = c.showsProgress;
        options.rendersNothing = c.rendersNothing;
        const auto normalize = install(options);
        pressRender(*normalize);
        pass(1h);
        EXPECT_EQ(windowTitled(NormalizeWindow::progressTitle).has_value(), c.progressAfterAnHour) << c.what;
        const std::vector<Clip> now = clips();
        const auto vox = std::find_if(now.begin(), now.end(), [](const Clip& clip) { return clip.id == "clip-Vox"; });
        EXPECT_EQ(vox->name, c.clipName) << c.what;
        // The render that never ends still has its progress window up here, so it is removed by
        // hand before the Normalize window is closed.
        if (const auto progress = normalize->progressWindow()) {
            ui->removeElement(*progress);
        }
        ASSERT_TRUE(ax::performAction(*ax::elementAttribute(element(*normalize->window()), "AXCloseButton"),
                                      ax::action::press));
        sim.proTools.closeSession(false);
    }
}

TEST_F(NormalizeWindowTest, LevelDriftsAfterTheConfiguredRenders)
{
    openSessionWithClip();
    NormalizeOptions options;
    options.levelDriftsAfterRenders = 1;
    options.showsProgress = false;
    const auto normalize = install(options);
    pressRender(*normalize);
    // One render is enough to move the slider from the default -3.0 dB to -2.0 dB. The clock has
    // not been advanced, so the drift must already show right after the press.
    EXPECT_EQ(text(*normalize->levelSlider(), ax::attribute::valueDescription), "-2.0 dB");
}

} // namespace
} // namespace ptsim::test
