// Clip peak sampler: one burst per bar and clip, scaled to the loudest bar.

#include <Quenda2/recognition/ClipPeakSampler.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::SampledClip;
using quenda::ClipPeakSampler::sample;
using quenda::test::Wave;
using quenda::test::writeWave;

// A rate of 1,024 frames a second keeps every time in these tests exact in binary.
constexpr int rate = 1024;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Frame k of the ramp holds (k + 1) / 2048: the peak of a burst tells its last frame.
float rampAt(long long frame)
{
    return static_cast<float>(frame + 1) / 2048.0F;
}

Wave mono(long long frames, const std::function<float(long long)>& value, int sampleRate = rate)
{
    Wave wave;
    wave.sampleRate = sampleRate;
    for (long long i = 0; i < frames; ++i) {
        wave.samples.push_back(value(i));
    }
    return wave;
}

std::vector<std::string> samplerAudioLines(const sk::log::ScopedCapture& capture)
{
    return capture.lines("com.velto.Quenda2", "audio");
}

class ClipPeakSamplerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // one second of full scale, one second of the ramp, one of silence
        writeWave(file("Full.wav"), mono(rate, [](long long) { return 1.0F; }));
        writeWave(file("Ramp.wav"), mono(rate, rampAt));
        writeWave(file("Silence.wav"), mono(rate, [](long long) { return 0.0F; }));
    }

    fs::path file(const std::string& name) const { return fs::path(folder.path().toStdString()) / name; }
    // A clip that puts full scale into the last of ten one-second bars, so that the other bars
    // keep their peaks unscaled.
    SampledClip reference() const { return {file("Full.wav"), 9.0, 1.0, 0.0}; }

    QTemporaryDir folder;
};

TEST_F(ClipPeakSamplerTest, NothingToSampleGivesAnEmptyResult)
{
    const std::vector<SampledClip> clips{reference()};
    EXPECT_TRUE(sample(clips, 0, 1024, 10.0).empty());
    EXPECT_TRUE(sample(clips, -3, 1024, 10.0).empty());
    EXPECT_TRUE(sample(clips, 10, 1024, 0.0).empty());
    EXPECT_TRUE(sample(clips, 10, 1024, -1.0).empty());
    EXPECT_TRUE(sample({}, 10, 1024, 10.0).empty());
    // a total duration that is no finite number
    EXPECT_TRUE(sample(clips, 10, 1024, nan).empty());
    EXPECT_TRUE(sample(clips, 10, 1024, infinity).empty());
}

TEST_F(ClipPeakSamplerTest, ASteadySineAcrossTheTimelineGivesBarsNearFullHeight)
{
    // GIVEN ten seconds of a 440 Hz sine at half scale, one clip over the whole timeline
    writeWave(file("Sine.wav"),
              mono(
                  10 * 48000,
                  [](long long i) {
                      return static_cast<float>(
                          0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000));
                  },
                  48000));

    const auto bars = sample({{file("Sine.wav"), 0.0, 10.0, 0.0}}, 40, 1024, 10.0);

    ASSERT_EQ(bars.size(), 40U);
    for (const float bar : bars) {
        EXPECT_GT(bar, 0.99F);
        EXPECT_LE(bar, 1.0F);
    }
}

TEST_F(ClipPeakSamplerTest, OverlappingClipsGiveEachBarTheLouderSample)
{
    // GIVEN a quiet file under the whole timeline and a loud one over its first four and a half bars
    writeWave(file("Quiet.wav"), mono(10 * rate, [](long long) { return -0.25F; }));
    writeWave(file("Loud.wav"), mono(5 * rate, [](long long) { return 0.5F; }));

    const auto bars = sample({{file("Quiet.wav"), 0.0, 10.0, 0.0}, {file("Loud.wav"), 0.0, 4.5, 0.0}}, 10, 64, 10.0);

    EXPECT_EQ(bars, (std::vector<float>{1, 1, 1, 1, 1, 0.5F, 0.5F, 0.5F, 0.5F, 0.5F}));
}

struct BurstCase {
    const char* label;
    double timelineStart; // a clip of Ramp.wav, 1,024 frames
    double duration;
    double sourceStart;
    std::uint32_t burstFrames;
    int bar;     // the one bar of the first nine that takes a value, or -1
    float value; // its value
};

TEST_F(ClipPeakSamplerTest, EachBarReadsOneBurstAtItsCentreHeldInsideTheClip)
{
    const BurstCase cases[] = {
        // 2.625 to 2.75: the centre 2.5 lies before the clip, so the burst starts at its first frame
        {"a clip shorter than a bar, after the centre", 2.625, 0.125, 0.0, 16, 2, rampAt(15)},
        // 4.25 to 4.375 from 0.5 s in: the centre 4.5 lies after the clip, so the burst starts at
        // its last frame, (0.125 - 1/1024 + 0.5) x 1024 = 639
        {"a clip shorter than a bar, before the centre", 4.25, 0.125, 0.5, 1, 4, rampAt(639)},
        // 6 to 6.25 from 0.75 s in ends on the file's last frame: the burst is cut to one frame
        {"a burst cut short by the end of the file", 6.0, 0.25, 0.75, 16, 6, rampAt(1023)},
        // over bars 1 to 3 from the file's start: the centres of bars 2 and 3 map to frames 1536
        // and 2047, beyond the file
        {"a centre mapped beyond the end of the file", 1.0, 2.0, 0.0, 1, 1, rampAt(512)},
        {"a clip mapped entirely beyond the end", 3.0, 1.0, 1.0, 16, -1, 0},
        {"a clip mapped before the start of the file", 3.0, 1.0, -2.0, 16, -1, 0},
        {"a clip of no duration", 3.0, 0.0, 0.0, 16, -1, 0},
        {"a clip of negative duration", 3.0, -1.0, 0.0, 16, -1, 0},
    };
    for (const BurstCase& c : cases) {
        const SampledClip clip{file("Ramp.wav"), c.timelineStart, c.duration, c.sourceStart};

        const auto bars = sample({clip, reference()}, 10, c.burstFrames, 10.0);

        std::vector<float> expected(10, 0.0F);
        if (c.bar >= 0) {
            expected[static_cast<std::size_t>(c.bar)] = c.value;
        }
        expected[9] = 1.0F;
        EXPECT_EQ(bars, expected) << c.label;
    }
}

TEST_F(ClipPeakSamplerTest, BurstsOfNoFramesReadNothing)
{
    sk::log::ScopedCapture capture;
    EXPECT_TRUE(sample({{file("Ramp.wav"), 0.0, 5.0, 0.0}, reference()}, 10, 0, 10.0).empty());
    EXPECT_TRUE(samplerAudioLines(capture).empty());
}

TEST_F(ClipPeakSamplerTest, UnreadableFilesKeepTheirBarsAndAreReportedOnceEach)
{
    // GIVEN a missing file under three clips, and a text file and an empty file under one each
    std::ofstream(file("Notes.wav")) << "not audio, only words";
    writeWave(file("Empty.wav"), mono(0, [](long long) { return 0.0F; }));
    const std::vector<SampledClip> clips{
        {file("Missing.wav"), 0.0, 1.0, 0.0},
        {file("Missing.wav"), 1.0, 1.0, 0.0},
        {file("Missing.wav"), 2.0, 1.0, 0.0},
        reference(),
    };
    struct Case {
        std::vector<SampledClip> extra;
        const char* line;
    };
    const Case cases[] = {
        {{}, "ClipPeakSampler: 1 file(s) unreadable \u2014 their bins keep the clip map's height"},
        {{{file("Notes.wav"), 3.0, 1.0, 0.0}, {file("Empty.wav"), 4.0, 1.0, 0.0}},
         "ClipPeakSampler: 3 file(s) unreadable \u2014 their bins keep the clip map's height"},
    };
    for (const Case& c : cases) {
        std::vector<SampledClip> all = clips;
        all.insert(all.end(), c.extra.begin(), c.extra.end());
        sk::log::ScopedCapture capture;

        const auto bars = sample(all, 10, 64, 10.0);

        EXPECT_EQ(bars, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(samplerAudioLines(capture), std::vector<std::string>{c.line});
        for (const sk::log::Entry& entry : capture.sink().entries()) {
            if (entry.category == "audio") {
                EXPECT_EQ(entry.level, sk::log::Level::notice);
            }
        }
    }
}

TEST_F(ClipPeakSamplerTest, NothingAudibleGivesAnEmptyResultNotZeros)
{
    sk::log::ScopedCapture capture;
    EXPECT_TRUE(
        sample({{file("Silence.wav"), 0.0, 5.0, 0.0}, {file("Silence.wav"), 5.0, 5.0, 0.0}}, 10, 64, 10.0).empty());
    EXPECT_TRUE(samplerAudioLines(capture).empty());

    EXPECT_TRUE(
        sample({{file("Missing.wav"), 0.0, 5.0, 0.0}, {file("Other.wav"), 5.0, 5.0, 0.0}}, 10, 64, 10.0).empty());
    EXPECT_EQ(
        samplerAudioLines(capture),
        std::vector<std::string>{"ClipPeakSampler: 2 file(s) unreadable \u2014 their bins keep the clip map's height"});
}

TEST_F(ClipPeakSamplerTest, ClipsOfNoFiniteTimeOrFarOutsideAreLeftOut)
{
    const SampledClip cases[] = {
        {file("Ramp.wav"), nan, 1.0, 0.0},
        {file("Ramp.wav"), 0.0, nan, 0.0},
        {file("Ramp.wav"), 0.0, 1.0, nan},
        {file("Ramp.wav"), infinity, 1.0, 0.0},
        {file("Ramp.wav"), -infinity, infinity, 0.0},
        {file("Ramp.wav"), 0.0, infinity, 0.0},
        {file("Ramp.wav"), 0.0, 1.0, -infinity},
        // finite, but beyond any bar or frame number
        {file("Ramp.wav"), 1e300, 1.0, 0.0},
        {file("Ramp.wav"), -1e300, 2e300, 0.0},
        {file("Ramp.wav"), 0.0, 1e300, 0.0},
        {file("Ramp.wav"), 0.0, 1.0, 1e300},
        {file("Ramp.wav"), 0.0, 1.0, -1e300},
        {file("Ramp.wav"), 0.0, 1.0, std::numeric_limits<double>::max()},
    };
    for (const SampledClip& clip : cases) {
        const auto bars = sample({clip, reference()}, 10, 16, 10.0);
        // only the reference sounds, except a clip from the file's start over bar 0
        ASSERT_EQ(bars.size(), 10U) << clip.timelineStart << " " << clip.duration << " " << clip.sourceStart;
        for (int i = 1; i < 9; ++i) {
            EXPECT_EQ(bars[static_cast<std::size_t>(i)], 0.0F)
                << i << ": " << clip.timelineStart << " " << clip.duration << " " << clip.sourceStart;
        }
        EXPECT_EQ(bars[9], 1.0F);
    }
}

TEST_F(ClipPeakSamplerTest, AnInfiniteSampleStillGivesHeightsBetweenZeroAndOne)
{
    writeWave(file("Wild.wav"), mono(rate, [](long long i) { return i == 600 ? infinity : 0.5; }));

    const auto bars = sample({{file("Wild.wav"), 0.0, 1.0, 0.0}, reference()}, 10, 128, 10.0);

    ASSERT_EQ(bars.size(), 10U);
    EXPECT_EQ(bars[0], 1.0F);
    for (const float bar : bars) {
        EXPECT_GE(bar, 0.0F);
        EXPECT_LE(bar, 1.0F);
    }
}

} // namespace
