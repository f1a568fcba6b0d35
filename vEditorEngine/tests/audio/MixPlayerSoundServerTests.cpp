// The mix player on the system's output, with a sound server of the test's own behind it
// (SoundServer.h): what the sink plays is the timeline at its level on each channel, a pause
// fades out and play resumes on the next frame, a seek is a short gap, and the time the player
// reports is the time heard.

#include "MixPlayerTestSupport.h"

#include <vEditorEngine/audio/StreamingMixPlayer.h>

#include <SystemKit/tests/audio/SoundServer.h>

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

namespace ve {
namespace {

using sk::audio::test::SoundServer;
using test::countingSample;
using test::rate;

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

// One stretch of the timeline as the sink played it: from the frame where it faded in (or its
// first frame heard) to the frame after its fade-out (or its last frame heard). Silence inside,
// when the sink ran dry, is counted apart.
struct Stretch {
    std::int64_t startFrame = 0; // timeline frames
    std::int64_t endFrame = 0;
    std::int64_t fadeInFrames = 0; // recorded frames
    std::int64_t fadeOutFrames = 0;
    std::int64_t recordedStart = 0; // where the fade-in (or first frame) lies in the recording
    std::int64_t recordedEnd = 0;   // after the fade-out
    std::int64_t dryFrames = 0;
};

// The stretches played from a recorded frame on; a stretch still playing at the end has no
// fade-out yet. A full-gain frame that does not follow the one before it begins another stretch.
std::vector<Stretch> stretchesFrom(const std::vector<float>& recording, std::int64_t from)
{
    const auto frames = static_cast<std::int64_t>(recording.size()) / 2;
    std::vector<std::int64_t> kinds;
    for (std::int64_t k = from; k < frames; ++k) {
        kinds.push_back(timelineFrameOf(recording, k));
    }
    // A faded sample can be a whole multiple of 2^-20 by chance: a full-gain frame needs a
    // neighbour that agrees with it.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] >= 0) {
            const bool before = i > 0 && kinds[i - 1] == kinds[i] - 1;
            const bool after = i + 1 < kinds.size() && kinds[i + 1] == kinds[i] + 1;
            if (!before && !after) {
                kinds[i] = faded;
            }
        }
    }
    std::vector<Stretch> stretches;
    std::size_t i = 0;
    while (i < kinds.size()) {
        while (i < kinds.size() && kinds[i] == silent) {
            ++i;
        }
        if (i == kinds.size()) {
            break;
        }
        Stretch stretch;
        stretch.recordedStart = from + static_cast<std::int64_t>(i);
        std::size_t fadeIn = 0;
        while (i < kinds.size() && kinds[i] == faded) {
            ++fadeIn;
            ++i;
        }
        if (i == kinds.size()) {
            break; // a fade still under way
        }
        if (kinds[i] == silent) {
            continue; // a fade-out of a stretch begun before `from`
        }
        // The first frame of a fade-in has a gain of 0, and is silent.
        const bool fadedIn = fadeIn > 0;
        stretch.fadeInFrames = fadedIn ? static_cast<std::int64_t>(fadeIn) + 1 : 0;
        stretch.recordedStart -= fadedIn ? 1 : 0;
        stretch.startFrame = kinds[i] - stretch.fadeInFrames;
        std::int64_t last = kinds[i];
        ++i;
        while (i < kinds.size()) {
            if (kinds[i] == last + 1) {
                last = kinds[i];
                ++i;
                continue;
            }
            // Silence between two frames that follow one another: the sink ran dry.
            std::size_t j = i;
            while (j < kinds.size() && kinds[j] == silent) {
                ++j;
            }
            if (j > i && j < kinds.size() && kinds[j] == last + 1) {
                stretch.dryFrames += static_cast<std::int64_t>(j - i);
                i = j;
                continue;
            }
            break;
        }
        std::size_t fadeOut = 0;
        while (i < kinds.size() && kinds[i] == faded) {
            ++fadeOut;
            ++i;
        }
        stretch.fadeOutFrames = static_cast<std::int64_t>(fadeOut);
        stretch.endFrame = last + 1 + stretch.fadeOutFrames;
        stretch.recordedEnd = from + static_cast<std::int64_t>(i);
        stretches.push_back(stretch);
    }
    return stretches;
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
    player = std::make_unique<StreamingMixPlayer>();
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
        return !s.empty() && s.back().fadeOutFrames > 0 && recorded - s.back().recordedEnd > rate / 10;
    }));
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

    // WHEN it seeks while playing, THEN the old place fades out, a short silence follows and the
    // new place fades in from the frame sought
    player->seek(2.5);
    heardSince = 120000;
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.5) << "the time moves at once";
    ASSERT_TRUE(recordUntil(mark, [&](const std::vector<Stretch>& s, std::int64_t) {
        played = s;
        return s.size() == 3 && s.back().endFrame - s.back().startFrame > rate / 10;
    }));
    player.reset();

    const Stretch& resumed = played[1];
    const Stretch& sought = played[2];
    EXPECT_EQ(resumed.startFrame, pausedAt) << "no frame is lost or played twice across a pause";
    EXPECT_EQ(sought.startFrame, 120000) << "2.5 s";
    const std::int64_t silence = sought.recordedStart - resumed.recordedEnd;
    std::cout << "[ measured ] seek: fade-out " << milliseconds(resumed.fadeOutFrames) << " ms, silence "
              << milliseconds(silence) << " ms, fade-in " << milliseconds(sought.fadeInFrames)
              << " ms; the sink ran dry for "
              << milliseconds(played[0].dryFrames + resumed.dryFrames + sought.dryFrames) << " ms in all\n";
    ASSERT_FALSE(ahead.empty());
    std::cout << "[ measured ] the player's time ran ahead of the time heard by " << median(ahead) * 1000
              << " ms (median), " << *std::max_element(ahead.begin(), ahead.end()) * 1000 << " ms at most, "
              << *std::min_element(ahead.begin(), ahead.end()) * 1000 << " ms at least, over " << ahead.size()
              << " readings\n";
    EXPECT_LE(resumed.fadeOutFrames, rate / 160);
    EXPECT_LE(sought.fadeInFrames, rate / 160);
    EXPECT_LT(silence, rate * 30 / 1000) << "the gap of a seek";
    // The recording arrives a few milliseconds after the sink played it (the recorder's 5 ms
    // fragments), so the time heard looks a little earlier than it was.
    EXPECT_NEAR(median(ahead), 0.0, 0.02) << "the player's time is the time heard";
}

} // namespace
} // namespace ve
