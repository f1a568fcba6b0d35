// Stereo content detector: the verdict on a two-channel file from the whole-file levels of its
// channels and of their difference.

#include <Quenda2/recognition/StereoContentDetector.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::FakeToMono;
using quenda::test::Wave;
using quenda::test::writeWave;

constexpr float threshold = 0.0001F; // -80 dBFS, as the import passes it

float tone(long long frame, double frequency = 440.0)
{
    return static_cast<float>(0.5
                              * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(frame) / 48000.0));
}

// Uniform noise of amplitude `amplitude` (RMS amplitude / sqrt(3)), the same on every run.
std::function<float(long long)> noise(float amplitude)
{
    auto generator = std::make_shared<std::mt19937>(7);
    return [generator, amplitude](long long) {
        return amplitude * std::uniform_real_distribution<float>(-1.0F, 1.0F)(*generator);
    };
}

Wave stereo(long long frames, const std::function<float(long long)>& left, const std::function<float(long long)>& right)
{
    Wave wave;
    wave.channels = 2;
    for (long long i = 0; i < frames; ++i) {
        wave.samples.push_back(left(i));
        wave.samples.push_back(right(i));
    }
    return wave;
}

Wave channels(int count, long long frames)
{
    Wave wave;
    wave.channels = count;
    for (long long i = 0; i < frames; ++i) {
        for (int c = 0; c < count; ++c) {
            wave.samples.push_back(tone(i));
        }
    }
    return wave;
}

std::string printed(FakeToMono verdict)
{
    switch (verdict) {
    case FakeToMono::none:
        return "none";
    case FakeToMono::fakeStereo:
        return "fakeStereo";
    case FakeToMono::hardPannedLeft:
        return "hardPannedLeft";
    case FakeToMono::hardPannedRight:
        return "hardPannedRight";
    }
    return "?";
}

class StereoContentDetectorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    fs::path file(const std::string& name) const { return fs::path(folder.path().toStdString()) / name; }
    std::string judge(const std::string& name, const Wave& wave) const
    {
        writeWave(file(name), wave);
        return printed(quenda::StereoContentDetector::detect(file(name), threshold));
    }

    QTemporaryDir folder;
};

TEST_F(StereoContentDetectorTest, FilesThatAreNotTwoChannelAudioAreNotJudged)
{
    // GIVEN a mono file, a 5.1 file, a stereo file without frames, a text file and no file at all
    EXPECT_EQ(judge("Mono.wav", channels(1, 48000)), "none");
    EXPECT_EQ(judge("Surround.wav", channels(6, 48000)), "none");
    EXPECT_EQ(judge("Empty.wav", channels(2, 0)), "none");
    std::ofstream(file("Notes.wav")) << "not audio, only words";
    EXPECT_EQ(printed(quenda::StereoContentDetector::detect(file("Notes.wav"), threshold)), "none");
    EXPECT_EQ(printed(quenda::StereoContentDetector::detect(file("Missing.wav"), threshold)), "none");
}

struct VerdictCase {
    const char* label;
    std::function<float(long long)> left;
    std::function<float(long long)> right;
    const char* expected;
};

TEST_F(StereoContentDetectorTest, JudgesTheLevelsOfTheChannelsAndOfTheirDifference)
{
    const auto silence = [](long long) { return 0.0F; };
    const auto quietNoise = noise(0.0001F); // RMS about 0.58e-4, below -80 dBFS
    const auto audibleNoise = noise(0.001F);
    const VerdictCase cases[] = {
        {"identical channels", [](long long i) { return tone(i); }, [](long long i) { return tone(i); }, "fakeStereo"},
        {"inverted polarity", [](long long i) { return tone(i); }, [](long long i) { return -tone(i); }, "none"},
        {"different content", [](long long i) { return tone(i); }, [](long long i) { return tone(i, 1000.0); }, "none"},
        {"digital silence", silence, silence, "none"},
        {"silent left, music right", silence, [](long long i) { return tone(i); }, "hardPannedRight"},
        {"music left, silent right", [](long long i) { return tone(i); }, silence, "hardPannedLeft"},
        {"differing by noise below -80 dBFS", [](long long i) { return tone(i); },
         [quietNoise](long long i) { return tone(i) + quietNoise(i); }, "fakeStereo"},
        {"differing by audible noise", [](long long i) { return tone(i); },
         [audibleNoise](long long i) { return tone(i) + audibleNoise(i); }, "none"},
    };
    for (const VerdictCase& c : cases) {
        // GIVEN two seconds of the channels, longer than one block
        EXPECT_EQ(judge("Case.wav", stereo(96000, c.left, c.right)), c.expected) << c.label;
    }
}

TEST_F(StereoContentDetectorTest, ALevelEqualToTheThresholdIsSignal)
{
    // GIVEN one frame whose left sample makes a level of exactly the threshold in single
    // precision, and one a step below it
    const float atThreshold = threshold;
    const float below = std::nextafter(threshold, 0.0F);
    const auto level = [](float sample) { return static_cast<float>(std::sqrt(static_cast<double>(sample * sample))); };
    ASSERT_EQ(level(atThreshold), threshold);
    ASSERT_LT(level(below), threshold);

    EXPECT_EQ(judge("At.wav", stereo(
                                  1, [&](long long) { return atThreshold; }, [](long long) { return 0.0F; })),
              "hardPannedLeft");
    EXPECT_EQ(judge("Below.wav", stereo(
                                     1, [&](long long) { return below; }, [](long long) { return 0.0F; })),
              "none");
    EXPECT_EQ(judge("Both.wav", stereo(
                                    1, [&](long long) { return atThreshold; }, [&](long long) { return atThreshold; })),
              "fakeStereo");
}

struct BlockCase {
    const char* label;
    long long frames;     // in all
    long long tailFrames; // at the end, where the right channel differs
    float difference;
    const char* expected;
};

TEST_F(StereoContentDetectorTest, EveryBlockCountsByItsFrames)
{
    const BlockCase cases[] = {
        // A block average would make the short block's difference 1e-3 / sqrt(2), well above the
        // threshold; weighted by its 100 frames it is about 0.4e-4.
        {"a short last block differing a little", 65536 + 100, 100, 0.001F, "fakeStereo"},
        {"a short last block differing more", 65536 + 100, 100, 0.01F, "none"},
        {"the end of the third block", 140000, 100, 0.01F, "none"},
    };
    for (const BlockCase& c : cases) {
        const long long tailStart = c.frames - c.tailFrames;
        const Wave wave = stereo(
            c.frames, [](long long i) { return tone(i); },
            [&](long long i) { return i >= tailStart ? tone(i) + c.difference : tone(i); });
        EXPECT_EQ(judge("Blocks.wav", wave), c.expected) << c.label;
    }
}

TEST_F(StereoContentDetectorTest, AFileThatFailsPartWayIsNotJudged)
{
    // GIVEN a FLAC file of identical channels over several blocks, cut off after its first half
    Wave wave = stereo(
        200000, [](long long i) { return tone(i); }, [](long long i) { return tone(i); });
    wave.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    writeWave(file("Cut.flac"), wave);
    ASSERT_EQ(printed(quenda::StereoContentDetector::detect(file("Cut.flac"), threshold)), "fakeStereo");
    fs::resize_file(file("Cut.flac"), fs::file_size(file("Cut.flac")) / 2);

    // THEN what the first blocks showed counts for nothing
    EXPECT_EQ(printed(quenda::StereoContentDetector::detect(file("Cut.flac"), threshold)), "none");
}

} // namespace
