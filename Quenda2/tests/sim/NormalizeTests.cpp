// AudioSuite Normalize against the simulated Pro Tools: PTSL selects the tracks and counts the
// rendered clips, the Normalize window is set and rendered from. What the caller sees: the
// messages, the lines logged, the window left closed, and the audio written at the level.

#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/tracks/ProToolsAudioSuiteNormalize.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/NormalizeWindow.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Options = ptsim::NormalizeWindow::Options;
using Messages = std::vector<std::string>;

const std::vector<std::string> sessionTracks{"Kick", "Snare", "Vox", "Empty"};
const std::string settingsRefused =
    "Level not normalized — Pro Tools wouldn't take the Normalize settings (nothing was changed)";

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Pro Tools with four tracks, each but "Empty" holding one clip of a 0.5-amplitude tone, and a
// Normalize window modelled with the options given behind AudioSuite ▸ Other ▸ Normalize.
class NormalizeTest : public ::testing::Test {
protected:
    explicit NormalizeTest(ptsim::ProToolsOptions options = {}) : pt(options) {}

    void SetUp() override
    {
        pt.openSession("Levels", sessionTracks);
        pt.proTools.editSession([](ptsim::Session& session) {
            std::filesystem::create_directories(session.audioFolder());
            for (const ptsim::Track& track : session.tracks) {
                if (track.name == "Empty") {
                    continue;
                }
                const auto path = session.audioFolder() / (track.name + "_01.wav");
                ptsim::writeAudioFile(path, ptsim::sineTone(220, 0.5, 48000, 1), {});
                session.files.push_back(ptsim::AudioFile{"file-" + track.name, path, 1, 24000, 48000});
                ptsim::Clip clip;
                clip.id = "clip-" + track.name;
                clip.name = track.name + "_01";
                clip.trackId = track.id;
                clip.fileId = "file-" + track.name;
                clip.length = 24000;
                session.clips.push_back(clip);
            }
        });
        pt.observeKeys([this](const sk::PostedEvent& event) {
            if (event.type == sk::EventType::keyDown) {
                ++keysDown;
            }
        });
    }

    void install(Options options = {})
    {
        window = std::make_shared<ptsim::NormalizeWindow>(std::move(options));
        ASSERT_TRUE(pt.ui->addMenuItem(ptsim::NormalizeWindow::menuItem(window)));
    }

    ProToolsAudioSuiteNormalize normalizer()
    {
        return ProToolsAudioSuiteNormalize(pt.ptsl(), ops, pt.world.time, pt.world.time, pt.world.workspace);
    }

    // Runs the task to its end: virtual time moves while it sleeps, and the main loop turns in real
    // time while it waits for a PTSL reply (which comes from the server's own threads).
    template <class T> T run(QCoro::Task<T> task, std::function<void()> between = {})
    {
        auto completion = runToCompletion(std::move(task), pt.world.time, 60s, between);
        EXPECT_TRUE(completion.finished) << sk::text::joined(lines(), "\n");
        return completion.take();
    }

    Messages normalize(std::vector<std::string> names, NormalizeMode mode, NormalizeInputMode input, float level,
                       std::stop_token stop = {}, std::function<void()> between = {})
    {
        auto normalize = normalizer();
        return run(normalize.normalize(std::move(names), mode, input, level, stop), std::move(between));
    }

    std::map<std::string, ptsim::Clip> clips() const
    {
        std::map<std::string, ptsim::Clip> all;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Clip& clip : state.session->clips) {
                if (clip.trackId.empty()) {
                    continue; // only in the clip list
                }
                all[state.session->trackWithId(clip.trackId)->name] = clip;
            }
        });
        return all;
    }

    // The rendered clip's file level, peak or RMS, in dBFS.
    double fileLevel(const std::string& track, bool rms) const
    {
        std::filesystem::path path;
        const ptsim::Clip clip = clips().at(track);
        pt.proTools.inspect(
            [&](const ptsim::ProToolsState& state) { path = state.session->fileWithId(clip.fileId)->path; });
        const ptsim::AudioBuffer audio = ptsim::readAudioFile(path);
        return rms ? ptsim::NormalizeWindow::rmsDBFS(audio.samples) : ptsim::NormalizeWindow::peakDBFS(audio.samples);
    }

    bool normalizeWindowOpen() const
    {
        return AXUIAutomator::axWindowTitled(pt.application(), "Audio Suite: Normalize").has_value();
    }

    std::vector<std::string> lines() const { return automationLines(capture); }

    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    std::shared_ptr<ptsim::NormalizeWindow> window;
    sk::log::ScopedCapture capture;
    int keysDown = 0;
};

TEST_F(NormalizeTest, RendersEveryTargetAtTheLevelAndClosesTheWindow)
{
    struct Case {
        NormalizeMode mode;
        NormalizeInputMode input;
        float level;
    };
    for (const Case& c : {Case{NormalizeMode::peak, NormalizeInputMode::mono, -1.0F},
                          Case{NormalizeMode::rms, NormalizeInputMode::multiInput, -18.0F}}) {
        // GIVEN a Normalize window set otherwise
        install();
        // WHEN two tracks are normalised
        const Messages messages = normalize({"Vox", "Kick"}, c.mode, c.input, c.level);
        // THEN nothing needs saying, the window is closed and both clips are new audio at the level
        EXPECT_EQ(messages, Messages{});
        EXPECT_FALSE(normalizeWindowOpen());
        const bool rms = c.mode == NormalizeMode::rms;
        for (const std::string track : {"Vox", "Kick"}) {
            EXPECT_NE(clips().at(track).name.find("-Norm_"), std::string::npos) << track;
            EXPECT_NEAR(fileLevel(track, rms), c.level, 0.1) << track;
        }
        EXPECT_EQ(clips().at("Snare").name, "Snare_01");
        EXPECT_EQ(window->popUpValue("src "), "entire selection");
        EXPECT_EQ(window->popUpValue("file"), "create individual files");
        EXPECT_TRUE(window->useInPlaylist());
        EXPECT_TRUE(contains(lines(), "normalize: level set to " + ptsim::NormalizeWindow::levelText(c.level)));
    }
}

TEST_F(NormalizeTest, LevelAboveZeroIsCappedWithAMessageFirst)
{
    install();
    const Messages messages = normalize({"Vox"}, NormalizeMode::peak, NormalizeInputMode::mono, 2.5F);
    EXPECT_EQ(messages, Messages{"Level normalized to 0 dBFS instead of +2.5 dBFS — Pro Tools' Normalize stops at 0"});
    EXPECT_NEAR(fileLevel("Vox", false), 0.0, 0.1);
}

TEST_F(NormalizeTest, ControlsAlreadySetAreNeitherPressedNorTyped)
{
    // GIVEN a window that already reads every setting
    Options options;
    options.inputMode = "multi-input mode";
    options.source = "entire selection";
    options.file = "create individual files";
    options.useInPlaylist = true;
    options.rms = true;
    options.level = -3.0;
    install(options);
    // WHEN a level within 0.05 of the control's is asked
    const Messages messages = normalize({"Vox"}, NormalizeMode::rms, NormalizeInputMode::multiInput, -3.02F);
    // THEN no key reached Pro Tools and the render went ahead
    EXPECT_EQ(messages, Messages{});
    EXPECT_EQ(keysDown, 0);
    EXPECT_EQ(window->renderPresses(), 1);
    EXPECT_NEAR(fileLevel("Vox", true), -3.0, 0.1);
}

TEST_F(NormalizeTest, SettingsThatCannotBeMadeStopBeforeAnyRender)
{
    struct Case {
        const char* what;
        Options options;
        std::string line;
    };
    Options otherLayout;
    otherLayout.viewSize = {454, 80};
    Options missing;
    missing.missingEntry = "entire selection";
    const std::vector<Case> cases{
        {"a view of another size", otherLayout,
         "normalize: plug-in view missing or not 453×80 — not clicking a layout nobody measured"},
        {"a missing entry", missing, "normalize: pop-up 'src ' has no entry 'entire selection' — inventory follows"},
    };
    for (const Case& c : cases) {
        install(c.options);
        const Messages messages = normalize({"Vox"}, NormalizeMode::peak, NormalizeInputMode::mono, -6.0F);
        EXPECT_EQ(messages, Messages{settingsRefused}) << c.what;
        EXPECT_TRUE(contains(lines(), c.line)) << c.what;
        EXPECT_TRUE(contains(lines(), "normalize: settings not as requested — NOT rendering")) << c.what;
        EXPECT_EQ(window->renderPresses(), 0) << c.what;
        EXPECT_FALSE(normalizeWindowOpen()) << c.what;
        EXPECT_EQ(clips().at("Vox").name, "Vox_01") << c.what;
    }
}

TEST_F(NormalizeTest, SettingsDriftingStopTheRunWithATally)
{
    // GIVEN a window whose level moves after the first render
    Options options;
    options.levelDriftsAfterRenders = 1;
    install(options);
    // WHEN three tracks are normalised
    const Messages messages = normalize({"Kick", "Snare", "Vox"}, NormalizeMode::peak, NormalizeInputMode::mono, -6.0F);
    // THEN the first renders, the run stops before the second, and the tally counts two
    EXPECT_EQ(messages, (Messages{"Level normalization stopped — the Normalize settings changed during the run",
                                  "Level not normalized on 2 of 3 track(s)"}));
    EXPECT_TRUE(contains(lines(), "normalize: settings changed under the pass before 'Snare' — stopping"));
    EXPECT_EQ(window->renderPresses(), 1);
    EXPECT_FALSE(normalizeWindowOpen());
}

TEST_F(NormalizeTest, RenderOutcomesAndTallies)
{
    struct Case {
        const char* what;
        Options options;
        std::vector<std::string> tracks;
        Messages messages;
    };
    Options neverEnds;
    neverEnds.renderNeverEnds = true;
    Options noProgress;
    noProgress.showsProgress = false;
    Options nothing;
    nothing.rendersNothing = true;
    const std::vector<Case> cases{
        {"a render that never ends",
         neverEnds,
         {"Vox"},
         {"Level not normalized — Pro Tools rendered no clips", "Level not normalized on 1 of 1 track(s)"}},
        {"a render too quick to see", noProgress, {"Vox"}, {}},
        {"a render that writes nothing", nothing, {"Vox"}, {"Level not normalized — Pro Tools rendered no clips"}},
        {"a track without clips", {}, {"Kick", "Empty", "Snare"}, {"Level not normalized on 1 of 3 track(s)"}},
    };
    for (const Case& c : cases) {
        pt.proTools.editSession([](ptsim::Session& session) {
            for (ptsim::Clip& clip : session.clips) {
                clip.name = clip.name.substr(0, clip.name.find("-Norm_"));
            }
        });
        install(c.options);
        const Messages messages = normalize(c.tracks, NormalizeMode::peak, NormalizeInputMode::mono, -6.0F);
        EXPECT_EQ(messages, c.messages) << c.what;
        if (const auto progress = window->progressWindow()) {
            pt.ui->removeElement(*progress);
        }
    }
    EXPECT_TRUE(contains(lines(), "normalize: a render was still running after 300s"));
}

TEST_F(NormalizeTest, CancellationEndsTheRunBetweenTracks)
{
    install();
    std::stop_source stop;
    // WHEN the run is cancelled while the second of three tracks renders
    const Messages messages = normalize({"Kick", "Snare", "Vox"}, NormalizeMode::peak, NormalizeInputMode::mono, -6.0F,
                                        stop.get_token(), [&] {
                                            if (window->renderPresses() == 2) {
                                                stop.request_stop();
                                            }
                                        });
    // THEN that render finishes, the third is not started, and the tally counts it
    EXPECT_EQ(messages, Messages{"Level not normalized on 1 of 3 track(s)"});
    EXPECT_EQ(window->renderPresses(), 2);
    EXPECT_FALSE(normalizeWindowOpen());
    EXPECT_EQ(clips().at("Vox").name, "Vox_01");
}

TEST_F(NormalizeTest, WindowThatNeverOpensComesAfterTheCapMessage)
{
    // GIVEN a Normalize menu item that does nothing
    ASSERT_TRUE(pt.ui->addMenuItem(ptsim::MenuItem::inert({"AudioSuite", "Other", "Normalize"})));
    const Messages messages = normalize({"Vox"}, NormalizeMode::peak, NormalizeInputMode::mono, 12.0F);
    EXPECT_EQ(messages, (Messages{"Level normalized to 0 dBFS instead of +12.0 dBFS — Pro Tools' Normalize stops at 0",
                                  "Level not normalized — Pro Tools' Normalize window didn't open"}));
    EXPECT_TRUE(contains(lines(), "normalize: the AudioSuite Normalize window never appeared"));
    EXPECT_EQ(clips().at("Vox").name, "Vox_01");
}

TEST_F(NormalizeTest, WindowAlreadyOpenIsUsedAndClosed)
{
    // GIVEN the window open before the run, and its menu item then made inert
    install();
    const auto item = AXUIAutomator::axMenuItemAtPath({"AudioSuite", "Other", "Normalize"}, pt.application());
    ASSERT_TRUE(item && sk::ax::performAction(*item, sk::ax::action::press));
    ASSERT_TRUE(normalizeWindowOpen());
    ASSERT_TRUE(pt.ui->addMenuItem(ptsim::MenuItem::inert({"AudioSuite", "Other", "Normalize"})));
    // WHEN a track is normalised THEN the open window renders it and is closed afterwards
    EXPECT_EQ(normalize({"Vox"}, NormalizeMode::peak, NormalizeInputMode::mono, -6.0F), Messages{});
    EXPECT_EQ(window->renderPresses(), 1);
    EXPECT_FALSE(normalizeWindowOpen());
    EXPECT_NEAR(fileLevel("Vox", false), -6.0, 0.1);
}

TEST_F(NormalizeTest, ProToolsThatWillNotComeForwardGetsNoKeysAndNoCapMessage)
{
    // GIVEN Pro Tools refusing to come forward behind another application
    install();
    pt.world.desktop->setActivation(static_cast<sk::ProcessId>(pt.pid), ptsim::Activation::refused);
    pt.world.desktop->bringToFront(pt.world.launch("com.example.Editor"));
    // WHEN a level above 0 is asked THEN the one message says so, and nothing reached Pro Tools
    EXPECT_EQ(normalize({"Vox"}, NormalizeMode::peak, NormalizeInputMode::mono, 2.5F),
              Messages{"Level not normalized — Pro Tools wasn't in front"});
    EXPECT_TRUE(contains(lines(), "normalize: Pro Tools is not frontmost — not opening AudioSuite"));
    EXPECT_EQ(keysDown, 0);
    EXPECT_FALSE(normalizeWindowOpen());
}

// A release before 2025.06 lists no clips over PTSL, so no count could show a render.
class OlderHostNormalizeTest : public NormalizeTest {
protected:
    OlderHostNormalizeTest() : NormalizeTest(olderHost()) {}

    static ptsim::ProToolsOptions olderHost()
    {
        ptsim::ProToolsOptions options;
        options.host = {2024, 10, 0};
        return options;
    }
};

TEST_F(OlderHostNormalizeTest, ClipCheckIsLeftOut)
{
    install();
    EXPECT_EQ(normalize({"Vox"}, NormalizeMode::peak, NormalizeInputMode::mono, -6.0F), Messages{});
    EXPECT_EQ(window->renderPresses(), 1);
    EXPECT_NEAR(fileLevel("Vox", false), -6.0, 0.1);
    for (const std::string& line : lines()) {
        EXPECT_EQ(line.find("new rendered clip(s)"), std::string::npos) << line;
    }
}

TEST_F(NormalizeTest, EarlyOutcomes)
{
    install();
    EXPECT_EQ(normalize({}, NormalizeMode::peak, NormalizeInputMode::mono, 2.0F), Messages{});
    EXPECT_EQ(normalize({"Nobody"}, NormalizeMode::peak, NormalizeInputMode::mono, 2.0F),
              Messages{"Level not normalized — none of the tracks are in the session"});
    EXPECT_EQ(window->renderPresses(), 0);
    EXPECT_FALSE(normalizeWindowOpen());
}

} // namespace
} // namespace quenda::test
