// An import that failed part-way, reopened from the queue and run again over the simulated Pro
// Tools: the reopened pass holds only the takes the failed job had not imported, a prepared file
// that went away in the meantime is made again from the take it was prepared from, and the
// session ends up with each take exactly once.

#include "tests/sim/ImportRoadWorld.h"

#include <Quenda2/content/QueueJobResumer.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/queue/QueueJobResumption.h>
#include <Quenda2/recognition/ChannelDownmixer.h>

#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/ptsl/CallRecord.h>

#include <PTSLSchema/ptsl.pb.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

Names namesOf(const std::vector<Instrument>& tracks)
{
    Names names;
    for (const Instrument& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

// The import's prepared files in a folder of the test's own.
struct ImportTempFolder {
    ImportTempFolder() { SystemInfo::setImportTempDirectoryForTesting(fs::path(dir.path().toStdString())); }
    ~ImportTempFolder() { SystemInfo::setImportTempDirectoryForTesting(std::nullopt); }
    ImportTempFolder(const ImportTempFolder&) = delete;
    ImportTempFolder& operator=(const ImportTempFolder&) = delete;

    QTemporaryDir dir;
};

// The tracks of the session open in Pro Tools, as its track list over PTSL gives them.
Names tracksOverPTSL(ImportRoadWorld& w)
{
    auto names = std::make_shared<std::optional<Names>>();
    const auto reading = [](ptk::PTSLClient& ptsl, std::shared_ptr<std::optional<Names>> into) -> QCoro::Task<void> {
        Names read;
        for (const ptk::Track& track : co_await ptsl.trackList()) {
            read.push_back(track.name);
        }
        *into = std::move(read);
    };
    QCoro::Task<void> task = reading(w.pt.ptsl(), names);
    EXPECT_TRUE(w.runUntil([&] { return names->has_value(); })) << "the track list was not read";
    return names->value_or(Names{});
}

// How many clips of the saved session play a file of each take, by the take's name ("Gtr DI").
std::map<std::string, int> clipsByTake(const fs::path& sessionFile)
{
    const ptsim::Session saved = ptsim::loadSession(sessionFile);
    std::map<std::string, int> counts;
    for (const ptsim::Clip& clip : saved.clips) {
        const auto file = std::find_if(saved.files.begin(), saved.files.end(),
                                       [&](const ptsim::AudioFile& f) { return f.id == clip.fileId; });
        if (!clip.trackId.empty() && file != saved.files.end()) {
            ++counts[file->path.stem().string()];
        }
    }
    return counts;
}

TEST(QueueReopenRoad, AnImportFailedPartWayReopensWithOnlyWhatItHadNotImportedAndTheSessionHoldsEachTakeOnce)
{
    // GIVEN the session "Song" and six takes, "Gtr DI.wav" a stereo take with the same signal in
    // both channels that the import screen folded to a mono file of its own
    ImportRoadWorld w;
    openSong(w, {track("Click")});
    const fs::path songFile = *w.openSessionFile();
    const ImportTempFolder temp;
    SourceAudio audio;
    const fs::path guitar = audio.stereo("Gtr DI.wav");
    const std::optional<sk::FileURL> folded = ChannelDownmixer::downmix(sk::FileURL(guitar), ChannelDownmixer::Mode::sum);
    ASSERT_TRUE(folded.has_value());
    MultiTrackImportData data = importOf({audio.mono("Kick In.wav"), audio.mono("Snare Top.wav"),
                                          audio.mono("Bass DI.wav"), folded->path(), audio.mono("Keys.wav"),
                                          audio.mono("Vox.wav")},
                                         modelLeftOut());
    data.placeTracks = PlaceTracksType::bottomOfSession;
    data.tracks[3].originalFilePath = guitar.string();
    data.tracks[3].fakeToMono = FakeToMono::fakeStereo;
    data.tracks[3].hasF2m = true;
    const Names takes = namesOf(data.tracks);
    const QueueJob job = w.enqueueImport("Song", data);
    // AND the folded file goes away once the job has begun importing, as another program's
    // clean-up of its temporary folder would take it
    auto removed = std::make_shared<std::atomic<bool>>(false);
    w.pt.proTools.server().setCallObserver([file = folded->path(), removed](const ptsim::CallRecord& call) {
        if (call.command() == static_cast<int>(ptsl::CId_Import) && !removed->exchange(true)) {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    });

    // WHEN the queue runs the job
    const JobEnd failed = w.run(job);
    w.pt.proTools.server().setCallObserver({});

    // THEN it failed with the first three takes in the session, naming the three it did not import
    ASSERT_TRUE(*removed);
    ASSERT_EQ(failed.state, "failed");
    EXPECT_TRUE(contains(failed.failure, "Not imported: Gtr DI.wav, Keys.wav, Vox.wav.")) << failed.failure;
    EXPECT_EQ(w.trackNames(), (Names{"Click", takes[0], takes[1], takes[2]}));

    // WHEN the user reopens the failed job
    const auto stored = std::find_if(w.queue->jobs().begin(), w.queue->jobs().end(),
                                     [&](const QueueJob& queued) { return queued.id == job.id; });
    ASSERT_NE(stored, w.queue->jobs().end());
    const std::optional<QueueJobResumption> resumption = QueueJobResumption::make(*stored);
    ASSERT_TRUE(resumption.has_value());

    // THEN its pass lists only the three takes not imported, the others as in the session already
    EXPECT_EQ(namesOf(resumption->tracks), (Names{takes[3], takes[4], takes[5]}));
    EXPECT_EQ(namesOf(resumption->importedTracks), (Names{takes[0], takes[1], takes[2]}));
    // AND the guitar's folded file is made again, a mono file, from the stereo take
    const content::QueueJobResumer::RebuiltTracks rebuilt =
        runTask(content::QueueJobResumer::rebuiltTracks(resumption->tracks));
    EXPECT_EQ(rebuilt.leftOut, Names{});
    ASSERT_EQ(rebuilt.tracks.size(), 3U);
    const fs::path madeAgain(rebuilt.tracks[0].filePath);
    EXPECT_NE(madeAgain, folded->path());
    ASSERT_TRUE(fs::is_regular_file(madeAgain)) << madeAgain;
    EXPECT_EQ(readWave(madeAgain).channels, 1);
    EXPECT_EQ(rebuilt.tracks[0].originalFilePath, guitar.string());

    // WHEN the reopened pass is imported
    MultiTrackImportData again = data;
    again.tracks = rebuilt.tracks;
    const QueueJob second = w.enqueueImport("Song", std::move(again));
    const JobEnd end = w.run(second);

    // THEN it imported the three, and the session holds each take exactly once over PTSL
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    EXPECT_EQ(end.outcome->requested, 3);
    EXPECT_EQ(end.outcome->applied, 3);
    Names expected{"Click"};
    expected.insert(expected.end(), takes.begin(), takes.end());
    EXPECT_EQ(tracksOverPTSL(w), expected);
    // AND on disk once the session is saved: one clip of each take's file, on a track
    w.pt.proTools.closeSession(true);
    const std::map<std::string, int> clips = clipsByTake(songFile);
    EXPECT_EQ(clips, (std::map<std::string, int>{{"Bass DI", 1},
                                                 {"Gtr DI", 1},
                                                 {"Keys", 1},
                                                 {"Kick In", 1},
                                                 {"Snare Top", 1},
                                                 {"Vox", 1}}));
    // AND the failed job is still in the queue, its record unchanged by the reopen
    EXPECT_EQ(w.queue->statusOf(job.id).is<QueueJobStatus::Failed>(), true);
}

} // namespace
} // namespace quenda::test
