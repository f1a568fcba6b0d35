// The audio layer's writer: integer samples written back exactly as they were read, rounded and
// held within range, settings it cannot write refused, and a file finished when the writer goes.

#include "AudioFileTestSupport.h"

#include <SystemKit/audio/AudioFile.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileError;
using sk::audio::AudioFileReader;
using sk::audio::AudioFileWriter;
using sk::audio::AudioFormatSettings;
using sk::audio::test::AudioFileTest;
using sk::audio::test::Planes;
using sk::audio::test::readToEnd;
using sk::audio::test::toneSample;
using sk::audio::test::writePlanes;
using sk::audio::test::writeSndfileTone;

TEST_F(AudioFileTest, IntegerSamplesComeBackExactlyThroughAReadAndAWrite)
{
    // (32-bit integers have more digits than a float holds: they come back to within 2^-24.)
    for (const int format :
         {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_PCM_24, SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
          SF_FORMAT_CAF | SF_FORMAT_PCM_24, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
          SF_FORMAT_FLAC | SF_FORMAT_PCM_24}) {
        SCOPED_TRACE(format);
        // GIVEN a file of integer samples, full scale included at both ends
        const fs::path source = in("source");
        {
            SF_INFO info{};
            info.channels = 2;
            info.samplerate = 48000;
            info.format = format;
            SNDFILE* file = sf_open(source.c_str(), SFM_WRITE, &info);
            ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
            std::vector<int> values;
            for (int i = 0; i < 6000; ++i) {
                values.push_back(static_cast<int>(std::lround(toneSample(i / 2, i % 2, 48000) * 2147483647.0)));
            }
            values[200] = INT32_MAX;
            values[201] = INT32_MIN;
            values[202] = INT32_MIN;
            values[203] = INT32_MAX;
            sf_writef_int(file, values.data(), 3000);
            sf_close(file);
        }

        // WHEN it is read and written again in its own settings
        const fs::path copy = in("copy");
        {
            AudioFileReader reader(source);
            const Planes planes = readToEnd(reader, 1000);
            AudioFileWriter writer(copy, reader.formatSettings());
            writePlanes(writer, planes, 777);
            writer.close();
        }

        // THEN the copy holds the very same whole values
        const auto wholeValues = [](const fs::path& path) {
            SF_INFO info{};
            SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
            std::vector<int> values(static_cast<std::size_t>(info.frames * info.channels));
            sf_readf_int(file, values.data(), info.frames);
            sf_close(file);
            return values;
        };
        const std::vector<int> before = wholeValues(source);
        ASSERT_EQ(before.size(), 6000U);
        EXPECT_EQ(wholeValues(copy), before);
    }
}

TEST_F(AudioFileTest, TheWriterRoundsToTheNearestStepAndHoldsIntegersWithinTheirRange)
{
    struct Case {
        float sample;
        int expected16;
        int expected24;
        double expected32;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const Case cases[] = {
        {0.5F / 32768, 0, 128, 32768},                // half a 16-bit step: to the even neighbour 0
        {1.5F / 32768, 2, 384, 98304},
        {2.5F / 32768, 2, 640, 163840},
        {-2.5F / 32768, -2, -640, -163840},
        {0.4F / 8388608, 0, 0, 102.4},                // below a 24-bit step
        {0.6F / 8388608, 0, 1, 153.6},
        {1.0F, 32767, 8388607, 2147483520.0},         // full scale: one step short, or the float below 2^31
        {1.5F, 32767, 8388607, 2147483520.0},
        {-1.0F, -32768, -8388608, -2147483648.0},
        {-7.0F, -32768, -8388608, -2147483648.0},
        {nan, 0, 0, 0},
    };
    // clang-format on
    // Each file in one and in two channels (the second channel holding the same samples).
    const auto writeAndRead = [&](int format, int channels) {
        const fs::path file = in("steps.wav");
        AudioFormatSettings settings;
        settings.sampleRate = 48000;
        settings.channelCount = channels;
        settings.fileFormat = format;
        AudioFileWriter writer(file, settings);
        AudioBuffer buffer(channels, std::size(cases));
        buffer.setFrameLength(buffer.frameCapacity());
        for (int channel = 0; channel < channels; ++channel) {
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                buffer.channel(channel)[i] = cases[i].sample;
            }
        }
        writer.write(buffer);
        writer.close();
        SF_INFO info{};
        SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
        std::vector<double> values(static_cast<std::size_t>(info.frames * info.channels));
        sf_command(handle, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
        sf_readf_double(handle, values.data(), info.frames);
        sf_close(handle);
        return values;
    };
    for (const int channels : {1, 2}) {
        const std::vector<double> as16 = writeAndRead(SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels);
        const std::vector<double> as24 = writeAndRead(SF_FORMAT_WAV | SF_FORMAT_PCM_24, channels);
        const std::vector<double> as32 = writeAndRead(SF_FORMAT_WAV | SF_FORMAT_PCM_32, channels);
        for (std::size_t i = 0; i < as16.size(); ++i) {
            const Case& c = cases[i / static_cast<std::size_t>(channels)];
            SCOPED_TRACE(testing::Message() << c.sample << " in " << channels << " channel(s)");
            EXPECT_EQ(as16[i], c.expected16);
            EXPECT_EQ(as24[i], c.expected24);
            EXPECT_EQ(as32[i], std::nearbyint(c.expected32));
        }
    }
}

TEST_F(AudioFileTest, TheWriterRefusesSettingsItsFormatCannotHold)
{
    struct Case {
        const char* name;
        int format;
        int channels;
        double sampleRate;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {"no channels", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, 44100,
         "The file \u201cOut\u201d could not be created: its format cannot hold 0 channel(s) at 44100 Hz."},
        {"a rate that is no whole number", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100.5,
         "The file \u201cOut\u201d could not be created: its format cannot hold 1 channel(s) at 44100.5 Hz."},
        {"no format at all", 0, 2, 48000,
         "The file \u201cOut\u201d could not be created: its format cannot hold 2 channel(s) at 48000 Hz."},
    };
    // clang-format on
    for (const Case& c : cases) {
        AudioFormatSettings settings;
        settings.fileFormat = c.format;
        settings.channelCount = c.channels;
        settings.sampleRate = c.sampleRate;
        // WHEN a file is written in them / THEN a write error says so, and no file was made
        try {
            AudioFileWriter writer(in("Out"), settings);
            ADD_FAILURE() << c.name << ": written";
        } catch (const AudioFileError& error) {
            EXPECT_EQ(error.kind(), AudioFileError::Kind::write) << c.name;
            EXPECT_EQ(std::string(error.what()), c.text) << c.name;
        }
        EXPECT_FALSE(fs::exists(in("Out"))) << c.name;
    }
    // AND a file in a folder that does not exist fails with the file system's error
    AudioFormatSettings settings;
    settings.fileFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    settings.channelCount = 1;
    settings.sampleRate = 44100;
    try {
        AudioFileWriter writer(in("nowhere") / "Out.wav", settings);
        ADD_FAILURE() << "written";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
}

TEST_F(AudioFileTest, AWriterClosedOnItsWayOutLeavesAWholeFile)
{
    // GIVEN a writer given 1000 frames and never closed by hand
    const fs::path file = in("Out.wav");
    {
        AudioFormatSettings settings;
        settings.fileFormat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        settings.channelCount = 2;
        settings.sampleRate = 48000;
        AudioFileWriter writer(file, settings);
        writePlanes(writer, Planes(2, std::vector<float>(1000, 0.25F)));
        AudioFileWriter moved = std::move(writer);
        EXPECT_EQ(moved.framesWritten(), 1000);
    }
    // WHEN the file is read / THEN it holds the frames
    AudioFileReader reader(file);
    EXPECT_EQ(reader.frameCount(), 1000);
    EXPECT_EQ(readToEnd(reader).back(), std::vector<float>(1000, 0.25F));
}

TEST(AudioFormatSettings, NamesAFileForItsRequiredExtension)
{
    AudioFormatSettings own;
    EXPECT_EQ(own.outputFileName("Take.aif"), "Take.aif");
    EXPECT_TRUE(own.keepsSourceFormat());
    AudioFormatSettings wav;
    wav.requiredExtension = "wav";
    EXPECT_FALSE(wav.keepsSourceFormat());
    EXPECT_EQ(wav.outputFileName("Take.m4a"), "Take.wav");
    EXPECT_EQ(wav.outputFileName("Take"), "Take.wav");
    EXPECT_EQ(wav.withChannelCount(2).requiredExtension, "wav");
}

} // namespace
