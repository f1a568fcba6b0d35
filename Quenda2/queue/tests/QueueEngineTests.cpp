#include "ScriptedQueueRunner.h"

#include <Quenda2/model/CoreError.h>
#include <Quenda2/queue/QueueJobInterruption.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda::queuetest {
namespace {

const QueueJobOutcome partialImport = QueueJobOutcome::importJob(
    AutomationOutcome{.requested = 4, .applied = 2, .skipped = {"Kick", "Snare"}, .routedTrackCount = 2});

struct Summary {
    std::int64_t started, completed, failed;
    bool cancelled;
    std::int64_t waiting;
    bool over;

    std::string text() const
    {
        return QueueRules::completionSummary(started, completed, failed, cancelled, waiting, over);
    }
};

// --- How the middle job of three ends, and how the run ends with it ---

TEST_F(QueueEngineTest, EachWayTheMiddleJobEndsSettlesItsStatusTheRunTheStoreAndTheAnalytics)
{
    enum class Act { none, cancelJob, stop };
    struct Case {
        const char* name;
        std::function<void(JobScript&)> script; // B's
        Act act;                                // done while B runs
        std::vector<std::string> calls;
        QueueJobStatus b;
        std::optional<QueueJobStatus> c; // none: still queued
        Summary summary;
        std::vector<std::string> stored;
        std::vector<std::string> events;
    };
    const QueueJobInterruption quit = QueueJobInterruption::proToolsQuit(partialImport);
    const std::string automationText = "Pro Tools did not open “Mix 2”.";
    const std::vector<Case> cases{
        {"outcome",
         [](JobScript&) {},
         Act::none,
         {"switch A", "run A", "switch B", "run B", "switch C", "run C"},
         QueueJobStatus::completed(exportDone),
         QueueJobStatus::completed(exportDone),
         {3, 3, 0, false, 0, true},
         {},
         {"session_processed completed", "first_value_reached", "session_processed completed",
          "session_processed completed"}},
        {"the user cancels it",
         [](JobScript& b) { b.gate = gate(); },
         Act::cancelJob,
         {"switch A", "run A", "switch B", "run B", "switch C", "run C"},
         QueueJobStatus::cancelled(),
         QueueJobStatus::completed(exportDone),
         {3, 2, 0, true, 0, true},
         {},
         {"session_processed completed", "first_value_reached", "session_processed cancelled",
          "session_processed completed"}},
        {"the run is stopped",
         [](JobScript& b) { b.gate = gate(); },
         Act::stop,
         {"switch A", "run A", "switch B", "run B"},
         QueueJobStatus::cancelled(),
         std::nullopt,
         {2, 1, 0, true, 0, true},
         {"C"},
         {"session_processed completed", "first_value_reached", "session_processed cancelled"}},
        {"Pro Tools quits",
         [&quit](JobScript& b) { b.error = std::make_exception_ptr(quit); },
         Act::none,
         {"switch A", "run A", "switch B", "run B"},
         QueueJobStatus::failed(quit.message(), partialImport),
         std::nullopt,
         {2, 1, 1, false, 1, false},
         {"B: " + quit.message(), "C"},
         {"session_processed completed", "first_value_reached", "session_processed failed other.queuejobinterruption"}},
        {"another error",
         [&automationText](JobScript& b) {
             b.error = std::make_exception_ptr(CoreError::automationFailed(automationText));
         },
         Act::none,
         {"switch A", "run A", "switch B", "run B", "switch C", "run C"},
         QueueJobStatus::failed(automationText),
         QueueJobStatus::completed(exportDone),
         {3, 2, 1, false, 0, true},
         {"B: " + automationText},
         {"session_processed completed", "first_value_reached", "session_processed failed core.automation_failed",
          "session_processed completed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN three queued jobs, B scripted to end this way, in a fresh store and analytics
        freshRunner();
        defaults_ = sk::UserDefaults::inMemory();
        RecordedAnalytics analytics;
        const QueueJob a = exportJob("A"), b = exportJob("B"), cJob = exportJob("C");
        c.script(scripted_->scripts["B"]);
        auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}, {cJob, std::nullopt}});

        // WHEN the queue runs, and the user acts while B runs
        manager->start();
        if (c.act != Act::none) {
            ASSERT_TRUE(untilRunning(*manager, b.id));
            EXPECT_EQ(manager->activeJobID(), b.id);
            EXPECT_TRUE(manager->isProcessing());
            c.act == Act::cancelJob ? manager->cancelJob(b.id) : manager->stop();
        }
        settleRun();

        // THEN each job got its turn in order and ended as the case says
        EXPECT_EQ(scripted_->calls, c.calls);
        EXPECT_EQ(manager->statusOf(a.id), QueueJobStatus::completed(exportDone));
        EXPECT_EQ(manager->statusOf(b.id), c.b);
        EXPECT_EQ(manager->statusOf(cJob.id), c.c.value_or(QueueJobStatus::queued()));
        // AND the run is over, with its summary
        EXPECT_FALSE(manager->isProcessing());
        EXPECT_FALSE(manager->activeJobID().has_value());
        EXPECT_FALSE(manager->pendingSessionSwitch().has_value());
        EXPECT_EQ(manager->completionSummary(), c.summary.text());
        EXPECT_TRUE(Access::userCancelled(*manager).empty());
        // AND the store keeps the failed and the waiting jobs only
        EXPECT_EQ(stored(), c.stored);
        // AND each job that ended was reported once, the first completed one with the milestone
        EXPECT_EQ(analytics.lines(), c.events);
    }
}

TEST_F(QueueEngineTest, SummaryTextsOfTheEndingsReadAsTheUserSeesThem)
{
    // The wording belongs to QueueRules; these pin what the engine hands it for common runs.
    EXPECT_EQ((Summary{3, 3, 0, false, 0, true}.text()), "3 of 3 complete");
    EXPECT_EQ((Summary{2, 1, 0, true, 0, true}.text()), "1 of 2 complete · cancelled");
    EXPECT_EQ((Summary{2, 1, 1, false, 1, false}.text()), "1 of 2 complete · 1 failed · paused · 1 waiting");
    EXPECT_EQ((Summary{0, 0, 0, false, 1, false}.text()), "Paused · 1 waiting");
}

// --- Stopping ---

TEST_F(QueueEngineTest, StopRightAfterStartEndsTheRunBeforeAnyJobIsTouched)
{
    // GIVEN two queued jobs
    const QueueJob a = exportJob("A"), b = exportJob("B");
    auto manager = managerWith({{a, QueueJobStatus::queued()}, {b, QueueJobStatus::queued()}});

    // WHEN the run is stopped before its first turn
    manager->start();
    EXPECT_TRUE(manager->isProcessing());
    manager->stop();
    settleRun();

    // THEN nothing ran or changed, nothing was sent or written, and the summary says so
    EXPECT_TRUE(scripted_->calls.empty());
    EXPECT_EQ(manager->statusOf(a.id), QueueJobStatus::queued());
    EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::queued());
    EXPECT_EQ(manager->completionSummary(), "Cancelled — nothing ran.");
    EXPECT_FALSE(manager->isProcessing());
    EXPECT_FALSE(manager->activeJobID().has_value());
    EXPECT_TRUE(analytics_.lines().empty());
    EXPECT_EQ(writes(), 0);

    // AND a new start runs the jobs
    manager->start();
    settleRun();
    EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"switch A", "run A", "switch B", "run B"}));
    EXPECT_EQ(manager->completionSummary(), "2 of 2 complete");
}

TEST_F(QueueEngineTest, ARunWhoseOnlyJobWasRemovedBeforeItsFirstStepHasNothingToProcess)
{
    // GIVEN a run started for the only queued job
    const QueueJob a = exportJob("A");
    auto manager = managerWith({{a, std::nullopt}});
    manager->start();

    // WHEN the job is removed before the engine takes it
    manager->removeJob(a.id);
    settleRun();

    // THEN the run ends with nothing processed and nothing sent
    EXPECT_TRUE(scripted_->calls.empty());
    EXPECT_EQ(manager->completionSummary(), "Nothing to process.");
    EXPECT_FALSE(manager->isProcessing());
    EXPECT_TRUE(analytics_.lines().empty());
}

TEST_F(QueueEngineTest, AJobThatEndsByItsOwnResultAfterAStopIsRecordedAndTheNextTurnEndsTheRun)
{
    struct Case {
        const char* name;
        std::exception_ptr error; // none: the job returns its outcome
        QueueJobStatus a;
        Summary summary;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {"outcome",
         nullptr,
         QueueJobStatus::completed(exportDone),
         {1, 1, 0, true, 0, true},
         {"session_processed completed", "first_value_reached"}},
        {"another error",
         std::make_exception_ptr(ptk::PTSLError::timeout("Pro Tools did not answer in time.")),
         QueueJobStatus::failed("Pro Tools did not answer in time."),
         {1, 0, 1, true, 0, true},
         {"session_processed failed ptsl.timeout"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN A, which takes no notice of a stop, running, and B queued
        freshRunner();
        defaults_ = sk::UserDefaults::inMemory();
        RecordedAnalytics analytics;
        const QueueJob a = exportJob("A"), b = exportJob("B");
        JobScript& script = scripted_->scripts["A"];
        script.gate = gate();
        script.honoursStop = false;
        script.error = c.error;
        auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}});
        manager->start();
        ASSERT_TRUE(untilRunning(*manager, a.id));

        // WHEN the run is stopped and A then ends by its script
        manager->stop();
        script.gate->open();
        settleRun();

        // THEN A is recorded by its result, B is left queued and unreported, and the run ended stopped
        EXPECT_EQ(manager->statusOf(a.id), c.a);
        EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::queued());
        EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"switch A", "run A"}));
        EXPECT_EQ(manager->completionSummary(), c.summary.text());
        EXPECT_FALSE(manager->isProcessing());
        EXPECT_EQ(analytics.lines(), c.events);
    }
}

TEST_F(QueueEngineTest, AnInterruptedLastJobSaysWhatHappenedWithoutAskingForAStartThatWouldDoNothing)
{
    // GIVEN one queued job, which Pro Tools quitting cuts off
    const QueueJobInterruption quit = QueueJobInterruption::proToolsQuit();
    const QueueJob a = exportJob("A");
    scripted_->scripts["A"].error = std::make_exception_ptr(quit);
    auto manager = managerWith({{a, std::nullopt}});

    // WHEN the queue runs
    manager->start();
    settleRun();

    // THEN the job failed saying Pro Tools quit, and nothing tells the user to press Start
    const QueueJobStatus status = manager->statusOf(a.id);
    const auto* failed = status.as<QueueJobStatus::Failed>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message, "Pro Tools quit while this job was running.");
    EXPECT_EQ(manager->queuedCount(), 0);
}

TEST_F(QueueEngineTest, AnExportThatMadeNoFileFailsAndOneStoppedMidBounceIsCancelledNotComplete)
{
    const ExportOutcome lost{.requestedBounces = 1,
                             .results = {{.printName = "Full Mix", .fileName = "Full Mix", .error = "Stopped."}}};
    struct Case {
        const char* name;
        bool stop; // the run is stopped while A bounces
        QueueJobStatus a;
        Summary summary;
    };
    const std::vector<Case> cases{
        {"nothing rendered", false,
         QueueJobStatus::failed("No file was rendered. Stopped.", QueueJobOutcome::export_(lost)),
         {2, 1, 1, false, 0, true}},
        {"stopped mid-bounce", true, QueueJobStatus::cancelled(), {1, 0, 0, true, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN A, whose automation answers a stop with a lost bounce, running, and B queued
        freshRunner();
        const QueueJob a = exportJob("A"), b = exportJob("B");
        JobScript& script = scripted_->scripts["A"];
        script.gate = gate();
        script.honoursStop = false;
        script.outcome = QueueJobOutcome::export_(lost);
        auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}});
        manager->start();
        ASSERT_TRUE(untilRunning(*manager, a.id));

        // WHEN A ends with no file made, stopped or not
        if (c.stop) {
            manager->stop();
        }
        script.gate->open();
        settleRun();

        // THEN A is not complete, and neither the header nor the summary counts it so
        EXPECT_EQ(manager->statusOf(a.id), c.a);
        EXPECT_EQ(manager->completionSummary(), c.summary.text());
        EXPECT_NE(manager->statusLine(), "All 2 sessions complete.");
    }
}

TEST_F(QueueEngineTest, AStopDuringTheSessionCheckEndsTheRunBeforeTheJobStarts)
{
    struct Case {
        const char* name;
        const char* checked; // the job whose session check the stop falls in
        std::vector<std::string> calls;
        std::string summary;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {"first job", "A", {"switch A"}, "Cancelled — nothing ran.", {}},
        {"second job",
         "B",
         {"switch A", "run A", "switch B"},
         Summary{1, 1, 0, true, 0, true}.text(),
         {"session_processed completed", "first_value_reached"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN two queued jobs, the session check of one of them still under way
        freshRunner();
        defaults_ = sk::UserDefaults::inMemory();
        RecordedAnalytics analytics;
        const QueueJob a = exportJob("A"), b = exportJob("B");
        scripted_->scripts[c.checked].sessionCheckGate = gate();
        auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}});
        manager->start();
        settleRun();
        ASSERT_EQ(scripted_->calls, c.calls);

        // WHEN the run is stopped and the check then answers that the job may go ahead
        manager->stop();
        scripted_->openGates();
        settleRun();

        // THEN the checked job never starts: it stays queued, unsent, and the run ends stopped
        EXPECT_EQ(scripted_->calls, c.calls);
        EXPECT_EQ(manager->statusOf(c.checked == std::string("A") ? a.id : b.id), QueueJobStatus::queued());
        EXPECT_EQ(manager->completionSummary(), c.summary);
        EXPECT_FALSE(manager->isProcessing());
        EXPECT_FALSE(manager->activeJobID().has_value());
        EXPECT_EQ(analytics.lines(), c.events);
    }
}

// --- Interruptions and errors ---

TEST_F(QueueEngineTest, AfterAnInterruptionTheNextStartRunsOnlyTheJobsStillWaiting)
{
    // GIVEN a run paused because the session changed under the second of three jobs
    const QueueJob a = exportJob("A"), b = importJob("B"), c = exportJob("C");
    const QueueJobInterruption changed = QueueJobInterruption::sessionChanged("Mix", "Vocals", partialImport);
    scripted_->scripts["B"].error = std::make_exception_ptr(changed);
    auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}, {c, std::nullopt}});
    manager->start();
    settleRun();
    ASSERT_EQ(manager->statusOf(b.id), QueueJobStatus::failed(changed.message(), partialImport));
    EXPECT_EQ(manager->completionSummary(), (Summary{2, 1, 1, false, 1, false}.text()));

    // WHEN the queue is started again
    scripted_->calls.clear();
    manager->start();
    settleRun();

    // THEN only C runs; the interrupted job stays failed, and the summary counts it and A with C
    // as the status line does
    EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"switch C", "run C"}));
    EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::failed(changed.message(), partialImport));
    EXPECT_EQ(manager->statusOf(c.id), QueueJobStatus::completed(exportDone));
    EXPECT_EQ(manager->completionSummary(), "2 of 3 complete · 1 failed");
    EXPECT_EQ(manager->statusLine(), "2 of 3 complete · 1 failed.");
    EXPECT_EQ(stored(), (std::vector<std::string>{"B: " + changed.message()}));
}

TEST_F(QueueEngineTest, AFailedJobKeepsTheTextOfItsErrorAndTheRunGoesOn)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::string message;
        std::string event;
    };
    const std::vector<Case> cases{
        {"PTSL not connected", std::make_exception_ptr(ptk::PTSLError::notConnected()), "Pro Tools is not reachable.",
         "session_processed failed ptsl.not_connected"},
        {"PTSL command failed", std::make_exception_ptr(ptk::PTSLError::commandFailed("Track “Vox” is inactive.")),
         "Track “Vox” is inactive.", "session_processed failed ptsl.command_failed"},
        {"invalid state", std::make_exception_ptr(CoreError::invalidState("The session file is missing.")),
         "The session file is missing.", "session_processed failed core.invalid_state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN A failing with this error before B
        freshRunner();
        defaults_ = sk::UserDefaults::inMemory();
        RecordedAnalytics analytics;
        const QueueJob a = exportJob("A"), b = exportJob("B");
        scripted_->scripts["A"].error = c.error;
        auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}});

        // WHEN the queue runs
        manager->start();
        settleRun();

        // THEN A failed with the error's text and no partial outcome, and B still ran
        EXPECT_EQ(manager->statusOf(a.id), QueueJobStatus::failed(c.message));
        EXPECT_FALSE(manager->statusOf(a.id).as<QueueJobStatus::Failed>()->partial.has_value());
        EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::completed(exportDone));
        EXPECT_EQ(manager->completionSummary(), (Summary{2, 1, 1, false, 0, true}.text()));
        EXPECT_EQ(stored(), (std::vector<std::string>{"A: " + c.message}));
        EXPECT_EQ(analytics.lines(),
                  (std::vector<std::string>{c.event, "session_processed completed", "first_value_reached"}));
    }
}

// --- The store after a run ---

TEST_F(QueueEngineTest, AfterAMixedRunTheStoreHoldsTheFailedAndTheWaitingJobsInOrder)
{
    // GIVEN A completes, B fails, C is cancelled by the user, and D is outside the run
    const QueueJob a = exportJob("A"), b = exportJob("B"), c = exportJob("C"), d = exportJob("D");
    scripted_->scripts["B"].error = std::make_exception_ptr(CoreError::automationFailed("Bounce failed."));
    scripted_->scripts["C"].gate = gate();
    auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}, {c, std::nullopt}, {d, std::nullopt}});

    // WHEN the run over A, B and C ends
    manager->start(std::set<QUuid>{a.id, b.id, c.id});
    ASSERT_TRUE(untilRunning(*manager, c.id));
    manager->cancelJob(c.id);
    settleRun();

    // THEN the store holds B with its failure's message, then D
    EXPECT_EQ(stored(), (std::vector<std::string>{"B: Bounce failed.", "D"}));
    EXPECT_EQ(manager->statusOf(d.id), QueueJobStatus::queued());
    EXPECT_EQ(manager->completionSummary(), (Summary{3, 1, 1, true, 0, true}.text()));

    // AND a restart brings back exactly those
    auto restarted = makeManager();
    EXPECT_EQ(titles(restarted->jobs()), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(restarted->statusOf(b.id), QueueJobStatus::failed("Bounce failed."));
}

} // namespace
} // namespace quenda::queuetest
