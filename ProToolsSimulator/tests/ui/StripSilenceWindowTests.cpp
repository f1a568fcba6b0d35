#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/StripSilenceWindow.h>

#include <QTemporaryDir>

#include <algorithm>

namespace ptsim::test {
namespace {

using Options = StripSilenceWindow::Options;

constexpr int rate = 48000;

class StripSilenceWindowTest : public InterfaceTest {
protected:
    std::shared_ptr<StripSilenceWindow> install(Options options = {})
    {
        auto window = std::make_shared<StripSilenceWindow>(std::move(options));
        EXPECT_TRUE(ui->addMenuItem(StripSilenceWindow::menuItem(window)));
        return window;
    }

    void pressMenuItem()
    {
        const auto item = menuItemAtPath({"Edit", "Strip Silence"});
        ASSERT_TRUE(item);
        EXPECT_TRUE(ax::performAction(*item, ax::action::press));
    }

    static double number(const ax::Element& element, std::string_view attribute)
    {
        return ax::numberAttribute(element, attribute).value_or(-1000);
    }

    // Kick and Snare each hold one clip of a file that plays 1 s of tone, 1 s of silence, 1 s of tone.
    void openSessionWithToneSilenceTone()
    {
        openSession();
        createTrack("Kick");
        createTrack("Snare");
        AudioBuffer audio = sineTone(440, 3, rate, 1);
        std::fill(audio.samples.begin() + rate, audio.samples.begin() + 2 * rate, 0.0f);
        const std::filesystem::path path = std::filesystem::path(files.path().toStdString()) / "tone.wav";
        writeAudioFile(path, audio, {});
        sim.proTools.editSession([&](Session& session) {
            session.files.push_back({"file-1", path, 1, 3 * rate, rate});
            for (const Track& track : session.tracks) {
                Clip clip;
                clip.id = "clip-" + track.name;
                clip.name = track.name + "_01";
                clip.trackId = track.id;
                clip.fileId = "file-1";
                clip.length = 3 * rate;
                session.clips.push_back(clip);
            }
        });
    }

    // Each clip as "name start+length".
    std::vector<std::string> clips()
    {
        std::vector<std::string> shown;
        sim.proTools.inspect([&](const ProToolsState& state) {
            for (const Clip& clip : state.session->clips) {
                shown.push_back(clip.name + " " + std::to_string(clip.start) + "+" + std::to_string(clip.length));
            }
        });
        return shown;
    }

    QTemporaryDir files;
};

TEST_F(StripSilenceWindowTest, TheMenuItemTogglesAWindowOfFourSlidersTopToBottomAndAStripButton)
{
    // GIVEN the window behind Edit > Strip Silence
    const auto window = install();

    // WHEN the item is pressed
    pressMenuItem();

    // THEN "Strip Silence" shows the four sliders, top to bottom, with their ranges and values
    const auto shown = windowTitled("Strip Silence");
    ASSERT_TRUE(shown);
    const std::vector<ax::ElementId> sliders = window->sliders();
    ASSERT_EQ(sliders.size(), 4u);
    const double ranges[4][3] = {{-96, 0, -48}, {0, 4000, 250}, {0, 4000, 50}, {0, 4000, 50}};
    const char* descriptions[4] = {"-48.0 dB", "250 ms", "50 ms", "50 ms"};
    double above = -1;
    for (std::size_t index = 0; index < 4; ++index) {
        const ax::Element slider = element(sliders[index]);
        EXPECT_EQ(ax::textAttribute(slider, ax::attribute::role), "AXSlider");
        EXPECT_EQ(number(slider, "AXMinValue"), ranges[index][0]) << index;
        EXPECT_EQ(number(slider, "AXMaxValue"), ranges[index][1]) << index;
        EXPECT_EQ(number(slider, ax::attribute::value), ranges[index][2]) << index;
        EXPECT_EQ(ax::textAttribute(slider, ax::attribute::valueDescription), descriptions[index]) << index;
        const auto position = ax::pointAttribute(slider, ax::attribute::position);
        ASSERT_TRUE(position);
        EXPECT_GT(position->y, above);
        above = position->y;
    }
    ASSERT_TRUE(window->stripButton());
    EXPECT_EQ(ax::textAttribute(element(*window->stripButton()), ax::attribute::title), "Strip");

    // WHEN pressed again THEN the window closes
    pressMenuItem();
    EXPECT_FALSE(windowTitled("Strip Silence"));
    EXPECT_TRUE(window->sliders().empty());
}

TEST_F(StripSilenceWindowTest, SlidersMoveByTheirStepAndStopAtTheirEnds)
{
    struct Case {
        const char* name;
        Options options;
        double thresholdAfterUp; // from -48 dB, one increment
        double padAfterDown;     // from 50 ms, one decrement
        std::size_t sliders;
    };
    Options coarse;
    coarse.coarseStep = true;
    coarse.initial = {-48, 250, 250, 250};
    Options stuck;
    stuck.stuck = StripSilenceWindow::threshold;
    Options three;
    three.sliderCount = 3;
    const Case cases[] = {
        {"fine", {}, -47.9, 49, 4},
        {"coarse", coarse, -42, 0, 4},
        {"stuck threshold", stuck, -48, 49, 4},
        {"three sliders", three, -47.9, 49, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the window of this variant, open
        const auto window = install(c.options);
        pressMenuItem();
        const std::vector<ax::ElementId> sliders = window->sliders();
        ASSERT_EQ(sliders.size(), c.sliders);

        // WHEN the threshold is incremented once and the start pad decremented once
        EXPECT_TRUE(ax::performAction(element(sliders[0]), ax::action::increment));
        EXPECT_TRUE(ax::performAction(element(sliders[2]), ax::action::decrement));

        // THEN each moved by its step (or not at all when stuck), and the text follows
        EXPECT_NEAR(number(element(sliders[0]), ax::attribute::value), c.thresholdAfterUp, 1e-9);
        EXPECT_NEAR(number(element(sliders[2]), ax::attribute::value), c.padAfterDown, 1e-9);
        EXPECT_NEAR(window->settings().thresholdDB, c.thresholdAfterUp, 1e-9);

        // WHEN the start pad is decremented past its end THEN it stays at 0
        for (int press = 0; press < 300; ++press) {
            ax::performAction(element(sliders[2]), ax::action::decrement);
        }
        EXPECT_EQ(number(element(sliders[2]), ax::attribute::value), 0);
        EXPECT_EQ(ax::textAttribute(element(sliders[2]), ax::attribute::valueDescription), "0 ms");
        pressMenuItem();
    }
}

TEST_F(StripSilenceWindowTest, StripSplitsTheSelectedClipsWhereTheirAudioIsSilentKeepingThePads)
{
    // GIVEN Kick's clip selected, Snare not: tone, 1 s of silence, tone
    openSessionWithToneSilenceTone();
    selectTracks({"Kick"});
    sim.expectOk(ptsl::CId_SelectAllClipsOnTrack, {{"track_name", "Kick"}});
    const auto window = install();
    pressMenuItem();

    // WHEN Strip is pressed (threshold -48 dB, 250 ms minimum, 50 ms pads)
    ASSERT_TRUE(window->stripButton());
    EXPECT_TRUE(ax::performAction(element(*window->stripButton()), ax::action::press));

    // THEN Kick's clip is split around the silence, each piece keeping 50 ms (2400 samples) of
    // it, and Snare's clip is untouched
    const std::vector<std::string> expected{"Kick_01-01 0+50400", "Kick_01-02 93601+50399", "Snare_01 0+144000"};
    EXPECT_EQ(clips(), expected);
    EXPECT_EQ(window->strips(), 1u);
}

TEST_F(StripSilenceWindowTest, SilenceShorterThanTheMinimumDurationIsKept)
{
    // GIVEN the minimum duration above the second of silence
    openSessionWithToneSilenceTone();
    selectTracks({"Kick"});
    sim.expectOk(ptsl::CId_SelectAllClipsOnTrack, {{"track_name", "Kick"}});
    Options options;
    options.initial.minDurationMs = 1500;
    const auto window = install(options);
    pressMenuItem();

    // WHEN Strip is pressed THEN nothing changes
    EXPECT_TRUE(ax::performAction(element(*window->stripButton()), ax::action::press));
    const std::vector<std::string> expected{"Kick_01 0+144000", "Snare_01 0+144000"};
    EXPECT_EQ(clips(), expected);
}

} // namespace
} // namespace ptsim::test
