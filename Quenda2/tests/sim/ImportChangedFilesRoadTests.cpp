// Import jobs whose files went or changed between the drop and the job: deleted, overwritten with
// text, replaced by another kind of audio, or, for a file the import prepared itself (a stereo take
// folded to mono), removed from the temporary folder. The job finds them before it writes anything
// into the session and names each one; a prepared file whose original is still there is made
// again and imported.

#include "tests/sim/ImportRoadWorld.h"

#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/audio/AudioFileFormat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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

struct ChangedFilesCase {
    const char* name;
    std::function<void(const Takes&)> change; // what happened to the files after the drop
    std::string failure;                      // the job's failure; empty: it completes
    Names warnings;                           // a completed job's
};

void PrintTo(const ChangedFilesCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportChangedFilesRoad : public ::testing::TestWithParam<ChangedFilesCase> {};

TEST_P(ImportChangedFilesRoad, FilesThatWentOrChangedAreFoundBeforeTheFirstWriteAndNamed)
{
    // GIVEN six dropped takes at the top of an open session with one track, then the case's change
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
    const JobEnd end = w.run(job);

    // THEN a job that stops names every file and leaves the session as it was, over PTSL and on
    // disk; a job that goes on imports every take, the prepared one made again from its original
    if (!c.failure.empty()) {
        ASSERT_EQ(end.state, "failed");
        EXPECT_EQ(end.failure, c.failure);
        EXPECT_EQ(tracksOverPTSL(w), tracksBefore);
        EXPECT_EQ(tracksBefore, Names{"Click"});
        EXPECT_EQ(audioFolderFiles(w), filesBefore);
        EXPECT_FALSE(hasAnchorTrack(w.trackNames()));
        return;
    }
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    EXPECT_EQ(end.outcome->requested, 6);
    EXPECT_EQ(end.outcome->applied, 6);
    EXPECT_EQ(end.outcome->skipped, Names{});
    EXPECT_EQ(end.outcome->warnings, c.warnings);
    const Names imported = tracksOverPTSL(w);
    EXPECT_EQ(imported.size(), 7U) << ::testing::PrintToString(imported);
    EXPECT_EQ(imported.back(), "Click");
    EXPECT_EQ(audioFolderFiles(w), (Names{"Gtr DI.wav", "Guitar.flac", "Kick_8k.wav", "Piano.aiff", "Snare.wav",
                                          "Tom.wav"}));
    // The guitar that went in is the mono fold of the stereo original.
    const std::optional<sk::audio::AudioFileFormat> guitar =
        sk::audio::readAudioFileFormat(w.pt.proTools.session()->audioFolder() / "Gtr DI.wav");
    ASSERT_TRUE(guitar.has_value());
    EXPECT_EQ(guitar->channelCount, 1);
}

const std::string putThemBack = " Put them back or add them again, then try again.";
const std::string putItBack = " Put it back or add it again, then try again.";

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportChangedFilesRoad,
    ::testing::Values(
        ChangedFilesCase{"deleted", [](const Takes& t) { fs::remove(t.in("Piano.aiff")); },
                         "Nothing was imported: \u201CPiano.aiff\u201D is missing." + putItBack,
                         {}},
        ChangedFilesCase{"overwrittenByText", [](const Takes& t) { overwriteWithText(t.in("Kick_8k.wav")); },
                         "Nothing was imported: \u201CKick_8k.wav\u201D is not an audio file." + putItBack,
                         {}},
        ChangedFilesCase{"replacedByAnotherFormat",
                         [](const Takes& t) { writeWave(t.in("Guitar.flac"), shortTone()); },
                         "Nothing was imported: \u201CGuitar.flac\u201D is no longer a FLAC file." + putItBack,
                         {}},
        ChangedFilesCase{"allThree",
                         [](const Takes& t) {
                             fs::remove(t.in("Piano.aiff"));
                             overwriteWithText(t.in("Kick_8k.wav"));
                             writeWave(t.in("Guitar.flac"), shortTone());
                         },
                         "Nothing was imported: \u201CPiano.aiff\u201D is missing; \u201CKick_8k.wav\u201D is not "
                         "an audio file; \u201CGuitar.flac\u201D is no longer a FLAC file."
                             + putThemBack,
                         {}},
        ChangedFilesCase{"preparedFileRemoved", [](const Takes& t) { fs::remove_all(t.prepared.parent_path()); },
                         "",
                         {"\u201CGtr DI.wav\u201D had gone from the import's temporary folder; it was prepared again "
                          "from \u201CGtr DI.wav\u201D."}},
        ChangedFilesCase{"preparedFileAndOriginalRemoved",
                         [](const Takes& t) {
                             fs::remove_all(t.prepared.parent_path());
                             fs::remove(t.gtrDI);
                         },
                         "Nothing was imported: \u201CGtr DI.wav\u201D could not be prepared again: its original "
                         "\u201CGtr DI.wav\u201D is missing."
                             + putItBack,
                         {}}),
    [](const ::testing::TestParamInfo<ChangedFilesCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quenda::test
