// The session loader end to end against the simulated Pro Tools: the production PTSL repository
// and session manager open a session whose clips name real audio files in its folder, and the
// loader lays the lanes into a real editor engine.

#include "tests/home/HomeTestWorld.h"
#include "tests/sim/SessionManagerWorld.h"

#include <Quenda2/content/ContentScreenModels.h>
#include <Quenda2/content/QueueJobResumer.h>
#include <Quenda2/home/HomeViewModel.h>
#include <Quenda2/queue/QueueJobResumption.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/RecentSessionsStore.h>
#include <Quenda2/session/RecentsManager.h>

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/model/Track.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// "Band": Kick, Bass and a Gtr.L/Gtr.R pair with a clip each, a Click track without clips and a
// Broken track whose file is no audio; every file in the session's "Audio Files".
fs::path writeHomeBandSession(const HomeTestWorld& files, const fs::path& root)
{
    ptsim::Session session;
    session.name = "Band";
    session.folder = root / "Band";
    fs::create_directories(session.audioFolder());
    const auto addTrack = [&](const std::string& name, const std::string& file, bool audio) {
        ptsim::Track track = ptsim::makeTrack(name);
        if (!file.empty()) {
            const fs::path path = session.audioFolder() / file;
            if (audio) {
                writeWave(path, ramp(4800, 0.1F));
            } else {
                std::ofstream(path) << "no audio in here";
            }
            ptsim::AudioFile audioFile{ptsim::makeUuid(), path, 1, 4800, 48000};
            session.clips.push_back(
                {ptsim::makeUuid(), fs::path(file).stem().string(), track.id, audioFile.id, 0, 0, 4800});
            session.files.push_back(std::move(audioFile));
        }
        session.tracks.push_back(std::move(track));
    };
    addTrack("Bass", "Bass_01.wav", true);
    addTrack("Gtr.L", "Gtr.L.wav", true);
    addTrack("Gtr.R", "Gtr.R.wav", true);
    addTrack("Click", "", true);
    addTrack("Kick", "Kick_01.wav", true);
    addTrack("Broken", "Broken.wav", false);
    (void)files;
    ptsim::saveSession(session);
    return session.sessionFile();
}

struct HomeSimWorld {
    explicit HomeSimWorld(std::unique_ptr<ProToolsWorld> world) : pt(std::move(world)), home(&pt->world.time)
    {
        loader.raiseHost = [this] { ++raises; };
    }
    ~HomeSimWorld()
    {
        drainEvents();
        pt->world.time.runUntilIdle();
        runTask(persister->drainedForTesting());
    }
    fs::path root() const { return fs::path(sessions.path().toStdString()); }
    void load(const fs::path& file)
    {
        loader.loadSession(file, AppState::organize,
                           SessionLoadInputs{sessions_.manager, sessions_.repository, *home.engine, home.recognition,
                                             recents, &home.stereo, home.importDefaults});
        const sk::TaskHandle<void> task = loader.loadTask();
        driveHome(pt->world.time, task, 120s);
        ASSERT_TRUE(task.isFinished());
    }
    std::vector<std::string> lines(const sk::log::ScopedCapture& capture) const
    {
        std::vector<std::string> out;
        for (const std::string& line : capture.lines("com.velto.Quenda2")) {
            if (line.starts_with("setSession: ") || line.starts_with("Error to open PT session: ")) {
                out.push_back(line);
            }
        }
        return out;
    }

    std::unique_ptr<ProToolsWorld> pt;
    HomeTestWorld home;
    QTemporaryDir sessions;
    SessionManagerWorld sessions_{*pt};
    std::shared_ptr<BackgroundPersister> persister = std::make_shared<BackgroundPersister>();
    RecentsManager recents{std::make_shared<RecentSessionsStore>(home.folder() / "recents.vbin"), persister,
                           pt->world.time};
    HomeViewModel loader;
    int raises = 0;
};

struct HomeLane {
    std::string sourceName;
    std::string category;
    std::uint32_t colour;
    bool operator==(const HomeLane&) const = default;
};

std::vector<HomeLane> homeLanes(const ve::MultiTrackEngine& engine)
{
    std::vector<HomeLane> lanes;
    for (const ve::Track& track : engine.tracks()) {
        lanes.push_back({track.sourceName, track.category.name, track.category.color});
    }
    return lanes;
}

std::uint32_t homeCategoryColour(const ImportDefaults& defaults, const std::string& name)
{
    for (const ImportCategoryDefault& category : defaults.categories) {
        if (category.name == name) {
            return category.colorArgb & 0xFFFFFFu;
        }
    }
    ADD_FAILURE() << "no category " << name;
    return 0;
}

TEST(HomeSessionLoadSim, ASessionOpenedInARunningProToolsLandsItsLanesNamedOrderedAndColoured)
{
    struct Row {
        std::string name;
        bool running;
    };
    for (const Row& row : std::vector<Row>{{"Pro Tools running without a session", true},
                                           {"Pro Tools launched with the session", false}}) {
        SCOPED_TRACE(row.name);
        // GIVEN the Band session on disk and Pro Tools running with none open, or installed only
        HomeSimWorld w(row.running ? std::make_unique<ProToolsWorld>()
                                   : std::make_unique<ProToolsWorld>(ProToolsWorld::NotRunning{}));
        if (!row.running) {
            w.pt->install();
        }
        const fs::path band = writeHomeBandSession(w.home, w.root());
        sk::log::ScopedCapture capture;

        // WHEN the dashboard loads it
        w.load(band);

        // THEN Pro Tools has it open, and the editor holds the decodable tracks, the pair as one
        // lane, drums first, each in its category's colour, under tidy names, as one undo step
        ASSERT_TRUE(w.sessions_.manager.currentSession().has_value());
        EXPECT_EQ(w.sessions_.manager.currentSession()->name, "Band");
        const ImportDefaults& defaults = w.home.importDefaults;
        EXPECT_EQ(homeLanes(*w.home.engine),
                  (std::vector<HomeLane>{{"Kick", "Drums", homeCategoryColour(defaults, "Drums")},
                                         {"Bass", "Bass", homeCategoryColour(defaults, "Bass")},
                                         {"Gtr", "Guitar", homeCategoryColour(defaults, "Guitar")}}));
        std::vector<std::string> names = w.home.trackNames();
        EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Bass", "Gtr"}));
        ASSERT_EQ(w.home.engine->tracks().size(), 3u);
        EXPECT_EQ(w.home.engine->tracks()[2].clips.size(), 1u);
        EXPECT_EQ(w.home.engine->undoActionName(), std::optional<std::string>("Add Tracks"));
        // AND the baseline, the recents and the window follow
        EXPECT_EQ(w.sessions_.manager.loadedAudioTrackNames(), (std::vector<std::string>{"Bass", "Gtr", "Kick"}));
        ASSERT_EQ(w.recents.recents().size(), 1u);
        EXPECT_EQ(w.recents.recents().front().tracksCount, 3u);
        EXPECT_EQ(w.raises, 1);
        EXPECT_EQ(w.lines(capture),
                  (std::vector<std::string>{
                      "setSession: collapsed 1 stereo pair(s) into one lane each [Gtr]",
                      "setSession: 2 track(s) have no lane (empty or undecodable) \u2014 kept out of organize's "
                      "delete baseline [Click | Broken]"}));
    }
}

TEST(HomeSessionLoadSim, ASessionWhosePathProToolsWillNotTellFailsTheLoadAndLeavesTheEditorEmpty)
{
    // GIVEN Pro Tools running, whose open session's path cannot be read
    HomeSimWorld w(std::make_unique<ProToolsWorld>());
    w.pt->proTools.faults().setSessionPathUnavailable(true);
    w.sessions_.manager.sessionWaitTimeout = 2;
    const fs::path band = writeHomeBandSession(w.home, w.root());
    sk::log::ScopedCapture capture;

    // WHEN the dashboard loads the session
    w.load(band);

    // THEN the open is not confirmed: a failed load, an empty editor, no baseline, the window raised
    const std::vector<std::string> lines = w.lines(capture);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front().starts_with("Error to open PT session: ")) << lines.front();
    EXPECT_NE(w.sessions_.manager.loadPhase().failure(), nullptr);
    EXPECT_TRUE(w.home.engine->tracks().empty());
    EXPECT_TRUE(w.sessions_.manager.loadedAudioTrackNames().empty());
    EXPECT_TRUE(w.recents.recents().empty());
    EXPECT_EQ(w.raises, 1);
}

// --- A queued organise job reopened through the real resumer ---

// An organise job of the session file, renaming Kick; its resumption as the queue makes it.
QueueJob homeResumedOrganizeJob(const fs::path& session)
{
    ImportJobPayload payload;
    payload.isOrganize = true;
    payload.sessionPath = session.string();
    Instrument kick;
    kick.oldName = "Kick";
    kick.name = "Kick In";
    payload.data.tracks = {kick};
    QueueJob job;
    job.title = session.stem().string();
    job.kind = QueueJobKind::importJob(std::move(payload));
    return job;
}

struct HomeResumeOutcome {
    bool resumed = false;
    std::optional<std::string> failure; // the load's failure as the user reads it
    bool modelTouched = false;
};

HomeResumeOutcome homeResume(HomeSimWorld& w, const fs::path& session)
{
    content::PlaceholderImportSessionModel model;
    content::QueueJobResumer resumer(
        w.loader,
        [&w] {
            return SessionLoadInputs{w.sessions_.manager, w.sessions_.repository, *w.home.engine, w.home.recognition,
                                     w.recents,           &w.home.stereo,         w.home.importDefaults};
        },
        model);
    const QueueJob job = homeResumedOrganizeJob(session);
    const std::optional<QueueJobResumption> resumption = QueueJobResumption::make(job);
    EXPECT_TRUE(resumption.has_value());
    auto resumed = std::make_shared<std::optional<bool>>();
    const sk::TaskHandle<void> task = sk::TaskHandle<void>::start(
        [&resumer, session, job, resumption = resumption.value_or(QueueJobResumption{}),
         resumed](std::stop_token stop) -> QCoro::Task<void> {
            *resumed = co_await resumer.resumeOrganize(session, job, resumption, stop);
        });
    driveHome(w.pt->world.time, task, 240s);
    EXPECT_TRUE(task.isFinished());
    HomeResumeOutcome outcome;
    outcome.resumed = resumed->value_or(false);
    if (const SessionLoadFailure* failure = w.sessions_.manager.loadPhase().failure()) {
        outcome.failure = failure->message;
    }
    outcome.modelTouched = model.resumed().has_value();
    return outcome;
}

TEST(HomeSessionLoadSim, AReopenedJobWhoseSessionDoesNotLoadStaysQueuedWithTheFailureShown)
{
    enum class Fault { missingFile, proToolsCannotStart, noClips };
    struct Case {
        const char* name;
        Fault fault;
        const char* failureStart; // how the failure the user reads begins
    };
    const std::vector<Case> cases = {
        {"the session file is gone", Fault::missingFile, "The session file \u201cGone.ptx\u201d no longer exists"},
        {"Pro Tools cannot start", Fault::proToolsCannotStart, "Pro Tools didn\u2019t start."},
        {"the session holds no clips", Fault::noClips, "Opened \u201cEmpty\u201d, but couldn\u2019t read its clips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the fault
        HomeSimWorld w(c.fault == Fault::proToolsCannotStart
                           ? std::make_unique<ProToolsWorld>(ProToolsWorld::NotRunning{})
                           : std::make_unique<ProToolsWorld>());
        w.sessions_.manager.sessionWaitTimeout = 20;
        fs::path session;
        switch (c.fault) {
        case Fault::missingFile:
            session = w.root() / "Gone" / "Gone.ptx";
            break;
        case Fault::proToolsCannotStart:
            w.pt->install(ProToolsLaunchPlan{.failure = std::string("The application \u201cPro Tools\u201d can\u2019t be opened.")});
            session = writeHomeBandSession(w.home, w.root());
            break;
        case Fault::noClips:
            session = w.pt->saveSessionFile("Empty", {"Kick", "Snare"});
            break;
        }

        // WHEN the queued organise job is reopened
        const HomeResumeOutcome outcome = homeResume(w, session);

        // THEN it is not resumed (the job stays queued, its plan with it), the failure is shown,
        // and nothing of the job went into the models
        EXPECT_FALSE(outcome.resumed);
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_TRUE(outcome.failure->starts_with(c.failureStart)) << *outcome.failure;
        EXPECT_FALSE(outcome.modelTouched);
        EXPECT_TRUE(w.home.engine->tracks().empty());
    }
}

} // namespace
} // namespace quenda::test
