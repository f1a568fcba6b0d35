// An import that failed or was stopped part-way, reopened from the queue and run again over the
// simulated Pro Tools, through the job resumer and the import screen's pass as the main window has
// them: the reopened pass holds only the takes the first run had not imported, a prepared file that
// went away in the meantime is made again from the take it was prepared from, the takes of an Import
// call cut off before its answer are looked for in the session first, and the session ends up with
// each take exactly once.

#include "home/tests/HomeTestWorld.h"
#include "tests/sim/PassScreen.h"

#include <Quenda2/content/ContentViewModel.h>
#include <Quenda2/content/OrganizePass.h>
#include <Quenda2/content/QueueJobResumer.h>
#include <Quenda2/home/HomeViewModel.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/queue/QueueJobResumption.h>
#include <Quenda2/recognition/ChannelDownmixer.h>
#include <Quenda2/session/RecentSessionsStore.h>
#include <Quenda2/session/RecentsManager.h>

#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/ptsl/CallRecord.h>

#include <PTSLSchema/ptsl.pb.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/text/Text.h>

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

// The import screen as a reopened job comes back to it: the editor engine, stereo records and
// recognition of the main window (on the world's virtual time), the import screen's model, the job
// resumer over the world's session manager, and the pass whose commit queues the job in the world's
// queue.
struct ReopenedImportScreen {
    explicit ReopenedImportScreen(ImportRoadWorld& world)
        : w(world)
        , home(&world.pt.world.time)
        , pass(content::OrganizePass::Hooks{
                   .engine = *home.engine,
                   .defaults = *home.defaults,
                   .importModel = [this]() -> ProToolsImportSessionViewModel* { return &importModel; },
                   .setPage = [](int) {},
                   .runNow = queuesIn(w, jobs),
                   .enqueue = {},
               },
               content::OrganizePassSources{
                   .session = sessionFactsOf(w),
                   .importDefaults = [this] { return home.importDefaults; },
                   // As the main window reads them: what the stereo analysis said of each file.
                   .analysis =
                       [this](ProToolsImportSessionViewModel::JobInputs& inputs) {
                           for (const auto& [url, verdict] : home.stereo.verdicts()) {
                               inputs.stereoVerdicts[url.path()] = verdict;
                           }
                           for (const auto& [url, original] : home.stereo.originals()) {
                               inputs.originalFiles[url.path()] = original.path();
                           }
                           for (const auto& [url, action] : home.stereo.actions()) {
                               inputs.stereoActions[url.path()] = action;
                           }
                       },
               })
    {
        importModel.setEditorTracks([this] { return home.engine->tracks(); });
        ImportDefaults defaults;
        defaults.categories = importCategories();
        home.useImportDefaults(std::move(defaults));
        pass.reset(AppState::import_);
    }
    ~ReopenedImportScreen() { runTask(persister->drainedForTesting()); }
    ReopenedImportScreen(const ReopenedImportScreen&) = delete;
    ReopenedImportScreen& operator=(const ReopenedImportScreen&) = delete;

    // Queue ▸ Reopen on `job`, run until its pass is back in the editor; false when it did not
    // come back.
    bool reopen(const QueueJob& job)
    {
        const std::optional<QueueJobResumption> made = QueueJobResumption::make(job);
        if (!made) {
            return false;
        }
        resumption = *made;
        auto resumed = std::make_shared<std::optional<bool>>();
        const auto resuming = [](content::QueueJobResumer& r, QueueJobResumption taken,
                                 std::shared_ptr<std::optional<bool>> into) -> QCoro::Task<void> {
            *into = co_await r.resumeImport(std::move(taken), std::stop_token{});
        };
        QCoro::Task<void> task = resuming(resumer, resumption, resumed);
        EXPECT_TRUE(w.runUntil([&] { return resumed->has_value(); })) << "the resume did not end";
        return resumed->value_or(false);
    }

    // Session Settings: into the session open in Pro Tools, then Import confirmed; the job queued.
    std::optional<QueueJob> importIntoCurrentSession()
    {
        importModel.chooseDestination(DestinationType::currentSession);
        emit importModel.changed();
        pass.refresh();
        editsession::OrganizeCommitModel& commit = *pass.commit();
        EXPECT_TRUE(commit.canCommit()) << commit.statusText().toStdString();
        commit.requestCommit();
        commit.confirm();
        return jobs.empty() ? std::nullopt : std::optional(jobs.back());
    }

    Names editorTracks() const { return home.trackNames(); }
    // The file of the editor's track `name`.
    std::optional<fs::path> fileOf(const std::string& name) const
    {
        for (const ve::Track& track : home.engine->tracks()) {
            if (track.name == name && !track.clips.empty()) {
                return track.clips.front().sourceURL.path();
            }
        }
        return std::nullopt;
    }

    ImportRoadWorld& w;
    HomeTestWorld home;
    std::shared_ptr<BackgroundPersister> persister = std::make_shared<BackgroundPersister>();
    RecentsManager recents{std::make_shared<RecentSessionsStore>(home.folder() / "recents.vbin"), persister,
                           w.pt.world.time};
    HomeViewModel loader;
    ProToolsImportSessionViewModel importModel{*home.defaults};
    content::QueueJobResumer resumer{loader,
                                     [this] {
                                         return SessionLoadInputs{w.sessions.manager, w.sessions.repository,
                                                                  *home.engine,       home.recognition,
                                                                  recents,            &home.stereo,
                                                                  home.importDefaults};
                                     },
                                     importModel};
    content::OrganizePass pass;
    QueueJobResumption resumption;
    std::vector<QueueJob> jobs;
};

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

    // WHEN the user reopens the failed job from the queue
    ReopenedImportScreen screen(w);
    const auto stored = std::find_if(w.queue->jobs().begin(), w.queue->jobs().end(),
                                     [&](const QueueJob& queued) { return queued.id == job.id; });
    ASSERT_NE(stored, w.queue->jobs().end());
    ASSERT_TRUE(screen.reopen(*stored));

    // THEN its pass holds only the three takes not imported, the others named as in the session
    // already, and no file is left out
    EXPECT_EQ(namesOf(screen.resumption.importedTracks), (Names{takes[0], takes[1], takes[2]}));
    EXPECT_EQ(screen.editorTracks(), (Names{takes[3], takes[4], takes[5]}));
    EXPECT_EQ(screen.resumer.filesLeftOut(), Names{});
    // AND the guitar holds its folded file made again: a new mono file
    const std::optional<fs::path> madeAgain = screen.fileOf(takes[3]);
    ASSERT_TRUE(madeAgain.has_value());
    EXPECT_NE(*madeAgain, folded->path());
    ASSERT_TRUE(fs::is_regular_file(*madeAgain)) << *madeAgain;
    EXPECT_EQ(readWave(*madeAgain).channels, 1);

    // WHEN the pass is imported into the session open in Pro Tools and the queue runs it
    ASSERT_TRUE(w.readOpenSession());
    const std::optional<QueueJob> second = screen.importIntoCurrentSession();
    ASSERT_TRUE(second.has_value());
    // (the job keeps the guitar's take and the stereo verdict it was folded by)
    const std::vector<Instrument>& queued = second->kind.importPayload()->data.tracks;
    ASSERT_EQ(namesOf(queued), (Names{takes[3], takes[4], takes[5]}));
    EXPECT_EQ(queued[0].originalFilePath, guitar.string());
    EXPECT_EQ(queued[0].fakeToMono, FakeToMono::fakeStereo);
    const JobEnd end = w.run(*second);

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
    // AND the failed job is still in the queue, failed as it was
    EXPECT_TRUE(w.queue->statusOf(job.id).is<QueueJobStatus::Failed>());
}

TEST(QueueReopenRoad, AnImportStoppedPartWayReopensWithOnlyWhatItHadNotImportedAndTheSessionHoldsEachTakeOnce)
{
    // GIVEN the session "Song" and five takes, which the import brings in by category: the drums
    // in one Import call, then the bass, the keys and the vocal in one each
    ImportRoadWorld w;
    openSong(w, {track("Click")});
    const fs::path songFile = *w.openSessionFile();
    SourceAudio audio;
    MultiTrackImportData data = importOf({audio.mono("Kick In.wav"), audio.mono("Snare Top.wav"),
                                          audio.mono("Bass DI.wav"), audio.mono("Keys.wav"), audio.mono("Vox.wav")},
                                         modelLeftOut());
    data.placeTracks = PlaceTracksType::bottomOfSession;
    const Names takes = namesOf(data.tracks);
    const QueueJob job = w.enqueueImport("Song", data);
    // AND the user presses Stop while Pro Tools colours the bass, the second call's track: its
    // reply waits until then
    auto imports = std::make_shared<std::atomic<int>>(0);
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    w.pt.proTools.server().setCallObserver([&w, imports, stopped](const ptsim::CallRecord& call) {
        if (call.command() == static_cast<int>(ptsl::CId_Import)) {
            ++*imports;
            return;
        }
        if (call.command() != static_cast<int>(ptsl::CId_SetTrackColor) || *imports < 2 || stopped->exchange(true)) {
            return;
        }
        w.pt.proTools.faults().setHoldReplies(true);
        sk::postToMain([&w] { w.queue->stop(); });
    });

    // WHEN the queue runs the job
    const JobEnd ended = w.run(job);
    w.pt.proTools.server().setCallObserver({});
    w.pt.proTools.faults().setHoldReplies(false);
    w.pt.proTools.releaseHeldReplies();

    // THEN it was cancelled with the drums and the bass in the session
    ASSERT_TRUE(*stopped);
    ASSERT_EQ(ended.state, "cancelled") << ended.failure;
    EXPECT_EQ(w.trackNames(), (Names{"Click", takes[0], takes[1], takes[2]}));

    // WHEN the user reopens the stopped job from the queue
    ReopenedImportScreen screen(w);
    const auto stored = std::find_if(w.queue->jobs().begin(), w.queue->jobs().end(),
                                     [&](const QueueJob& queued) { return queued.id == job.id; });
    ASSERT_NE(stored, w.queue->jobs().end());
    ASSERT_TRUE(screen.reopen(*stored));

    // THEN its pass holds only the keys and the vocal, and its notice names the three takes in the
    // session already
    EXPECT_EQ(namesOf(screen.resumption.importedTracks), (Names{takes[0], takes[1], takes[2]}));
    EXPECT_EQ(screen.editorTracks(), (Names{takes[3], takes[4]}));
    EXPECT_EQ(content::ContentViewModel::resumedImportNote(screen.resumption, screen.resumer.filesLeftOut()),
              "Already in the session, left out of this import: " + takes[0] + ", " + takes[1] + ", " + takes[2]
                  + ".");

    // WHEN the pass is imported into the session open in Pro Tools and the queue runs it
    ASSERT_TRUE(w.readOpenSession());
    const std::optional<QueueJob> second = screen.importIntoCurrentSession();
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ(namesOf(second->kind.importPayload()->data.tracks), (Names{takes[3], takes[4]}));
    const JobEnd end = w.run(*second);

    // THEN it imported the two, and the session holds each take exactly once over PTSL
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    EXPECT_EQ(end.outcome->requested, 2);
    EXPECT_EQ(end.outcome->applied, 2);
    Names expected{"Click"};
    expected.insert(expected.end(), takes.begin(), takes.end());
    EXPECT_EQ(tracksOverPTSL(w), expected);
    // AND on disk once the session is saved: one clip of each take's file, on a track
    w.pt.proTools.closeSession(true);
    EXPECT_EQ(clipsByTake(songFile), (std::map<std::string, int>{
                                         {"Bass DI", 1}, {"Keys", 1}, {"Kick In", 1}, {"Snare Top", 1}, {"Vox", 1}}));
}

// How the first run of a job is cut off while Pro Tools holds one of its Import calls.
enum class CutOff { connectionDrops, proToolsQuits, userStops };

std::string nameOf(CutOff cut)
{
    switch (cut) {
    case CutOff::connectionDrops:
        return "the connection drops right after the Import call";
    case CutOff::proToolsQuits:
        return "Pro Tools quits right after the Import call";
    case CutOff::userStops:
        return "the user stops while the Import call waits";
    }
    return {};
}

TEST(QueueReopenRoad, AnImportCutOffDuringAnImportCallLooksForThatCallsTakesWhenReopenedAndTheSessionHoldsEachTakeOnce)
{
    const struct {
        CutOff cut;
        int cutCall;            // the Import call it happens at
        bool cutTakesInSession; // whether that call's takes are in the session at the reopen
        std::string ending;
        bool unreadableAtReopen = false; // Pro Tools refuses the session's report as it is reopened
    } cases[] = {
        // the call's reply still leaves, every later call fails: the drums are in the session
        {CutOff::connectionDrops, 1, true, "failed"},
        // Pro Tools quits without saving: the drums it took are gone with it
        {CutOff::proToolsQuits, 1, false, "failed"},
        // the call waiting on Pro Tools is cancelled on our side, and Pro Tools finishes it after
        {CutOff::userStops, 2, true, "cancelled"},
        // the drums in the session, which cannot be read as the job is reopened: they are not
        // imported blindly
        {CutOff::connectionDrops, 1, true, "failed", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.cut) + (c.unreadableAtReopen ? ", the session unreadable at the reopen" : ""));
        // GIVEN the session "Song" and five takes, which the import brings in by category: the
        // drums in one Import call, then the bass, the keys and the vocal in one each
        // (saved as it is, so that Pro Tools started again after a quit finds it so)
        ImportRoadWorld w;
        openSong(w, {track("Click")});
        const fs::path songFile = *w.openSessionFile();
        w.pt.proTools.closeSession(true);
        w.pt.proTools.openSession(songFile);
        SourceAudio audio;
        MultiTrackImportData data = importOf({audio.mono("Kick In.wav"), audio.mono("Snare Top.wav"),
                                              audio.mono("Bass DI.wav"), audio.mono("Keys.wav"),
                                              audio.mono("Vox.wav")},
                                             modelLeftOut());
        data.placeTracks = PlaceTracksType::bottomOfSession;
        const Names takes = namesOf(data.tracks);
        // The call cut off and the takes it carries.
        const Names cutTakes = c.cutCall == 1 ? Names{takes[0], takes[1]} : Names{takes[2]};
        const Names takenBefore = c.cutCall == 1 ? Names{} : Names{takes[0], takes[1]};
        const QueueJob job = w.enqueueImport("Song", data);

        // AND the fault armed for that Import call: right after it has run, before its reply
        // leaves, the connection drops or Pro Tools quits; or its reply waits and the user
        // presses Stop
        ptsim::ProTools& proTools = w.pt.proTools;
        auto imports = std::make_shared<std::atomic<int>>(0);
        auto pending = std::make_shared<std::atomic<bool>>(false);
        auto fired = std::make_shared<std::atomic<bool>>(false);
        const int cutCall = c.cutCall;
        const CutOff cut = c.cut;
        proTools.server().setCallObserver([&w, &proTools, imports, pending, fired, cutCall, cut](
                                              const ptsim::CallRecord& call) {
            if (call.command() != static_cast<int>(ptsl::CId_Import) || ++*imports != cutCall) {
                return;
            }
            if (cut != CutOff::userStops) {
                *pending = true;
                return;
            }
            proTools.faults().setHoldReplies(true, {static_cast<int>(ptsl::CId_Import)});
            fired->store(true);
            sk::postToMain([&w] { w.queue->stop(); });
        });
        const std::size_t observer = proTools.addStateObserver([&proTools, pending, fired, cut] {
            if (!pending->exchange(false)) {
                return;
            }
            fired->store(true);
            proTools.faults().setDropCalls(true);
            if (cut == CutOff::proToolsQuits) {
                proTools.runAfter(std::chrono::nanoseconds(0), [&proTools] { proTools.quitOnItsOwn(); });
            }
        });

        // WHEN the queue runs the job
        const JobEnd ended = w.run(job);
        proTools.server().setCallObserver({});
        proTools.removeStateObserver(observer);
        ASSERT_TRUE(*fired);
        ASSERT_EQ(ended.state, c.ending) << ended.failure;
        // (Pro Tools finishes the held call; one that quit is started again, its session as saved)
        proTools.faults().setHoldReplies(false);
        proTools.releaseHeldReplies();
        proTools.faults().setDropCalls(false);
        if (c.cut == CutOff::proToolsQuits) {
            EXPECT_FALSE(w.pt.isRunning());
            if (proTools.session()) {
                proTools.closeSession(false);
            }
            ASSERT_TRUE(w.pt.startProTools());
        }

        // THEN the job's record marks the cut call's takes as maybe imported, those before as imported
        const auto stored = std::find_if(w.queue->jobs().begin(), w.queue->jobs().end(),
                                         [&](const QueueJob& queued) { return queued.id == job.id; });
        ASSERT_NE(stored, w.queue->jobs().end());
        Names marked;
        Names imported;
        for (const Instrument& track : stored->kind.importPayload()->data.tracks) {
            if (track.mayHaveBeenImported) {
                marked.push_back(track.name);
            }
            if (track.processed) {
                imported.push_back(track.name);
            }
        }
        EXPECT_EQ(marked, cutTakes);
        EXPECT_EQ(imported, takenBefore);

        // WHEN the user reopens it from the queue
        if (c.unreadableAtReopen) {
            proTools.faults().failCalls(static_cast<int>(ptsl::CId_ExportSessionInfoAsText), {1});
        }
        ReopenedImportScreen screen(w);
        ASSERT_TRUE(screen.reopen(*stored));
        proTools.faults().failCalls(static_cast<int>(ptsl::CId_ExportSessionInfoAsText), {});

        // THEN the cut call's takes were looked for in the session: found there, they are left out
        // and named with the imported ones; not found, they are in the pass; not looked for, they
        // are left out and their files named
        Names leftOut = takenBefore;
        Names found;
        Names notLookedFor;
        Names pass;
        for (std::size_t i = 0; i < takes.size(); ++i) {
            const std::string& take = takes[i];
            const bool cutTake = std::find(cutTakes.begin(), cutTakes.end(), take) != cutTakes.end();
            const bool before = std::find(takenBefore.begin(), takenBefore.end(), take) != takenBefore.end();
            if (cutTake && c.unreadableAtReopen) {
                notLookedFor.push_back(fs::path(data.tracks[i].filePath).filename().string());
            } else if (cutTake && c.cutTakesInSession) {
                leftOut.push_back(take);
                found.push_back(take);
            } else if (!before) {
                pass.push_back(take);
            }
        }
        EXPECT_EQ(screen.resumer.tracksFoundInSession(), found);
        EXPECT_EQ(screen.resumer.filesNotLookedFor(), notLookedFor);
        EXPECT_EQ(screen.editorTracks(), pass);
        std::vector<std::string> sentences;
        if (!leftOut.empty()) {
            sentences.push_back("Already in the session, left out of this import: " + sk::text::joined(leftOut, ", ")
                                + ".");
        }
        for (const std::string& file : notLookedFor) {
            sentences.push_back("\u201C" + file + "\u201D may already be in the session, which could not be read "
                                "to check, so it is not in this import: reopen the job to check again.");
        }
        EXPECT_EQ(content::ContentViewModel::resumedImportNote(screen.resumption, screen.resumer.filesLeftOut(),
                                                               screen.resumer.tracksFoundInSession(),
                                                               screen.resumer.filesNotLookedFor()),
                  sentences.empty() ? std::nullopt : std::optional(sk::text::joined(sentences, " ")));

        // WHEN the pass is imported into the session open in Pro Tools and the queue runs it
        ASSERT_TRUE(w.readOpenSession());
        const std::optional<QueueJob> second = screen.importIntoCurrentSession();
        ASSERT_TRUE(second.has_value());
        ASSERT_EQ(namesOf(second->kind.importPayload()->data.tracks), pass);
        const JobEnd end = w.run(*second);

        // THEN it imported them, and the session holds each take exactly once over PTSL: a track
        // the cut call made keeps the name Pro Tools gave it, its file's
        ASSERT_EQ(end.state, "completed") << end.failure;
        ASSERT_TRUE(end.outcome.has_value());
        EXPECT_EQ(end.outcome->applied, static_cast<std::int64_t>(pass.size()));
        Names expected{"Click"};
        for (std::size_t i = 0; i < takes.size(); ++i) {
            const bool cutTake = std::find(cutTakes.begin(), cutTakes.end(), takes[i]) != cutTakes.end();
            expected.push_back(cutTake && c.cutTakesInSession ? fs::path(data.tracks[i].filePath).stem().string()
                                                             : takes[i]);
        }
        EXPECT_EQ(tracksOverPTSL(w), expected);
        // AND on disk once the session is saved: one clip of each take's file (or of Pro Tools'
        // numbered copy of it, where the lost run's copy is still in the session's folder), on a track
        proTools.closeSession(true);
        std::map<std::string, int> byTake;
        for (const auto& [file, count] : clipsByTake(songFile)) {
            const std::size_t underscore = file.rfind("_0");
            byTake[underscore == std::string::npos ? file : file.substr(0, underscore)] += count;
        }
        EXPECT_EQ(byTake, (std::map<std::string, int>{
                              {"Bass DI", 1}, {"Keys", 1}, {"Kick In", 1}, {"Snare Top", 1}, {"Vox", 1}}));
    }
}

} // namespace
} // namespace quenda::test
