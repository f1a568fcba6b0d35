// Channel downmixer: the mono file a multichannel file becomes, and the two files a stereo file
// splits into, each in a new folder of the import temporary folder.

#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/recognition/ChannelDownmixer.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/audio/AudioFile.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace downmixer = quenda::ChannelDownmixer;
using downmixer::Mode;
using quenda::CoreError;
using quenda::test::readWave;
using quenda::test::Wave;
using quenda::test::writeWave;

// Channel c of frame i: a different slow ramp per channel, so any channel mixed up shows.
float sampleAt(long long frame, int channel)
{
    return 0.05F * static_cast<float>(channel + 1) - static_cast<float>(frame % 5000) / 20000.0F;
}

Wave multichannel(int channels, long long frames, int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT, int sampleRate = 48000)
{
    Wave wave;
    wave.channels = channels;
    wave.sampleRate = sampleRate;
    wave.format = format;
    for (long long i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            wave.samples.push_back(sampleAt(i, c));
        }
    }
    return wave;
}

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    return files;
}

class ChannelDownmixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        quenda::SystemInfo::setImportTempDirectoryForTesting(importTemp());
    }
    void TearDown() override { quenda::SystemInfo::setImportTempDirectoryForTesting(std::nullopt); }

    fs::path in(const std::string& name) const { return fs::path(folder.path().toStdString()) / "in" / name; }
    fs::path importTemp() const { return fs::path(folder.path().toStdString()) / "Quenda2-ImportTemp"; }

    QTemporaryDir folder;
};

TEST_F(ChannelDownmixerTest, AMonoOrEmptyFileHasNothingToConvertAndNothingIsWritten)
{
    // GIVEN a mono file and a stereo file without frames
    writeWave(in("Mono.wav"), multichannel(1, 1000));
    writeWave(in("Empty.wav"), multichannel(2, 0));

    for (const char* name : {"Mono.wav", "Empty.wav"}) {
        for (const Mode mode : {Mode::sum, Mode::left, Mode::right}) {
            EXPECT_EQ(downmixer::downmix(in(name), mode), std::nullopt) << name;
        }
        EXPECT_EQ(downmixer::split(in(name)), std::nullopt) << name;
    }
    EXPECT_FALSE(fs::exists(importTemp()) && !fs::is_empty(importTemp()));
}

struct MixCase {
    const char* label;
    int channels;
    Mode mode;
    std::function<float(long long)> expected;
};

TEST_F(ChannelDownmixerTest, WritesTheAverageOrOneChannelAsAMonoFileOfTheSourcesName)
{
    const auto mean = [](int channels) {
        return [channels](long long i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) {
                sum += sampleAt(i, c);
            }
            return sum / static_cast<float>(channels);
        };
    };
    const MixCase cases[] = {
        {"stereo sum is (L + R) / 2", 2, Mode::sum,
         [](long long i) { return (sampleAt(i, 0) + sampleAt(i, 1)) / 2.0F; }},
        {"stereo left", 2, Mode::left, [](long long i) { return sampleAt(i, 0); }},
        {"stereo right", 2, Mode::right, [](long long i) { return sampleAt(i, 1); }},
        {"5.1 sum is the mean of six", 6, Mode::sum, mean(6)},
        {"5.1 right is the second channel", 6, Mode::right, [](long long i) { return sampleAt(i, 1); }},
        {"three channels sum", 3, Mode::sum, mean(3)},
    };
    // Longer than two chunks, so the chunk boundaries are crossed.
    constexpr long long frames = 140000;
    for (const MixCase& c : cases) {
        // GIVEN a float file of the channels
        const fs::path source = in("Mix" + std::to_string(c.channels) + ".wav");
        writeWave(source, multichannel(c.channels, frames));

        // WHEN it is downmixed
        const auto output = downmixer::downmix(source, c.mode);

        // THEN a mono file of the same name, rate and encoding sits in a new import folder
        ASSERT_TRUE(output) << c.label;
        EXPECT_EQ(output->path().filename(), source.filename()) << c.label;
        EXPECT_EQ(output->path().parent_path().parent_path(), importTemp()) << c.label;
        const Wave wave = readWave(output->path());
        ASSERT_EQ(wave.channels, 1) << c.label;
        ASSERT_EQ(wave.frames(), frames) << c.label;
        EXPECT_EQ(wave.sampleRate, 48000) << c.label;
        EXPECT_EQ(wave.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT) << c.label;
        for (long long i = 0; i < frames; ++i) {
            ASSERT_NEAR(wave.at(i, 0), c.expected(i), 1e-7) << c.label << " frame " << i;
        }
    }
}

struct SplitNameCase {
    const char* source;
    const char* left;
    const char* right;
};

TEST_F(ChannelDownmixerTest, SplitsAStereoFileIntoLeftAndRightMonoFilesInOneNewFolder)
{
    const SplitNameCase cases[] = {
        {"Drums.wav", "Drums.L.wav", "Drums.R.wav"},
        {"Vox.take2.aif", "Vox.take2.L.aif", "Vox.take2.R.aif"},
        {"Bass", "Bass.L", "Bass.R"},
    };
    for (const SplitNameCase& c : cases) {
        // GIVEN a 24-bit stereo file at 44.1 kHz, longer than one chunk
        const int format = fs::path(c.source).extension() == ".aif" ? SF_FORMAT_AIFF | SF_FORMAT_PCM_24
                                                                    : SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        writeWave(in(c.source), multichannel(2, 70000, format, 44100));
        const Wave source = readWave(in(c.source));

        // WHEN it is split
        const auto files = downmixer::split(in(c.source));

        // THEN the left and right files sit side by side in a new folder, each mono, 24-bit,
        // 44.1 kHz, holding its channel sample for sample
        ASSERT_TRUE(files) << c.source;
        EXPECT_EQ(files->left.path().filename(), c.left);
        EXPECT_EQ(files->right.path().filename(), c.right);
        EXPECT_EQ(files->left.path().parent_path(), files->right.path().parent_path());
        EXPECT_EQ(files->left.path().parent_path().parent_path(), importTemp());
        const Wave left = readWave(files->left.path());
        const Wave right = readWave(files->right.path());
        for (const Wave* wave : {&left, &right}) {
            ASSERT_EQ(wave->channels, 1) << c.source;
            ASSERT_EQ(wave->frames(), 70000) << c.source;
            EXPECT_EQ(wave->sampleRate, 44100) << c.source;
            EXPECT_EQ(wave->format, format) << c.source;
        }
        for (long long i = 0; i < 70000; ++i) {
            ASSERT_EQ(left.at(i, 0), source.at(i, 0)) << c.source << " frame " << i;
            ASSERT_EQ(right.at(i, 0), source.at(i, 1)) << c.source << " frame " << i;
        }
    }
}

TEST_F(ChannelDownmixerTest, AThreeChannelFileIsNotSplitButCanBeDownmixed)
{
    writeWave(in("Three.wav"), multichannel(3, 1000));

    EXPECT_EQ(downmixer::split(in("Three.wav")), std::nullopt);
    EXPECT_TRUE(filesIn(importTemp()).empty());
    const auto output = downmixer::downmix(in("Three.wav"), Mode::sum);
    ASSERT_TRUE(output);
    EXPECT_EQ(readWave(output->path()).frames(), 1000);
}

TEST_F(ChannelDownmixerTest, AFileThatCannotBeOpenedFailsWithTheLayersErrorOrAsAFailedSplit)
{
    // GIVEN a text file named like audio, and a missing file
    fs::create_directories(in(""));
    std::ofstream(in("x.wav")) << "not audio at all, only words";

    // THEN the downmix throws what the audio layer reports
    EXPECT_THROW(downmixer::downmix(in("x.wav"), Mode::sum), sk::audio::AudioFileError);
    EXPECT_THROW(downmixer::downmix(in("missing.wav"), Mode::left), fs::filesystem_error);

    // AND the split reports it as a failed automation naming the file
    for (const char* name : {"x.wav", "missing.wav"}) {
        std::string reason;
        try {
            sk::audio::AudioFileReader reader(in(name));
        } catch (const std::exception& error) {
            reason = error.what();
        }
        ASSERT_FALSE(reason.empty()) << name;
        try {
            downmixer::split(in(name));
            ADD_FAILURE() << name << ": no error";
        } catch (const CoreError& error) {
            EXPECT_EQ(error,
                      CoreError::automationFailed("ChannelDownmixer split '" + std::string(name) + "': " + reason))
                << error.description();
        }
    }
    EXPECT_TRUE(filesIn(importTemp()).empty());
}

TEST_F(ChannelDownmixerTest, TwoCallsOnOneSourceWriteIntoTwoFolders)
{
    writeWave(in("Pad.wav"), multichannel(2, 1000));

    const auto first = downmixer::downmix(in("Pad.wav"), Mode::sum);
    const auto second = downmixer::downmix(in("Pad.wav"), Mode::left);
    const auto firstSplit = downmixer::split(in("Pad.wav"));
    const auto secondSplit = downmixer::split(in("Pad.wav"));

    ASSERT_TRUE(first && second && firstSplit && secondSplit);
    EXPECT_NE(first->path().parent_path(), second->path().parent_path());
    EXPECT_NE(firstSplit->left.path().parent_path(), secondSplit->left.path().parent_path());
    EXPECT_EQ(filesIn(importTemp()).size(), 6U);
    // the first file still holds the average, not the left channel written after it
    EXPECT_NEAR(readWave(first->path()).at(10, 0), (sampleAt(10, 0) + sampleAt(10, 1)) / 2.0F, 1e-7);
}

} // namespace
