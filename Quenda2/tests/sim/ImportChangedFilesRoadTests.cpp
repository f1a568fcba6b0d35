// Import jobs whose files went or changed between the drop and the job: deleted, overwritten with
// text, replaced by another kind of audio, or, for a file the import prepared itself (a stereo take
// folded to mono), removed from the temporary folder. They are found before anything is written
// into the session and named: the queue asks whether to import the rest without them or to stop,
// and the job itself stops on any it was not told to leave out. A prepared file whose original is
// still there is made again and imported.

#include "tests/sim/ImportRoadWorld.h"

#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/audio/AudioFileFormat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The import's temporary folder in a folder of the test's own, for as long as the guard lives.
class ImportTempHere {
public:
    ImportTempHere() { SystemInfo::setImportTempDirectoryForTesting(root() / "import-temp"); }
    ~ImportTempHere() { SystemInfo::setImportTempDirectoryForTesting(std::nullopt); }
    ImportTempHere(const ImportTempHere&) = delete;
    ImportTempHere& operator=(const ImportTempHere&) = delete;
    fs::path root() const { return fs::path(dir_.path().toStdString()); }

private:
    QTemporaryDir dir_;
};

// The files in the open session's "Audio Files" folder, by name, sorted; none when it is absent.
Names audioFolderFiles(const ImportRoadWorld& w)
{
    Names names;
    const std::optional<ptsim::Session> session = w.pt.proTools.session();
    std::error_code error;
    if (!session || !fs::is_directory(session->audioFolder(), error)) {
        return names;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(session->audioFolder())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The session's tracks as Pro Tools reports them over PTSL.
Names tracksOverPTSL(ImportRoadWorld& w)
{
    Names names;
    for (const ptk::Track& track : runTask(w.pt.ptsl().trackList())) {
        names.push_back(track.name);
    }
    return names;
}

Wave aiffTone()
{
    Wave wave = shortTone();
    wave.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_24;
    return wave;
}

Wave flacTone()
{
    Wave wave = shortTone();
    wave.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    return wave;
}

// The dropped takes: a stereo guitar with identical channels, folded to mono by the drop into the
// import's temporary folder (its track carries the prepared file and the original), and five more.
struct Takes {
    explicit Takes(const ImportTempHere& temp)
    {
        gtrDI = audio.stereo("Gtr DI.wav");
        prepared = temp.root() / "import-temp" / "FOLDED" / "Gtr DI.wav";
        writeWave(prepared, shortTone());
        files = {audio.mono("Snare.wav"), audio.add("Piano.aiff", aiffTone()), audio.mono("Kick_8k.wav"),
                 prepared,           audio.add("Guitar.flac", flacTone()), audio.mono("Tom.wav")};
        data = importOf(files, modelLeftOut());
        Instrument& gtr = data.tracks[3];
        gtr.originalFilePath = gtrDI.string();
        gtr.fakeToMono = FakeToMono::fakeStereo;
        gtr.hasF2m = true;
    }
    fs::path in(const std::string& name) const { return audio.folder() / name; }

    SourceAudio audio;
    fs::path gtrDI;
    fs::path prepared;
    std::vector<fs::path> files;
    MultiTrackImportData data;
};

void overwriteWithText(const fs::path& file)
{
    std::ofstream(file, std::ios::trunc) << "this is not audio\n";
}

// The user's answer to the question before the job: none asked, import the rest, or stop.
enum class Answer { notAsked, leaveOut, stop };

struct ChangedFilesCase {
    const char* name;
    std::function<void(const Takes&)> change; // what happened to the files after the drop
    std::string question{};                   // the question's message; empty: none asked
    Answer answer = Answer::notAsked;
    // What happens to the files while the question stands.
    std::function<void(const Takes&)> beforeAnswer = [](const Takes&) {};
    std::string failure{};              // the job's failure; empty: it completes
    std::vector<std::size_t> leftOut{}; // the takes a completed job skipped, by place
    Names warnings{};                   // a completed job's
    Names audioFiles{};                 // what a completed job brought into the session
};

void PrintTo(const ChangedFilesCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportChangedFilesRoad : public ::testing::TestWithParam<ChangedFilesCase> {};

TEST_P(ImportChangedFilesRoad, FilesThatWentOrChangedAreFoundBeforeTheFirstWriteAndNamed)
{
    // GIVEN six dropped takes queued for an open session with one track, then the case's change
    // to the files before the job runs
    const ChangedFilesCase& c = GetParam();
    ImportTempHere temp;
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Click"});
    Takes takes(temp);
    c.change(takes);
    const Names tracksBefore = tracksOverPTSL(w);
    const Names filesBefore = audioFolderFiles(w);
    const QueueJob job = w.enqueueImport("Song", takes.data);

    // WHEN the queue runs the job
    JobEnd end = w.run(job);

    // THEN a job with files that cannot be read and others that can asks first, naming each, with
    // nothing written into the session
    const std::optional<QueueUnreadableFiles>& asked = w.queue->pendingUnreadableFiles();
    ASSERT_EQ(asked.has_value(), !c.question.empty());
    if (asked) {
        EXPECT_EQ(asked->prompt(), c.question);
        EXPECT_EQ(end.state, "queued");
        EXPECT_EQ(tracksOverPTSL(w), tracksBefore);
        EXPECT_EQ(audioFolderFiles(w), filesBefore);

        // WHEN the user answers
        c.beforeAnswer(takes);
        c.answer == Answer::leaveOut ? w.queue->leaveOutUnreadableFiles() : w.queue->stopForUnreadableFiles();
        EXPECT_TRUE(w.runUntil([&w] { return !w.queue->isProcessing(); })) << "the run did not end";
        end = w.endOf(job);
    }

    // THEN a job that stops names every file and leaves the session as it was, over PTSL and on
    // disk; a job that goes on imports every take it was not told to leave out, a prepared one
    // made again from its original
    if (!c.failure.empty()) {
        ASSERT_EQ(end.state, "failed");
        EXPECT_EQ(end.failure, c.failure);
        EXPECT_EQ(tracksBefore, Names{"Click"});
        EXPECT_EQ(tracksOverPTSL(w), tracksBefore);
        EXPECT_EQ(audioFolderFiles(w), filesBefore);
        EXPECT_FALSE(hasAnchorTrack(w.trackNames()));
        return;
    }
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    Names skipped;
    for (const std::size_t place : c.leftOut) {
        skipped.push_back(takes.data.tracks[place].name);
    }
    EXPECT_EQ(end.outcome->requested, 6);
    EXPECT_EQ(end.outcome->applied, 6 - static_cast<std::int64_t>(c.leftOut.size()));
    EXPECT_EQ(end.outcome->skipped, skipped);
    EXPECT_EQ(end.outcome->warnings, c.warnings);
    const Names imported = tracksOverPTSL(w);
    EXPECT_EQ(imported.size(), 7U - c.leftOut.size()) << ::testing::PrintToString(imported);
    EXPECT_EQ(imported.back(), "Click");
    EXPECT_EQ(audioFolderFiles(w), c.audioFiles);
    // The guitar that went in is the mono fold of the stereo original.
    if (std::find(c.leftOut.begin(), c.leftOut.end(), 3U) == c.leftOut.end()) {
        const std::optional<sk::audio::AudioFileFormat> guitar =
            sk::audio::readAudioFileFormat(w.pt.proTools.session()->audioFolder() / "Gtr DI.wav");
        ASSERT_TRUE(guitar.has_value());
        EXPECT_EQ(guitar->channelCount, 1);
    }
}

const std::string putThemBack = " Put them back or add them again, then try again.";
const std::string putItBack = " Put it back or add it again, then try again.";
const std::string threeChanged = "\u201CPiano.aiff\u201D is missing. \u201CKick_8k.wav\u201D is not an audio file. "
                                 "\u201CGuitar.flac\u201D is no longer a FLAC file.";
const Names everyTake{"Gtr DI.wav", "Guitar.flac", "Kick_8k.wav", "Piano.aiff", "Snare.wav", "Tom.wav"};

void changeThree(const Takes& t)
{
    fs::remove(t.in("Piano.aiff"));
    overwriteWithText(t.in("Kick_8k.wav"));
    writeWave(t.in("Guitar.flac"), shortTone());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportChangedFilesRoad,
    ::testing::Values(
        ChangedFilesCase{
            .name = "deletedThenStopped",
            .change = [](const Takes& t) { fs::remove(t.in("Piano.aiff")); },
            .question = "\u201CPiano.aiff\u201D is missing. Import the other 5 tracks without it, or stop the import "
                        "with nothing imported.",
            .answer = Answer::stop,
            .failure = "Nothing was imported: \u201CPiano.aiff\u201D is missing." + putItBack},
        ChangedFilesCase{.name = "threeChangedThenStopped",
                         .change = changeThree,
                         .question = threeChanged
                                     + " Import the other 3 tracks without them, or stop the import with nothing "
                                       "imported.",
                         .answer = Answer::stop,
                         .failure = "Nothing was imported: \u201CPiano.aiff\u201D is missing; \u201CKick_8k.wav\u201D "
                                    "is not an audio file; \u201CGuitar.flac\u201D is no longer a FLAC file."
                                    + putThemBack},
        ChangedFilesCase{.name = "threeChangedThenLeftOut",
                         .change = changeThree,
                         .question = threeChanged
                                     + " Import the other 3 tracks without them, or stop the import with nothing "
                                       "imported.",
                         .answer = Answer::leaveOut,
                         .leftOut = {1, 2, 4},
                         .warnings = {"Left out: \u201CPiano.aiff\u201D is missing.",
                                      "Left out: \u201CKick_8k.wav\u201D is not an audio file.",
                                      "Left out: \u201CGuitar.flac\u201D is no longer a FLAC file."},
                         .audioFiles = {"Gtr DI.wav", "Snare.wav", "Tom.wav"}},
        ChangedFilesCase{.name = "anotherFileChangedWhileAsked",
                         .change = [](const Takes& t) { fs::remove(t.in("Piano.aiff")); },
                         .question = "\u201CPiano.aiff\u201D is missing. Import the other 5 tracks without it, or "
                                     "stop the import with nothing imported.",
                         .answer = Answer::leaveOut,
                         .beforeAnswer = [](const Takes& t) { overwriteWithText(t.in("Kick_8k.wav")); },
                         .failure = "Nothing was imported: \u201CKick_8k.wav\u201D is not an audio file." + putItBack},
        ChangedFilesCase{.name = "preparedFileRemoved",
                         .change = [](const Takes& t) { fs::remove_all(t.prepared.parent_path()); },
                         .warnings = {"\u201CGtr DI.wav\u201D had gone from the import's temporary folder; it was "
                                      "prepared again from \u201CGtr DI.wav\u201D."},
                         .audioFiles = everyTake},
        ChangedFilesCase{.name = "preparedFileAndOriginalRemovedThenLeftOut",
                         .change =
                             [](const Takes& t) {
                                 fs::remove_all(t.prepared.parent_path());
                                 fs::remove(t.gtrDI);
                             },
                         .question = "\u201CGtr DI.wav\u201D could not be prepared again: its original \u201CGtr "
                                     "DI.wav\u201D is missing. Import the other 5 tracks without it, or stop the "
                                     "import with nothing imported.",
                         .answer = Answer::leaveOut,
                         .leftOut = {3},
                         .warnings = {"Left out: \u201CGtr DI.wav\u201D could not be prepared again: its original "
                                      "\u201CGtr DI.wav\u201D is missing."},
                         .audioFiles = {"Guitar.flac", "Kick_8k.wav", "Piano.aiff", "Snare.wav", "Tom.wav"}}),
    [](const ::testing::TestParamInfo<ChangedFilesCase>& info) { return std::string(info.param.name); });

TEST(ImportChangedFilesRoad, AJobWhoseFilesAllWentStopsOnItsOwnNamingThemWithNothingImported)
{
    // GIVEN two queued takes into an open session, both gone before the job runs
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Click"});
    SourceAudio audio;
    const std::vector<fs::path> files{audio.mono("Snare.wav"), audio.add("Piano.aiff", aiffTone())};
    const QueueJob job = w.enqueueImport("Song", importOf(files, modelLeftOut()));
    for (const fs::path& file : files) {
        fs::remove(file);
    }

    // WHEN the queue runs the job
    const JobEnd end = w.run(job);

    // THEN nothing is left to ask about: the job fails naming both, and the session is as it was
    EXPECT_FALSE(w.queue->pendingUnreadableFiles().has_value());
    ASSERT_EQ(end.state, "failed");
    EXPECT_EQ(end.failure, "Nothing was imported: \u201CSnare.wav\u201D is missing; \u201CPiano.aiff\u201D is missing."
                               + putThemBack);
    EXPECT_EQ(tracksOverPTSL(w), Names{"Click"});
    EXPECT_EQ(audioFolderFiles(w), Names{});
}

} // namespace
} // namespace quenda::test
