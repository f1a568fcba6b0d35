#pragma once

// The engine's tests: a job runner that plays a script per job, an analytics recorder, and a
// fixture over a queue manager that runs its jobs through that runner.

#include "QueueManagerTestSupport.h"

#include <Quenda2/queue/QueueJobRunning.h>
#include <Quenda2/queue/QueueRules.h>

#include <analytics/capture/Analytics.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>

#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::queuetest {

// What one job does when the runner gets it.
struct JobScript {
    // The question the job needs before it runs; its job id is filled in from the job.
    std::optional<QueueSessionSwitch> sessionSwitch;
    // When set, the session check waits here before it answers.
    std::shared_ptr<sk::AsyncLatch> sessionCheckGate;
    // The files question the job needs before it runs; its job id is filled in from the job.
    std::optional<QueueUnreadableFiles> unreadableFiles;
    // Reports handed on while the job runs, each in a main-thread task of its own.
    std::vector<JobProgress> progressBefore;
    // When set, the job waits here after its first reports, so a test can act mid-job.
    std::shared_ptr<sk::AsyncLatch> gate;
    // False: the job takes no notice of a stop and ends by its script all the same.
    bool honoursStop = true;
    QueueJobOutcome outcome = exportDone;
    // Thrown instead of returning the outcome.
    std::exception_ptr error;
    // Reports posted as `run` returns: they arrive after the job has ended.
    std::vector<JobProgress> progressAfter;
};

// Plays each job's script, found by the job's title (a job without one completes with
// `exportDone`), and records every call in order: "files <title>", "switch <title>",
// "run <title>" ("run <title> without <n> files" when told to leave files out).
class ScriptedQueueRunner final : public QueueJobRunning {
public:
    std::map<std::string, JobScript> scripts;
    std::vector<std::string> calls;

    QCoro::Task<QueueJobOutcome> run(QueueJob job, std::optional<QueueUnreadableFiles> leavingOut,
                                     JobProgressHandler progress, std::stop_token stop) override
    {
        calls.push_back("run " + job.title
                        + (leavingOut ? " without " + std::to_string(leavingOut->files.size()) + " files" : ""));
        const JobScript script = scriptFor(job.title); // a copy: the test may change the table meanwhile
        post(progress, script.progressBefore);
        if (script.gate) {
            // Named, not a conditional inside the co_await: GCC 12 destroys such a temporary twice.
            std::stop_token waitStop;
            if (script.honoursStop) {
                waitStop = stop;
            }
            co_await script.gate->wait(waitStop);
        }
        if (script.honoursStop) {
            sk::throwIfCancelled(stop);
        }
        post(progress, script.progressAfter);
        if (script.error) {
            std::rethrow_exception(script.error);
        }
        co_return script.outcome;
    }

    QCoro::Task<std::optional<QueueSessionSwitch>> sessionSwitch(QueueJob job) override
    {
        calls.push_back("switch " + job.title);
        const JobScript script = scriptFor(job.title);
        if (script.sessionCheckGate) {
            co_await script.sessionCheckGate->wait();
        }
        std::optional<QueueSessionSwitch> answer = script.sessionSwitch;
        if (answer) {
            answer->jobID = job.id;
        }
        co_return answer;
    }

    QCoro::Task<std::optional<QueueUnreadableFiles>> unreadableFiles(QueueJob job) override
    {
        calls.push_back("files " + job.title);
        std::optional<QueueUnreadableFiles> answer = scriptFor(job.title).unreadableFiles;
        if (answer) {
            answer->jobID = job.id;
        }
        co_return answer;
    }

    QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment>) override
    {
        co_return RoutingRetryResult{};
    }

    // Lets every job waiting on a gate go on.
    void openGates()
    {
        for (auto& [title, script] : scripts) {
            for (const auto& gate : {script.sessionCheckGate, script.gate}) {
                if (gate) {
                    gate->open();
                }
            }
        }
    }

private:
    JobScript scriptFor(const std::string& title) const
    {
        const auto found = scripts.find(title);
        return found == scripts.end() ? JobScript{} : found->second;
    }

    static void post(const JobProgressHandler& progress, const std::vector<JobProgress>& reports)
    {
        for (const JobProgress& report : reports) {
            sk::postToMain([progress, report] { progress(report); });
        }
    }
};

// Sends analytics to a recorder for as long as it lives, then puts the dropping sink back.
class RecordedAnalytics {
public:
    RecordedAnalytics() { analytics::Analytics::setSink(sink_); }
    ~RecordedAnalytics() { analytics::Analytics::setSink(std::make_shared<analytics::NoopAnalyticsSink>()); }
    RecordedAnalytics(const RecordedAnalytics&) = delete;
    RecordedAnalytics& operator=(const RecordedAnalytics&) = delete;

    // One line per captured event: its name, then for "session_processed" the outcome and the
    // error code when there is one ("session_processed failed core.automation_failed").
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const auto& call : sink_->calls()) {
            std::string line = call.name;
            for (const char* key : {"outcome", "error_code"}) {
                if (const sk::coding::Value* value = call.properties.find(key)) {
                    line += " " + *value->as<std::string>();
                }
            }
            out.push_back(line);
        }
        return out;
    }
    std::vector<analytics::RecordingAnalyticsSink::Call> calls() const { return sink_->calls(); }

private:
    std::shared_ptr<analytics::RecordingAnalyticsSink> sink_ = std::make_shared<analytics::RecordingAnalyticsSink>();
};

// A queue manager whose runs go through the scripted runner, with analytics recorded.
class QueueEngineTest : public QueueManagerTest {
protected:
    QueueEngineTest() { runner_ = scripted_; }

    void TearDown() override
    {
        scripted_->openGates();
        clock_.runUntilIdle();
        QueueManagerTest::TearDown();
    }

    // Lets the run (and the writes it handed over) go as far as it can without the test.
    void settleRun()
    {
        clock_.runUntilIdle();
        settle();
    }
    // Runs the event loop until the job is running with its first report handled.
    bool untilRunning(const QueueManager& manager, const QUuid& id)
    {
        clock_.runUntilIdle();
        return manager.statusOf(id).is<QueueJobStatus::Running>();
    }

    // A new stand-in runner for the next case of a table; managers made after it use it.
    void freshRunner()
    {
        scripted_ = std::make_shared<ScriptedQueueRunner>();
        runner_ = scripted_;
    }

    static std::shared_ptr<sk::AsyncLatch> gate() { return std::make_shared<sk::AsyncLatch>(); }
    // The jobs the store holds now, as "<title>" or "<title>: <failure message>".
    std::vector<std::string> stored()
    {
        settle();
        std::vector<std::string> out;
        for (const QueueJob& job : store_->load()) {
            out.push_back(job.title + (job.failureMessage ? ": " + *job.failureMessage : ""));
        }
        return out;
    }

    std::shared_ptr<ScriptedQueueRunner> scripted_ = std::make_shared<ScriptedQueueRunner>();
    RecordedAnalytics analytics_;
};

inline QueueSessionSwitch switchTo(const std::string& opening)
{
    return QueueSessionSwitch{.verb = "exports", .closing = "Vocals", .opening = opening};
}

} // namespace quenda::queuetest
