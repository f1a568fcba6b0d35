/*
 * Drives a streaming mix player by hand through a test output and a test clock, then compares the
 * rendered samples and the reported time with exact expectations. Pulling frames from the output
 * runs the render; advancing the clock or settling gives the prefetcher its turn, so a test
 * decides which of the two moves first. Level files show which lanes are mixed and at what gain,
 * while the counting track gives each timeline frame a known value, so a sample tells which place
 * is playing. Setting tracks, seeking and stopping need both sides: the render fades out over 240
 * frames, and only then are lanes moved and armed.
 */
#include "MixPlayerTestSupport.h"

#include <vEditorEngine/audio/MixerConfiguration.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ve {
namespace {

using namespace std::chrono_literals;
using test::countedFrame;
using test::makeTrack;
using test::MixPlayerTest;
using test::trackOf;

// Needed only where a ramp's fractional gain is multiplied in. Plateaus are compared with
// ASSERT_EQ or EXPECT_EQ, which holds because the file levels and track gains are sums of powers
// of two that a float stores exactly.
constexpr float mixTolerance = 1e-6F;

TEST_F(MixPlayerTest, RunsAtTheRateAskedForElseTheDevicesElse44_1kHz)
{
    struct Case {
        double deviceRate;
        double requested;
        double expected;
    };
    for (const Case& c : std::vector<Case>{{48000, 0, 48000}, {0, 0, 44100}, {48000, 96000, 96000}}) {
        // The output is described before the player is made, because the rate is read straight
        // after construction, with no tracks set and nothing played. A device rate of 0 stands for
        // a device that gives none, which leads to the 44100 case.
        devices->setOutputs({{"speakers", "Speakers", 2, c.deviceRate}});
        MixerConfiguration configuration;
        configuration.outputSampleRate = c.requested;
        const StreamingMixPlayer& p = makePlayer(configuration);
        EXPECT_EQ(p.outputRate(), c.expected) << "device at " << c.deviceRate << ", asked for " << c.requested;
        // The configuration handed back carries the rate in use, so a requested 0 does not come
        // back as 0.
        EXPECT_EQ(p.configuration().outputSampleRate, c.expected);
    }
}

TEST_F(MixPlayerTest, BeforeAnyTracksTheTimeIsZeroAndNothingPlays)
{
    const StreamingMixPlayer& p = makePlayer();
    EXPECT_EQ(p.currentTime(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(MixPlayerTest, MixesEveryLaneTimesItsGainAndAZeroGainMutes)
{
    const Track a = trackOf(levelFile("a.wav", 0.25F, -0.25F), 10);
    const Track b = trackOf(levelFile("b.wav", 0.125F, 0.0625F), 10);
    StreamingMixPlayer& p = makePlayer();
    p.setTracks({a, b});
    settle();
    p.play();
    pulled(240); // the fade-in

    struct Step {
        TrackGains gains;
        float left;
        float right;
    };
    // The steps run on one player, and gains left out of a call persist. Left in the first is 0.25
    // + 0.125 = 0.375. The second halves a to 0.125 and mutes b. In the third a stays at 0.125 and
    // b doubles to 0.25, giving 0.375 again, while the right side cancels out: -0.125 + 0.125 = 0.
    const std::vector<Step> steps{
        {{}, 0.375F, -0.1875F},                          // 1.0 each after setTracks
        {{{a.id, 0.5F}, {b.id, 0.0F}}, 0.125F, -0.125F}, // b muted
        {{{b.id, 2.0F}}, 0.375F, 0.0F},                  // a keeps its 0.5
    };
    for (const Step& step : steps) {
        p.setGains(step.gains);
        const auto planes = pulled(240);
        // Frame 0 is checked too, so a new track gain holds from the first frame rendered after
        // setGains. Unlike the master gain it has no ramp.
        for (std::size_t k = 0; k < 240; ++k) {
            ASSERT_EQ(planes[0][k], step.left) << "frame " << k;
            ASSERT_EQ(planes[1][k], step.right) << "frame " << k;
        }
    }

    // The same tracks again: every gain is back to 1.0 until the next setGains.
    p.setTracks({a, b});
    // Setting tracks while playing takes the same road as a seek. These 480 frames hold the 240 of
    // the fade-out and leave the render silent, settle() then puts the lanes in place, and the
    // next 240 frames are the fade-in. Only the pull after that is at full level.
    pulled(480);
    settle();
    pulled(240);
    const auto planes = pulled(240);
    EXPECT_EQ(planes[0].back(), 0.375F);
    EXPECT_EQ(planes[1].back(), -0.1875F);
}

TEST_F(MixPlayerTest, PlayAndPauseRampTheMasterGainOverExactly5MillisecondsWhateverTheOutputsPasses)
{
    // With passes of 120 frames the ramp spans two passes; with 480 it ends in the middle of one.
    // Both must give the same samples, so the ramp has to be counted in frames and not in passes.
    for (const std::int64_t pass : {120, 480}) {
        player.reset(); // a player gone takes its render function off the output
        StreamingMixPlayer& p = makePlayer();
        p.setTracks({trackOf(levelFile("half.wav", 0.5F, -0.25F), 10)});
        settle();

        p.play();
        auto planes = pulled(480, pass); // 240 frames are 5 ms at 48 kHz
        for (std::size_t k = 0; k < 240; ++k) {
            // The ramp starts at 0 on frame 0 and first reaches 1 on frame 240. Frame 120 has gain
            // 0.5, so the left channel reads 0.25 there.
            const float gain = static_cast<float>(k) / 240.0F;
            ASSERT_NEAR(planes[0][k], 0.5F * gain, mixTolerance) << "frame " << k << " in passes of " << pass;
            ASSERT_NEAR(planes[1][k], -0.25F * gain, mixTolerance) << "frame " << k << " in passes of " << pass;
        }
        for (std::size_t k = 240; k < 480; ++k) {
            ASSERT_EQ(planes[0][k], 0.5F) << "frame " << k << " in passes of " << pass;
        }

        p.pause();
        EXPECT_FALSE(p.isPlaying());
        planes = pulled(480, pass);
        for (std::size_t k = 0; k < 240; ++k) {
            // The mirror of the fade-in: frame 0 still has full level and frame 240 is the first
            // silent one.
            const float gain = 1.0F - static_cast<float>(k) / 240.0F;
            ASSERT_NEAR(planes[0][k], 0.5F * gain, mixTolerance) << "frame " << k << " in passes of " << pass;
            ASSERT_NEAR(planes[1][k], -0.25F * gain, mixTolerance) << "frame " << k << " in passes of " << pass;
        }
        for (std::size_t k = 240; k < 480; ++k) {
            ASSERT_EQ(planes[0][k], 0.0F) << "frame " << k << " in passes of " << pass;
        }
        // The fade played on; after it the position stands.
        EXPECT_DOUBLE_EQ(p.currentTime(), 720 / test::rate);
        // 480 frames of playing and 240 of fade-out make 720, or 15 ms. Ten times the earlier pull
        // adds nothing, because silent passes while paused do not move the position.
        pulled(4800, pass);
        EXPECT_DOUBLE_EQ(p.currentTime(), 720 / test::rate);
    }
}

TEST_F(MixPlayerTest, TheTimeIsWhatIsHeardThroughTheOutputsLatencyNeverBeforeASeekOrStop)
{
    output->setLatency(0.01); // 480 frames between a frame's render and its being heard
    StreamingMixPlayer& p = playingCountingTrack();

    struct Step {
        const char* what;
        std::function<void()> action;
        std::int64_t rendered; // frames pulled after the action
        std::int64_t heard;    // the timeline frame the time then reads
    };
    // The steps build on each other, so their order matters. After 4800 frames and a 240-frame
    // fade-out the render stands at 5040, and the time may not pass that while silence is heard.
    // Playing again renders 720 frames to 5760, of which the last 480 are still on their way, so
    // 5280 is heard. After the seek, 480 frames from the new place only just cover the latency, so
    // the time still reads 48000; 240 more move it to 48240.
    const std::vector<Step> steps{
        {"playing: the latency behind the render", [] {}, 4800, 4800 - 480},
        {"paused: the fade-out on its way", [&] { p.pause(); }, 240, 5040 - 480},
        {"paused: half of it heard", [] {}, 240, 5040 - 240},
        {"paused: all of it heard, the time stands", [] {}, 4800, 5040},
        {"playing again: the silence before it is heard first", [&] { p.play(); }, 240, 5040},
        {"playing again: then what follows", [] {}, 480, 5760 - 480},
        {"sought: the new place at once", [&] { p.seek(1.0); }, 0, 48000},
        {"sought: not before it while the old place fades out", [] {}, 480, 48000},
        {"sought: nor while the new place is on its way", [&] { settle(); }, 480, 48000},
        {"sought: then on from it", [] {}, 240, 48000 + 240},
        {"stopped: the start at once", [&] { p.stop(); }, 0, 0},
    };
    for (const Step& step : steps) {
        step.action();
        // The seek and the stop with 0 frames pull nothing, so the time has to change through the
        // call alone, before the render has run again.
        pulled(step.rendered);
        EXPECT_DOUBLE_EQ(p.currentTime(), static_cast<double>(step.heard) / test::rate) << step.what;
    }
}

TEST_F(MixPlayerTest, PauseThenPlayResumesWhereItWasWithoutRepositioning)
{
    StreamingMixPlayer& p = playingCountingTrack();
    auto left = pullLeft(480);
    // The fade-in is over at frame 240, so the sample at 300 has full gain and can be compared
    // exactly.
    EXPECT_EQ(left[300], countedFrame(300));

    p.pause();
    left = pullLeft(480);
    EXPECT_EQ(left[0], countedFrame(480));
    // The fade-out starts at timeline frame 480. Its frame 120 is timeline frame 600, at half
    // gain.
    EXPECT_NEAR(left[120], countedFrame(600) * 0.5F, mixTolerance);
    EXPECT_EQ(left[240], 0.0F);
    time.advance(200ms); // the prefetcher idles; nothing is reset or moved

    p.play();
    left = pullLeft(480);
    // The fade-out used up the frames from 480 to 719, so playing goes on at 720. Starting again
    // at 480 would repeat 5 ms that were already heard.
    for (std::size_t k = 0; k < 240; ++k) {
        ASSERT_NEAR(left[k], countedFrame(720 + static_cast<std::int64_t>(k)) * static_cast<float>(k) / 240.0F,
                    mixTolerance)
            << "frame " << k;
    }
    EXPECT_EQ(left[300], countedFrame(1020));
    // 720 frames before the resume and 480 after it.
    EXPECT_DOUBLE_EQ(p.currentTime(), 1200 / test::rate);
}

// The parameter is the place to seek to, in seconds. Running the same test for a target ahead of
// the playhead and one behind it shows that the fade, the silence and the arming do not depend on
// the direction.
class SeekWhilePlayingTest : public MixPlayerTest, public ::testing::WithParamInterface<double> {
protected:
    // Renders in periods of 480 frames, 10 ms each, letting the prefetcher run between them.
    void playThrough(std::int64_t frames)
    {
        // The clock moves before each pull, so the prefetcher has its turn before the render
        // reads. The last period is cut to what remains when frames is not a multiple of 480.
        for (std::int64_t done = 0; done < frames; done += 480) {
            time.advance(10ms);
            output->pull(std::min<std::int64_t>(480, frames - done));
        }
    }
};

TEST_P(SeekWhilePlayingTest, FadesOutStaysSilentUntilArmedAndFadesInAtTheNewPlace)
{
    const double target = GetParam();
    // Rounded, not truncated, so that a product a hair below a whole number still gives the
    // intended frame: 0.05 s is frame 2400.
    const std::int64_t targetFrame = std::llround(target * test::rate);
    StreamingMixPlayer& p = playingCountingTrack();
    playThrough(9600); // 0.2 s

    p.seek(target);
    EXPECT_TRUE(p.isPlaying());
    // The time answers with the target at once, although the next 240 frames still come from the
    // old place.
    EXPECT_DOUBLE_EQ(p.currentTime(), target);
    auto left = pullLeft(240);
    EXPECT_EQ(left[0], countedFrame(9600)) << "the old place fades out";
    for (std::size_t k = 0; k < 240; ++k) {
        ASSERT_NEAR(left[k],
                    countedFrame(9600 + static_cast<std::int64_t>(k)) * (1.0F - static_cast<float>(k) / 240.0F),
                    mixTolerance)
            << "frame " << k;
    }
    // The clock has not moved since the seek, so the prefetcher has had no turn to put the lanes
    // in place. The render must hold its silence for as long as that takes, here 960 frames, and
    // the time must not run on meanwhile.
    left = pullLeft(960);
    for (std::size_t k = 0; k < left.size(); ++k) {
        ASSERT_EQ(left[k], 0.0F) << "frame " << k << " before the lanes are in place";
    }
    EXPECT_DOUBLE_EQ(p.currentTime(), target);

    settle();
    left = pullLeft(480);
    // The ramp begins with the first frame of the target, so the silence before it has used up
    // nothing of the new place.
    for (std::size_t k = 0; k < 240; ++k) {
        ASSERT_NEAR(left[k], countedFrame(targetFrame + static_cast<std::int64_t>(k)) * static_cast<float>(k) / 240.0F,
                    mixTolerance)
            << "frame " << k;
    }
    for (std::size_t k = 240; k < 480; ++k) {
        ASSERT_EQ(left[k], countedFrame(targetFrame + static_cast<std::int64_t>(k))) << "frame " << k;
    }
    EXPECT_DOUBLE_EQ(p.currentTime(), static_cast<double>(targetFrame + 480) / test::rate);
}

// Ahead, and back to an earlier time as the timeline's loop jumps.
INSTANTIATE_TEST_SUITE_P(AheadAndBack, SeekWhilePlayingTest, ::testing::Values(1.0, 0.05));

TEST_F(MixPlayerTest, ASeekInPassesOf10MillisecondsFadesFor5AndIsSilentOnlyUntilTheLanesAreInPlace)
{
    StreamingMixPlayer& p = playingCountingTrack();
    // The order is that of a running output: 10 ms go by for the prefetcher, then one pass of 480
    // frames is rendered.
    const auto period = [&] {
        time.advance(10ms);
        return pullLeft(480, 480);
    };
    for (int i = 0; i < 20; ++i) {
        period(); // 0.2 s
    }

    p.seek(1.0);
    // The next pass fades out and goes silent in its first slices; the prefetcher then finds the
    // render silent, puts the lane in place and arms.
    auto left = period();
    // The clock moved before this pass, while the render had not yet seen the seek, so the lane
    // could not be moved then. That is why the second half of the pass has to be silent.
    for (std::size_t k = 0; k < 240; ++k) {
        ASSERT_NEAR(left[k],
                    countedFrame(9600 + static_cast<std::int64_t>(k)) * (1.0F - static_cast<float>(k) / 240.0F),
                    mixTolerance)
            << "frame " << k;
    }
    for (std::size_t k = 240; k < 480; ++k) {
        ASSERT_EQ(left[k], 0.0F) << "frame " << k;
    }
    left = period();
    // The 10 ms before this pass were the prefetcher's first turn after the fade-out, and one turn
    // is enough to arm.
    for (std::size_t k = 0; k < 240; ++k) {
        ASSERT_NEAR(left[k], countedFrame(48000 + static_cast<std::int64_t>(k)) * static_cast<float>(k) / 240.0F,
                    mixTolerance)
            << "frame " << k << ": the pass after the lane is in place fades in";
    }
    EXPECT_EQ(left[300], countedFrame(48300));
}

// A seek's silence lasts from the end of its fade-out to the next pass of the output, wherever in
// a period the seek came: how long the output's passes are decides it, not when they ran.
TEST_F(MixPlayerTest, ASeeksSilenceEndsWithThePassAfterItsFadeOutWhereverInAPeriodTheSeekCame)
{
    const std::int64_t fadeFrames = 240; // 5 ms
    const std::int64_t target = 48000;   // 1 s
    // Periods of 3, 10 and about 21 ms.
    for (const std::int64_t period : {144, 480, 1024}) {
        // The period in clock time: 144 frames are 3 ms and 1024 are about 21.33 ms, rounded to
        // whole nanoseconds.
        const auto periodTime = std::chrono::nanoseconds(std::llround(static_cast<double>(period) / test::rate * 1e9));
        for (const double moment : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99}) {
            SCOPED_TRACE(testing::Message() << "periods of " << period << " frames, a seek " << moment
                                            << " of a period after a pass");
            // GIVEN the counting track playing on an output that renders a pass every period
            StreamingMixPlayer& p = playingCountingTrack();
            output->pullPeriodically(time, period);
            time.advance(20 * periodTime);
            const auto seekPass = static_cast<std::int64_t>(output->rendered()[0].size());
            // Playing began at frame 0, so this count is both the index in the rendered samples
            // where the next pass begins and the timeline frame it starts with. The expectations
            // below use it in both senses.
            ASSERT_EQ(seekPass, 20 * period);

            // WHEN it seeks at that moment of a period
            time.advance(std::chrono::nanoseconds(std::llround(moment * static_cast<double>(periodTime.count()))));
            p.seek(static_cast<double>(target) / test::rate);
            // Long enough for the longest period: at 1024 frames, 60 ms hold at least two passes,
            // one to fade out the old place and one to fade in the new.
            time.advance(60ms);
            const std::vector<float> left = output->rendered()[0];

            // THEN the next pass fades out the old place over 5 ms
            EXPECT_NEAR(left[static_cast<std::size_t>(seekPass + fadeFrames / 2)],
                        countedFrame(seekPass + fadeFrames / 2) * 0.5F, mixTolerance);
            // AND the new place fades in from the first pass that begins after the fade-out's end
            const std::int64_t fadeInAt = seekPass + (fadeFrames + period - 1) / period * period;
            // fadeInAt rounds the 240 frames of the fade-out up to whole periods: 288 for periods
            // of 144, 480 for 480 and 1024 for 1024. The silence is thus 48, 240 or 784 frames
            // long, whatever the moment of the seek.
            for (std::int64_t k = seekPass + fadeFrames; k < fadeInAt; ++k) {
                ASSERT_EQ(left[static_cast<std::size_t>(k)], 0.0F) << "frame " << k << " of the silence";
            }
            // Five points of the ramp, at frames 0, 60, 120, 180 and 240, the last at full gain.
            for (std::int64_t k = 0; k <= fadeFrames; k += fadeFrames / 4) {
                ASSERT_NEAR(left[static_cast<std::size_t>(fadeInAt + k)],
                            countedFrame(target + k) * static_cast<float>(k) / static_cast<float>(fadeFrames),
                            mixTolerance)
                    << "frame " << k << " of the new place";
            }
            player.reset();
        }
    }
}

TEST_F(MixPlayerTest, OfTwoSeeksBeforeTheFadeOutOnlyTheLaterArms)
{
    StreamingMixPlayer& p = playingCountingTrack();
    pullLeft(480);

    p.seek(1.0);
    time.advance(1ms); // the first repositioning waits for the render to go silent
    p.seek(2.0);
    auto left = pullLeft(480); // fades out, then silent
    EXPECT_EQ(left[300], 0.0F);
    time.advance(2ms); // the first repositioning is done now, and may not arm; the second arms
    EXPECT_DOUBLE_EQ(p.currentTime(), 2.0);
    left = pullLeft(960);
    for (std::size_t k = 0; k < left.size(); ++k) {
        const auto frame = 96000 + static_cast<std::int64_t>(k);
        // The ramp is capped at 1, so one loop checks the fade-in and the 720 frames after it. A
        // sample from around frame 48000 would show that the first seek had armed.
        const float gain = std::min(1.0F, static_cast<float>(k) / 240.0F);
        ASSERT_NEAR(left[k], countedFrame(frame) * gain, mixTolerance)
            << "frame " << k << ": only the later seek plays";
    }
}

TEST_F(MixPlayerTest, StopFadesOutAndTheNextPlayStartsFromTheBeginning)
{
    StreamingMixPlayer& p = playingCountingTrack();
    pullLeft(960);

    p.stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.currentTime(), 0);
    // 960 frames have played, so the fade-out runs from timeline frame 960 and its frame 120 is
    // frame 1080.
    auto left = pullLeft(720);
    EXPECT_EQ(left[0], countedFrame(960));
    EXPECT_NEAR(left[120], countedFrame(1080) * 0.5F, mixTolerance);
    EXPECT_EQ(left[240], 0.0F);
    EXPECT_EQ(left[719], 0.0F);
    settle();
    left = pullLeft(480);
    // Arming puts the lanes at the start but does not begin to play. The time has to stay at 0 as
    // well, or the next play would skip the opening frames.
    EXPECT_EQ(*std::max_element(left.begin(), left.end()), 0.0F) << "armed but not playing";
    EXPECT_EQ(p.currentTime(), 0);

    p.play();
    left = pullLeft(480);
    // Frame 120 counted from the timeline's beginning, at half gain.
    EXPECT_NEAR(left[120], countedFrame(120) * 0.5F, mixTolerance);
    EXPECT_EQ(left[300], countedFrame(300));
}

TEST_F(MixPlayerTest, SixHundredTracksMixTheFirst512AndSayOncePerCall)
{
    MixerConfiguration configuration;
    configuration.ringBufferDuration = 0.1; // 512 rings of 64 KiB
    StreamingMixPlayer& p = makePlayer(configuration);
    // 512 lanes of 1/1024 add up to exactly 0.5 in floats. One loud lane let into the mix would
    // raise the left channel by 0.25, far too much to miss.
    const auto quiet = levelFile("quiet.wav", 1.0F / 1024, -1.0F / 1024);
    const auto loud = levelFile("loud.wav", 0.25F, 0.25F);
    std::vector<Track> tracks;
    for (int i = 0; i < 512; ++i) {
        tracks.push_back(trackOf(quiet, 10));
    }
    for (int i = 512; i < 599; ++i) {
        tracks.push_back(trackOf(loud, 10));
    }
    tracks.push_back(trackOf(loud, 10, 20)); // the timeline's end: 30 s

    // Made before setTracks, so that its line is caught.
    const sk::log::ScopedCapture capture;
    p.setTracks(tracks);
    const std::string line = "setTracks: 600 lanes but maxTracks is 512 — lanes beyond it are silent";
    // One line for the whole call, not one for each of the 88 tracks beyond the limit.
    EXPECT_EQ(capture.lines("vEditorEngine", "mix-player"), std::vector<std::string>{line});

    settle();
    p.play();
    pulled(240);
    const auto planes = pulled(240);
    EXPECT_EQ(planes[0].back(), 0.5F);
    EXPECT_EQ(planes[1].back(), -0.5F);

    p.setGains({{tracks[550].id, 0.0F}, {tracks[599].id, 0.0F}}); // beyond the lanes: nothing
    EXPECT_EQ(pulled(240)[0].back(), 0.5F);

    // The only clip that reaches 30 s is on the last track, which has no lane. The seek to 100 is
    // held at its end, so silent tracks still count for the duration.
    p.seek(100);
    EXPECT_DOUBLE_EQ(p.currentTime(), 30.0) << "the duration covers every track";

    // The same tracks are reported again, so the line belongs to the call and is not held back
    // after the first time.
    p.setTracks(tracks);
    EXPECT_EQ(capture.lines("vEditorEngine", "mix-player"), (std::vector<std::string>{line, line}));
}

TEST_F(MixPlayerTest, SeekStaysWithinTheTimeline)
{
    StreamingMixPlayer& p = makePlayer();
    p.setTracks({trackOf(levelFile("a.wav", 0.5F, 0.5F), 10)});
    struct Case {
        double seconds;
        double expected;
    };
    // Values below 0 and past the end of 10 s are held at the nearest end. NaN needs a rule of its
    // own, because every ordering comparison with it is false and a plain clamp would let it
    // through.
    for (const Case& c : std::vector<Case>{{-3, 0}, {25, 10}, {4.5, 4.5}, {std::nan(""), 0}}) {
        p.seek(c.seconds);
        EXPECT_DOUBLE_EQ(p.currentTime(), c.expected) << "seek to " << c.seconds;
    }
    // A track without clips gives a timeline of length 0, where 0 is the only valid place.
    p.setTracks({makeTrack({})});
    p.seek(3);
    EXPECT_EQ(p.currentTime(), 0) << "no clips";
}

TEST_F(MixPlayerTest, GainsForUnknownTracksOrTracksBeyondTheLanesChangeNothing)
{
    MixerConfiguration configuration;
    configuration.maxTracks = 2;
    StreamingMixPlayer& p = makePlayer(configuration);
    const Track a = trackOf(levelFile("a.wav", 0.25F, 0.25F), 10);
    const Track b = trackOf(levelFile("b.wav", 0.125F, 0.125F), 10);
    const Track c = trackOf(levelFile("c.wav", 0.5F, 0.5F), 10);
    p.setTracks({a, b, c});
    settle();
    p.play();
    pulled(240);
    // 0.25 + 0.125: c lies beyond the two lanes and adds nothing of its 0.5.
    EXPECT_EQ(pullLeft(240).back(), 0.375F);

    // The call mixes an id no track has with that of a track without a lane. Neither may be
    // applied to some other lane.
    p.setGains({{QUuid::createUuid(), 0.0F}, {c.id, 0.0F}});
    EXPECT_EQ(pullLeft(240).back(), 0.375F);
    // The counterpart: a gain for a track with a lane does take effect and leaves only a's 0.25.
    p.setGains({{b.id, 0.0F}});
    EXPECT_EQ(pullLeft(240).back(), 0.25F);
}

TEST_F(MixPlayerTest, NoRingIsResetBeforeTheRenderHasGoneSilent)
{
    StreamingMixPlayer& p = playingCountingTrack();
    pullLeft(480);

    // The render has not run since the seek: it may still be reading, so the lane waits.
    p.seek(1.0);
    // Plenty of time for retries, but no pass has run, so none of them may touch the ring.
    time.advance(30ms);
    auto left = pullLeft(240);
    EXPECT_EQ(left[0], countedFrame(480)) << "the ring was reset under the render";
    // The last frame of the fade-out is timeline frame 719 with a gain of 1/240.
    EXPECT_NEAR(left[239], countedFrame(719) / 240.0F, mixTolerance);
    left = pullLeft(240);
    EXPECT_EQ(left[239], 0.0F);

    // Silent now: the next retry repositions the lane and arms.
    time.advance(2ms);
    left = pullLeft(480);
    EXPECT_NEAR(left[120], countedFrame(48120) * 0.5F, mixTolerance);
    EXPECT_EQ(left[300], countedFrame(48300));
}

TEST_F(MixPlayerTest, FewerTracksLetTheirRingsGoWhileTheOutputIsStoppedAndKeepThemWhileARenderMayReadThem)
{
    const Track a = trackOf(levelFile("a.wav", 0.25F, -0.25F), 10);
    const Track b = trackOf(levelFile("b.wav", 0.125F, 0.0625F), 10);
    const Track c = trackOf(levelFile("c.wav", 0.0625F, 0.0625F), 10);
    StreamingMixPlayer& p = makePlayer();

    // GIVEN a stopped output, WHEN the tracks shrink, THEN only the lanes' rings stay.
    const std::vector<std::pair<std::vector<Track>, std::size_t>> stopped{
        {{a, b, c}, 3}, {{a}, 1}, {{}, 0}, {{a, b}, 2}};
    // One player goes through the whole list, so the rings shrink from 3 to 1 to 0 and are then
    // made anew for two tracks. Nothing has been played yet, so the output is stopped throughout.
    for (const auto& [tracks, rings] : stopped) {
        p.setTracks(tracks);
        settle();
        EXPECT_EQ(p.ringCount(), rings) << tracks.size() << " tracks";
    }

    // The rings made again play as the first ones did.
    p.play();
    pulled(240); // the fade-in
    auto planes = pulled(240);
    // The last entry of the list left a and b in place: 0.25 + 0.125 and -0.25 + 0.0625.
    EXPECT_EQ(planes[0].back(), 0.375F);
    EXPECT_EQ(planes[1].back(), -0.1875F);

    // WHEN the tracks shrink while the output runs, THEN a fading pass still finds every ring.
    p.setTracks({b});
    // Read straight after the call: only one track is wanted, yet both rings are still there
    // because the fade-out ahead reads them.
    EXPECT_EQ(p.ringCount(), 2U);
    // Fade-out and silence, then settle(), then 240 frames of fade-in. What follows is b alone at
    // full level.
    pulled(480);
    settle();
    pulled(240);
    planes = pulled(240);
    EXPECT_EQ(planes[0].back(), 0.125F);
    EXPECT_EQ(planes[1].back(), 0.0625F);
}

} // namespace
} // namespace ve
