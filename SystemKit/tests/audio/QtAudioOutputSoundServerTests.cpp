// The Qt output on a sound server of the test's own (SoundServer.h): what it renders is what the
// sink plays, on every channel, in order, until it stops and again once restarted, and on from the
// next frame after the sink ran dry, even when the render stalls again at once; the latency it
// reports is how far the recording runs behind the render.

#include "SoundServer.h"

#include <SystemKit/audio/QtAudioOutput.h>

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sk::audio::AudioOutput;
using sk::audio::test::SoundServer;

constexpr int rate = SoundServer::sampleRate;
// Every wait ends on what the recording holds; this only stops a test whose server hangs.
constexpr int watchdogMs = 5000;

// Frame n of the render is (n + 1) / 2^20 on the left and minus half of it on the right: exact in
// floats, never silent, a level of its own per channel, and every played frame tells which it was.
float numbered(std::int64_t frame, int channel)
{
    const float value = std::ldexp(static_cast<float>(frame + 1), -20);
    return channel == 0 ? value : -0.5F * value;
}

// The render frame a recorded frame was, or -1 when it is silent or no rendered frame.
std::int64_t renderedFrameOf(const std::vector<float>& recording, std::int64_t frame)
{
    const float left = recording[static_cast<std::size_t>(2 * frame)];
    const float right = recording[static_cast<std::size_t>(2 * frame + 1)];
    const float number = std::ldexp(left, 20);
    if (left == 0.0F || right != -0.5F * left || number != std::round(number)) {
        return -1;
    }
    return static_cast<std::int64_t>(number) - 1;
}

// What the recording holds from a frame on: the render frames heard, which must follow one another
// (silence may come between, as when the sink ran dry, but never a frame out of place).
struct Heard {
    std::int64_t first = -1;
    std::int64_t last = -1;
    std::int64_t count = 0;
    std::int64_t outOfPlace = 0;
    std::int64_t lastAt = -1;    // the recorded frame where `last` was heard
    std::string firstOutOfPlace; // where the order first broke, for the failure message
};

Heard heardFrom(const std::vector<float>& recording, std::int64_t from)
{
    Heard heard;
    std::int64_t silentBefore = 0; // silent frames since the last one heard
    const auto frames = static_cast<std::int64_t>(recording.size()) / 2;
    for (std::int64_t k = from; k < frames; ++k) {
        const bool silent = recording[static_cast<std::size_t>(2 * k)] == 0.0F
                            && recording[static_cast<std::size_t>(2 * k + 1)] == 0.0F;
        if (silent) {
            ++silentBefore;
            continue;
        }
        const std::int64_t frame = renderedFrameOf(recording, k);
        if (frame < 0 || (heard.count > 0 && frame != heard.last + 1)) {
            if (heard.outOfPlace++ == 0) {
                std::ostringstream where;
                where << "recorded frame " << k << " is "
                      << (frame < 0 ? std::string("no rendered frame") : "render frame " + std::to_string(frame))
                      << ", after render frame " << heard.last << " and " << silentBefore << " silent frames";
                heard.firstOutOfPlace = where.str();
            }
            silentBefore = 0;
            continue;
        }
        silentBefore = 0;
        heard.first = heard.count == 0 ? frame : heard.first;
        heard.last = frame;
        heard.lastAt = k;
        ++heard.count;
    }
    return heard;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

class QtAudioOutputOnASoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = sk::audio::test::soundServer();
        if (server == nullptr && !sk::audio::test::soundServerInstalled()) {
            GTEST_SKIP() << sk::audio::test::soundServerFailure();
        }
        ASSERT_NE(server, nullptr) << sk::audio::test::soundServerFailure();
        // What the sink played of an output of an earlier test may still be on its way to the
        // recording: each test begins once the recording has gone silent.
        ASSERT_TRUE(QTest::qWaitFor([this] { return silentAtTheEnd(server->recording()) >= rate / 20; }, watchdogMs))
            << "the sink is silent before the test";
    }

    static std::int64_t silentAtTheEnd(const std::vector<float>& recording)
    {
        const auto heard = std::find_if(recording.rbegin(), recording.rend(), [](float s) { return s != 0.0F; });
        return static_cast<std::int64_t>(heard - recording.rbegin()) / 2;
    }

    // Renders the numbered frames, counting frames and passes. The first `stalls` passes from
    // `holdFrom` on each wait until released, as a render thread that a loaded machine does not
    // get to: the sink runs dry meanwhile.
    void installRender(AudioOutput& output)
    {
        output.setRenderFunction([this](float* const* planes, int channels, std::int64_t frames) {
            const std::int64_t first = rendered.load();
            if (const int stall = held.load(); first >= holdFrom && stall < stalls) {
                held = stall + 1;
                for (int let = releasedStalls.load(); let <= stall; let = releasedStalls.load()) {
                    releasedStalls.wait(let);
                }
            }
            for (int c = 0; c < channels; ++c) {
                for (std::int64_t i = 0; i < frames; ++i) {
                    planes[c][i] = numbered(first + i, c);
                }
            }
            channelsSeen = channels;
            largestPass = std::max<std::int64_t>(largestPass, frames);
            ++passes;
            rendered += frames;
        });
    }

    // Lets the held render pass go on.
    void release()
    {
        ++releasedStalls;
        releasedStalls.notify_all();
    }

    // Lets every stall go when it leaves scope, whatever failed before: the output cannot stop
    // while a pass is held.
    struct ReleasedOnExit {
        QtAudioOutputOnASoundServer& test;
        ~ReleasedOnExit()
        {
            test.releasedStalls = std::numeric_limits<int>::max();
            test.releasedStalls.notify_all();
        }
    };

    // Waits until the recording from `from` holds `frames` heard frames, or a frame out of place;
    // meanwhile compares the latency the output reports with how far the recording runs behind
    // the render.
    Heard playUntilHeard(const AudioOutput& output, std::int64_t from, std::int64_t frames)
    {
        Heard heard;
        const bool done = QTest::qWaitFor(
            [&] {
                const auto now = SoundServer::Clock::now();
                const std::int64_t renderedNow = rendered.load();
                const double reported = output.latency();
                const std::vector<float> recording = server->recording();
                heard = heardFrom(recording, from);
                const std::int64_t arrived = server->framesArrivedBy(now);
                if (arrived > from && arrived <= static_cast<std::int64_t>(recording.size() / 2)) {
                    const std::int64_t frame = renderedFrameOf(recording, arrived - 1);
                    if (frame >= 0 && heard.count > 960) {
                        const double behind = static_cast<double>(renderedNow - frame - 1) / rate;
                        latencyErrors.push_back(reported - behind);
                        recordedBehind.push_back(behind);
                    }
                }
                return heard.count >= frames || heard.outOfPlace > 0;
            },
            watchdogMs);
        EXPECT_TRUE(done) << "heard " << heard.count << " of " << frames << " frames";
        return heard;
    }

    // The render stalls `count` times in a row from frame rate/10 on. At each stall the sink plays
    // every frame rendered before it, then runs dry; once the render goes on for good, the sink
    // plays on from the next frame.
    void playsOnAfterStalls(int count)
    {
        int configurationChanges = 0;
        auto output = sk::audio::makeQtAudioOutput();
        QObject::connect(output.get(), &AudioOutput::configurationChanged, [&] { ++configurationChanges; });
        holdFrom = rate / 10;
        stalls = count;
        installRender(*output);
        const ReleasedOnExit releasedOnExit{*this};
        const std::int64_t mark = server->recordedFrames();
        ASSERT_EQ(output->start("", rate, 2), std::nullopt);

        std::int64_t heldAt = -1;
        std::int64_t dryFrom = -1;
        for (int stall = 1; stall <= count; ++stall) {
            SCOPED_TRACE("stall " + std::to_string(stall));
            // GIVEN the render held, and the sink silent for 20 ms once it played every frame
            // rendered before
            ASSERT_TRUE(QTest::qWaitFor([&] { return held.load() == stall; }, watchdogMs));
            heldAt = rendered.load();
            Heard heard;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const std::vector<float> recording = server->recording();
                    heard = heardFrom(recording, mark);
                    dryFrom = heard.lastAt + 1;
                    return heard.last == heldAt - 1
                           && static_cast<std::int64_t>(recording.size() / 2) - dryFrom >= rate / 50;
                },
                watchdogMs))
                << "the sink plays every frame rendered before the stall, then runs dry; it played up to render "
                << "frame " << heard.last << " of " << heldAt;
            EXPECT_TRUE(output->isRunning());

            // WHEN the render goes on (to stall again at its next pass, while stalls are left)
            release();
        }

        // THEN the sink plays on from the frame the render held at last, every channel in order
        const Heard resumed = playUntilHeard(*output, dryFrom, rate / 10);
        EXPECT_EQ(resumed.first, heldAt) << "no frame is lost or played twice over the dry spell";
        EXPECT_EQ(resumed.outOfPlace, 0) << resumed.firstOutOfPlace;
        const Heard whole = heardFrom(server->recording(), mark);
        EXPECT_EQ(whole.outOfPlace, 0) << whole.firstOutOfPlace;
        EXPECT_TRUE(output->isRunning());
        EXPECT_EQ(configurationChanges, 0) << "a sink that ran dry is no lost device";
    }

    SoundServer* server = nullptr;
    std::atomic<std::int64_t> rendered{0};
    std::atomic<int> passes{0};
    std::atomic<std::int64_t> largestPass{0};
    std::atomic<int> channelsSeen{0};
    std::int64_t holdFrom = std::numeric_limits<std::int64_t>::max(); // set before the output starts
    int stalls = 0;                                                    // likewise
    std::atomic<int> held{0};           // stalls begun
    std::atomic<int> releasedStalls{0}; // stalls let go
    std::vector<double> latencyErrors;
    std::vector<double> recordedBehind;
};

TEST_F(QtAudioOutputOnASoundServer, PlaysEveryChannelInOrderUntilStoppedAndAgainOnceRestarted)
{
    auto output = sk::audio::makeQtAudioOutput();
    installRender(*output);
    const std::int64_t mark = server->recordedFrames();

    ASSERT_EQ(output->start("", rate, 2), std::nullopt);
    EXPECT_TRUE(output->isRunning());
    EXPECT_EQ(output->routedDeviceId(), SoundServer::sinkName);
    EXPECT_EQ(output->deviceSampleRate(), rate);
    const Heard first = playUntilHeard(*output, mark, rate / 4);

    output->stop();
    EXPECT_FALSE(output->isRunning());
    EXPECT_EQ(output->latency(), 0) << "nothing is on its way once stopped";
    const std::int64_t renderedAtStop = rendered;
    const int passesAtStop = passes;
    // The sink plays what it holds, or drops it; either way the recording falls silent.
    std::int64_t silentSince = -1;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<float> recording = server->recording();
            const Heard heard = heardFrom(recording, mark);
            silentSince = heard.lastAt + 1;
            return static_cast<std::int64_t>(recording.size() / 2) - silentSince >= rate / 10;
        },
        watchdogMs));
    EXPECT_EQ(passes.load(), passesAtStop) << "no render pass after stop() returned";

    const Heard untilStop = heardFrom(server->recording(), mark);
    EXPECT_LE(untilStop.first, rate / 50) << "the first frames reach the sink";
    EXPECT_EQ(untilStop.outOfPlace, 0) << "every channel plays its own frames, in order, at their level; "
                                       << untilStop.firstOutOfPlace;
    EXPECT_GE(untilStop.last, first.last);
    EXPECT_LT(untilStop.last, renderedAtStop);
    EXPECT_EQ(channelsSeen.load(), 2);
    EXPECT_LE(largestPass.load(), AudioOutput::maxRenderFrames);

    ASSERT_EQ(output->start("", rate, 2), std::nullopt);
    const Heard again = playUntilHeard(*output, silentSince, rate / 10);
    EXPECT_GE(again.first, renderedAtStop) << "a restart plays what it renders from then on";
    EXPECT_EQ(again.outOfPlace, 0) << again.firstOutOfPlace;
    output.reset();
    const int passesAtEnd = passes;
    QTest::qWait(50);
    EXPECT_EQ(passes.load(), passesAtEnd) << "no render pass once the output is gone";

    ASSERT_FALSE(latencyErrors.empty());
    const double error = median(latencyErrors);
    std::cout << "[ measured ] the recording runs " << median(recordedBehind) * 1000
              << " ms behind the render (median); the reported latency is off by " << error * 1000 << " ms\n";
    // The recorder's own delay (its 5 ms fragments and the pipe) makes the recording look later.
    EXPECT_NEAR(error, 0.0, 0.02) << "the reported latency is how far the sink plays behind the render";
}

TEST_F(QtAudioOutputOnASoundServer, PlaysOnFromTheNextFrameOnceTheSinkHasRunDry)
{
    playsOnAfterStalls(1);
}

// Between the stalls the render hands the sink a single pass, less than a sink that ran dry holds
// back before it plays again (its prebuffer): those frames are heard all the same.
TEST_F(QtAudioOutputOnASoundServer, PlaysWhatItRendersBetweenTwoStallsOnceTheSinkHasRunDry)
{
    playsOnAfterStalls(2);
}

} // namespace
