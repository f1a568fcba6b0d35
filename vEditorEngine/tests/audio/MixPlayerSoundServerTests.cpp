// The mix player on the system's output, with a sound server of the test's own behind it
// (SoundServer.h): what the sink plays is the timeline at its level on each channel, a pause
// fades out and play resumes on the next frame, a seek renders a short gap, and the time the
// player reports is the time heard.

#include "MixPlayerTestSupport.h"

#include <vEditorEngine/audio/StreamingMixPlayer.h>

#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/audio/QtAudioOutput.h>
#include <SystemKit/tests/audio/SoundServer.h>

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ve {
namespace {

using sk::audio::AudioOutput;
using sk::audio::test::SoundServer;
using test::countingSample;
using test::rate;

// The system's output, keeping every frame the player renders into it. The sink's recording
// cannot tell a dry spell (the process without the CPU) from silence the player rendered; what
// the player handed to the output can.
class RenderTap final : public AudioOutput {
public:
    RenderTap()
        : output_(sk::audio::makeQtAudioOutput())
        , frames_(static_cast<std::size_t>(2 * capacity))
    {
        QObject::connect(output_.get(), &AudioOutput::configurationChanged, this, &AudioOutput::configurationChanged);
    }

    // Stereo frames the tap keeps; later ones are played and not kept.
    static constexpr std::int64_t capacity = static_cast<std::int64_t>(30 * rate);

    void setRenderFunction(sk::audio::RenderFunction render) override
    {
        if (!render) {
            output_->setRenderFunction({});
            return;
        }
        // On the render thread: copies into the frames made with the tap, allocating nothing.
        output_->setRenderFunction([this, render = std::move(render)](float* const* planes, int channels,
                                                                        std::int64_t frames) {
            render(planes, channels, frames);
            const std::int64_t at = kept_.load(std::memory_order_relaxed);
            const std::int64_t n = std::min(frames, capacity - at);
            for (std::int64_t k = 0; k < n; ++k) {
                frames_[static_cast<std::size_t>(2 * (at + k))] = planes[0][k];
                frames_[static_cast<std::size_t>(2 * (at + k) + 1)] = channels > 1 ? planes[1][k] : planes[0][k];
            }
            kept_.store(at + n, std::memory_order_release);
        });
    }

    void route(const std::string& deviceId) override { output_->route(deviceId); }
    std::string routedDeviceId() const override { return output_->routedDeviceId(); }
    double deviceSampleRate() const override { return output_->deviceSampleRate(); }
    std::optional<std::string> start(const std::string& deviceId, double sampleRate, int channels) override
    {
        return output_->start(deviceId, sampleRate, channels);
    }
    void stop() override { output_->stop(); }
    bool isRunning() const override { return output_->isRunning(); }
    double latency() const override { return output_->latency(); }

    // Every frame rendered so far, interleaved. Any thread.
    std::vector<float> rendered() const
    {
        const std::int64_t n = kept_.load(std::memory_order_acquire);
        return {frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(2 * n)};
    }

private:
    std::unique_ptr<AudioOutput> output_;
    std::vector<float> frames_;
    std::atomic<std::int64_t> kept_{0};
};

// A recorded frame is either silent, a timeline frame of the counting content at full gain (it
// then says which), or a frame of a fade.
constexpr std::int64_t silent = -1;
constexpr std::int64_t faded = -2;

std::int64_t timelineFrameOf(const std::vector<float>& recording, std::int64_t k)
{
    const float left = recording[static_cast<std::size_t>(2 * k)];
    const float right = recording[static_cast<std::size_t>(2 * k + 1)];
    if (left == 0.0F && right == 0.0F) {
        return silent;
    }
    const float number = std::ldexp(left, 20);
    if (right != -left || number != std::round(number)) {
        return faded;
    }
    return static_cast<std::int64_t>(number);
}

// A frame the sink played that was not silent: where it lies in the recording, its timeline frame
// at full gain (or `faded`), and its left sample in timeline frames, the frame times its gain.
struct HeardFrame {
    std::int64_t recorded = 0;
    std::int64_t frame = faded;
    double scaled = 0;
};

// The gains of a fade, one timeline frame after another away from full gain, down to silence. A
// frame belongs to the fade when its gain is no higher than the one before and above 0, and the
// fade has not yet come down to silence: that is when its next step would take it to 0.
class Ramp {
public:
    // Whether the frame `scaled` of timeline frame `frame`, the next one away from full gain, is
    // the fade's next; if it is, it is taken.
    bool takes(double scaled, std::int64_t frame)
    {
        if (ended() || frame <= 0) {
            return false;
        }
        const double gain = scaled / static_cast<double>(frame);
        // A fade of the player lasts far longer than ten frames: no step is larger than a tenth.
        if (!(gain > 0 && gain <= gain_ + tolerance && gain_ - gain < 0.1)) {
            return false;
        }
        step_ = gain_ - gain;
        gain_ = gain;
        ++taken_;
        return true;
    }

    bool ended() const { return taken_ > 0 && gain_ < 1.5 * step_; }
    std::int64_t taken() const { return taken_; }

private:
    // How far a gain recovered from a float sample may lie above the one before it.
    static constexpr double tolerance = 1e-6;
    std::int64_t taken_ = 0;
    double gain_ = 1;
    double step_ = 0;
};

// One stretch of the timeline as the sink played it (or the player rendered it): from the frame
// where it faded in (or its first frame heard) to the frame after its fade-out (or its last frame
// heard). Silence inside, when the sink ran dry, is counted apart.
struct Stretch {
    std::int64_t startFrame = 0; // timeline frames
    std::int64_t endFrame = 0;
    std::int64_t fadeInFrames = 0; // timeline frames
    std::int64_t fadeOutFrames = 0;
    bool fadedOut = false;          // its fade-out came down to silence
    std::int64_t recordedStart = 0; // where the fade-in (or first frame) lies in the recording
    std::int64_t recordedEnd = 0;   // after the fade-out
    std::int64_t dryFrames = 0;
};

// The stretches played from a recorded frame on; a stretch still playing at the end has no
// fade-out yet. A full-gain frame that does not follow the one before it begins another stretch.
// The sink runs dry whenever the output is late, in a fade as well as at full gain, and a dry spell
// is recorded as silence: silence is a dry spell when the frames after it go on where those before
// it left off (the next timeline frame, or the next gain of a fade), and the end of a stretch
// only where its fade-out has come down to silence, or the next frame does not follow.
std::vector<Stretch> stretchesFrom(const std::vector<float>& recording, std::int64_t from)
{
    const auto frames = static_cast<std::int64_t>(recording.size()) / 2;
    std::vector<HeardFrame> heard;
    for (std::int64_t k = from; k < frames; ++k) {
        const std::int64_t kind = timelineFrameOf(recording, k);
        if (kind != silent) {
            heard.push_back({k, kind, std::ldexp(static_cast<double>(recording[static_cast<std::size_t>(2 * k)]), 20)});
        }
    }
    // A faded sample can be a whole multiple of 2^-20 by chance: a full-gain frame needs a
    // neighbour that agrees with it.
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const std::int64_t frame = heard[i].frame;
        if (frame >= 0) {
            const bool before = i > 0 && heard[i - 1].frame == frame - 1;
            const bool after = i + 1 < heard.size() && heard[i + 1].frame == frame + 1;
            if (!before && !after) {
                heard[i].frame = faded;
            }
        }
    }
    const auto silenceBefore = [&](std::size_t i) { return heard[i].recorded - heard[i - 1].recorded - 1; };

    std::vector<Stretch> stretches;
    std::size_t i = 0;
    while (i < heard.size()) {
        std::size_t first = i;
        while (first < heard.size() && heard[first].frame == faded) {
            ++first;
        }
        if (first == heard.size()) {
            break; // a fade still under way
        }
        // The fade-in: the faded frames before the first full-gain one, back along one ramp. Those
        // before it are the end of a stretch begun before `from`.
        Stretch stretch;
        const std::int64_t firstFrame = heard[first].frame;
        Ramp fadeIn;
        std::size_t begin = first;
        while (begin > i && fadeIn.takes(heard[begin - 1].scaled, firstFrame - fadeIn.taken() - 1)) {
            --begin;
        }
        // The first frame of a fade-in has a gain of 0, and is silent.
        const bool fadedIn = fadeIn.taken() > 0;
        stretch.fadeInFrames = fadedIn ? fadeIn.taken() + 1 : 0;
        stretch.startFrame = firstFrame - stretch.fadeInFrames;
        stretch.recordedStart = heard[begin].recorded - (fadedIn ? 1 : 0);
        for (std::size_t j = begin + 1; j <= first; ++j) {
            stretch.dryFrames += silenceBefore(j);
        }

        std::size_t last = first;
        while (last + 1 < heard.size() && heard[last + 1].frame == heard[last].frame + 1) {
            ++last;
            stretch.dryFrames += silenceBefore(last);
        }
        const std::int64_t lastFrame = heard[last].frame;
        Ramp fadeOut;
        while (last + 1 < heard.size() && heard[last + 1].frame == faded
               && fadeOut.takes(heard[last + 1].scaled, lastFrame + fadeOut.taken() + 1)) {
            ++last;
            stretch.dryFrames += silenceBefore(last);
        }
        stretch.fadeOutFrames = fadeOut.taken();
        stretch.fadedOut = fadeOut.ended();
        stretch.endFrame = lastFrame + 1 + stretch.fadeOutFrames;
        stretch.recordedEnd = heard[last].recorded + 1;
        stretches.push_back(stretch);
        i = last + 1;
    }
    return stretches;
}

// The stretches as a failure message gives them.
std::string described(const std::vector<Stretch>& stretches)
{
    std::ostringstream text;
    text << stretches.size() << " stretches heard";
    for (const Stretch& stretch : stretches) {
        text << "; frames " << stretch.startFrame << " to " << stretch.endFrame << " (fade-in "
             << stretch.fadeInFrames << ", fade-out " << stretch.fadeOutFrames
             << (stretch.fadedOut ? "" : " not yet down to silence") << ", dry " << stretch.dryFrames
             << ") recorded at " << stretch.recordedStart << " to " << stretch.recordedEnd;
    }
    return text.str();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double milliseconds(std::int64_t frames)
{
    return static_cast<double>(frames) * 1000.0 / rate;
}

class MixPlayerOnASoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = sk::audio::test::soundServer();
        if (server == nullptr && !sk::audio::test::soundServerInstalled()) {
            GTEST_SKIP() << sk::audio::test::soundServerFailure();
        }
        ASSERT_NE(server, nullptr) << sk::audio::test::soundServerFailure();
        const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "counting.wav";
        test::writeWave(file, static_cast<int>(rate), 2, static_cast<std::int64_t>(4 * rate), countingSample);
        track = test::trackOf(file, 4);
    }

    // Waits until `done` holds for what was recorded from `from`, taking the player's time and
    // comparing it with what was heard at that moment.
    template <class Condition> bool recordUntil(std::int64_t from, Condition done, int timeoutMs = 5000)
    {
        return QTest::qWaitFor(
            [&] {
                const auto now = SoundServer::Clock::now();
                const double reported = player->currentTime();
                const std::vector<float> recording = server->recording();
                const std::int64_t arrived = server->framesArrivedBy(now);
                if (arrived > from && arrived <= static_cast<std::int64_t>(recording.size() / 2)) {
                    const std::int64_t frame = timelineFrameOf(recording, arrived - 1);
                    // After a seek the time is the new place at once, while the old one is
                    // still heard: only the time of the place now playing is compared.
                    if (frame >= heardSince) {
                        ahead.push_back(reported - static_cast<double>(frame) / rate);
                    }
                }
                return done(stretchesFrom(recording, from), static_cast<std::int64_t>(recording.size() / 2));
            },
            timeoutMs);
    }

    SoundServer* server = nullptr;
    QTemporaryDir folder;
    Track track = test::makeTrack({});
    std::unique_ptr<StreamingMixPlayer> player;
    std::vector<double> ahead;   // the player's time minus the time heard, in seconds
    std::int64_t heardSince = 0; // the timeline frame of the latest seek
};

TEST_F(MixPlayerOnASoundServer, PlaysTheTimelineAsHeardPausesResumesAndSeeksWithAShortGap)
{
    const auto tap = std::make_shared<RenderTap>();
    player = std::make_unique<StreamingMixPlayer>(MixerConfiguration::defaults(), tap);
    ASSERT_EQ(player->outputRate(), rate) << "the null sink's rate";
    player->setTracks({track});
    const std::int64_t mark = server->recordedFrames();

    // GIVEN the timeline playing from its start
    player->play();
    ASSERT_TRUE(recordUntil(mark, [](const std::vector<Stretch>& s, std::int64_t) {
        return !s.empty() && s.back().endFrame - s.back().startFrame > rate / 4;
    }));

    // WHEN it pauses, THEN it fades out and the time stands where it faded to
    player->pause();
    std::vector<Stretch> played;
    ASSERT_TRUE(recordUntil(mark, [&](const std::vector<Stretch>& s, std::int64_t recorded) {
        played = s;
        return !s.empty() && s.back().fadedOut && recorded - s.back().recordedEnd > rate / 10;
    })) << described(played);
    ASSERT_EQ(played.size(), 1U);
    EXPECT_EQ(played[0].startFrame, 0) << "the timeline plays from its first frame";
    EXPECT_LE(played[0].fadeOutFrames, rate / 160) << "a pause fades out within about 5 ms";
    const std::int64_t pausedAt = played[0].endFrame;
    EXPECT_DOUBLE_EQ(player->currentTime(), static_cast<double>(pausedAt) / rate) << "the time heard last";

    // WHEN it plays again, THEN it resumes on the frame after the last one heard
    player->play();
    ASSERT_TRUE(recordUntil(mark, [](const std::vector<Stretch>& s, std::int64_t) {
        return s.size() == 2 && s.back().endFrame - s.back().startFrame > rate / 4;
    }));

    // WHEN it seeks while playing, THEN the old place fades out, a short silence is rendered and
    // the new place fades in from the frame sought
    player->seek(2.5);
    heardSince = 120000;
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.5) << "the time moves at once";
    ASSERT_TRUE(recordUntil(mark, [&](const std::vector<Stretch>& s, std::int64_t) {
        played = s;
        return s.size() == 3 && s.back().endFrame - s.back().startFrame > rate / 10;
    })) << described(played);
    player.reset();
    const std::vector<Stretch> rendered = stretchesFrom(tap->rendered(), 0);

    const Stretch& resumed = played[1];
    const Stretch& sought = played[2];
    EXPECT_EQ(resumed.startFrame, pausedAt) << "no frame is lost or played twice across a pause";
    EXPECT_EQ(sought.startFrame, 120000) << "2.5 s";
    // The silence between the two places as the player rendered it: the sink's recording holds
    // dry spells too, which lengthen it by however long the process went without the CPU.
    ASSERT_EQ(rendered.size(), 3U) << "as rendered: " << described(rendered);
    EXPECT_EQ(rendered[1].startFrame, resumed.startFrame) << described(rendered);
    EXPECT_EQ(rendered[2].startFrame, sought.startFrame) << described(rendered);
    const std::int64_t silence = rendered[2].recordedStart - rendered[1].recordedEnd;
    std::cout << "[ measured ] seek: fade-out " << milliseconds(resumed.fadeOutFrames) << " ms, silence "
              << milliseconds(silence) << " ms rendered, " << milliseconds(sought.recordedStart - resumed.recordedEnd)
              << " ms heard, fade-in " << milliseconds(sought.fadeInFrames) << " ms; the sink ran dry for "
              << milliseconds(played[0].dryFrames + resumed.dryFrames + sought.dryFrames) << " ms in all\n";
    ASSERT_FALSE(ahead.empty());
    std::cout << "[ measured ] the player's time ran ahead of the time heard by " << median(ahead) * 1000
              << " ms (median), " << *std::max_element(ahead.begin(), ahead.end()) * 1000 << " ms at most, "
              << *std::min_element(ahead.begin(), ahead.end()) * 1000 << " ms at least, over " << ahead.size()
              << " readings\n";
    EXPECT_LE(resumed.fadeOutFrames, rate / 160);
    EXPECT_LE(sought.fadeInFrames, rate / 160);
    // The lanes stand at the new place before the sink's next pass (about 15 ms of frames here),
    // which fades in: the silence is the rest of the pass that faded out.
    EXPECT_LT(silence, rate * 20 / 1000) << "the gap a seek renders";
    // The recording arrives a few milliseconds after the sink played it (the recorder's 5 ms
    // fragments), so the time heard looks a little earlier than it was.
    EXPECT_NEAR(median(ahead), 0.0, 0.02) << "the player's time is the time heard";
}

} // namespace
} // namespace ve
