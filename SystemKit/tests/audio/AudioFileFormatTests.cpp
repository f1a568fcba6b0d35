// The format probe over files written at run time in each container the program meets.

#include <SystemKit/audio/AudioFileFormat.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using sk::audio::AudioFileFormat;
using sk::audio::readAudioFileFormat;
namespace fs = std::filesystem;

// Writes a short tone; false when this libsndfile cannot write the format at all.
bool writeTone(const fs::path& path, int format, int channels, int sampleRate)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = format;
    if (sf_format_check(&info) == 0) {
        return false;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    const int frames = sampleRate / 10;
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(i * channels + c)] = 0.25F * std::sin(static_cast<float>(i) * 0.05F);
        }
    }
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return true;
}

struct WrittenCase {
    const char* fileName; // the extension is only a name: the probe reads the contents
    int format;
    int channels;
    int sampleRate;
    AudioFileFormat expected;
};

// clang-format off
const WrittenCase writtenCases[] = {
    {"mono-16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, {1, 44100, 16}},
    {"stereo-24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, {2, 48000, 24}},
    {"stereo-32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, 96000, {2, 96000, 32}},
    {"mono-u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, {1, 22050, 8}},
    {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 88200, {2, 88200, 32}},
    {"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 192000, {1, 192000, 64}},
    {"six-channels.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 6, 48000, {6, 48000, 24}},
    {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000, {1, 8000, 8}},
    {"ima-adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 44100, {1, 44100, 0}},
    {"mono-16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100, {1, 44100, 16}},
    {"stereo-24.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 48000, {2, 48000, 24}},
    {"s8.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 2, 11025, {2, 11025, 8}},
    {"float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, 96000, {1, 96000, 32}},
    {"wav-named.aiff", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000, {1, 48000, 24}},
    {"stereo-16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, {2, 44100, 0}},
    {"mono-24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 96000, {1, 96000, 0}},
};
// clang-format on

class AudioFileFormatTest : public ::testing::Test {
protected:
    fs::path in(const char* name) const { return fs::path(folder.path().toStdString()) / name; }

    QTemporaryDir folder;
};

TEST_F(AudioFileFormatTest, ReadsChannelsRateAndTheStoredSampleSize)
{
    for (const WrittenCase& c : writtenCases) {
        // GIVEN a file written in one container and sample format
        ASSERT_TRUE(writeTone(in(c.fileName), c.format, c.channels, c.sampleRate)) << c.fileName;

        // WHEN its format is read
        const std::optional<AudioFileFormat> format = readAudioFileFormat(in(c.fileName));

        // THEN it is what was written, coded formats with no bit depth
        ASSERT_TRUE(format.has_value()) << c.fileName;
        EXPECT_EQ(*format, c.expected) << c.fileName;
        EXPECT_EQ(format->isCompressed(), c.expected.bitsPerChannel == 0) << c.fileName;
    }
}

// clang-format off
const WrittenCase lossyCases[] = {
    {"stereo.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, {2, 44100, 0}},
    {"mono.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 48000, {1, 48000, 0}},
    {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, {2, 44100, 0}},
    {"mono.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 48000, {1, 48000, 0}},
};
// clang-format on

TEST_F(AudioFileFormatTest, LossyFilesHaveNoBitDepth)
{
    int written = 0;
    for (const WrittenCase& c : lossyCases) {
        // GIVEN a lossy file, where this libsndfile can encode it
        if (!writeTone(in(c.fileName), c.format, c.channels, c.sampleRate)) {
            continue;
        }
        ++written;

        // WHEN its format is read, THEN it has channels and a rate but is compressed
        const std::optional<AudioFileFormat> format = readAudioFileFormat(in(c.fileName));
        ASSERT_TRUE(format.has_value()) << c.fileName;
        EXPECT_EQ(*format, c.expected) << c.fileName;
    }
    if (written == 0) {
        GTEST_SKIP() << "this libsndfile writes no lossy format";
    }
}

TEST_F(AudioFileFormatTest, AFileThatIsNoAudioGivesNothing)
{
    // GIVEN a text file, an empty file, a cut-off WAV header, a folder and a missing path
    std::ofstream(in("notes.wav")) << "not audio at all, just some words in a file\n";
    std::ofstream(in("empty.wav")).flush();
    ASSERT_TRUE(writeTone(in("whole.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100));
    {
        std::ifstream whole(in("whole.wav"), std::ios::binary);
        std::string head(20, '\0');
        whole.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(in("cut.wav"), std::ios::binary) << head;
    }
    fs::create_directory(in("folder.wav"));

    // WHEN each is read, THEN none has a format
    for (const char* name : {"notes.wav", "empty.wav", "cut.wav", "folder.wav", "missing.wav"}) {
        EXPECT_EQ(readAudioFileFormat(in(name)), std::nullopt) << name;
    }
}

TEST(WholeSampleRate, RoundsHalvesAwayFromZeroAndRefusesWhatIsNoWholeNumber)
{
    struct Case {
        double rate;
        std::optional<std::int64_t> expected;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {44100.0, 44100},
        {44100.5, 44101},
        {44100.49, 44100},
        {-0.5, -1},
        {22049.999, 22050},
        {std::nan(""), std::nullopt},
        {infinity, std::nullopt},
        {-infinity, std::nullopt},
        {9223372036854775808.0, std::nullopt},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
        {1e300, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sk::audio::wholeSampleRate(c.rate), c.expected) << c.rate;
    }
}

} // namespace
