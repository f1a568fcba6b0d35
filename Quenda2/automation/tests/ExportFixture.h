#pragma once

// What the export routine's tests share: the automation of AutomationObject built again over a
// scripted route discovery (so that the I/O Setup reads as a test says), a run state and a print
// turn made by hand, the progress reports a run sends, and bounces that answer as scripted.

#include "AutomationObjectFixture.h"
#include "ImportRunSupport.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/export/ProToolsExport.h>

#include <SystemKit/logging/Logger.h>

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test::exporting {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Bounce = ProToolsExport::IsolatedBounceRequest;

inline ptk::Track track(std::string name, ptk::TrackType type = ptk::TrackType::audio, std::string parent = {},
                        bool inactive = false)
{
    ptk::Track t;
    t.name = std::move(name);
    t.type = type;
    t.parent = std::move(parent);
    t.isInactive = inactive;
    return t;
}

inline RouteOutput route(std::string name, std::optional<RouteOutputType> type = std::nullopt,
                         std::optional<std::string> mappedOutput = std::nullopt)
{
    return RouteOutput{std::move(name), type, std::move(mappedOutput)};
}

inline ExportCategory category(std::string name, std::optional<RouteOutput> routeOutput = std::nullopt)
{
    ExportCategory c;
    c.categoryName = std::move(name);
    c.routeOutput = std::move(routeOutput);
    return c;
}

// A 48 kHz, 24-bit WAV request: its label is "WAV 48k/24b".
inline FormatBounceRequest wavRequest()
{
    return FormatBounceRequest{AudioFormat::wav,        24,    48000, MP3Quality::high, "",
                               FileFormat::interleaved, false, false};
}

// What one bounce attempt answers: its notes, or the error it throws instead.
struct Answer {
    Strings notes{};
    std::exception_ptr error{};
};

inline Answer fails(const std::exception& error)
{
    return Answer{{}, std::make_exception_ptr(error)};
}

namespace detail {
inline QCoro::Task<int> asValue(QCoro::Task<void> task)
{
    co_await task;
    co_return 0;
}
} // namespace detail

struct ExportWorld : ScriptedRoutesAutomationObject {
    QTemporaryDir folders;
    ExportRun run;
    std::vector<ExportProgress> reports;
    // Every bounce attempt, in order, and the answers still to give (then: written, no notes).
    std::vector<Bounce> bounces;
    std::deque<Answer> answers;

    ExportWorld()
    {
        run.stagingFolder = fs::path(folders.path().toStdString()) / "Bounced Files";
        run.outputFolder = run.stagingFolder;
        fs::create_directories(run.stagingFolder);
        run.progress = [this](const ExportProgress& progress) { reports.push_back(progress); };
        automation.exporting().setBouncePass(
            [this](Bounce bounce, std::stop_token stop) { return scriptedBounce(std::move(bounce), stop); });
    }
    ~ExportWorld()
    {
        // The gate is the program's; a test must never leave it held for the next one.
        EXPECT_FALSE(ProToolsRouteDiscovery::IOSetupGate::shared().isHeld());
    }

    QCoro::Task<Strings> scriptedBounce(Bounce bounce, std::stop_token)
    {
        bounces.push_back(bounce);
        Answer answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (answer.error) {
            std::rethrow_exception(answer.error);
        }
        co_return answer.notes;
    }

    // The print as the loop hands it on: its place in the run prints, its display name, the run's
    // requests and its present tracks (by default all its tracks).
    PrintTurn turnFor(const Print& print, std::size_t position = 0)
    {
        PrintTurn turn;
        turn.position = position;
        turn.print = print;
        turn.displayName = print.displayName();
        turn.requests = run.requestsFor(print);
        turn.presentTracks = print.tracks;
        return turn;
    }

    // Runs a task without a result to its end on the world's time; what it threw, if anything.
    std::exception_ptr errorOf(QCoro::Task<void> task)
    {
        return runToEnd(*this, detail::asValue(std::move(task))).error;
    }
    template <class T> T finish(QCoro::Task<T> task)
    {
        Ended<T> ended = runToEnd(*this, std::move(task));
        if (ended.error) {
            std::rethrow_exception(ended.error);
        }
        return std::move(*ended.value);
    }

    // Pro Tools running under this workspace, until the registration is dropped.
    std::unique_ptr<sk::Workspace::Registration> launchProTools(const std::string& version,
                                                                const std::string& bundle = "com.avid.ProTools")
    {
        return workspace.registerApplication(bundle, version, 7001);
    }
};

} // namespace quenda::test::exporting
