// Copy or convert: the operation sent with an import's files, the wrong-speed warning and the
// log line of the decision, over files written at run time.

#include <Quenda2/automation/importsteps/ImportConversion.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/logging/Logger.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace IC = quenda::ImportConversion;
using ptk::PTSLAudioOperation;
using Formats = std::vector<std::optional<IC::AudioFormat>>;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr const char* wrongSpeed =
    "Hz session without conversion \u2014 they will play back at the wrong speed and pitch";

// One file of an import: audio written in a container and sample format, or bytes that are no audio.
struct File {
    enum class Kind { wav16, wav24, wavFloat, aiff16, aiff24, mp3, notAudio };
    Kind kind;
    int rate = 48000;
};

int sndFormat(File::Kind kind)
{
    switch (kind) {
    case File::Kind::wav16:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case File::Kind::wav24:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case File::Kind::wavFloat:
        return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case File::Kind::aiff16:
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    case File::Kind::aiff24:
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_24;
    case File::Kind::mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case File::Kind::notAudio:
        break;
    }
    return 0;
}

bool canWriteMp3()
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 44100;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    return sf_format_check(&info) != 0;
}

class ImportConversionTest : public ::testing::Test {
protected:
    std::vector<fs::path> write(const std::vector<File>& files)
    {
        std::vector<fs::path> paths;
        for (const File& file : files) {
            const fs::path path =
                fs::path(folder.path().toStdString()) / ("file " + std::to_string(++written) + ".audio");
            if (file.kind == File::Kind::notAudio) {
                std::ofstream(path) << "a text file among the audio";
            } else {
                quenda::test::Wave wave = quenda::test::ramp(file.rate / 20, 0.2F, file.rate, 2);
                wave.format = sndFormat(file.kind);
                quenda::test::writeWave(path, wave);
            }
            paths.push_back(path);
        }
        return paths;
    }

    Lines automationLines() const { return capture.lines("com.velto.Quenda2"); }

    QTemporaryDir folder;
    int written = 0;
    sk::log::ScopedCapture capture;
};

struct PrepareCase {
    const char* label;
    PTSLAudioOperation requested;
    std::vector<File> files;
    int sessionRate;
    int sessionDepth;
    PTSLAudioOperation sent;
    std::optional<std::string> warning;
    Lines lines;
};

using K = File::Kind;
const PTSLAudioOperation add = PTSLAudioOperation::add;
const PTSLAudioOperation copy = PTSLAudioOperation::copy;
const PTSLAudioOperation convert = PTSLAudioOperation::convert;
const std::string downgraded = "import: Copy & Convert downgraded to Copy \u2014 all ";
const std::string unchanged = " file(s) are already 48000Hz/24-bit, so converting would rewrite them unchanged (~0.9s "
                              "per file)";

// clang-format off
const PrepareCase prepareCases[] = {
    {"matching files are copied, not converted", convert, {{K::wav24, 48000}, {K::aiff24, 48000}}, 48000, 24, copy,
     std::nullopt, {downgraded + "2" + unchanged}},
    {"a depth that differs keeps the conversion", convert, {{K::wav16, 48000}}, 48000, 24, convert, std::nullopt,
     {"import: converting \u2014 1 file(s) are [48000Hz/16-bit] against a session at 48000Hz/24-bit"}},
    {"converted files at other rates need no warning", convert,
     {{K::aiff16, 44100}, {K::wav24, 96000}, {K::wav24, 48000}, {K::aiff16, 44100}}, 48000, 24, convert, std::nullopt,
     {"import: converting \u2014 3 file(s) are [44100Hz/16-bit | 96000Hz/24-bit] against a session at 48000Hz/24-bit"}},
    {"kinds are listed in text order", convert, {{K::wav24, 44100}, {K::wav24, 192000}}, 48000, 24, convert,
     std::nullopt,
     {"import: converting \u2014 2 file(s) are [192000Hz/24-bit | 44100Hz/24-bit] against a session at 48000Hz/24-bit"}},
    {"an unreadable file keeps the conversion and counts apart", convert,
     {{K::wav24, 48000}, {K::notAudio}, {K::wav24, 48000}}, 48000, 24, convert, std::nullopt,
     {"import: converting \u2014 0 file(s) are [] against a session at 48000Hz/24-bit, 1 unreadable"}},
    {"a float file is 32 bits deep", convert, {{K::wavFloat, 48000}}, 48000, 32, copy, std::nullopt,
     {downgraded + "1 file(s) are already 48000Hz/32-bit, so converting would rewrite them unchanged (~0.9s per file)"}},
    {"copied files at other rates are warned about, nothing logged", copy,
     {{K::wav24, 44100}, {K::aiff24, 44100}, {K::wav16, 96000}}, 48000, 24, copy,
     std::string("3 file(s) at 44100Hz | 96000Hz go into a 48000") + wrongSpeed, {}},
    {"the warning counts the unreadable files", copy, {{K::notAudio}, {K::wav24, 44100}}, 48000, 24, copy,
     std::string("1 file(s) at 44100Hz go into a 48000") + wrongSpeed + " (1 more couldn't be read)", {}},
    {"unreadable files alone give no warning", copy, {{K::wav24, 48000}, {K::notAudio}, {K::wav16, 48000}}, 48000,
     24, copy, std::nullopt, {}},
    {"depth alone gives no warning", add, {{K::wav16, 48000}}, 48000, 24, add, std::nullopt, {}},
    {"added files are warned about too", add, {{K::aiff24, 96000}, {K::aiff24, 96000}}, 48000, 24, add,
     std::string("2 file(s) at 96000Hz go into a 48000") + wrongSpeed, {}},
    {"no files: unchanged and silent", convert, {}, 48000, 24, convert, std::nullopt, {}},
    {"no files to add", add, {}, 44100, 16, add, std::nullopt, {}},
};

const PrepareCase mp3Cases[] = {
    {"an MP3 keeps the conversion as an unreadable file", convert, {{K::wav24, 48000}, {K::mp3, 48000}}, 48000, 24,
     convert, std::nullopt,
     {"import: converting \u2014 0 file(s) are [] against a session at 48000Hz/24-bit, 1 unreadable"}},
    {"an MP3 at another rate is counted as unreadable", copy, {{K::mp3, 44100}, {K::wav24, 44100}}, 48000, 24, copy,
     std::string("1 file(s) at 44100Hz go into a 48000") + wrongSpeed + " (1 more couldn't be read)", {}},
};
// clang-format on

void expectPrepared(const PrepareCase& c, const IC::Prepared& prepared, const Lines& lines,
                    const std::vector<sk::log::Entry>& entries)
{
    EXPECT_EQ(prepared.operation, c.sent) << c.label;
    EXPECT_EQ(prepared.warning, c.warning) << c.label;
    EXPECT_EQ(lines, c.lines) << c.label;
    for (const sk::log::Entry& entry : entries) {
        EXPECT_EQ(entry.category, "automation") << c.label;
        EXPECT_EQ(entry.level, sk::log::Level::notice) << c.label;
    }
}

TEST_F(ImportConversionTest, DecidesTheOperationWarnsAndLogsOverWrittenFiles)
{
    for (const PrepareCase& c : prepareCases) {
        // GIVEN the files of an import and the session's format
        const std::vector<fs::path> files = write(c.files);
        capture.sink().clear();

        // WHEN the import prepares its conversion
        const IC::Prepared prepared = IC::prepare(c.requested, files, c.sessionRate, c.sessionDepth);

        // THEN the operation, the warning and the log line are the expected ones
        expectPrepared(c, prepared, automationLines(), capture.sink().entries());
    }
}

TEST_F(ImportConversionTest, AnMp3CountsAsUnreadable)
{
    if (!canWriteMp3()) {
        GTEST_SKIP() << "this libsndfile writes no MP3";
    }
    for (const PrepareCase& c : mp3Cases) {
        // GIVEN an import with an MP3 among its files
        const std::vector<fs::path> files = write(c.files);
        capture.sink().clear();

        // WHEN the import prepares its conversion, THEN the MP3 has no format
        const IC::Prepared prepared = IC::prepare(c.requested, files, c.sessionRate, c.sessionDepth);
        expectPrepared(c, prepared, automationLines(), capture.sink().entries());
        EXPECT_EQ(IC::readFormats(files).back().has_value(), c.files.back().kind != K::mp3) << c.label;
    }
}

TEST_F(ImportConversionTest, ReadsEachFileInOrderWithoutCompressedOnes)
{
    // GIVEN files of several formats, one of them no audio
    const std::vector<fs::path> files =
        write({{K::aiff16, 44100}, {K::notAudio}, {K::wav24, 96000}, {K::wavFloat, 48000}});

    // WHEN their formats are read, THEN each has its own, in order, and the text file none
    const Formats expected{IC::AudioFormat{44100, 16}, std::nullopt, IC::AudioFormat{96000, 24},
                           IC::AudioFormat{48000, 32}};
    EXPECT_EQ(IC::readFormats(files), expected);
}

TEST(FormatMismatch, ComparesRatesOnly)
{
    struct Case {
        const char* label;
        Formats formats;
        std::optional<IC::FormatMismatch> expected;
    };
    const IC::AudioFormat at44{44100, 16};
    const IC::AudioFormat at48{48000, 16};
    const IC::AudioFormat at96{96000, 24};
    // clang-format off
    const Case cases[] = {
        {"no files", {}, std::nullopt},
        {"every rate the session's, whatever the depth", {at48, IC::AudioFormat{48000, 32}}, std::nullopt},
        {"unreadable files alone", {std::nullopt, at48, std::nullopt}, std::nullopt},
        {"rates distinct and ascending, files counted each",
         {at96, at44, std::nullopt, at48, at44, std::nullopt}, IC::FormatMismatch{48000, {44100, 96000}, 3, 2, copy}},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(IC::formatMismatch(c.formats, 48000, copy), c.expected) << c.label;
    }
}

TEST(FormatMismatch, MessageReadsAsTheUserSeesIt)
{
    EXPECT_EQ(IC::mismatchMessage(48000, {44100, 96000}, 3, 1),
              "3 file(s) at 44100Hz | 96000Hz go into a 48000Hz session without conversion \u2014 they will play back "
              "at the wrong speed and pitch (1 more couldn't be read)");
    EXPECT_EQ(IC::mismatchMessage(IC::FormatMismatch{44100, {48000}, 1, 0, add}),
              "1 file(s) at 48000Hz go into a 44100Hz session without conversion \u2014 they will play back at the "
              "wrong speed and pitch");
}

TEST(ResolveOperation, LogsOnlyARequestedConversion)
{
    // GIVEN formats that differ from the session's
    const Formats formats{IC::AudioFormat{44100, 16}};
    const std::vector<fs::path> files{"/audio/a.wav"};
    sk::log::ScopedCapture capture;

    // WHEN a copy, an add or a default is resolved, THEN nothing is logged
    for (const PTSLAudioOperation operation : {copy, add, PTSLAudioOperation::default_}) {
        IC::resolveOperation(operation, operation, formats, files, 48000, 24);
    }
    EXPECT_TRUE(capture.lines("com.velto.Quenda2").empty());
}

} // namespace
