// The output tests drive, and the routing every output shares: which device a stream goes to,
// what its rate is, when a change of the devices is a change of the configuration.

#include <SystemKit/audio/OfflineAudioOutput.h>
#include <SystemKit/audio/internal/OutputRouting.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sk::audio::FakeOutputDeviceSource;
using sk::audio::OfflineAudioOutput;
using sk::audio::OutputDeviceInfo;
using sk::audio::internal::OutputRouting;

// Drives a fake device source by hand and checks what follows from it, first in OutputRouting
// alone and then in OfflineAudioOutput, which routes at start() and renders when a test calls
// pull() or advances virtual time. The routing tests call route() to settle on a device and
// hasDrifted() to ask whether the choice would now differ. For the output, CountingRender numbers
// the frames so that the kept samples show which pass and channel they came from. Configuration
// changes arrive through the event loop, so a test drains it before it counts them.
std::shared_ptr<FakeOutputDeviceSource> twoDevices()
{
    auto devices = std::make_shared<FakeOutputDeviceSource>();
    devices->setOutputs({{"speakers", "Speakers", 2, 44100}, {"interface", "Interface", 8, 48000}});
    devices->setDefaultOutputId("speakers");
    return devices;
}

struct RoutingCase {
    const char* what;
    std::vector<OutputDeviceInfo> outputs;
    std::optional<std::string> defaultId;
    std::string before; // routed first, to see what "unchanged" keeps
    std::string asked;
    std::string routedId;
    // Zero stands for a rate that is not known, as for a default device that is not in the list.
    double routedRate;
};

// The rates differ, so the routed rate also shows which entry was used.
const std::vector<OutputDeviceInfo> devicesAB{{"a", "A", 2, 44100}, {"b", "B", 2, 96000}};

class OutputRoutingTable : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(OutputRoutingTable, ResolvesTheAskedDeviceElseTheDefaultElseKeepsItsRoute)
{
    const RoutingCase& c = GetParam();
    auto devices = std::make_shared<FakeOutputDeviceSource>();
    devices->setOutputs(devicesAB);
    devices->setDefaultOutputId("a");
    OutputRouting routing(devices);
    // Gives the routing an earlier choice to fall back on. The source changes only after this, so
    // the second route() has to look at the new list and default.
    routing.route(c.before);
    devices->setOutputs(c.outputs);
    devices->setDefaultOutputId(c.defaultId);

    routing.route(c.asked);

    EXPECT_EQ(routing.routedDeviceId(), c.routedId);
    EXPECT_EQ(routing.routedSampleRate(), c.routedRate);
}

// The rows walk down the fallbacks. An id that is listed wins, otherwise the default does, and an
// absent or empty default leaves the earlier route in place. A default of "c" is taken although it
// is not listed, at rate 0. With a nameless device in the list, asking for "" still means the
// default, so the rate is 44100 and not 22050. With no devices at all, the routing keeps both "a"
// and the rate it had, 44100.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, OutputRoutingTable,
    ::testing::Values(RoutingCase{"a known id", devicesAB, "a", "a", "b", "b", 96000},
                      RoutingCase{"an empty id", devicesAB, "b", "a", "", "b", 96000},
                      RoutingCase{"an unknown id", devicesAB, "b", "a", "gone", "b", 96000},
                      RoutingCase{"no default, a known id", devicesAB, std::nullopt, "a", "b", "b", 96000},
                      RoutingCase{"no default, an unknown id", devicesAB, std::nullopt, "b", "gone", "b", 96000},
                      RoutingCase{"no default, an empty id", devicesAB, std::nullopt, "b", "", "b", 96000},
                      RoutingCase{"an empty default", devicesAB, "", "b", "", "b", 96000},
                      RoutingCase{"a default not listed yet", devicesAB, "c", "a", "", "c", 0},
                      RoutingCase{"a device with an empty id is never asked for",
                                  {{"", "Nameless", 2, 22050}, {"a", "A", 2, 44100}},
                                  "a",
                                  "b",
                                  "",
                                  "a",
                                  44100},
                      RoutingCase{"nothing at all", {}, std::nullopt, "a", "a", "a", 44100}),
    [](const ::testing::TestParamInfo<RoutingCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique. "no default, a known id" becomes "no_default__a_known_id", so two descriptions
        // may not differ in punctuation alone.
        std::string name;
        for (const char c : std::string(info.param.what)) {
            // std::isalnum is undefined for negative values, which a plain char can hold, hence
            // the cast.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(OutputRouting, BeforeAnyDeviceIsKnownItRoutesNowhereAtRateZero)
{
    OutputRouting routing(std::make_shared<FakeOutputDeviceSource>());
    EXPECT_EQ(routing.routedDeviceId(), "");
    EXPECT_EQ(routing.routedSampleRate(), 0);
    // Nothing was picked and there is still nothing to pick, so this is no change.
    EXPECT_FALSE(routing.hasDrifted());
}

TEST(OutputRouting, DriftsWhenTheDeviceItWouldNowPickOrThatDevicesRateChanges)
{
    auto devices = twoDevices();
    OutputRouting routing(devices);
    // An empty id follows the default, here the speakers at 44100, and that pair is what later
    // drift is measured against.
    routing.route("");
    EXPECT_FALSE(routing.hasDrifted());

    devices->setOutputs({{"speakers", "Speakers", 2, 44100}, {"interface", "Interface", 8, 48000}, {"usb", "", 2, 0}});
    EXPECT_FALSE(routing.hasDrifted()) << "another device came";

    devices->setDefaultOutputId("interface");
    EXPECT_TRUE(routing.hasDrifted()) << "the default moved";
    // Routing again takes the new default as the reference, which ends the drift.
    routing.route("");
    EXPECT_FALSE(routing.hasDrifted());

    devices->setOutputs({{"speakers", "Speakers", 2, 44100}, {"interface", "Interface", 8, 96000}});
    EXPECT_TRUE(routing.hasDrifted()) << "the rate changed";

    // Chosen by id while the interface is still the default, so this route does not depend on the
    // default.
    routing.route("speakers");
    devices->setDefaultOutputId("speakers");
    EXPECT_FALSE(routing.hasDrifted()) << "a chosen device stays while it is there";
    devices->setOutputs({{"interface", "Interface", 8, 96000}});
    devices->setDefaultOutputId("interface");
    EXPECT_TRUE(routing.hasDrifted()) << "the chosen device went: the default takes over";

    devices->setOutputs({});
    devices->setDefaultOutputId(std::nullopt);
    // hasDrifted() only reports, and no route() has run since the speakers were chosen, so they
    // are still the route that is kept when neither a device nor a default is left.
    routing.route("");
    EXPECT_EQ(routing.routedDeviceId(), "speakers");
    EXPECT_FALSE(routing.hasDrifted()) << "with nothing to move to, nothing changed";
}

// --- The offline output ---

// Writes channel * 1000 + the number of the frame within all frames rendered so far.
struct CountingRender {
    // Carried from one pass to the next, so the numbering goes on across passes and shows a lost
    // or repeated frame.
    std::int64_t frames = 0;
    int calls = 0;
    // Stays false once a single sample was found not silent.
    bool planesWereSilent = true;

    sk::audio::RenderFunction function()
    {
        // The function holds a pointer to this object, which must therefore stay where it is for
        // as long as the output may render.
        return [this](float* const* planes, int channels, std::int64_t n) {
            ++calls;
            for (int c = 0; c < channels; ++c) {
                for (std::int64_t i = 0; i < n; ++i) {
                    // Has to look at the sample before the next statement overwrites it.
                    planesWereSilent = planesWereSilent && planes[c][i] == 0.0F;
                    // Whole numbers this small are exact in a float. Frame 16384 on channel 1 is
                    // 1000 + 384 = 1384.
                    planes[c][i] = static_cast<float>(c * 1000 + (frames + i) % 1000);
                }
            }
            // Added after the loops, so that all channels of a pass number the same frames.
            frames += n;
        };
    }
};

TEST(OfflineAudioOutput, StartsOnTheRoutedDeviceAndReportsItsRate)
{
    auto devices = twoDevices();
    OfflineAudioOutput output(devices);
    EXPECT_EQ(output.routedDeviceId(), "speakers");
    EXPECT_EQ(output.deviceSampleRate(), 44100);
    EXPECT_FALSE(output.isRunning());

    // The rate and the channel count asked for differ from the device's own 48000 and 8: the
    // output runs at what was asked and reports the device's rate separately.
    EXPECT_EQ(output.start("interface", 96000, 3), std::nullopt);

    EXPECT_TRUE(output.isRunning());
    EXPECT_EQ(output.routedDeviceId(), "interface");
    EXPECT_EQ(output.deviceSampleRate(), 48000);
    EXPECT_EQ(output.runningSampleRate(), 96000);
    EXPECT_EQ(output.runningChannels(), 3);
    EXPECT_EQ(output.startCount(), 1);

    // An unknown id falls back to the default device and is no error. Starting again needs no
    // stop() first and counts as another start.
    EXPECT_EQ(output.start("nowhere", 44100, 2), std::nullopt);
    EXPECT_EQ(output.routedDeviceId(), "speakers");
    EXPECT_EQ(output.startCount(), 2);

    output.stop();
    EXPECT_FALSE(output.isRunning());
}

TEST(OfflineAudioOutput, PullsInPassesOfAtMostTheLargestRenderAndKeepsWhatWasRendered)
{
    OfflineAudioOutput output(twoDevices());
    CountingRender render;
    output.setRenderFunction(render.function());
    ASSERT_EQ(output.start("", 48000, 2), std::nullopt);

    EXPECT_EQ(output.pull(40000), 40000);
    EXPECT_EQ(output.pull(100), 100);

    // 40000 frames split into 16384 + 16384 + 7232. The second pull has a pass of its own and does
    // not fill up the last one.
    EXPECT_EQ(output.passSizes(), (std::vector<std::int64_t>{16384, 16384, 7232, 100}));
    EXPECT_TRUE(render.planesWereSilent) << "each pass starts from silence";
    ASSERT_EQ(output.rendered().size(), 2U);
    for (int c = 0; c < 2; ++c) {
        const std::vector<float>& plane = output.rendered()[static_cast<std::size_t>(c)];
        ASSERT_EQ(plane.size(), 40100U);
        // A step of 997 does not divide the pattern's 1000, so the checks land on different
        // numbers. At i = 16949, inside the second pass, channel 1 must hold 1949, which holds
        // only if the count ran on from the first pass.
        for (std::size_t i = 0; i < plane.size(); i += 997) {
            ASSERT_EQ(plane[i], static_cast<float>(c * 1000 + static_cast<int>(i % 1000))) << i;
        }
    }

    output.clearRendered();
    EXPECT_TRUE(output.rendered()[0].empty());
}

TEST(OfflineAudioOutput, RendersNothingWhileStoppedAndSilenceWithoutARenderFunction)
{
    OfflineAudioOutput output(twoDevices());
    CountingRender render;
    output.setRenderFunction(render.function());
    EXPECT_EQ(output.pull(512), 0);

    ASSERT_EQ(output.start("", 48000, 1), std::nullopt);
    output.stop();
    EXPECT_EQ(output.pull(512), 0);
    EXPECT_EQ(render.calls, 0);

    // Without a function the frames still count as pulled and are kept as zeros.
    output.setRenderFunction(nullptr);
    ASSERT_EQ(output.start("", 48000, 1), std::nullopt);
    EXPECT_EQ(output.pull(512), 512);
    EXPECT_EQ(output.rendered()[0], std::vector<float>(512, 0.0F));
}

TEST(OfflineAudioOutput, AScriptedStartFailureFailsOnceWithItsText)
{
    OfflineAudioOutput output(twoDevices());
    output.failNextStart("the device is busy");

    EXPECT_EQ(output.start("interface", 48000, 2), "the device is busy");
    EXPECT_FALSE(output.isRunning());
    // Only starts that succeed are counted.
    EXPECT_EQ(output.startCount(), 0);
    EXPECT_EQ(output.routedDeviceId(), "interface") << "the route is taken before the start fails";

    // The failure was used up by the first attempt, so the same call now succeeds.
    EXPECT_EQ(output.start("interface", 48000, 2), std::nullopt);
    EXPECT_TRUE(output.isRunning());
}

TEST(OfflineAudioOutput, AChangeOfTheDeviceInUsePostsAConfigurationChangeToTheMainThread)
{
    auto devices = twoDevices();
    OfflineAudioOutput output(devices);
    int changes = 0;
    QObject::connect(&output, &sk::audio::AudioOutput::configurationChanged, [&] { ++changes; });
    ASSERT_EQ(output.start("", 44100, 2), std::nullopt);

    devices->setOutputs({{"speakers", "Speakers", 2, 44100}, {"interface", "Interface", 8, 48000}, {"usb", "", 2, 0}});
    devices->changed();
    // The event loop must run before a count of zero means anything, since a change would still be
    // waiting in the queue.
    quenda::test::drainEvents();
    EXPECT_EQ(changes, 0) << "a new device that is not the one in use";

    // The speakers go from 44100 to 48000, and they are the device the output was started on.
    devices->setOutputs({{"speakers", "Speakers", 2, 48000}, {"interface", "Interface", 8, 48000}});
    devices->changed();
    EXPECT_EQ(changes, 0) << "posted, not emitted on the spot";
    quenda::test::drainEvents();
    EXPECT_EQ(changes, 1) << "the device in use changed its rate";

    devices->setDefaultOutputId("interface");
    devices->changed();
    quenda::test::drainEvents();
    EXPECT_EQ(changes, 2) << "the default moved";
    EXPECT_EQ(output.routedDeviceId(), "speakers") << "a running output moves at its next start";
}

TEST(OfflineAudioOutput, FailingWhileRunningStopsAndPostsAConfigurationChange)
{
    OfflineAudioOutput output(twoDevices());
    int changes = 0;
    QObject::connect(&output, &sk::audio::AudioOutput::configurationChanged, [&] { ++changes; });
    ASSERT_EQ(output.start("", 44100, 2), std::nullopt);

    output.failWhileRunning();

    EXPECT_FALSE(output.isRunning());
    // Already stopped when the call returns; only the signal waits for the event loop.
    EXPECT_EQ(output.pull(64), 0);
    quenda::test::drainEvents();
    EXPECT_EQ(changes, 1);
}

TEST(OfflineAudioOutput, PullsPeriodicallyOnVirtualTimeUntilStopped)
{
    sk::VirtualTime time;
    OfflineAudioOutput output(twoDevices());
    CountingRender render;
    output.setRenderFunction(render.function());
    ASSERT_EQ(output.start("", 48000, 2), std::nullopt);
    output.pullPeriodically(time, 512);

    // 512 frames at 48 kHz are 10.666… ms: nine periods end within 100 ms.
    time.advance(10ms);
    // The first pass is due when its 512 frames have gone by, not at the start: 10 ms is too
    // early, 11 ms is past 10.67.
    EXPECT_EQ(render.frames, 0);
    time.advance(1ms);
    EXPECT_EQ(render.frames, 512);
    time.advance(89ms);
    // Nine periods take 96 ms, and the tenth would end at about 106.7.
    EXPECT_EQ(render.frames, 9 * 512);
    EXPECT_EQ(output.passSizes(), std::vector<std::int64_t>(9, 512));

    output.stop();
    time.advance(1s);
    EXPECT_EQ(render.frames, 9 * 512);
    // stop() must also end the wait for the next period, or a sleep would stay behind on the
    // virtual clock.
    EXPECT_EQ(time.pendingSleepCount(), 0U);
}

TEST(OfflineAudioOutput, WithoutKeepingWhatItRendersAPassStillRenders)
{
    OfflineAudioOutput output(twoDevices());
    CountingRender render;
    output.setRenderFunction(render.function());
    output.setKeepsRendered(false);
    ASSERT_EQ(output.start("", 48000, 2), std::nullopt);

    EXPECT_EQ(output.pull(20000), 20000);

    EXPECT_EQ(render.frames, 20000);
    // 20000 frames are 16384 + 3616, so two passes.
    EXPECT_EQ(render.calls, 2);
    // The channel's plane is still there to index; it just stays empty.
    EXPECT_TRUE(output.rendered()[0].empty());
}

} // namespace
