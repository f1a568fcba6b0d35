#pragma once

// The export model over fakes: a session manager over a scripted repository on virtual time,
// a scripted PTSL client, route discovery and settings, a print library over an in-memory store,
// the track namer without a classifier, in-memory defaults and a commit sink that records every
// hand-over. `configure()` hands them to the model; `run()` drives a task of the model to its end.

#include "automation/tests/FakeRouteDiscovery.h"
#include "exportmodel/tests/ExportModelFakes.h"
#include "session/tests/SessionFakes.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/PrintLibraryManager.h>
#include <Quenda2/session/PrintLibraryStore.h>
#include <Quenda2/settings/SettingsManager.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {

// One hand-over to the commit sink: which closure, and what it was given.
struct ExportHandOffCall {
    std::string closure; // "runNow", "runAll", "enqueue"
    ExportJobPayload payload;
    std::string title;
    std::string subtitle;
};

struct ExportModelWorld : SessionManagerFixture {
    ExportModelWorld()
    {
        ptsl.trackListResult = {};
        settings.defaults.templateName = "Velto_Template";
    }
    ~ExportModelWorld()
    {
        model.reset();
        time.runUntilIdle();
        quenda::test::runTask(persister->drainedForTesting());
        drainEvents();
    }

    // The sink's closures record their calls; `withRunAll` and `withEnqueue` say which exist.
    ExportCommitSink sink(bool withRunAll = true, bool withEnqueue = true)
    {
        ExportCommitSink result;
        auto recorder = [this](std::string closure) {
            return [this, closure](ExportJobPayload payload, std::string title, std::string subtitle) {
                handOffs.push_back({closure, std::move(payload), std::move(title), std::move(subtitle)});
            };
        };
        result.runNow = recorder("runNow");
        if (withRunAll) {
            result.runAll = recorder("runAll");
        }
        if (withEnqueue) {
            result.enqueue = recorder("enqueue");
        }
        return result;
    }

    ProToolsExportSessionViewModel::Dependencies dependencies()
    {
        ProToolsExportSessionViewModel::Dependencies deps;
        deps.sessionManager = &manager;
        deps.settings = &settings;
        deps.printLibrary = &library;
        deps.commit = sink();
        deps.routeDiscovery = &routeDiscovery;
        deps.ptsl = &ptsl;
        deps.naming = &naming;
        deps.windowOps = nullptr;
        deps.defaults = defaults.get();
        deps.runningProToolsVersion = [this] { return proToolsVersion; };
        deps.clock = &time;
        return deps;
    }
    void configure() { model->configure(dependencies()); }

    // The session Pro Tools has open, published by the session manager as a refresh would.
    void openSession(const std::string& name, std::int64_t sampleRate = 48000, std::int64_t bitDepth = 24)
    {
        ptk::SessionInfo info = sessionNamed(name, std::filesystem::path("/Sessions") / name / (name + ".ptx"));
        info.sampleRate = sampleRate;
        info.bitDepth = bitDepth;
        repository.session = info;
        manager.setCurrentSession(info);
    }

    template <class T> auto run(QCoro::Task<T> task)
    {
        CompletionOf<T> completion = runToCompletion(std::move(task), time, std::chrono::seconds(20));
        EXPECT_TRUE(completion.finished) << "the task did not finish";
        return completion.take();
    }
    // configure() and a whole load.
    void load()
    {
        configure();
        run(model->loadSession());
    }

    ptk::FakePTSLClient ptsl;
    FakeRouteDiscovery routeDiscovery;
    FakeExportSettings settings;
    std::shared_ptr<MemoryPrintLibraryStore> store = std::make_shared<MemoryPrintLibraryStore>();
    std::shared_ptr<BackgroundPersister> persister = std::make_shared<BackgroundPersister>();
    PrintLibraryManager library{store, persister};
    TrackNamingService naming{std::shared_ptr<const vrk::VeltoClassifier>()};
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    std::optional<std::string> proToolsVersion = std::string("2026.12.0");
    std::vector<ExportHandOffCall> handOffs;
    std::unique_ptr<ProToolsExportSessionViewModel> model = std::make_unique<ProToolsExportSessionViewModel>();
};

// A track as PTSL lists it.
inline ptk::Track exportTrack(std::string name, ptk::TrackType type = ptk::TrackType::audio, std::string parent = {})
{
    ptk::Track track;
    track.name = std::move(name);
    track.type = type;
    track.parent = std::move(parent);
    return track;
}

} // namespace quenda::test
