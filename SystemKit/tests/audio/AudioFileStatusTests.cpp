// The status each failure of the reader carries: libsndfile's error number, FFmpeg's AVERROR code,
// or 0 where the reader itself found the file wanting.

#include "AudioFileTestSupport.h"
#include "FFmpegFixtures.h"

#include <SystemKit/audio/AudioFile.h>

extern "C" {
#include <libavutil/error.h>
}

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileError;
using sk::audio::AudioFileReader;
using sk::audio::test::AudioFileTest;
using sk::audio::test::EncodedFormat;
using sk::audio::test::readBytes;
using sk::audio::test::writeBytes;
using sk::audio::test::writeEncodedTone;
using sk::audio::test::writeSndfileTone;

// The error of opening the file, or of reading it to its end once open.
AudioFileError failureOf(const fs::path& file)
{
    try {
        AudioFileReader reader(file);
        AudioBuffer buffer(reader.channelCount(), 4096);
        while (reader.read(buffer) > 0) {
        }
    } catch (const AudioFileError& error) {
        return error;
    }
    ADD_FAILURE() << file << " opened and read to its end";
    return AudioFileError(AudioFileError::Kind::write, "none", 0);
}

// Bytes from a third to a half of the file overwritten with a pattern no codec takes for audio.
void garbleTheMiddle(const fs::path& file)
{
    std::string bytes = readBytes(file);
    for (std::size_t i = bytes.size() / 3; i < bytes.size() / 2; ++i) {
        bytes[i] = static_cast<char>(i * 37);
    }
    writeBytes(file, bytes);
}

TEST_F(AudioFileTest, AFileLibsndfileRefusesForWantOfChannelsCarriesItsErrorNumber)
{
    // GIVEN a WAV file whose format chunk gives no channels
    const fs::path file = in("Channelless.wav");
    ASSERT_TRUE(writeSndfileTone(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 4));
    {
        std::fstream header(file, std::ios::in | std::ios::out | std::ios::binary);
        header.seekp(22);
        header.write("\0\0", 2);
    }
    SF_INFO info{};
    ASSERT_EQ(sf_open(file.c_str(), SFM_READ, &info), nullptr);
    const int refusal = sf_error(nullptr);

    // WHEN it is opened / THEN the error carries the number libsndfile gave for the refusal
    const AudioFileError error = failureOf(file);
    EXPECT_EQ(error.kind(), AudioFileError::Kind::noChannels);
    EXPECT_NE(error.status(), 0);
    EXPECT_EQ(error.status(), refusal);
}

TEST_F(AudioFileTest, AFileNeitherDecoderReadsCarriesFFmpegsCode)
{
    // GIVEN a text file, which libsndfile and then FFmpeg refuse
    std::ofstream(in("Notes.wav")) << "not audio at all, just some words in a file\n";

    // WHEN it is opened / THEN the error carries FFmpeg's code for data it cannot read
    const AudioFileError error = failureOf(in("Notes.wav"));
    EXPECT_EQ(error.kind(), AudioFileError::Kind::cannotOpen);
    EXPECT_EQ(error.status(), AVERROR_INVALIDDATA);
}

TEST_F(AudioFileTest, FailuresTheReaderFindsItselfCarryZero)
{
    // GIVEN a folder where a file was expected, and a file read to a seek past its end
    fs::create_directory(in("Folder.wav"));
    ASSERT_TRUE(writeSndfileTone(in("Short.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 100));
    AudioFileReader reader(in("Short.wav"));

    // WHEN each fails / THEN no library's status is claimed
    const AudioFileError folder = failureOf(in("Folder.wav"));
    EXPECT_EQ(folder.kind(), AudioFileError::Kind::cannotOpen);
    EXPECT_EQ(folder.status(), 0);
    try {
        reader.seek(101);
        ADD_FAILURE() << "sought past the end";
    } catch (const AudioFileError& error) {
        EXPECT_EQ(error.kind(), AudioFileError::Kind::read);
        EXPECT_EQ(error.status(), 0);
    }
}

TEST_F(AudioFileTest, AFlacThatLosesSyncPartWayCarriesLibsndfilesErrorNumber)
{
    // GIVEN a FLAC file garbled in its middle
    const fs::path file = in("Garbled.flac");
    ASSERT_TRUE(writeSndfileTone(file, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, 200000));
    garbleTheMiddle(file);

    // WHEN it is read / THEN the read fails with the number whose text the message gives
    const AudioFileError error = failureOf(file);
    EXPECT_EQ(error.kind(), AudioFileError::Kind::read);
    ASSERT_NE(error.status(), 0);
    EXPECT_NE(std::string(error.what()).find(sf_error_number(error.status())), std::string::npos)
        << error.what() << " / " << sf_error_number(error.status());
}

TEST_F(AudioFileTest, AnM4aThatFailsToDecodePartWayCarriesFFmpegsCode)
{
    // GIVEN an M4A (AAC) with its index first, garbled in its audio
    const fs::path file = in("Garbled.m4a");
    sk::audio::test::Tone tone;
    tone.frames = 44100;
    tone.indexFirst = true;
    writeEncodedTone(file, EncodedFormat::m4aAac, tone);
    garbleTheMiddle(file);

    // WHEN it is read / THEN the read fails with an AVERROR code
    const AudioFileError error = failureOf(file);
    EXPECT_EQ(error.kind(), AudioFileError::Kind::read);
    EXPECT_LT(error.status(), 0);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ(av_strerror(error.status(), text, sizeof text), 0) << error.status();
}

} // namespace
