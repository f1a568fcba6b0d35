// The single-file player on an output the test pulls and a prefetch queue on virtual time: what
// plays, where the position stands, and where the output goes.

#include "PlaybackTestSupport.h"

#include <vEditorEngine/audio/AVAudioEnginePlayer.h>
#include <vEditorEngine/audio/AudioEngineOutputDevice.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/audio/OfflineAudioOutput.h>
#include <SystemKit/concurrency/SerialQueue.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ve {
namespace {

using namespace std::chrono_literals;
using sk::audio::FakeOutputDeviceSource;
using sk::audio::OfflineAudioOutput;
using test::rampSample;
using test::writeWave;

// The two files differ in rate, channel count and length, so a clock or an output format left over
// from one can't pass for the other's.
constexpr std::int64_t lengthA = 48000; // 1 s at 48 kHz, stereo
constexpr std::int64_t lengthB = 22050; // 0.5 s at 44.1 kHz, mono

// The test holds both ends of the player: it pulls the output by hand and advances the queue's
// time by hand. Rendering and prefetching therefore happen only where a test asks for them, and
// the order of `pull` and `wait` is part of each scenario.
class AVAudioEnginePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        writeWave(fileA, 48000, 2, lengthA);
        writeWave(fileB, 44100, 1, lengthB);
        // The default device prefers 44.1 kHz while file A is at 48 kHz, so a running rate of
        // 48000 on the speakers can only have come from the file.
        devices->setOutputs({{"speakers", "Speakers", 2, 44100}, {"interface", "Interface", 8, 48000}});
        devices->setDefaultOutputId("speakers");
    }

    void TearDown() override
    {
        // The player goes first, while the queue and its clock are still alive. Left to the
        // members' own destruction, no time could be advanced after it was gone.
        player.reset();
        time.advance(1s); // the prefetcher's last blocks run and find it stopped
    }

    // Reads `folder`, and the initialisers of `fileA` and `fileB` call it, so `folder` has to stay
    // declared above them.
    std::filesystem::path in(const std::string& name) const
    {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }

    // Lets the queue run what is due within `duration` (repositionings, fill passes).
    void wait(std::chrono::nanoseconds duration) { time.advance(duration); }

    // The output renders `frames` now; what channel `channel` got.
    std::vector<float> pull(std::int64_t frames, int channel = 0)
    {
        // Cleared first, so that the result holds just this pull's frames. The other channels of
        // the same pull stay readable in `output->rendered()` afterwards.
        output->clearRendered();
        output->pull(frames);
        // A channel the output doesn't have gives an empty vector, which fails the caller's
        // comparison instead of indexing out of range.
        if (static_cast<std::size_t>(channel) >= output->rendered().size()) {
            return {};
        }
        return output->rendered()[static_cast<std::size_t>(channel)];
    }

    // A pass while the lane is being moved (silent; it tells the prefetcher the render is idle),
    // then time for the move and its first fill.
    void letTheLaneMove()
    {
        EXPECT_EQ(pull(64), std::vector<float>(64, 0.0F)) << "nothing plays while the lane moves";
        wait(14ms);
    }

    // Loads and gives the prefetcher time to fill the lane's ring.
    void loadAndSettle(const std::filesystem::path& file)
    {
        player->load(file);
        wait(20ms);
    }

    // The file's ramp from `frame` on (silence past its end).
    static std::vector<float> ramp(std::int64_t frame, std::int64_t frames, std::int64_t length, int channel = 0)
    {
        // The result has `frames` samples even across the end of the file: from frame 47900 of
        // 48000, 480 frames give 100 ramp samples and then 380 zeros.
        std::vector<float> samples;
        for (std::int64_t i = 0; i < frames; ++i) {
            samples.push_back(frame + i < length ? rampSample(frame + i, channel) : 0.0F);
        }
        return samples;
    }

    // Members are initialised in this order, and later ones use earlier ones: the paths need the
    // folder, the output the devices, the queue the time, and the player both the output and the
    // queue. Keep the order when adding a member.
    QTemporaryDir folder;
    const std::filesystem::path fileA = in("a.wav");
    const std::filesystem::path fileB = in("b.wav");
    sk::VirtualTime time;
    std::shared_ptr<FakeOutputDeviceSource> devices = std::make_shared<FakeOutputDeviceSource>();
    std::shared_ptr<OfflineAudioOutput> output = std::make_shared<OfflineAudioOutput>(devices);
    std::shared_ptr<sk::VirtualSerialQueue> queue = std::make_shared<sk::VirtualSerialQueue>(time);
    std::unique_ptr<AVAudioEnginePlayer> player = std::make_unique<AVAudioEnginePlayer>(output, queue);
};

TEST(PlaybackClock, MapsTheFramesPlayedToAFrameOfTheFile)
{
    // A start frame of 100 at 48 kHz in a file of 1000 frames. The frame is the start plus the
    // frames played, held between the start and the length: 50 gives 150, 899 gives 999, and from
    // 900 on it stays 1000.
    const PlaybackClock clock{100, 48000, 1000};
    // The ends matter most: a negative sample time counts as nothing played, and the largest
    // 64-bit value must give the length rather than overflow when the start is added.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{{-5, 100},
                                                                   {0, 100},
                                                                   {50, 150},
                                                                   {899, 999},
                                                                   {900, 1000},
                                                                   {5000, 1000},
                                                                   {std::numeric_limits<std::int64_t>::max(), 1000}};
    for (const auto& [sampleTime, frame] : cases) {
        EXPECT_EQ(clock.frame(sampleTime), frame) << sampleTime;
    }
    // Seconds come from the rate alone, 24000 / 48000; the start frame doesn't enter.
    EXPECT_EQ(clock.seconds(24000), 0.5);
    EXPECT_EQ(PlaybackClock{}, (PlaybackClock{0, 44100, 0}));
    EXPECT_NE(clock, (PlaybackClock{100, 44100, 1000}));
}

TEST_F(AVAudioEnginePlayerTest, WithoutAFileNothingPlaysAndThePositionIsZero)
{
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->position(), 0);
    EXPECT_EQ(player->clock(), (PlaybackClock{0, 44100, 0}));

    // With no file, play must not even try the output, hence the start count of 0 below, and the
    // seek to 500 has no length to move within.
    player->play();
    player->seek(500);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->position(), 0);
    EXPECT_EQ(output->startCount(), 0);

    player->pause();
    player->stop();
    EXPECT_EQ(player->position(), 0);
}

TEST_F(AVAudioEnginePlayerTest, WalksThroughEveryStateWithItsPosition)
{
    // loaded, at rest
    loadAndSettle(fileA);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->position(), 0);
    EXPECT_FALSE(output->isRunning()) << "loading starts nothing";
    EXPECT_EQ(player->clock(), (PlaybackClock{0, 48000, lengthA}));

    // playing: the output runs at the file's rate and channels; the position follows the render
    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(output->isRunning());
    EXPECT_EQ(output->runningSampleRate(), 48000);
    EXPECT_EQ(output->runningChannels(), 2);
    EXPECT_EQ(pull(4800, 0), ramp(0, 4800, lengthA, 0));
    // Reads the second channel of the pull just made. Another `pull` would render further frames
    // and move the position past 4800.
    EXPECT_EQ(output->rendered()[1], ramp(0, 4800, lengthA, 1));
    EXPECT_EQ(player->position(), 4800);

    // paused: the frame at the pause, and the render silent
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->position(), 4800);
    // The output may still be pulled during a pause; those 480 silent frames must not count
    // towards the position.
    EXPECT_EQ(pull(480), std::vector<float>(480, 0.0F));
    EXPECT_EQ(player->position(), 4800);

    // parked: a seek while not playing holds the clamped target
    player->seek(2000);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->position(), 2000);
    letTheLaneMove();
    EXPECT_EQ(player->position(), 2000);

    // playing again from the parked frame
    player->play();
    EXPECT_EQ(player->position(), 2000);
    // The ramp starts with the first sample because the lane was already moved while parked. The
    // position then counts from the parked frame: 2000 + 480.
    EXPECT_EQ(pull(480), ramp(2000, 480, lengthA));
    EXPECT_EQ(player->position(), 2480);

    // at rest after a stop
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->position(), 0);
    EXPECT_FALSE(output->isRunning());
}

TEST_F(AVAudioEnginePlayerTest, PauseThenPlayGoesOnFromThePausedFrame)
{
    loadAndSettle(fileA);
    player->play();
    pull(4800);
    player->pause();
    // Gives the prefetcher plenty of time during the pause, to show that its passes don't disturb
    // what the lane holds.
    wait(200ms);

    player->play();

    EXPECT_EQ(player->position(), 4800);
    EXPECT_EQ(pull(480), ramp(4800, 480, lengthA)) << "no repositioning: the lane goes on where it was";
    EXPECT_EQ(player->position(), 5280);
}

// Unlike a pause, a stop sends the lane back to the start, so the next play needs a silent pass
// before sound comes. The output was stopped too, which is why two starts are counted.
TEST_F(AVAudioEnginePlayerTest, StopThenPlayStartsAtFrameZero)
{
    loadAndSettle(fileA);
    player->play();
    pull(4800);

    player->stop();
    player->play();

    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(output->startCount(), 2);
    EXPECT_EQ(player->position(), 0);
    letTheLaneMove();
    EXPECT_EQ(player->position(), 0) << "the frames played while the lane moved do not count";
    EXPECT_EQ(pull(480), ramp(0, 480, lengthA));
    // 480 and not 544: the 64 silent frames pulled during the move are left out.
    EXPECT_EQ(player->position(), 480);
}

TEST_F(AVAudioEnginePlayerTest, SeekWhilePlayingPlaysOnFromTheNewFrame)
{
    loadAndSettle(fileA);
    player->play();
    pull(4800);

    player->seek(24000);

    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->position(), 24000);
    // The render was reading the ring until the seek, so one silent pass has to come before the
    // lane can move; pulling the ramp straight away would give silence.
    letTheLaneMove();
    EXPECT_EQ(pull(480), ramp(24000, 480, lengthA));
    EXPECT_EQ(player->position(), 24480);
}

TEST_F(AVAudioEnginePlayerTest, TheLaneMovesOnlyOnceTheRenderHasGoneSilent)
{
    // GIVEN a player whose render last read the ring
    loadAndSettle(fileA);
    player->play();
    pull(4800);

    // WHEN it seeks and no render pass comes for a while
    player->seek(12000);
    // Time alone is not enough, however long: the queue runs, but no pass has yet shown that the
    // render stopped reading.
    wait(40ms);

    // THEN the lane has not moved: the first pass is still silent, and the lane plays from the new
    // frame only once that pass has acknowledged the silence
    EXPECT_EQ(pull(64), std::vector<float>(64, 0.0F));
    EXPECT_EQ(player->position(), 12000);
    wait(2ms);
    EXPECT_EQ(pull(480), ramp(12000, 480, lengthA));
}

TEST_F(AVAudioEnginePlayerTest, SeekWhilePausedMovesTheHeldFrameWithoutPlaying)
{
    loadAndSettle(fileA);
    player->play();
    pull(4800);
    player->pause();

    player->seek(1000);

    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->position(), 1000);
    letTheLaneMove();
    // The lane already stands at frame 1000, yet a paused player gives silence, and these 480
    // frames don't advance it: the play below starts at 1000 and ends at 1480.
    EXPECT_EQ(pull(480), std::vector<float>(480, 0.0F));
    player->play();
    EXPECT_EQ(pull(480), ramp(1000, 480, lengthA));
    EXPECT_EQ(player->position(), 1480);
}

// Both ends of the range are allowed: -5 becomes 0, and 480000 becomes 48000, the length itself,
// one past the last frame.
TEST_F(AVAudioEnginePlayerTest, SeeksAreClampedToTheFile)
{
    loadAndSettle(fileA);

    player->seek(-5);
    EXPECT_EQ(player->position(), 0);

    player->seek(lengthA * 10);
    EXPECT_EQ(player->position(), lengthA) << "parked at the end";
    wait(20ms);
    player->play();
    EXPECT_EQ(pull(480), std::vector<float>(480, 0.0F)) << "nothing is scheduled past the end";
    // A second round, after the prefetcher had time to run, shows that the silence is the end of
    // the file and not a ring still waiting to be filled.
    wait(20ms);
    EXPECT_EQ(pull(480), std::vector<float>(480, 0.0F));
    EXPECT_EQ(player->position(), lengthA);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AVAudioEnginePlayerTest, PlayingPastTheEndHoldsTheLengthAndKeepsPlaying)
{
    loadAndSettle(fileA);
    player->play();
    std::vector<float> played;
    // 13 periods of 4800 are 62400 frames. The file fills the first ten, and the last three are
    // silence that must neither move the position past 48000 nor end the playing state.
    for (int period = 0; period < 13; ++period) {
        const std::vector<float> block = pull(4800);
        played.insert(played.end(), block.begin(), block.end());
        // Pulling doesn't advance virtual time, so the fill passes run only here. Without this
        // wait the ring would not be refilled between periods.
        wait(10ms);
    }

    EXPECT_EQ(played, ramp(0, 13 * 4800, lengthA));
    EXPECT_EQ(player->position(), lengthA);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AVAudioEnginePlayerTest, PlaysEachChannelOfTheFileUpToEight)
{
    // File channels against output channels: a file of ten is played as its first eight, the rest
    // being dropped.
    for (const auto& [fileChannels, outputChannels] : std::vector<std::pair<int, int>>{{1, 1}, {6, 6}, {10, 8}}) {
        const auto file = in("channels" + std::to_string(fileChannels) + ".wav");
        writeWave(file, 32000, fileChannels, 8000);
        loadAndSettle(file);
        player->play();
        // One pull for all channels, read from `rendered()` below. The `pull` helper would render
        // anew for each channel, and each would start at a later frame.
        output->clearRendered();
        output->pull(320);
        // Has to stop the test on failure, since the loop below indexes the rendered channels by
        // this count.
        ASSERT_EQ(output->runningChannels(), outputChannels) << fileChannels;
        EXPECT_EQ(output->runningSampleRate(), 32000);
        for (int c = 0; c < outputChannels; ++c) {
            EXPECT_EQ(output->rendered()[static_cast<std::size_t>(c)], ramp(0, 320, 8000, c))
                << fileChannels << " channels, channel " << c;
        }
        player->stop();
    }
}

TEST_F(AVAudioEnginePlayerTest, LoadWhilePlayingStopsAndSchedulesTheNewFileFromZero)
{
    loadAndSettle(fileA);
    player->play();
    pull(4800);

    loadAndSettle(fileB);

    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(output->isRunning());
    EXPECT_EQ(player->position(), 0);
    EXPECT_EQ(player->clock(), (PlaybackClock{0, 44100, lengthB}));
    player->play();
    EXPECT_EQ(output->runningSampleRate(), 44100);
    EXPECT_EQ(output->runningChannels(), 1);
    // No silent pass is needed here: after the load and its settling time the new file sounds from
    // the first sample, even though the old one was playing.
    EXPECT_EQ(pull(441), ramp(0, 441, lengthB));
    EXPECT_EQ(player->position(), 441);
}

TEST_F(AVAudioEnginePlayerTest, AFileThatCannotBeOpenedThrowsTheReadersErrorAndKeepsThePreviousFile)
{
    loadAndSettle(fileA);
    player->play();
    pull(4800);
    const auto notAudio = in("notes.txt");
    std::ofstream(notAudio) << "no audio in here";

    // A missing path and a file that isn't audio fail with different exception types. Both loads
    // stop playback but leave the previous file's clock in place.
    EXPECT_THROW(player->load(in("missing.wav")), std::filesystem::filesystem_error);
    EXPECT_THROW(player->load(notAudio), sk::audio::AudioFileError);

    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->position(), 0);
    EXPECT_EQ(player->clock(), (PlaybackClock{0, 48000, lengthA}));
    player->play();
    // The old file had played to frame 4800, so its lane has to go back to 0, which takes a silent
    // pass.
    letTheLaneMove();
    EXPECT_EQ(pull(480), ramp(0, 480, lengthA)) << "the previous file, from frame 0";
}

TEST_F(AVAudioEnginePlayerTest, AFailedStartLeavesEverythingButThePlayingFlagAsItWas)
{
    loadAndSettle(fileA);
    player->seek(1000);
    // No render pass is needed for this move, as nothing has played yet and the render never read
    // the ring. Time alone brings the lane to frame 1000.
    wait(20ms);
    output->failNextStart("the device is busy");
    // Opened before the failing start, as it has to be in place to catch a line logged during it.
    const sk::log::ScopedCapture capture;

    player->play();

    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(output->isRunning());
    EXPECT_EQ(player->position(), 1000);
    EXPECT_TRUE(capture.lines("vEditorEngine").empty()) << "the failure is dropped";

    // The failure was set for one start only, so this one succeeds, and from the frame that was
    // kept.
    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(pull(480), ramp(1000, 480, lengthA));
}

TEST_F(AVAudioEnginePlayerTest, SetOutputDeviceWhileStoppedOnlyStoresItUntilPlayStarts)
{
    loadAndSettle(fileA);

    player->setOutputDevice("interface");

    EXPECT_EQ(player->desiredOutputUID(), "interface");
    EXPECT_FALSE(output->isRunning());
    EXPECT_EQ(output->startCount(), 0);
    player->play();
    EXPECT_EQ(output->routedDeviceId(), "interface");
    EXPECT_EQ(output->startCount(), 1);
}

TEST_F(AVAudioEnginePlayerTest, SetOutputDeviceWhileRunningRestartsThereAndPlaysOn)
{
    loadAndSettle(fileA);
    player->play();
    EXPECT_EQ(output->routedDeviceId(), "speakers");
    pull(4800);

    player->setOutputDevice("interface");

    EXPECT_EQ(output->startCount(), 2);
    EXPECT_EQ(output->routedDeviceId(), "interface");
    EXPECT_EQ(output->runningSampleRate(), 48000) << "the file's rate, whatever the device prefers";
    EXPECT_TRUE(player->isPlaying());
    // The restart keeps the lane as it was: the position carries over and the next pull goes on at
    // 4800 without a silent pass.
    EXPECT_EQ(player->position(), 4800);
    EXPECT_EQ(pull(480), ramp(4800, 480, lengthA));
}

TEST_F(AVAudioEnginePlayerTest, AFailedRestartOnAnotherDeviceIsDropped)
{
    loadAndSettle(fileA);
    player->play();
    pull(4800);
    output->failNextStart("the device went away");
    const sk::log::ScopedCapture capture;

    player->setOutputDevice("interface");

    EXPECT_FALSE(output->isRunning());
    // Differs from a start that fails inside `play`, which leaves the flag false. The flag can
    // thus be true while the output is stopped, so `play` must look at the output and not return
    // early on the flag.
    EXPECT_TRUE(player->isPlaying()) << "unchanged";
    EXPECT_TRUE(capture.lines("vEditorEngine").empty());
    player->play(); // the output is not running: play starts it again
    EXPECT_TRUE(output->isRunning());
    EXPECT_EQ(pull(480), ramp(4800, 480, lengthA));
}

// One row of the routing table. `routed` is a device id, or the marker "was" for the device in use
// before the call.
struct RouteCase {
    const char* what;
    std::optional<std::string> uid;
    std::optional<std::string> defaultId;
    std::string routed;
};

TEST_F(AVAudioEnginePlayerTest, RoutesToTheDeviceAskedElseTheDefaultElseLeavesTheOutput)
{
    const std::vector<RouteCase> cases{
        {"a known id", "interface", "speakers", "interface"},
        {"no id", std::nullopt, "speakers", "speakers"},
        {"an empty id", "", "speakers", "speakers"},
        {"an unknown id", "nowhere", "speakers", "speakers"},
        {"a known id without a default", "interface", std::nullopt, "interface"},
        {"an unknown id without a default", "nowhere", std::nullopt, "was"},
        {"no id without a default", std::nullopt, std::nullopt, "was"},
    };
    loadAndSettle(fileA);
    for (const RouteCase& c : cases) {
        for (const bool running : {false, true}) {
            // Restores the default that an earlier row may have removed; without it the return to
            // the default below would have no device to go to.
            devices->setDefaultOutputId("speakers");
            player->stop();
            player->setOutputDevice("interface");
            player->setOutputDevice(std::nullopt); // back on the default: "was" is the speakers
            if (running) {
                player->play();
            }
            // Changed only after the optional play, so that a running output is already on the
            // speakers when the default changes or disappears.
            devices->setDefaultOutputId(c.defaultId);

            player->setOutputDevice(c.uid);
            // For the stopped half this is where the stored device is applied; the running half
            // was routed by the call above.
            player->play();

            EXPECT_EQ(output->routedDeviceId(), c.routed == "was" ? "speakers" : c.routed)
                << c.what << (running ? ", running" : ", stopped");
            EXPECT_TRUE(output->isRunning()) << c.what;
        }
    }
}

TEST(AudioEngineOutputDevice, FindsADeviceByItsIdAndRoutesAnOutputWithTheFallbacks)
{
    auto devices = std::make_shared<FakeOutputDeviceSource>();
    devices->setOutputs({{"speakers", "Speakers", 2, 44100}, {"interface", "Interface", 8, 48000}});
    devices->setDefaultOutputId("speakers");

    // The lookup itself has no fallback: an empty or unknown id gives no value. Falling back to
    // the default is left to `setOutputDevice`.
    EXPECT_EQ(AudioEngineOutputDevice::deviceID("interface", *devices), "interface");
    EXPECT_EQ(AudioEngineOutputDevice::deviceID("", *devices), std::nullopt);
    EXPECT_EQ(AudioEngineOutputDevice::deviceID("nowhere", *devices), std::nullopt);

    OfflineAudioOutput output(devices);
    const sk::log::ScopedCapture capture;
    AudioEngineOutputDevice::setOutputDevice("interface", output);
    EXPECT_EQ(output.routedDeviceId(), "interface");
    AudioEngineOutputDevice::setOutputDevice("nowhere", output);
    EXPECT_EQ(output.routedDeviceId(), "speakers");
    // Moves away from the speakers again, so that the return to them in the next call can be seen.
    AudioEngineOutputDevice::setOutputDevice("interface", output);
    AudioEngineOutputDevice::setOutputDevice(std::nullopt, output);
    EXPECT_EQ(output.routedDeviceId(), "speakers");
    devices->setDefaultOutputId(std::nullopt);
    AudioEngineOutputDevice::setOutputDevice("interface", output);
    AudioEngineOutputDevice::setOutputDevice("", output);
    EXPECT_EQ(output.routedDeviceId(), "interface") << "no default: unchanged";
    EXPECT_FALSE(output.isRunning()) << "routing starts nothing";
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(AVAudioEnginePlayerTest, GoingAwayStopsTheOutputAndLeavesItSilent)
{
    loadAndSettle(fileA);
    player->play();
    pull(480);

    player.reset();

    EXPECT_FALSE(output->isRunning());
    // The fixture still shares the output, so it can be started directly, without the player. No
    // value returned means that the start succeeded.
    ASSERT_EQ(output->start("", 48000, 2), std::nullopt);
    EXPECT_EQ(pull(480), std::vector<float>(480, 0.0F)) << "the player's render is gone with it";
}

} // namespace
} // namespace ve
