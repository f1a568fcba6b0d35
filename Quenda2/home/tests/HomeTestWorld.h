#pragma once

// What the session loader's and the drop load's tests share: an editor engine that decodes real
// files on virtual time, a recognition manager that reads file names only, in-memory settings, a
// stereo-content service, a folder of short generated audio files, and a way to run a task while
// decodes come back on their threads and virtual time moves on.

#include "tests/support/TestWaves.h"

#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/settings/SettingsManager.h>

#include <VeltoRenameKit/classifier/VeltoClassifier.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/audio/MultiTrackPlaying.h>
#include <vEditorEngine/document/BackgroundWork.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {

// A player that plays nothing.
class SilentHomePlayer final : public ve::MultiTrackPlaying {
public:
    bool isPlaying() const override { return false; }
    double currentTime() const override { return 0; }
    void setTracks(const std::vector<ve::Track>&) override {}
    void setGains(const ve::TrackGains&) override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(double) override {}
    void setOutputDevice(const std::optional<std::string>&) override {}
};

// The engine's decode runner, which holds every job while a gate is set until the test opens it.
class GatedHomeRunner final : public ve::BackgroundRunner {
public:
    explicit GatedHomeRunner(std::shared_ptr<ve::BackgroundRunner> inner) : inner_(std::move(inner)) {}
    QCoro::Task<void> run(std::function<void()> job) override
    {
        if (const std::shared_ptr<sk::AsyncLatch> held = gate) {
            ++waiting;
            co_await held->wait();
            --waiting;
        }
        co_await inner_->run(std::move(job));
    }
    std::shared_ptr<sk::AsyncLatch> gate;
    int waiting = 0;

private:
    std::shared_ptr<ve::BackgroundRunner> inner_;
};

// The track-name classifier over the shipped vocabulary, built once.
inline const std::shared_ptr<TrackNamingService>& homeNaming()
{
    static const std::shared_ptr<TrackNamingService> naming =
        std::make_shared<TrackNamingService>(std::make_shared<const vrk::VeltoClassifier>(
            vrk::KnowledgeBase::fromData(vrk::readWholeFile(":/VeltoRenameKit/knowledge_base.json"))));
    return naming;
}

// Runs the event loop until `done()`, letting replies from other threads in and moving virtual
// time on in 100 ms steps while nothing else is left to do. Fails the test after `limit` of
// virtual time.
inline void driveHome(sk::VirtualTime& time, const std::function<bool()>& done,
                      std::chrono::nanoseconds limit = std::chrono::seconds(60))
{
    const sk::MonotonicInstant end = time.monotonicNow() + limit;
    while (!done() && time.monotonicNow() < end) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20) {
            time.runUntilIdle();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        if (!done()) {
            time.advance(std::chrono::milliseconds(100));
        }
    }
    time.runUntilIdle();
    drainEvents();
}

inline void driveHome(sk::VirtualTime& time, const sk::TaskHandle<void>& task,
                      std::chrono::nanoseconds limit = std::chrono::seconds(60))
{
    driveHome(
        time, [&] { return task.isFinished(); }, limit);
}

struct HomeTestWorld {
    // On its own virtual time, or on `sharedTime` (a simulated Pro Tools' world).
    explicit HomeTestWorld(sk::VirtualTime* sharedTime = nullptr) : time(sharedTime ? *sharedTime : ownTime)
    {
        settings.setImportDefaults(importDefaults);
        engine->setIsAutoTempoDetectionEnabled(false);
    }
    ~HomeTestWorld()
    {
        // Whatever the engine still runs on its threads comes back before time goes.
        drainEvents();
        time.runUntilIdle();
    }

    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()); }
    // A short mono tone at `relative` inside the folder.
    std::filesystem::path audio(const std::string& relative, int channels = 1) const
    {
        const std::filesystem::path path = folder() / relative;
        Wave wave = ramp(4800, 0.1F, 48000, channels);
        writeWave(path, wave);
        return path;
    }
    // A file named like audio that holds no audio.
    std::filesystem::path garbage(const std::string& relative) const
    {
        const std::filesystem::path path = folder() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "not audio at all";
        return path;
    }
    void useImportDefaults(ImportDefaults defaults)
    {
        importDefaults = std::move(defaults);
        settings.setImportDefaults(importDefaults);
    }
    std::vector<std::string> trackNames() const
    {
        std::vector<std::string> names;
        for (const ve::Track& track : engine->tracks()) {
            names.push_back(track.name);
        }
        return names;
    }

    QTemporaryDir dir;
    sk::VirtualTime ownTime;
    sk::VirtualTime& time;
    ImportDefaults importDefaults;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    SettingsManager settings{
        *defaults, SettingsManager::Environment{folder(), [] { return std::optional<ProToolsTemplateContent>{}; }}};
    std::shared_ptr<GatedHomeRunner> decodes =
        std::make_shared<GatedHomeRunner>(ve::makeThreadedRunner("home-decode", 2));
    std::unique_ptr<ve::MultiTrackEngine> engine = std::make_unique<ve::MultiTrackEngine>(
        std::make_shared<ve::ExtAudioFileLoader>(4096, false), std::make_shared<SilentHomePlayer>(), 256, 2,
        ve::MultiTrackEngine::Services{&time, &time, decodes, ve::makeThreadedRunner("home-analysis", 1), {}});
    RecognitionManager recognition{nullptr, homeNaming(), [] { return false; }};
    StereoContentService stereo{settings};
    TrackNamingService& naming = *homeNaming();
};

} // namespace quenda::test
