#pragma once

// Stand-ins for what the session manager is built over, and a fixture that builds one on
// virtual time. Shared by the session tests.

#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/session/SessionProbing.h>

#include <VeltoProToolsKit/session/PTSLSessionWatcher.h>
#include <VeltoProToolsKit/session/SessionInfoRepository.h>

#include <SystemKit/concurrency/AsyncChannel.h>
#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/time/VirtualTime.h>

#include <SystemKit/workspace/ApplicationCatalogue.h>
#include <SystemKit/workspace/Workspace.h>
#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

// Answers readings from a script, in order; the last one repeats. A held probe answers only
// once the test releases the latch.
class FakeSessionProbe final : public SessionProbing {
public:
    std::deque<SessionReading> script;
    SessionReading fallback = SessionReading::noSession();
    std::shared_ptr<sk::AsyncLatch> hold; // set: each read waits for it
    int reads = 0;

    QCoro::Task<SessionReading> read() override
    {
        ++reads;
        if (const auto latch = hold) {
            co_await latch->wait();
        }
        if (script.empty()) {
            SessionReading answer = fallback; // a copy: co_return moves from the field itself
            co_return answer;
        }
        SessionReading next = script.front();
        if (script.size() > 1) {
            script.pop_front();
        }
        co_return next;
    }
};

// The watcher's one event stream, fed by the test.
class FakeSessionWatcher final : public ptk::ProToolsSessionWatching {
public:
    FakeSessionWatcher()
    {
        auto [producer, consumer] = sk::AsyncChannel<ptk::ProToolsSessionEvent>::make();
        producer_ = std::move(producer);
        consumer_ = std::move(consumer);
    }
    ptk::ProToolsSessionEventStream events() override { return std::move(consumer_); }
    void start() override { ++starts; }
    void stop() override {}

    void send(ptk::ProToolsSessionEvent event) { producer_.send(event); }
    void finish() { producer_.finish(); }
    int starts = 0;

private:
    sk::AsyncChannel<ptk::ProToolsSessionEvent>::Producer producer_;
    ptk::ProToolsSessionEventStream consumer_;
};

// Session queries answered from fields the test sets; every call is recorded.
class FakeSessionInfoRepository final : public ptk::SessionInfoRepository {
public:
    std::optional<ptk::SessionInfo> session;                  // what Pro Tools has open
    std::exception_ptr readError;                             // set: every read fails with it (answering no session)
    std::exception_ptr openError;                             // thrown by openSession
    std::exception_ptr createError;                           // thrown by createSession
    std::function<void(const std::filesystem::path&)> onOpen; // e.g. makes the file the session
    std::function<void(const std::string&, const std::filesystem::path&)> onCreate;
    std::vector<std::string> calls; // "currentSessionInfo", "hasOpenSession", "openSession <path>",
                                    // "createSession <name> <folder> <rate> <depth> <group>/<name>|-"

    QCoro::Task<std::optional<ptk::SessionInfo>> currentSessionInfo(std::stop_token) override
    {
        calls.push_back("currentSessionInfo");
        // A copy: QCoro's co_return moves from a non-const lvalue, which would empty the field.
        std::optional<ptk::SessionInfo> answer = readError ? std::nullopt : session;
        co_return answer;
    }
    QCoro::Task<bool> hasOpenSession(std::stop_token) override
    {
        calls.push_back("hasOpenSession");
        co_return !readError && session.has_value();
    }
    QCoro::Task<ptk::SessionRead<std::optional<ptk::SessionInfo>>> readCurrentSession(std::stop_token stop) override
    {
        std::optional<ptk::SessionInfo> answer = co_await currentSessionInfo(std::move(stop));
        co_return ptk::SessionRead<std::optional<ptk::SessionInfo>>{std::move(answer), readError};
    }
    QCoro::Task<ptk::SessionRead<bool>> checkOpenSession(std::stop_token stop) override
    {
        const bool open = co_await hasOpenSession(std::move(stop));
        co_return ptk::SessionRead<bool>{open, readError};
    }
    QCoro::Task<void> openSession(std::filesystem::path sessionFile, std::stop_token) override
    {
        calls.push_back("openSession " + sessionFile.string());
        if (openError) {
            std::rethrow_exception(openError);
        }
        if (onOpen) {
            onOpen(sessionFile);
        }
        co_return;
    }
    QCoro::Task<void> createSession(std::string name, std::filesystem::path location, std::int64_t sampleRate,
                                    std::int64_t bitDepth, std::optional<ptk::PTSLSessionTemplate> templ,
                                    std::stop_token) override
    {
        calls.push_back("createSession " + name + " " + location.string() + " " + std::to_string(sampleRate) + " "
                        + std::to_string(bitDepth) + " "
                        + (templ ? templ->group + "/" + templ->name : std::string("-")));
        if (createError) {
            std::rethrow_exception(createError);
        }
        if (onCreate) {
            onCreate(name, location);
        }
        co_return;
    }
    QCoro::Task<std::vector<std::filesystem::path>> sessionClipImports(std::stop_token) override { co_return {}; }
    QCoro::Task<std::vector<ptk::SessionTrackImport>> sessionArrangement(std::stop_token) override { co_return {}; }
};

// Records the runs it is asked for and answers with the outcome the test set (or throws).
class RecordingDAWAutomation final : public DAWAutomation {
public:
    std::vector<std::string> calls; // "importAudio", "rerunRoutingPass", "organize", "exportAudio"
    std::vector<MultiTrackImportData> organized;
    AutomationOutcome outcome;
    std::exception_ptr error;

    QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData, ImportProgressHandler, std::stop_token) override
    {
        calls.push_back("importAudio");
        rethrowIfSet();
        AutomationOutcome answer = outcome; // a copy: co_return moves from the field itself
        co_return answer;
    }
    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment>) override
    {
        calls.push_back("rerunRoutingPass");
        co_return RoutingRetryResult{};
    }
    QCoro::Task<AutomationOutcome> organize(MultiTrackImportData data, ImportProgressHandler, std::stop_token) override
    {
        calls.push_back("organize");
        organized.push_back(std::move(data));
        rethrowIfSet();
        AutomationOutcome answer = outcome; // a copy: co_return moves from the field itself
        co_return answer;
    }
    QCoro::Task<ExportOutcome> exportAudio(ExportData, ExportProgressHandler, std::stop_token) override
    {
        calls.push_back("exportAudio");
        rethrowIfSet();
        co_return ExportOutcome{};
    }

private:
    void rethrowIfSet() const
    {
        if (error) {
            std::rethrow_exception(error);
        }
    }
};

// What every session manager fixture builds its manager over: the fakes above, virtual time,
// a templates root in a folder of the fixture's own (so that tests running at once never
// sweep each other's staged templates), and the PTSL and dialog probes answering from fields.
struct SessionManagerParts {
    std::filesystem::path ownTemplatesRoot() const
    {
        return std::filesystem::path(templates.path().toStdString()) / "Session Templates";
    }
    void answerProbesFromFields(SessionManager& manager)
    {
        manager.ptslIsListening = [this] { return ptslListening; };
        manager.blockingModalDescription = [this] { return dialog; };
    }

    // Destroyed after the manager and everything built on these parts, before the clock: lets
    // the tasks that the manager's going cancelled run to their end, so that no coroutine is
    // left suspended on a sleep that will never resume.
    struct SettleOnDestruction {
        ~SettleOnDestruction() { drainEvents(); }
    };

    QTemporaryDir templates;
    sk::VirtualTime time;
    SettleOnDestruction settle;
    RecordingDAWAutomation automation;
    FakeSessionInfoRepository repository;
    FakeSessionWatcher watcher;
    bool ptslListening = true;
    std::optional<std::string> dialog;
};

// A session manager over the fakes above, on virtual time, with the three probes answering
// from fields (no process, no PTSL, no dialog until the test says so). The templates root
// lies in a folder the test owns (by default the fixture's own).
struct SessionManagerFixture : SessionManagerParts {
    // Without a probe, readings come from the repository.
    explicit SessionManagerFixture(std::optional<std::filesystem::path> templatesRoot = std::nullopt,
                                   std::shared_ptr<FakeSessionProbe> probeOrNone = std::make_shared<FakeSessionProbe>())
        : probe(std::move(probeOrNone))
        , staging(templatesRoot.value_or(ownTemplatesRoot()), time)
        , manager(SessionManager::Services{automation, repository, watcher, staging, probe, time, time})
    {
        manager.processIsAlive = [this] { return processAlive; };
        answerProbesFromFields(manager);
    }

    std::shared_ptr<FakeSessionProbe> probe;
    ProToolsTemplateStaging staging;
    bool processAlive = true;
    SessionManager manager;
};

inline ptk::SessionInfo sessionNamed(std::string name, std::optional<std::filesystem::path> path = std::nullopt)
{
    ptk::SessionInfo info;
    info.name = std::move(name);
    info.path = std::move(path);
    info.sampleRate = 48000;
    info.bitDepth = 24;
    return info;
}

// A Pro Tools installed in a workspace of its own (a temporary registration folder). Launching
// it records the request and, when `startsOnLaunch` is set, brings its process up at once;
// otherwise the test decides when the process appears (start) and goes (quit).
struct FakeProToolsInstall {
    static constexpr const char* bundleIdentifier = "com.avid.ProTools";

    FakeProToolsInstall() : workspace(std::filesystem::path(folder.path().toStdString()))
    {
        workspace.setFileProbe([](const std::filesystem::path&) { return false; });
        catalogue->add({bundleIdentifier, location, launcher()});
        workspace.setCatalogue(catalogue);
    }

    void start() { process = workspace.registerApplication(bundleIdentifier, "2024.10", 4242, location); }
    void quit() { process.reset(); }
    void uninstall() { catalogue->remove(bundleIdentifier); }
    bool running() { return workspace.isRunning(bundleIdentifier); }

    QTemporaryDir folder;
    sk::Workspace workspace;
    std::shared_ptr<sk::ApplicationCatalogue> catalogue = std::make_shared<sk::ApplicationCatalogue>();
    std::filesystem::path location = "/opt/avid/Pro Tools.app";
    std::vector<sk::OpenConfiguration> launches;
    std::optional<std::string> launchError; // the launcher's answer
    bool startsOnLaunch = false;
    std::unique_ptr<sk::Workspace::Registration> process;

private:
    sk::ApplicationLauncher launcher()
    {
        return [this](sk::OpenConfiguration configuration) -> QCoro::Task<std::optional<std::string>> {
            launches.push_back(configuration);
            if (!launchError && startsOnLaunch) {
                start();
            }
            std::optional<std::string> answer = launchError;
            co_return answer;
        };
    }
};

// A session manager over the fakes on virtual time, launching and finding Pro Tools through
// the workspace of a FakeProToolsInstall; its process probe asks that workspace, the PTSL and
// dialog probes answer from fields. Every poll of the process probe is timed (`processChecks`).
struct SessionManagerWithProTools : SessionManagerParts {
    explicit SessionManagerWithProTools(std::filesystem::path logs = {})
        : staging(ownTemplatesRoot(), time)
        , manager(SessionManager::Services{automation, repository, watcher, staging, nullptr, time, time,
                                           proTools.workspace, "127.0.0.1", 31416, std::move(logs)})
    {
        manager.processIsAlive = [this] {
            processChecks.push_back(time.monotonicNow());
            return proTools.running();
        };
        answerProbesFromFields(manager);
    }

    // Seconds since the start of virtual time.
    double secondsAt(sk::MonotonicInstant instant) const
    {
        return std::chrono::duration<double>(instant.time_since_epoch()).count();
    }

    ProToolsTemplateStaging staging;
    FakeProToolsInstall proTools;
    std::vector<sk::MonotonicInstant> processChecks;
    SessionManager manager;
};

} // namespace quenda::test
