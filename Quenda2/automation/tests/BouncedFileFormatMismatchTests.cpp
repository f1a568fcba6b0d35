// The check of a bounced file's format against the one asked of Pro Tools, and its texts.

#include <Quenda2/automation/export/BouncedFileFormatMismatch.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using quenda::BouncedFileFormatMismatch;
using Format = BouncedFileFormatMismatch::Format;
namespace fs = std::filesystem;

TEST(KilohertzText, WholeKilohertzBareOthersWithOneDecimal)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {44100, "44.1 kHz"}, {48000, "48 kHz"},   {88200, "88.2 kHz"},   {22050, "22.1 kHz"},
        {11025, "11.0 kHz"}, {96000, "96 kHz"},   {176400, "176.4 kHz"}, {192000, "192 kHz"},
        {8000, "8 kHz"},     {44056, "44.1 kHz"}, {0, "0 kHz"},
    };
    for (const auto& [rate, text] : cases) {
        EXPECT_EQ(quenda::kilohertzText(rate), text) << rate;
    }
}

struct ReasonCase {
    const char* label;
    std::optional<std::int64_t> requestedChannels;
    std::int64_t requestedRate;
    std::int64_t requestedDepth;
    Format actual;
    std::optional<std::string> reason;
};

// clang-format off
const ReasonCase reasonCases[] = {
    {"everything differs, in the order channels, rate, depth", 2, 48000, 24, {1, 44100, 16},
     "1 channels instead of 2, 44.1 kHz instead of 48 kHz, 16-bit instead of 24-bit"},
    {"a match gives nothing", 2, 48000, 24, {2, 48000, 24}, std::nullopt},
    {"the word stays channels for two", 1, 44100, 16, {2, 44100, 16}, "2 channels instead of 1"},
    {"depth alone", 2, 44100, 16, {2, 44100, 24}, "24-bit instead of 16-bit"},
    {"rate alone", 2, 48000, 24, {2, 96000, 24}, "96 kHz instead of 48 kHz"},
    {"a compressed file with the wrong rate passes", 2, 48000, 24, {2, 44100, 0}, std::nullopt},
    {"a compressed file is still judged by its channels", 2, 48000, 24, {1, 44100, 0}, "1 channels instead of 2"},
    {"no requested count lets any count pass", std::nullopt, 48000, 24, {6, 48000, 24}, std::nullopt},
    {"no requested count, the rest still compared", std::nullopt, 48000, 24, {1, 88200, 32},
     "88.2 kHz instead of 48 kHz, 32-bit instead of 24-bit"},
};
// clang-format on

TEST(BouncedFileFormatMismatch, ReasonNamesWhatDiffersInWords)
{
    for (const ReasonCase& c : reasonCases) {
        // GIVEN what was asked and what was written; WHEN they are compared; THEN the words say what differs
        EXPECT_EQ(
            BouncedFileFormatMismatch::mismatchReason(c.requestedChannels, c.requestedRate, c.requestedDepth, c.actual),
            c.reason)
            << c.label;
    }
}

TEST(BouncedFileFormatMismatch, SummaryIsOneShortLine)
{
    EXPECT_EQ(BouncedFileFormatMismatch::formatSummary({2, 44100, 0}), "2 ch, 44.1 kHz, compressed");
    EXPECT_EQ(BouncedFileFormatMismatch::formatSummary({1, 48000, 24}), "1 ch, 48 kHz, 24-bit");
    EXPECT_EQ(BouncedFileFormatMismatch::formatSummary({6, 96000, 32}), "6 ch, 96 kHz, 32-bit");
}

TEST(BouncedFileFormatMismatch, DescriptionNamesTheFileTheReasonAndTheFolder)
{
    // GIVEN a mismatch whose folder is given with and without a closing separator
    for (const char* folder : {"/tmp/Bounce Folder", "/tmp/Bounce Folder/"}) {
        const BouncedFileFormatMismatch error("Mix.wav", "1 channels instead of 2", folder);

        // WHEN the user reads it, THEN it says which file, what differs and where the file stayed
        const std::string expected =
            "Mix.wav: 1 channels instead of 2 \u2014 not moved to the destination, left in '/tmp/Bounce Folder'";
        EXPECT_EQ(error.description(), expected) << folder;
        try {
            throw error;
        } catch (const sk::UserFacingError& caught) {
            EXPECT_EQ(caught.message(), expected);
        }
        EXPECT_EQ(error.fileName(), "Mix.wav");
        EXPECT_EQ(error.reason(), "1 channels instead of 2");
        EXPECT_EQ(error.keptIn(), fs::path(folder));
    }
}

class BouncedFileTest : public ::testing::Test {
protected:
    fs::path in(const char* name) const { return fs::path(folder.path().toStdString()) / name; }

    void write(const char* name, int format, int channels, int rate)
    {
        quenda::test::Wave wave = quenda::test::ramp(rate / 20, 0.1F, rate, channels);
        wave.format = format;
        quenda::test::writeWave(in(name), wave);
    }

    QTemporaryDir folder;
};

TEST_F(BouncedFileTest, ReadsTheFormatOfWhatWasWritten)
{
    // GIVEN bounces in each container Pro Tools writes, and a file that is no audio
    write("Mix.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000);
    write("Mix.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100);
    write("Mix float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 96000);
    std::ofstream(in("Broken.wav")) << "RIFF, but nothing after it";

    // WHEN their formats are read, THEN they are what was written; the broken file has none
    EXPECT_EQ(BouncedFileFormatMismatch::readFileFormat(in("Mix.wav")), (Format{2, 48000, 24}));
    EXPECT_EQ(BouncedFileFormatMismatch::readFileFormat(in("Mix.aiff")), (Format{1, 44100, 16}));
    EXPECT_EQ(BouncedFileFormatMismatch::readFileFormat(in("Mix float.wav")), (Format{2, 96000, 32}));
    EXPECT_EQ(BouncedFileFormatMismatch::readFileFormat(in("Broken.wav")), std::nullopt);
    EXPECT_EQ(BouncedFileFormatMismatch::readFileFormat(in("Missing.wav")), std::nullopt);
}

TEST_F(BouncedFileTest, AWrongBounceIsCaughtAndAnMp3IsJudgedByItsChannels)
{
    // GIVEN a mono 44.1 kHz 16-bit WAV where stereo at 48 kHz and 24 bits was asked
    write("Vocals.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100);

    // WHEN it is read and compared, THEN the summary and the reason say so
    const std::optional<Format> read = BouncedFileFormatMismatch::readFileFormat(in("Vocals.wav"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(BouncedFileFormatMismatch::formatSummary(*read), "1 ch, 44.1 kHz, 16-bit");
    EXPECT_EQ(BouncedFileFormatMismatch::mismatchReason(2, 48000, 24, *read),
              "1 channels instead of 2, 44.1 kHz instead of 48 kHz, 16-bit instead of 24-bit");

    // GIVEN a stereo MP3 at 44.1 kHz where 48 kHz and 24 bits were asked
    try {
        write("Vocals.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100);
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << "this libsndfile writes no MP3: " << error.what();
    }

    // WHEN it is read and compared, THEN it is compressed and passes: its rate is the encoder's
    const std::optional<Format> mp3 = BouncedFileFormatMismatch::readFileFormat(in("Vocals.mp3"));
    ASSERT_TRUE(mp3.has_value());
    EXPECT_EQ(BouncedFileFormatMismatch::formatSummary(*mp3), "2 ch, 44.1 kHz, compressed");
    EXPECT_EQ(BouncedFileFormatMismatch::mismatchReason(2, 48000, 24, *mp3), std::nullopt);
}

} // namespace
