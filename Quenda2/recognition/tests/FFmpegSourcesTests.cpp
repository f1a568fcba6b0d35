// Files only FFmpeg reads (M4A with ALAC here), through the audio utilities: what they write is
// 24-bit WAV named ".wav", and what cannot be rewritten in its own format is left alone.

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/automation/export/AudioNormalizer.h>
#include <Quenda2/recognition/ChannelDownmixer.h>
#include <Quenda2/recognition/StereoContentDetector.h>
#include <Quenda2/automation/tracks/StereoPairMerger.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/tests/audio/FFmpegFixtures.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sndfile.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace fixtures = sk::audio::test;
using sk::audio::AudioFileReader;

// Container and sample subtype combined into one sndfile format word, so a single equality check
// rejects both another container and another bit depth.
constexpr int wav24Format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;

// Sources, import folder and merge folder of a test lie together under the temporary directory of
// its own fixture object, so tests can reuse names such as Take.m4a without meeting each other's
// files.
class FFmpegSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so nothing works on paths
        // built from an invalid folder; TearDown still runs.
        ASSERT_TRUE(folder_.isValid());
        quenda::SystemInfo::setImportTempDirectoryForTesting(in("import-temp"));
        quenda::StereoPairMerger::setTemporaryRootForTesting(in("stereo-merge"));
    }
    void TearDown() override
    {
        // The overrides are set through static calls and would outlive the fixture, so both are
        // cleared before folder_ is destroyed and its directory removed.
        quenda::SystemInfo::setImportTempDirectoryForTesting(std::nullopt);
        quenda::StereoPairMerger::setTemporaryRootForTesting(std::nullopt);
    }

    fs::path in(const std::string& name) const { return fs::path(folder_.path().toStdString()) / name; }

    // A lossless M4A: ALAC decodes to exactly the samples it was given.
    fs::path alac(const std::string& name, int channels, bool sameOnEveryChannel = false) const
    {
        fixtures::Tone tone;
        tone.channels = channels;
        // The function ignores its channel argument, which makes the channels identical. It is a
        // sawtooth of 100 frames: frame 0 gives -0.25, frame 50 gives 0 and frame 99 gives 0.245.
        // Without it the fixture's default tone is used.
        if (sameOnEveryChannel) {
            tone.source = [](int, std::int64_t frame) { return 0.25 * ((frame % 100) / 50.0 - 1.0); };
        }
        const fs::path path = in(name);
        fixtures::writeEncodedTone(path, fixtures::EncodedFormat::m4aAlac16, tone);
        return path;
    }

    static void expectMonoWav24(const fs::path& file, double sampleRate)
    {
        const AudioFileReader reader(file);
        // A reader that falls back to another decoder would mean the name says WAV but the content
        // does not.
        EXPECT_EQ(reader.decoder(), AudioFileReader::Decoder::sndfile) << file;
        EXPECT_EQ(reader.channelCount(), 1) << file;
        EXPECT_EQ(reader.sampleRate(), sampleRate) << file;
        EXPECT_EQ(reader.formatSettings().fileFormat, wav24Format) << file;
    }

private:
    QTemporaryDir folder_;
};

TEST_F(FFmpegSources, DownmixingAndSplittingWriteWavFilesNamedWav)
{
    const fs::path take = alac("Take.m4a", 2);

    const std::optional<sk::FileURL> mono =
        quenda::ChannelDownmixer::downmix(take, quenda::ChannelDownmixer::Mode::sum);
    // Splits the same take again, so the downmix must have left its source in place and readable.
    const std::optional<quenda::ChannelDownmixer::SplitFiles> halves = quenda::ChannelDownmixer::split(take);

    ASSERT_TRUE(mono.has_value());
    // The new extension replaces the old one; "Take.m4a.wav" would fail. For the halves, the
    // channel letter goes between stem and extension.
    EXPECT_EQ(mono->path().filename(), "Take.wav");
    expectMonoWav24(mono->path(), 44100);
    ASSERT_TRUE(halves.has_value());
    EXPECT_EQ(halves->left.path().filename(), "Take.L.wav");
    EXPECT_EQ(halves->right.path().filename(), "Take.R.wav");
    expectMonoWav24(halves->left.path(), 44100);
    expectMonoWav24(halves->right.path(), 44100);
}

TEST_F(FFmpegSources, APairMergesIntoAWavFileNamedWav)
{
    const fs::path left = alac("Kick_L.m4a", 1);
    const fs::path right = alac("Kick_R.m4a", 1);

    // The result is named after the third argument, so the _L and _R of the sources do not reach
    // it.
    const sk::FileURL merged = quenda::StereoPairMerger::merge(left, right, "Kick");

    EXPECT_EQ(merged.path().filename(), "Kick.wav");
    const AudioFileReader reader(merged.path());
    EXPECT_EQ(reader.channelCount(), 2);
    EXPECT_EQ(reader.formatSettings().fileFormat, wav24Format);
}

TEST_F(FFmpegSources, TheDetectorJudgesThem)
{
    // Lossless coding matters here: a lossy codec could make equal channels differ after decoding
    // and blur the verdict at so small a threshold.
    EXPECT_EQ(quenda::StereoContentDetector::detect(alac("Same.m4a", 2, /*sameOnEveryChannel=*/true), 0.0001F),
              quenda::FakeToMono::fakeStereo);
    EXPECT_EQ(quenda::StereoContentDetector::detect(alac("Wide.m4a", 2), 0.0001F), quenda::FakeToMono::none);
}

// The normaliser replaces a file by a copy in the same format under the same name; no writer
// makes an M4A, so such a file is refused and stays as it was.
TEST_F(FFmpegSources, TheNormaliserLeavesThemAsTheyAre)
{
    const fs::path take = alac("Take.m4a", 2);
    const std::string before = fixtures::readBytes(take);

    try {
        // Returning normally leads to FAIL, which ends the test; an exception of another type
        // escapes the handler and is reported as a failure too.
        quenda::AudioNormalizer::normalize(take, /*allowBoost=*/true, quenda::NormalizeMode::peak, 0.0F);
        FAIL() << "an M4A was rewritten";
    } catch (const sk::audio::AudioFileError& error) {
        // The kind separates a refusal to write from a file that could not be read.
        EXPECT_EQ(error.kind(), sk::audio::AudioFileError::Kind::write);
        EXPECT_NE(error.message().find("\u201cTake.m4a\u201d"), std::string::npos) << error.message();
    }

    EXPECT_EQ(fixtures::readBytes(take), before);
    // Counts the direct entries of the folder, subfolders included. The take itself is the one
    // allowed, so a leftover temporary copy beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(take.parent_path()), fs::directory_iterator()), 1);
}

} // namespace
