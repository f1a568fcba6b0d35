// Copy or convert: the operation sent with an import's files, the wrong-speed warning and the
// log line of the decision, over files written at run time; and the check of the files before the
// import writes anything.

#include <Quenda2/automation/importsteps/ImportConversion.h>
#include <Quenda2/automation/importsteps/ImportFileCheck.h>
#include <Quenda2/platform/SystemInfo.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/logging/Logger.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// The check of an import's files before anything is written: what is wrong with a file now, and a
// lost prepared file made again from its original the way the drop made it.
namespace import_file_check {
namespace {

namespace fs = std::filesystem;
namespace check = quenda::ImportFileCheck;
using check::Problem;
using quenda::test::Wave;
using quenda::test::readWave;
using quenda::test::writeWave;

class ImportFileCheckTest : public ::testing::Test {
protected:
    void SetUp() override { quenda::SystemInfo::setImportTempDirectoryForTesting(in("import-temp")); }
    void TearDown() override { quenda::SystemInfo::setImportTempDirectoryForTesting(std::nullopt); }
    fs::path in(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }

    QTemporaryDir dir;
};

// A constant per channel: 0.25 on the left, -0.5 on the right, 100 frames.
Wave twoSides(int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT)
{
    Wave wave;
    wave.channels = 2;
    wave.format = format;
    for (int i = 0; i < 100; ++i) {
        wave.samples.push_back(0.25F);
        wave.samples.push_back(-0.5F);
    }
    return wave;
}

Wave mono(int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT)
{
    Wave wave;
    wave.format = format;
    wave.samples.assign(100, 0.1F);
    return wave;
}

struct ProblemCase {
    const char* name;
    const char* fileName;
    std::function<void(const fs::path&)> make;
    std::optional<quenda::AudioInfo> dropped;
    std::optional<Problem> problem;
};

class FileProblems : public ImportFileCheckTest, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(FileProblems, AFileIsJudgedByWhatItHoldsNow)
{
    // GIVEN a file as the case leaves it
    const ProblemCase& c = GetParam();
    const fs::path file = in(c.fileName);
    c.make(file);

    // WHEN it is judged
    // THEN its problem is the case's
    EXPECT_EQ(check::problemOf(file, c.dropped), c.problem);
}

quenda::AudioInfo droppedAs(std::int64_t rate, std::int64_t channels)
{
    quenda::AudioInfo info;
    info.sampleRate = rate;
    info.channelCount = channels;
    return info;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileProblems,
    ::testing::Values(
        ProblemCase{"wav", "Kick.wav", [](const fs::path& f) { writeWave(f, mono()); }, std::nullopt, std::nullopt},
        ProblemCase{"aiff", "Keys.aiff", [](const fs::path& f) { writeWave(f, mono(SF_FORMAT_AIFF | SF_FORMAT_PCM_24)); },
                    std::nullopt, std::nullopt},
        ProblemCase{"noKnownExtension", "Take.snd", [](const fs::path& f) { writeWave(f, mono()); }, std::nullopt,
                    std::nullopt},
        ProblemCase{"missing", "Gone.wav", [](const fs::path&) {}, std::nullopt, Problem::missing},
        ProblemCase{"folder", "Folder.wav", [](const fs::path& f) { fs::create_directories(f); }, std::nullopt,
                    Problem::cannotOpen},
        ProblemCase{"text", "Kick_8k.wav", [](const fs::path& f) { std::ofstream(f) << "not audio\n"; }, std::nullopt,
                    Problem::notAudio},
        ProblemCase{"empty", "Empty.wav", [](const fs::path& f) { std::ofstream{f}; }, std::nullopt,
                    Problem::notAudio},
        ProblemCase{"wavNamedFlac", "Guitar.flac", [](const fs::path& f) { writeWave(f, mono()); }, std::nullopt,
                    Problem::formatChanged},
        ProblemCase{"flacNamedWav", "Bass.wav",
                    [](const fs::path& f) { writeWave(f, mono(SF_FORMAT_FLAC | SF_FORMAT_PCM_24)); }, std::nullopt,
                    Problem::formatChanged},
        ProblemCase{"asDropped", "Vox.wav", [](const fs::path& f) { writeWave(f, mono()); }, droppedAs(48000, 1),
                    std::nullopt},
        ProblemCase{"otherRateThanDropped", "Vox.wav", [](const fs::path& f) { writeWave(f, mono()); },
                    droppedAs(44100, 1), Problem::formatChanged},
        ProblemCase{"otherChannelsThanDropped", "Vox.wav", [](const fs::path& f) { writeWave(f, twoSides()); },
                    droppedAs(48000, 1), Problem::formatChanged}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

struct RemakeCase {
    const char* name;
    const char* preparedName; // the lost prepared file's name
    std::optional<quenda::TrackPan> pan;
    float sample; // every sample of the file made again
};

class PreparedFileRemade : public ImportFileCheckTest, public ::testing::WithParamInterface<RemakeCase> {};

TEST_P(PreparedFileRemade, ALostPreparedFileIsMadeAgainAsTheDropMadeIt)
{
    // GIVEN a stereo original and a track whose prepared mono file has gone
    const RemakeCase& c = GetParam();
    const fs::path original = in("takes/Gtr DI.wav");
    writeWave(original, twoSides());
    quenda::Instrument track;
    track.filePath = in("gone/" + std::string(c.preparedName)).string();
    track.originalFilePath = original.string();
    track.pan = c.pan;

    // WHEN the files are checked
    const check::Checked checked = check::check({track});

    // THEN the file is made again under its own name, from the side the drop took, and said so
    ASSERT_EQ(checked.unusable, std::vector<check::UnusableFile>{});
    ASSERT_EQ(checked.tracks.size(), 1U);
    const fs::path made(checked.tracks.front().filePath);
    EXPECT_EQ(made.filename(), c.preparedName);
    EXPECT_EQ(made.parent_path().parent_path(), in("import-temp"));
    const Wave wave = readWave(made);
    ASSERT_EQ(wave.channels, 1);
    ASSERT_EQ(wave.frames(), 100);
    EXPECT_FLOAT_EQ(wave.samples.front(), c.sample);
    EXPECT_FLOAT_EQ(wave.samples.back(), c.sample);
    EXPECT_EQ(checked.remade, (std::vector<std::string>{"\u201C" + std::string(c.preparedName)
                                                        + "\u201D had gone from the import's temporary folder; it was "
                                                          "prepared again from \u201CGtr DI.wav\u201D."}));
}

INSTANTIATE_TEST_SUITE_P(
    Folds, PreparedFileRemade,
    ::testing::Values(RemakeCase{"mean", "Gtr DI.wav", std::nullopt, -0.125F},
                      RemakeCase{"leftByPan", "Gtr DI.wav", quenda::TrackPan::hardLeft, 0.25F},
                      RemakeCase{"rightByPan", "Gtr DI.wav", quenda::TrackPan::hardRight, -0.5F},
                      RemakeCase{"leftHalfOfASplit", "Gtr DI.L.wav", std::nullopt, 0.25F},
                      RemakeCase{"rightHalfOfASplit", "Gtr DI.R.wav", std::nullopt, -0.5F}),
    [](const ::testing::TestParamInfo<RemakeCase>& info) { return std::string(info.param.name); });

TEST_F(ImportFileCheckTest, APreparedFileWhoseOriginalIsNoLongerStereoIsNamedAndNotMade)
{
    // GIVEN a lost prepared file whose original has become a mono file
    const fs::path original = in("takes/Gtr DI.wav");
    writeWave(original, mono());
    quenda::Instrument track;
    track.filePath = in("gone/Gtr DI.wav").string();
    track.originalFilePath = original.string();

    // WHEN the files are checked
    const check::Checked checked = check::check({track});

    // THEN it is named with the reason, and nothing was made
    ASSERT_EQ(checked.unusable.size(), 1U);
    EXPECT_EQ(check::describe(checked.unusable.front()),
              "\u201CGtr DI.wav\u201D could not be prepared again: its original \u201CGtr DI.wav\u201D is no longer "
              "stereo");
    EXPECT_EQ(checked.remade, std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(in("import-temp")) && !fs::is_empty(in("import-temp")));
}

TEST_F(ImportFileCheckTest, TheLookBeforeTheJobNamesWhatTheCheckWouldRefuseAndMakesNothing)
{
    // GIVEN a take that went, a lost prepared file whose original still reads, one whose original
    // went too, and a take that reads
    writeWave(in("takes/Gtr DI.wav"), twoSides());
    writeWave(in("takes/Tom.wav"), mono());
    quenda::Instrument gone;
    gone.filePath = in("takes/Piano.aiff").string();
    quenda::Instrument remakeable;
    remakeable.filePath = in("gone/Gtr DI.wav").string();
    remakeable.originalFilePath = in("takes/Gtr DI.wav").string();
    quenda::Instrument orphan;
    orphan.filePath = in("gone/Bass DI.wav").string();
    orphan.originalFilePath = in("takes/Bass DI.wav").string();
    quenda::Instrument fine;
    fine.filePath = in("takes/Tom.wav").string();

    // WHEN the files are looked at
    const std::vector<check::UnusableFile> found = check::unusable({gone, remakeable, orphan, fine});

    // THEN only the files the job could not bring in are named, each with its track's file, and
    // nothing was made
    check::UnusableFile missing{"Piano.aiff", Problem::missing, gone.filePath};
    check::UnusableFile unmade{"Bass DI.wav", Problem::missing, orphan.filePath};
    unmade.originalName = "Bass DI.wav";
    unmade.originalProblem = Problem::missing;
    EXPECT_EQ(found, (std::vector<check::UnusableFile>{missing, unmade}));
    EXPECT_FALSE(fs::exists(in("import-temp")));
}

} // namespace
} // namespace import_file_check
