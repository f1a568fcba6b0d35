#include "SessionQueueJobRunnerWorld.h"

#include <Quenda2/queue/SessionQueueJobRunner.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::ExportJobPayload;
using quenda::ExportProgress;
using quenda::ImportDestination;
using quenda::ImportPhase;
using quenda::ImportProgress;
using quenda::JobProgress;
using quenda::MultiTrackImportData;
using quenda::QueueJob;
using quenda::QueueSessionSwitch;
using quenda::RoutingRetryResult;
using quenda::SessionQueueJobRunner;
using namespace quenda::test;

TEST(SessionQueueJobRunnerSwitch, TheQueueRemembersTheSessionItOpenedAndAsksOnlyToLeaveTheUsers)
{
    // GIVEN the user has A open
    RunnerWorld world;
    const fs::path a = world.files.file("A/A.ptx");
    const fs::path b = world.files.file("B/B.ptx");
    const fs::path c = world.files.file("C/C.ptx");
    const fs::path d = world.files.file("D/D.ptx");
    world.userOpens(a);
    const auto question = [&world](const QueueJob& job) {
        std::optional<QueueSessionSwitch> answer;
        world.settle([](SessionQueueJobRunner& runner, QueueJob job,
                        std::optional<QueueSessionSwitch>& into) -> QCoro::Task<void> {
            into = co_await runner.sessionSwitch(std::move(job));
        }(world.runner, job, answer));
        return answer;
    };

    // WHEN a job for B is asked about THEN leaving A needs a question
    const QueueJob forB = exportJob(b, "B");
    EXPECT_EQ(question(forB), (QueueSessionSwitch{forB.id, "exports", "A", "B"}));

    // WHEN it runs THEN B is the session the queue opened
    EXPECT_EQ(runJob(world, forB).describe(), "export: 0 files rendered");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), b);

    // WHEN a job for C follows THEN it needs no question, and C becomes the queue's
    const QueueJob forC = importJob(ImportDestination::existingSession(c), std::nullopt);
    EXPECT_EQ(question(forC), std::nullopt);
    EXPECT_EQ(runJob(world, forC).describe(), "import outcome");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), c);

    // WHEN a job runs in C, already open, and is cancelled THEN the queue's session stays C
    world.automation.error = std::make_exception_ptr(sk::CancellationError());
    EXPECT_EQ(runJob(world, exportJob(c, "C")).describe(), "cancelled");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), c);

    // WHEN a job for D is cancelled after D was opened THEN D is still recorded
    EXPECT_EQ(runJob(world, exportJob(d, "D")).describe(), "cancelled");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), d);
    world.automation.error = nullptr;

    // WHEN the user opens A again THEN a job for B asks to close A
    world.userOpens(a);
    const QueueJob organiseB = importJob(ImportDestination::currentSession(), b, true);
    EXPECT_EQ(question(organiseB), (QueueSessionSwitch{organiseB.id, "organizes", "A", "B"}));
}

TEST(SessionQueueJobRunnerSwitch, NoQuestionWithoutATargetAnOpenSessionOrAnotherFile)
{
    struct Row {
        std::string name;
        std::optional<std::string> open; // "A", "Mix", "link", "dotted", "no path"; none: nothing open
        bool jobHasSession;
        bool asks;
    };
    const std::vector<Row> rows{
        {"another session open", "A", true, true},
        {"no target", "A", false, false},
        {"no session open", std::nullopt, true, false},
        {"the open session has no path", "no path", true, false},
        {"the job's own file", "Mix", true, false},
        {"the job's own file through a link", "link", true, false},
        {"the job's own file with a redundant component", "dotted", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN the open session of the row
        RunnerWorld world;
        const fs::path mix = world.files.file("Mix/Mix.ptx");
        if (!row.open) {
            world.repository.session.reset();
        } else if (*row.open == "no path") {
            world.repository.session = sessionNamed("Untitled");
        } else if (*row.open == "link") {
            world.repository.session = sessionNamed("Mix", world.files.link("Link.ptx", mix));
        } else if (*row.open == "dotted") {
            world.repository.session = sessionNamed("Mix", world.files.root / "Mix" / "." / ".." / "Mix" / "Mix.ptx");
        } else {
            const fs::path file = *row.open == "A" ? world.files.file("A/A.ptx") : mix;
            world.repository.session = sessionNamed(file.stem().string(), file);
        }
        const QueueJob job = exportJob(row.jobHasSession ? std::optional<fs::path>(mix) : std::nullopt);

        // WHEN the runner is asked about the job
        std::optional<QueueSessionSwitch> answer;
        world.settle([](SessionQueueJobRunner& runner, QueueJob job,
                        std::optional<QueueSessionSwitch>& into) -> QCoro::Task<void> {
            into = co_await runner.sessionSwitch(std::move(job));
        }(world.runner, job, answer));

        // THEN it asks only to leave another file the user has open
        EXPECT_EQ(answer.has_value(), row.asks);
        if (answer) {
            EXPECT_EQ(answer->prompt(),
                      "The next job exports \u201cMix\u201d. Pro Tools will save and close \u201cA\u201d to open it.");
        }
    }
}

std::vector<std::string> itemNames(const JobProgress& progress)
{
    std::vector<std::string> names;
    for (const auto& item : progress.items) {
        names.push_back(item.name);
    }
    return names;
}

TEST(SessionQueueJobRunnerProgress, ReportsReachTheJobOnlyAfterRunHasReturned)
{
    // GIVEN an export of two prints and the master that reports twice on its way
    RunnerWorld world;
    world.automation.exportReports = {ExportProgress{3, 0, "Verse", "WAV 24", 0, 3},
                                      ExportProgress{3, 2, "Master", "WAV 24", 2, 3}};
    QueueJob job = exportJob(std::nullopt);
    auto& data = std::get<ExportJobPayload>(job.kind.value).exportData;
    data.prints = {print("Verse"), print("Chorus")};
    std::vector<JobProgress> delivered;
    std::vector<bool> returnedAtDelivery;
    bool returned = false;

    // WHEN the job runs
    auto running = [](SessionQueueJobRunner& runner, QueueJob job, quenda::JobProgressHandler progress,
                      bool& flag) -> QCoro::Task<void> {
        co_await runner.run(std::move(job), std::nullopt, std::move(progress), {});
        flag = true;
    }(
                                      world.runner, job,
                                      [&](const JobProgress& progress) {
                                          delivered.push_back(progress);
                                          returnedAtDelivery.push_back(returned);
                                      },
                                      returned);
    const std::size_t deliveredBeforeTheLoopTurned = delivered.size();
    world.time.runUntilIdle();

    // THEN run returned before any report reached the job; both came after, mapped to the prints
    EXPECT_TRUE(returned);
    EXPECT_EQ(deliveredBeforeTheLoopTurned, 0u);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(returnedAtDelivery, (std::vector<bool>{true, true}));
    EXPECT_EQ(itemNames(delivered[0]), (std::vector<std::string>{"Verse", "Chorus", "Master"}));
    EXPECT_EQ(delivered[0].detail, "Rendering Verse \u2014 WAV 24");
    EXPECT_DOUBLE_EQ(delivered[1].fraction, 2.0 / 3.0);
}

TEST(SessionQueueJobRunnerProgress, AnImportReportsItsPreparationAndTheAutomationsReports)
{
    // GIVEN an import into a new session whose automation reports once
    RunnerWorld world;
    world.repository.onCreate = [&world](const std::string& name, const fs::path& folder) {
        world.repository.session = sessionNamed(name, folder / name / (name + ".ptx"));
    };
    MultiTrackImportData data;
    const std::vector<ImportPhase> plan = quenda::plannedPhases(data, false);
    world.automation.importReports = {ImportProgress{plan, 0, "Almost there", 0, 0}};
    std::vector<std::string> details;

    // WHEN it runs
    const RunResult result =
        runJob(world, importJob(ImportDestination::newSession("Tour", world.files.root), std::nullopt),
               [&details](const JobProgress& progress) { details.push_back(progress.detail); });

    // THEN the automation's report came last; the new session is the queue's
    EXPECT_EQ(result.describe(), "import outcome");
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(details.back(), "Almost there");
    EXPECT_EQ(world.runner.lastOpenedByQueue(), world.files.root / "Tour" / "Tour.ptx");
}

TEST(SessionQueueJobRunnerRouting, TheRoutingPassIsHandedToTheAutomationUnchanged)
{
    // GIVEN a runner WHEN a routing pass is rerun THEN the automation's answer comes back as it was
    RunnerWorld world;
    RoutingRetryResult answer;
    world.settle([](SessionQueueJobRunner& runner, RoutingRetryResult& into) -> QCoro::Task<void> {
        into = co_await runner.rerunRoutingPass({});
    }(world.runner, answer));
    EXPECT_EQ(answer.routingFailures, std::vector<std::string>{"Bus 3 not found"});
    EXPECT_EQ(world.automation.calls, std::vector<std::string>{"rerunRoutingPass"});
}

} // namespace
