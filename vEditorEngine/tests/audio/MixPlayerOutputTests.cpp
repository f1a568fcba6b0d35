// The mix player on its output: device changes, failed starts, the choice of device, and what is
// heard across a change of tracks.
#include "MixPlayerTestSupport.h"

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ve {
namespace {

using namespace std::chrono_literals;
using test::MixPlayerTest;
using test::trackOf;

constexpr float tolerance = 1e-6F;

// A is louder than the others but muted, so it acts as a probe: if a lane played A with B's gain
// for even one sample during the change, 0.5 would be heard where 0.25 is the most allowed.
TEST_F(MixPlayerTest, AChangeOfTracksWhilePlayingNeverRaisesAnyAudioAboveItsGain)
{
    struct Tracks {
        Track a, b, c;
    };
    struct Case {
        const char* name;
        std::function<std::vector<Track>(const Tracks&)> next;
        // The sum of the audible levels among the new tracks: C in front of A and B gives 0.125 +
        // 0 + 0.25 = 0.375.
        float heardAfter; // the level once the lanes stand again
    };
    // A (0.5) is muted throughout; B (0.25) and C (0.125) are heard whenever they are given.
    const std::vector<Case> cases = {
        {"reorder",
         [](const Tracks& t) {
             return std::vector<Track>{t.b, t.a};
         },
         0.25F},
        {"the muted track removed", [](const Tracks& t) { return std::vector<Track>{t.b}; }, 0.25F},
        {"another removed", [](const Tracks& t) { return std::vector<Track>{t.a}; }, 0.0F},
        {"a track put in front",
         [](const Tracks& t) {
             return std::vector<Track>{t.c, t.a, t.b};
         },
         0.375F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN A muted and B heard, playing at full gain
        const Tracks t{trackOf(levelFile("a.wav", 0.5F, 0.5F), 10), trackOf(levelFile("b.wav", 0.25F, 0.25F), 10),
                       trackOf(levelFile("c.wav", 0.125F, 0.125F), 10)};
        // Gains are keyed by track id, not by position, so A stays muted wherever the new order
        // puts it.
        const auto gainsOf = [&t](const std::vector<Track>& tracks) {
            TrackGains gains;
            for (const Track& track : tracks) {
                gains[track.id] = track.id == t.a.id ? 0.0F : 1.0F;
            }
            return gains;
        };
        // As the output pulls in real time: 120 frames every 2.5 ms, the prefetcher keeping up.
        const auto heardFor = [this](int passes) {
            // Forty passes of 120 frames make 4800 frames, 0.1 s at 48 kHz, which leaves time for
            // fades to finish before the last sample is read.
            std::vector<float> heard;
            for (int pass = 0; pass < passes; ++pass) {
                for (const float sample : pullLeft(120)) {
                    heard.push_back(sample);
                }
                time.advance(2500us);
            }
            return heard;
        };
        StreamingMixPlayer& p = makePlayer();
        p.setTracks({t.a, t.b});
        p.setGains(gainsOf({t.a, t.b}));
        settle();
        p.play();
        // Proves that B is sounding before the change; without it, a silent player would pass the
        // upper bound below.
        ASSERT_FLOAT_EQ(heardFor(40).back(), 0.25F);

        // WHEN the tracks change, their gains following at once as the engine sends them
        const std::vector<Track> next = c.next(t);
        p.setTracks(next);
        // Nothing is pulled between the two calls, so the samples that follow show the new tracks
        // and the new gains taking effect together.
        p.setGains(gainsOf(next));
        const std::vector<float> heard = heardFor(40);

        // THEN no sample across the change is louder than the heard tracks, before or after it
        const float bound = std::max(0.25F, c.heardAfter) + tolerance;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            ASSERT_LE(std::abs(heard[i]), bound) << "sample " << i;
        }
        // AND the new mix plays once the lanes stand
        EXPECT_NEAR(heard.back(), c.heardAfter, tolerance);
        // Ends this case's player before the next case makes its own; p must not be used after
        // this.
        player.reset();
    }
}

TEST_F(MixPlayerTest, ADeviceChangeToAnotherRateRebuildsKeepsTheTimeAndPlaysOn)
{
    StreamingMixPlayer& p = makePlayer();
    p.setTracks({trackOf(levelFile("half.wav", 0.5F, 0.5F), 10)});
    settle();
    p.play();
    pulled(4800); // 0.1 s

    // Opened after play, so that the list compared below holds only what the device change logs.
    const sk::log::ScopedCapture capture;
    devices->setOutputs({{"speakers", "Speakers", 2, 44100}});
    devices->changed();
    // The handling of the change is driven by the test's clock: this runs whatever is pending
    // before the results are checked.
    time.runUntilIdle();

    EXPECT_EQ(capture.lines("vEditorEngine", "mix-player"),
              std::vector<std::string>{
                  "configuration change: rebuilding graph 48000.000000 → 44100.000000 Hz, 1 lanes, wasPlaying=true"});
    EXPECT_EQ(p.outputRate(), 44100);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(output->isRunning());
    EXPECT_EQ(output->runningSampleRate(), 44100);
    // The position is kept in seconds: 4800 frames at 48 kHz are 0.1 s, and must not be read as
    // 4800 frames at the new rate.
    EXPECT_DOUBLE_EQ(p.currentTime(), 0.1);

    settle();
    // Passes over 50 ms, the fade-in included, so that the samples taken next are at the steady
    // level.
    pulled(2205);
    const auto left = pullLeft(441);
    EXPECT_NEAR(left.front(), 0.5F, 1e-3F);
    EXPECT_NEAR(left.back(), 0.5F, 1e-3F);
    // Frames before the change count at 48 kHz and those after it at 44.1 kHz: 2205 + 441 = 2646
    // frames add 0.06 s, giving 0.16 s.
    EXPECT_DOUBLE_EQ(p.currentTime(), 0.1 + 2646 / 44100.0);
}

TEST_F(MixPlayerTest, AFailedStartIsLoggedAndLeavesThePlayerPaused)
{
    StreamingMixPlayer& p = makePlayer();
    p.setTracks({trackOf(levelFile("half.wav", 0.5F, 0.5F), 10)});
    settle();

    const sk::log::ScopedCapture capture;
    // Affects one start only, so the second play below succeeds without any reset.
    output->failNextStart("the device is busy");
    p.play();
    EXPECT_EQ(capture.lines("vEditorEngine", "mix-player"),
              std::vector<std::string>{"engine.start failed at 48000.000000 Hz: the device is busy"});
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(output->isRunning());

    p.play();
    EXPECT_TRUE(p.isPlaying());
    // Sample 300 lies beyond the fade-in, which the tests below show at half level by sample 120.
    EXPECT_EQ(pullLeft(480)[300], 0.5F);

    // A restart after a configuration change that fails leaves it paused too.
    output->failNextStart("the device went away");
    output->postConfigurationChange();
    time.runUntilIdle();
    EXPECT_FALSE(p.isPlaying());
    // Only the last line is compared, as the capture is still open and also holds the failure from
    // the first play.
    EXPECT_EQ(capture.lines("vEditorEngine", "mix-player").back(),
              "engine.start failed at 48000.000000 Hz: the device went away");
}

TEST_F(MixPlayerTest, AnOutputThatStopsWithAnErrorStartsAgainAndPlaysOn)
{
    StreamingMixPlayer& p = makePlayer();
    p.setTracks({trackOf(levelFile("half.wav", 0.5F, 0.5F), 10)});
    settle();
    p.play();
    pulled(4800);

    const sk::log::ScopedCapture capture;
    output->failWhileRunning();
    time.runUntilIdle();
    // The recovery goes through the same rebuild as a device change, even though the rate stays
    // the same on both sides of the arrow.
    EXPECT_EQ(capture.lines("vEditorEngine", "mix-player"),
              std::vector<std::string>{
                  "configuration change: rebuilding graph 48000.000000 → 48000.000000 Hz, 1 lanes, wasPlaying=true"});
    EXPECT_TRUE(output->isRunning());
    // One start came from play and the other from the recovery, so a recovery that retried more
    // than needed would show here.
    EXPECT_EQ(output->startCount(), 2);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_DOUBLE_EQ(p.currentTime(), 0.1);

    settle();
    const auto left = pullLeft(480);
    // The fade-in is linear over 240 frames, 5 ms at 48 kHz: sample 120 is at half gain, 0.5 * 120
    // / 240 = 0.25, and sample 300 is at the full 0.5.
    EXPECT_NEAR(left[120], 0.25F, tolerance);
    EXPECT_EQ(left[300], 0.5F);
}

TEST_F(MixPlayerTest, SetOutputDeviceWhileRunningRestartsThereAndPlaysOn)
{
    StreamingMixPlayer& p = makePlayer();
    p.setTracks({trackOf(levelFile("half.wav", 0.5F, 0.5F), 10)});
    settle();
    p.play();
    pulled(480);

    p.setOutputDevice("headphones");
    // The clock is not run between the call and these checks, so the restart has to be complete
    // when setOutputDevice returns.
    EXPECT_EQ(output->routedDeviceId(), "headphones");
    EXPECT_TRUE(output->isRunning());
    EXPECT_EQ(output->startCount(), 2);
    EXPECT_TRUE(p.isPlaying());
    // There is no settle() before this pull: the audio has to be ready as soon as the device has
    // changed.
    auto left = pullLeft(480); // fades in again on the new device
    EXPECT_NEAR(left[120], 0.25F, tolerance);
    EXPECT_EQ(left[300], 0.5F);

    p.setOutputDevice("interface"); // at 44.1 kHz: a new graph
    EXPECT_EQ(output->routedDeviceId(), "interface");
    EXPECT_EQ(p.outputRate(), 44100);
    EXPECT_EQ(output->runningSampleRate(), 44100);
    EXPECT_TRUE(p.isPlaying());

    p.setOutputDevice(std::nullopt); // the default again
    EXPECT_EQ(output->routedDeviceId(), "speakers");
    EXPECT_EQ(output->runningSampleRate(), 48000);
    EXPECT_TRUE(output->isRunning());
}

TEST_F(MixPlayerTest, SetOutputDeviceWhileStoppedOnlyRoutes)
{
    StreamingMixPlayer& p = makePlayer();
    p.setOutputDevice("headphones");
    EXPECT_EQ(output->routedDeviceId(), "headphones");
    EXPECT_EQ(output->startCount(), 0);
    EXPECT_FALSE(output->isRunning());

    p.setOutputDevice("interface");
    // The player takes on the new device's rate although the output has not been started.
    EXPECT_EQ(p.outputRate(), 44100);
    // An unknown id is no error: the route falls back to the default device, and the rate follows
    // it back to 48 kHz.
    p.setOutputDevice("no such device");
    EXPECT_EQ(output->routedDeviceId(), "speakers");
    EXPECT_EQ(p.outputRate(), 48000);
    // Three changes of route have not started the output once; only play would.
    EXPECT_EQ(output->startCount(), 0);
}

} // namespace
} // namespace ve
