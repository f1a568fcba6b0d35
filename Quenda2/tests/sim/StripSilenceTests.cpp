// Strip Silence against the simulated Pro Tools: PTSL through the production client, the window
// through the accessibility layer, and the clips split from the session's real audio.

#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/automation/tracks/ProToolsStripSilence.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/ui/StripSilenceWindow.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Window = ptsim::StripSilenceWindow;

constexpr int toneRate = 48000;
const std::string settingsWarning =
    "Silence not stripped \u2014 Pro Tools wouldn\u2019t take the strip settings (nothing was cut)";
const std::string settingsLine = "strip silence: parameters not set as requested \u2014 NOT stripping, so nothing is "
                                 "cut by the wrong rule";

// Kick and Snare each hold one clip of 1 s of tone, 1 s of silence and 1 s of tone; Empty holds
// none, so its clips cannot be selected. The Strip Silence window is a variant the test installs.
class StripSilenceTest : public ::testing::Test {
protected:
    explicit StripSilenceTest(ptsim::ProToolsOptions options = {}) : pt(std::move(options)) {}

    void SetUp() override
    {
        pt.openSession("Strip", {"Kick", "Snare", "Empty"});
        ptsim::AudioBuffer audio = ptsim::sineTone(440, 3, toneRate, 1);
        std::fill(audio.samples.begin() + toneRate, audio.samples.begin() + 2 * toneRate, 0.0f);
        const std::filesystem::path path = std::filesystem::path(files.path().toStdString()) / "tone.wav";
        ptsim::writeAudioFile(path, audio, {});
        pt.proTools.editSession([&](ptsim::Session& session) {
            session.files.push_back({"file-1", path, 1, 3 * toneRate, toneRate});
            for (const ptsim::Track& track : session.tracks) {
                if (track.name == "Empty") {
                    continue;
                }
                ptsim::Clip clip;
                clip.id = "clip-" + track.name;
                clip.name = track.name + "_01";
                clip.trackId = track.id;
                clip.fileId = "file-1";
                clip.length = 3 * toneRate;
                session.clips.push_back(clip);
            }
        });
        install();
    }

    void install(Window::Options options = {})
    {
        window = std::make_shared<Window>(std::move(options));
        ASSERT_TRUE(pt.ui->addMenuItem(Window::menuItem(window)));
    }

    // Runs the task to its end: virtual time moves only while it sleeps, and PTSL's answers come
    // through the event loop meanwhile.
    template <class T> T drive(QCoro::Task<T> task)
    {
        auto completion = runToCompletion(std::move(task), pt.world.time, 60s);
        EXPECT_TRUE(completion.finished);
        return completion.take();
    }

    std::vector<std::string> strip(std::vector<std::string> names, StripSilenceParams params = {})
    {
        ProToolsStripSilence operation(pt.ptsl(), windowOps, pt.world.time, pt.world.workspace);
        return drive(operation.strip(std::move(names), params));
    }

    std::vector<std::string> stripWith(ptk::PTSLClient& client, std::vector<std::string> names)
    {
        ProToolsStripSilence operation(client, windowOps, pt.world.time, pt.world.workspace);
        return drive(operation.strip(std::move(names), {}));
    }

    // Each clip as "name start+length", in the session's order.
    std::vector<std::string> clips() const
    {
        std::vector<std::string> shown;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            for (const ptsim::Clip& clip : state.session->clips) {
                shown.push_back(clip.name + " " + std::to_string(clip.start) + "+" + std::to_string(clip.length));
            }
        });
        return shown;
    }

    std::vector<std::string> lines() const { return automationLines(capture); }
    bool logged(const std::string& line) const
    {
        const auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    bool windowOpen() const { return AXUIAutomator::axWindowTitled(pt.application(), "Strip Silence").has_value(); }

    const std::vector<std::string> untouched{"Kick_01 0+144000", "Snare_01 0+144000"};

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    ProToolsWindowOps windowOps{pt.world.time, pt.world.workspace};
    QTemporaryDir files;
    std::shared_ptr<Window> window;
};

TEST_F(StripSilenceTest, TheRequestedTracksAreStrippedInSessionOrderAndTheWindowClosed)
{
    // GIVEN the default settings (-50 dB, 100 ms, no pads) and a name that is no track
    // WHEN Snare, Ghost and Kick are stripped
    const auto warnings = strip({"Snare", "Ghost", "Kick"});

    // THEN no warning; both clips lose their second of silence, Kick first
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const std::vector<std::string> expected{"Kick_01-01 0+48000", "Kick_01-02 96001+47999", "Snare_01-01 0+48000",
                                            "Snare_01-02 96001+47999"};
    EXPECT_EQ(clips(), expected);
    EXPECT_EQ(window->settings(), (Window::Settings{-50, 100, 0, 0}));
    EXPECT_EQ(window->strips(), 2u);
    EXPECT_FALSE(windowOpen());
    EXPECT_TRUE(logged("strip silence: 1 track(s) are not in the session \u2014 skipping [Ghost]"));
    std::vector<std::string> presses;
    for (const std::string& line : lines()) {
        if (line.find("Strip press=") != std::string::npos) {
            presses.push_back(line);
        }
    }
    const std::vector<std::string> inSessionOrder{"strip silence: 'Kick' \u2192 Strip press=true",
                                                  "strip silence: 'Snare' \u2192 Strip press=true"};
    EXPECT_EQ(presses, inSessionOrder);
    EXPECT_TRUE(logged("strip silence: threshold \u2014 asked -50.000000 of -96.000000\u20260.000000 (48% along the "
                       "bar), slider range -96.0\u20260.0, now -48.000000, shows '-48.0 dB'"));
    EXPECT_TRUE(logged("strip silence: min duration = 100.000000 (asked 100.000000, steps of 1.000000) \u2014 shows "
                       "'100 ms'"));
    EXPECT_TRUE(logged("strip silence: 2/2 track(s) stripped \u2014 2 clip(s) split (2 \u2192 4), 2.000042s of clip "
                       "time removed"));
}

TEST_F(StripSilenceTest, ClipTimeRemovedWithoutASplitCountsAsStripped)
{
    // GIVEN Snare's clip ending in its second of silence
    pt.proTools.editSession([](ptsim::Session& session) {
        for (ptsim::Clip& clip : session.clips) {
            if (clip.name == "Snare_01") {
                clip.length = 2 * toneRate;
            }
        }
    });

    // WHEN Snare is stripped THEN its clip loses the silence, the count stays, and no warning
    EXPECT_TRUE(strip({"Snare"}).empty());
    const std::vector<std::string> expected{"Kick_01 0+144000", "Snare_01-01 0+48000"};
    EXPECT_EQ(clips(), expected);
    EXPECT_TRUE(logged("strip silence: 1/1 track(s) stripped \u2014 0 clip(s) split (2 \u2192 2), 1.000000s of clip "
                       "time removed"));
}

TEST_F(StripSilenceTest, ACoarseStepIsLearnedAndReachesTheNearestStep)
{
    // GIVEN sliders of 6 dB and 250 ms steps
    Window::Options coarse;
    coarse.coarseStep = true;
    install(coarse);
    StripSilenceParams params;
    params.thresholdDBFS = -60;
    params.minDurationSeconds = 0.5;
    params.startPadMs = 250;
    params.endPadMs = 0;

    // WHEN Kick is stripped THEN the settings are taken and the clip split with 250 ms before the sound
    EXPECT_TRUE(strip({"Kick"}, params).empty());
    EXPECT_EQ(window->settings(), (Window::Settings{-60, 500, 250, 0}));
    const std::vector<std::string> expected{"Kick_01-01 0+48000", "Kick_01-02 84001+59999", "Snare_01 0+144000"};
    EXPECT_EQ(clips(), expected);
}

TEST_F(StripSilenceTest, SettingsThePluginWouldNotTakeCutNothing)
{
    struct Case {
        const char* name;
        Window::Options options;
        std::vector<std::string> reasons; // among the lines
    };
    Window::Options three;
    three.sliderCount = 3;
    Window::Options stuck;
    stuck.stuck = Window::threshold;
    const Case cases[] = {
        {"three sliders", three, {"strip silence: expected 4 sliders in the window, found 3 \u2014 inventory follows"}},
        {"a stuck threshold",
         stuck,
         {"strip silence: threshold does not move on increment/decrement \u2014 not setting it",
          // the other sliders are still set
          "strip silence: clip end = 0.000000 (asked 0.000000, steps of 1.000000) \u2014 shows '0 ms'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the window of this variant
        install(c.options);
        capture.sink().clear();

        // WHEN Kick is stripped
        const auto warnings = strip({"Kick"});

        // THEN the settings warning, no Strip press, nothing cut, the window closed
        EXPECT_EQ(warnings, std::vector<std::string>{settingsWarning});
        for (const std::string& reason : c.reasons) {
            EXPECT_TRUE(logged(reason)) << reason;
        }
        EXPECT_TRUE(logged(settingsLine));
        EXPECT_EQ(window->strips(), 0u);
        EXPECT_EQ(clips(), untouched);
        EXPECT_FALSE(windowOpen());
    }
}

TEST_F(StripSilenceTest, ATrackThatCannotBeSelectedIsSkippedAndTheOthersStripped)
{
    // GIVEN Empty, which has no clips to select
    // WHEN Kick and Empty are stripped
    const auto warnings = strip({"Kick", "Empty"});

    // THEN Kick is stripped, Empty skipped, and the count says so
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(window->strips(), 1u);
    const auto all = lines();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& line) {
        return line.starts_with("strip silence: couldn't select 'Empty': ");
    }));
    EXPECT_TRUE(logged("strip silence: 1/2 track(s) stripped \u2014 1 clip(s) split (2 \u2192 3), 1.000021s of clip "
                       "time removed"));
}

TEST_F(StripSilenceTest, EachFailureEndsInItsOwnWarning)
{
    struct Case {
        const char* name;
        std::function<void(ProToolsWorld&)> arrange;
        std::vector<std::string> names;
        std::string warning;
        std::string line;
        StripSilenceParams params = {};
    };
    StripSilenceParams longMinimum;
    longMinimum.minDurationSeconds = 1.5;
    const Case cases[] = {
        {"no track in the session",
         [](ProToolsWorld&) {},
         {"Ghost", "Alpha"},
         "Silence not stripped \u2014 none of the tracks are in the session",
         "strip silence: 2 track(s) are not in the session \u2014 skipping [Alpha | Ghost]"},
        {"a silence shorter than the minimum",
         [](ProToolsWorld&) {},
         {"Kick"},
         "Silence not stripped \u2014 Pro Tools\u2019 clips are unchanged",
         "strip silence: the session did not change \u2014 2 clip(s) covering 6.000000s before and after. Pro Tools "
         "stripped nothing",
         longMinimum},
        {"the window never opens",
         [](ProToolsWorld& world) {
             world.ui->addMenuItem(ptsim::MenuItem::inert({"Edit", "Strip Silence"}));
         },
         {"Kick"},
         "Silence not stripped \u2014 Pro Tools\u2019 Strip Silence window didn\u2019t open",
         "strip silence: the Strip Silence window never appeared"},
        {"Pro Tools not in front",
         [](ProToolsWorld& world) {
             const sk::ProcessId other = world.world.launch("com.example.Other");
             world.world.desktop->bringToFront(other);
             world.world.desktop->setActivation(world.pid, ptsim::Activation::refused);
         },
         {"Kick"},
         "Silence not stripped \u2014 Pro Tools wasn\u2019t in front",
         "strip silence: Pro Tools is not frontmost \u2014 not opening the Strip Silence window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a fresh world arranged for the case
        c.arrange(pt);
        capture.sink().clear();

        // WHEN the tracks are stripped
        const auto warnings = strip(c.names, c.params);

        // THEN the one warning, the line that explains it, and nothing cut
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
        EXPECT_TRUE(logged(c.line)) << c.line;
        EXPECT_EQ(clips(), untouched);
        install();
    }
}

TEST_F(StripSilenceTest, AnUnreadableTrackListStripsNothing)
{
    // GIVEN a client whose track list fails
    ptk::FakePTSLClient client;
    client.fail("trackList", ptk::PTSLError::commandFailed("no session"));

    // WHEN Kick is stripped THEN the warning, the line, and no window opened
    EXPECT_EQ(stripWith(client, {"Kick"}),
              std::vector<std::string>{"Silence not stripped \u2014 Pro Tools didn\u2019t report its tracks"});
    EXPECT_TRUE(logged("strip silence: couldn't read the track list \u2014 not stripping anything"));
    EXPECT_EQ(client.calls, std::vector<std::string>{"trackList"});
    EXPECT_FALSE(windowOpen());
}

TEST_F(StripSilenceTest, AnEmptyListAsksNothingOfPTSLOrTheWindows)
{
    ptk::FakePTSLClient client;
    EXPECT_TRUE(stripWith(client, {}).empty());
    EXPECT_TRUE(client.calls.empty());
    EXPECT_FALSE(windowOpen());
    EXPECT_TRUE(lines().empty());
}

// A slider of 0…100 made by hand in the Edit window: each action moves it by `step` up to
// `ceiling`; its value is `reading` when the test replaces it.
struct HandSlider {
    double value = 0;
    double step = 1;
    double ceiling = 100;
    std::size_t actions = 0;
};

TEST_F(StripSilenceTest, ASliderIsSetInTwoBurstsAtMostOrRefused)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        HandSlider slider;
        std::optional<sk::ax::Value> reading; // replaces the value the slider reports
        double fraction;
        bool set;
        double endsAt;
        std::size_t actions;
        std::string line;
    };
    const Case cases[] = {
        {"already within half a unit",
         {49.6, 1, 100},
         std::nullopt,
         0.5,
         true,
         49.6,
         0,
         "strip silence: pad already at 49.600000 (asked 50.000000)"},
        {"a probe, then one burst",
         {10, 1, 100},
         std::nullopt,
         0.5,
         true,
         50,
         40,
         "strip silence: pad = 50.000000 (asked 50.000000, steps of 1.000000) \u2014 shows '\u2014'"},
        {"held below the target",
         {0, 1, 10},
         std::nullopt,
         0.5,
         false,
         10,
         1 + 49 + 40,
         "strip silence: pad would not reach 50.000000 \u2014 it is at 10.000000 (shows '\u2014'). Not stripping by "
         "it"},
        {"a step too small for two bursts",
         {0, 0.001, 100},
         std::nullopt,
         1.0,
         false,
         8.001,
         1 + 4000 + 4000,
         "strip silence: pad would not reach 100.000000 \u2014 it is at 8.001000 (shows '\u2014'). Not stripping by "
         "it"},
        {"a fraction beyond the bar",
         {90, 1, 100},
         std::nullopt,
         3.0,
         true,
         100,
         10,
         "strip silence: pad = 100.000000 (asked 100.000000, steps of 1.000000) \u2014 shows '\u2014'"},
        {"no value",
         {10, 1, 100},
         sk::ax::Value(),
         0.5,
         false,
         10,
         0,
         "strip silence: pad slider reports no value or range \u2014 not setting it blind"},
        {"a value that is not a number",
         {10, 1, 100},
         sk::ax::Value(nan),
         0.5,
         false,
         10,
         0,
         "strip silence: pad slider reports no value or range \u2014 not setting it blind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a slider of this kind
        capture.sink().clear();
        auto state = std::make_shared<HandSlider>(c.slider);
        const auto& tree = pt.world.desktop->tree();
        const auto edit = pt.ui->window(ptsim::SessionWindows::Kind::edit);
        ASSERT_TRUE(edit);
        const auto id = tree->addChild(pt.pid, *edit, "AXSlider", "Pad");
        ASSERT_TRUE(id);
        const auto show = [tree, pid = pt.pid, id = *id, state] {
            tree->setAttribute(pid, id, sk::ax::attribute::value, sk::ax::Value(state->value));
        };
        tree->setAttribute(pt.pid, *id, "AXMinValue", sk::ax::Value(0.0));
        tree->setAttribute(pt.pid, *id, "AXMaxValue", sk::ax::Value(100.0));
        show();
        for (const int direction : {1, -1}) {
            tree->addAction(pt.pid, *id, direction > 0 ? sk::ax::action::increment : sk::ax::action::decrement,
                            [state, show, direction] {
                                ++state->actions;
                                state->value = std::clamp(state->value + direction * state->step, 0.0, state->ceiling);
                                show();
                            });
        }
        if (c.reading) {
            tree->setAttribute(pt.pid, *id, sk::ax::attribute::value, *c.reading);
        }

        // WHEN it is set to the fraction
        ProToolsStripSilence operation(pt.ptsl(), windowOps, pt.world.time, pt.world.workspace);
        const bool set = drive(operation.setSlider(pt.element(*id), "pad", c.fraction));

        // THEN it reports whether it got there, after as many actions as expected, with the line
        EXPECT_EQ(set, c.set);
        EXPECT_NEAR(state->value, c.endsAt, 1e-6);
        EXPECT_EQ(state->actions, c.actions);
        EXPECT_EQ(lines(), std::vector<std::string>{c.line});
        tree->removeElement(pt.pid, *id);
    }
}

// Before 2025.6 Pro Tools answers an empty clip list without looking: no snapshot is taken, so
// no "unchanged" verdict is built on one.
class StripSilenceOlderHostTest : public StripSilenceTest {
protected:
    StripSilenceOlderHostTest() : StripSilenceTest(olderHost()) {}
    static ptsim::ProToolsOptions olderHost()
    {
        ptsim::ProToolsOptions options;
        options.host = {2024, 10, 0};
        return options;
    }
};

TEST_F(StripSilenceOlderHostTest, NoSnapshotNoVerdict)
{
    // GIVEN Pro Tools 2024.10
    ASSERT_FALSE(pt.ptsl().hostIsAtLeast2025_06());

    // WHEN Kick is stripped THEN it is split, with neither a warning nor a verdict line
    EXPECT_TRUE(strip({"Kick"}).empty());
    EXPECT_EQ(window->strips(), 1u);
    EXPECT_EQ(clips().size(), 3u);
    const auto all = lines();
    EXPECT_FALSE(std::any_of(all.begin(), all.end(), [](const std::string& line) {
        return line.find("track(s) stripped") != std::string::npos || line.find("did not change") != std::string::npos;
    }));
}

} // namespace
} // namespace quenda::test
