/*
 * Lets a test run a whole session load without Pro Tools. Opening a file makes the fake
 * repository's session one named after the file, and the arrangement then answers with the tracks
 * stored under that name, so a test fills bySession first and calls load afterwards. Manager,
 * staging, recents and the load's driver share one virtual time. Members are built from those
 * declared above them, so their order matters.
 */
#pragma once

// A session loader over a session manager built on fakes (a Pro Tools that opens whatever it is
// asked for at once), an arrangement answered per session, real recents, and the home test world's
// engine, recognition and settings, all on one virtual time.

#include "tests/home/HomeTestWorld.h"
#include "tests/session/SessionFakes.h"

#include <Quenda2/home/HomeViewModel.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/RecentSessionsStore.h>
#include <Quenda2/session/RecentsManager.h>

#include <SystemKit/logging/Logger.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quenda::test {

// The arrangement of whichever session the session repository has open; a hook runs at each read.
class HomeArrangementRepository final : public ptk::SessionInfoRepository {
public:
    // Holds a reference, so the session repository must outlive this object. Questions about the
    // open session are passed on to it, which keeps both from disagreeing on what is open.
    explicit HomeArrangementRepository(FakeSessionInfoRepository& sessions) : sessions_(sessions) {}

    std::map<std::string, std::vector<ptk::SessionTrackImport>> bySession; // by session name
    std::function<void()> onRead;
    // Counts arrangement reads only, not the forwarded session questions.
    int reads = 0;

    QCoro::Task<std::optional<ptk::SessionInfo>> currentSessionInfo(std::stop_token stop) override
    {
        return sessions_.currentSessionInfo(stop);
    }
    QCoro::Task<bool> hasOpenSession(std::stop_token stop) override { return sessions_.hasOpenSession(stop); }
    QCoro::Task<ptk::SessionRead<std::optional<ptk::SessionInfo>>> readCurrentSession(std::stop_token stop) override
    {
        return sessions_.readCurrentSession(stop);
    }
    QCoro::Task<ptk::SessionRead<bool>> checkOpenSession(std::stop_token stop) override
    {
        return sessions_.checkOpenSession(stop);
    }
    QCoro::Task<void> openSession(std::filesystem::path file, std::stop_token stop) override
    {
        return sessions_.openSession(std::move(file), stop);
    }
    QCoro::Task<void> createSession(std::string name, std::filesystem::path location, std::int64_t rate,
                                    std::int64_t depth, std::optional<ptk::PTSLSessionTemplate> templ,
                                    std::stop_token stop) override
    {
        return sessions_.createSession(std::move(name), std::move(location), rate, depth, std::move(templ), stop);
    }
    QCoro::Task<std::vector<std::filesystem::path>> sessionClipImports(std::stop_token) override { co_return {}; }
    QCoro::Task<std::vector<ptk::SessionTrackImport>> sessionArrangement(std::stop_token) override
    {
        // Counted before the hook runs, so a hook sees 1 during the first read.
        ++reads;
        if (onRead) {
            onRead();
        }
        std::vector<ptk::SessionTrackImport> answer;
        // Looked at after the hook, so a hook that switches or closes the session changes this
        // very answer. With no session open the answer is empty.
        if (sessions_.session) {
            // A name without an entry gives an empty arrangement, since operator[] adds an empty
            // list for it.
            answer = bySession[sessions_.session->name];
        }
        co_return answer;
    }

private:
    FakeSessionInfoRepository& sessions_;
};

inline ptk::SessionTrackImport homeTrack(std::string name, std::vector<std::filesystem::path> files = {})
{
    ptk::SessionTrackImport track;
    track.name = std::move(name);
    double start = 0;
    for (const std::filesystem::path& file : files) {
        ptk::SessionClipImport clip;
        clip.fileURL = sk::FileURL(file);
        clip.startTime = start;
        clip.clipName = file.stem().string();
        track.clips.push_back(std::move(clip));
        start += 1;
    }
    return track;
}

struct HomeLoadWorld : HomeTestWorld {
    HomeLoadWorld()
    {
        proTools.start();
        // The sessions are Pro Tools' own, never written to disk.
        home.sessionFileExists = [](const std::filesystem::path&) { return true; };
        // Asked anew at each call, so a test that stops the fake Pro Tools during a load is
        // noticed by the manager.
        manager.processIsAlive = [this] { return proTools.running(); };
        manager.ptslIsListening = [] { return true; };
        manager.blockingModalDescription = [] { return std::optional<std::string>{}; };
        // Pro Tools opens whatever it is asked for at once.
        repository.onOpen = [this](const std::filesystem::path& file) {
            // The name comes from the file's stem, so Song/Song.ptx opens as "Song", which is also
            // the key its arrangement is looked up by.
            repository.session = sessionNamed(file.stem().string(), file);
        };
        home.raiseHost = [this] { ++raises; };
    }
    // Lets pending events, timers and background writes finish while the members they use still
    // exist, since members are destroyed only after this body. The persister comes last because
    // the earlier steps may still hand it work.
    ~HomeLoadWorld()
    {
        drainEvents();
        time.runUntilIdle();
        runTask(persister->drainedForTesting());
    }

    // A session file "<name>/<name>.ptx" inside the world's folder (Pro Tools' own, not written).
    std::filesystem::path sessionFile(const std::string& name) const { return folder() / name / (name + ".ptx"); }
    // For "Song" and "Kick.wav" the path is Song/Audio Files/Kick.wav, in the session's own folder
    // next to its session file.
    std::filesystem::path sessionAudio(const std::string& session, const std::string& file, int channels = 1) const
    {
        return audio(session + "/Audio Files/" + file, channels);
    }
    // Put together at each load, so what a test changed in the world beforehand goes into the next
    // load. The engine is dereferenced and must exist.
    SessionLoadInputs inputs()
    {
        return SessionLoadInputs{manager, arrangement, *engine, recognition, recents, &stereo, importDefaults};
    }
    // Starts the load as the dashboard does and runs it to its end.
    void load(const std::filesystem::path& file, AppState operation = AppState::organize)
    {
        home.loadSession(file, operation, inputs());
        // Fetched after loadSession, because only then does the handle stand for the load just
        // started.
        const sk::TaskHandle<void> task = home.loadTask();
        driveHome(time, task);
    }
    std::vector<std::string> generalLines(const sk::log::ScopedCapture& capture) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : capture.lines("com.velto.Quenda2", "general")) {
            // rfind with position 0 tests only the start of the line, so a line that merely
            // contains the prefix further on is left out.
            if (line.rfind("setSession: ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Same filter for the other log category, which also takes the lines of failed opens, so a
    // test can compare the complete list of both kinds in order.
    std::vector<std::string> ptslLines(const sk::log::ScopedCapture& capture) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : capture.lines("com.velto.Quenda2", "ptsl")) {
            if (line.rfind("setSession: ", 0) == 0 || line.rfind("Error to open PT session: ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Declared before staging, which is given its path: the folder exists when staging is built
    // and is removed only after staging is gone.
    QTemporaryDir templates;
    RecordingDAWAutomation automation;
    FakeSessionInfoRepository repository;
    HomeArrangementRepository arrangement{repository};
    FakeSessionWatcher watcher;
    ProToolsTemplateStaging staging{std::filesystem::path(templates.path().toStdString()), time};
    FakeProToolsInstall proTools;
    // Built from the fakes above, and so has to stay below them.
    SessionManager manager{
        SessionManager::Services{automation, repository, watcher, staging, nullptr, time, time, proTools.workspace}};
    // Shared with recents and kept here as well, so that the destructor can wait for its writes.
    std::shared_ptr<BackgroundPersister> persister = std::make_shared<BackgroundPersister>();
    RecentsManager recents{std::make_shared<RecentSessionsStore>(folder() / "recents.vbin"), persister, time};
    HomeViewModel home;
    int raises = 0;
};

} // namespace quenda::test
