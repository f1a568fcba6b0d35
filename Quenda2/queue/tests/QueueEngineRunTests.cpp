#include "ScriptedQueueRunner.h"

#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/ImportedFiles.h>
#include <Quenda2/queue/QueueJobInterruption.h>

#include <analytics/milestones/FirstValueMilestone.h>

#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda::queuetest {
namespace {

using namespace std::chrono_literals;

std::string summary(std::int64_t started, std::int64_t completed, std::int64_t failed, bool cancelled,
                    std::int64_t waiting, bool over)
{
    return QueueRules::completionSummary(started, completed, failed, cancelled, waiting, over);
}

// --- Session switches ---

TEST_F(QueueEngineTest, ApprovingASwitchRunsTheJobWithoutASecondPromptInTheSameSubset)
{
    struct Case {
        const char* name;
        bool subset; // the run covers A and B only
        std::string paused;
        std::vector<std::string> callsAfterApproval;
        QueueJobStatus c;
        std::string finished;
    };
    const std::vector<Case> cases{
        {"whole queue",
         false,
         summary(1, 1, 0, false, 2, false),
         {"run B", "switch C", "run C"},
         QueueJobStatus::completed(exportDone),
         summary(3, 3, 0, false, 0, true)},
        {"subset",
         true,
         summary(1, 1, 0, false, 2, false),
         {"run B"},
         QueueJobStatus::queued(),
         summary(2, 2, 0, false, 0, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN B needs the user's session closed, between A and C
        freshRunner();
        defaults_ = sk::UserDefaults::inMemory();
        RecordedAnalytics analytics;
        const QueueJob a = exportJob("A"), b = exportJob("B"), cJob = exportJob("C");
        scripted_->scripts["B"].sessionSwitch = switchTo("Mix");
        auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}, {cJob, std::nullopt}});

        // WHEN the queue runs
        c.subset ? manager->start(std::set<QUuid>{a.id, b.id}) : manager->start();
        settleRun();

        // THEN A ran, and the run paused at B's question with B still queued and nothing sent for it
        EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"switch A", "run A", "switch B"}));
        EXPECT_EQ(manager->pendingSessionSwitch(),
                  (QueueSessionSwitch{.jobID = b.id, .verb = "exports", .closing = "Vocals", .opening = "Mix"}));
        EXPECT_EQ(manager->pendingSessionSwitch()->prompt(),
                  "The next job exports “Mix”. Pro Tools will save and close “Vocals” to open it.");
        EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::queued());
        EXPECT_FALSE(manager->isProcessing());
        EXPECT_FALSE(manager->activeJobID().has_value());
        EXPECT_EQ(manager->completionSummary(), c.paused);
        EXPECT_EQ(analytics.lines(), (std::vector<std::string>{"session_processed completed", "first_value_reached"}));

        // WHEN the user approves
        scripted_->calls.clear();
        manager->approveSessionSwitch();
        EXPECT_FALSE(manager->pendingSessionSwitch().has_value());
        settleRun();

        // THEN B runs without being asked again, within the subset of the run that paused; the
        // summary counts A, which ran before the question, with the jobs run after it
        EXPECT_EQ(scripted_->calls, c.callsAfterApproval);
        EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::completed(exportDone));
        EXPECT_EQ(manager->statusOf(cJob.id), c.c);
        EXPECT_EQ(manager->completionSummary(), c.finished);
        EXPECT_FALSE(manager->pendingSessionSwitch().has_value());
    }
}

TEST_F(QueueEngineTest, DecliningASwitchLeavesTheJobQueuedAndTheNextStartAsksAgain)
{
    // GIVEN the first job needs a switch
    const QueueJob a = exportJob("A");
    scripted_->scripts["A"].sessionSwitch = switchTo("Mix");
    auto manager = managerWith({{a, std::nullopt}});
    manager->start();
    settleRun();
    ASSERT_TRUE(manager->pendingSessionSwitch().has_value());
    EXPECT_EQ(manager->completionSummary(), "Paused · 1 waiting");

    // WHEN the user declines
    manager->declineSessionSwitch();
    settleRun();

    // THEN nothing runs, the job waits and nothing was written or sent
    EXPECT_FALSE(manager->pendingSessionSwitch().has_value());
    EXPECT_EQ(manager->statusOf(a.id), QueueJobStatus::queued());
    EXPECT_FALSE(manager->isProcessing());
    EXPECT_EQ(scripted_->calls, std::vector<std::string>{"switch A"});
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(analytics_.lines().empty());

    // AND approving with no question pending does nothing
    manager->approveSessionSwitch();
    settleRun();
    EXPECT_EQ(scripted_->calls, std::vector<std::string>{"switch A"});

    // WHEN the queue is started again, the job, not approved, is asked about again
    manager->start();
    settleRun();
    EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"switch A", "switch A"}));
    EXPECT_EQ(manager->pendingSessionSwitch()->jobID, a.id);
    EXPECT_EQ(manager->statusOf(a.id), QueueJobStatus::queued());
}

// --- Which jobs a run takes ---

TEST_F(QueueEngineTest, ModuleAndSubsetRunsTakeOnlyTheirQueuedJobsInListOrder)
{
    struct Case {
        const char* name;
        std::function<void(QueueManager&, const std::vector<QueueJob>&)> start;
        std::vector<std::string> runs;
    };
    const std::vector<Case> cases{
        {"import module", [](QueueManager& m, auto&) { m.startModule(SessionModule::import_); }, {"A", "D"}},
        {"export module", [](QueueManager& m, auto&) { m.startModule(SessionModule::export_); }, {"B"}},
        {"organise module", [](QueueManager& m, auto&) { m.startModule(SessionModule::organize); }, {"C"}},
        {"subset {B}", [](QueueManager& m, auto& jobs) { m.start(std::set<QUuid>{jobs[1].id}); }, {"B"}},
        {"subset {D, A}",
         [](QueueManager& m, auto& jobs) {
             m.start(std::set<QUuid>{jobs[3].id, jobs[0].id});
         },
         {"A", "D"}},
        {"whole queue", [](QueueManager& m, auto&) { m.start(); }, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an import, an export, an organise and an import job, all queued
        freshRunner();
        const std::vector<QueueJob> jobs{importJob("A"), exportJob("B"), importJob("C", true), importJob("D")};
        auto manager = managerWith(
            {{jobs[0], std::nullopt}, {jobs[1], std::nullopt}, {jobs[2], std::nullopt}, {jobs[3], std::nullopt}});

        // WHEN the run starts this way
        c.start(*manager, jobs);
        settleRun();

        // THEN exactly its jobs ran, in list order, the imports' files looked at first; the rest
        // still wait
        std::vector<std::string> expected;
        for (const std::string& title : c.runs) {
            if (title == "A" || title == "D") {
                expected.push_back("files " + title);
            }
            expected.push_back("switch " + title);
            expected.push_back("run " + title);
        }
        EXPECT_EQ(scripted_->calls, expected);
        const auto ran = static_cast<std::int64_t>(c.runs.size());
        EXPECT_EQ(manager->queuedCount(), 4 - ran);
        EXPECT_EQ(manager->completionSummary(), summary(ran, ran, 0, false, 0, true));
    }
}

TEST_F(QueueEngineTest, AStartThatFindsNothingToRunChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(QueueManager&, const QUuid& finished)> start;
    };
    const std::vector<Case> cases{
        {"empty subset", [](QueueManager& m, const QUuid&) { m.start(std::set<QUuid>{}); }},
        {"unknown job", [](QueueManager& m, const QUuid&) { m.start(std::set<QUuid>{QUuid::createUuid()}); }},
        {"finished job", [](QueueManager& m, const QUuid& done) { m.start(std::set<QUuid>{done}); }},
        {"module with nothing queued", [](QueueManager& m, const QUuid&) { m.startModule(SessionModule::organize); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a queued export, a completed one and the summary of an earlier run
        const QueueJob waiting = exportJob("waiting"), done = exportJob("done");
        auto manager = managerWith({{waiting, std::nullopt}, {done, QueueJobStatus::completed(exportDone)}});
        Access::setSummary(*manager, "1 of 1 complete");
        scripted_->calls.clear();

        // WHEN a run is asked for
        c.start(*manager, done.id);
        settleRun();

        // THEN no run began and the summary stays
        EXPECT_FALSE(manager->isProcessing());
        EXPECT_EQ(manager->completionSummary(), "1 of 1 complete");
        EXPECT_TRUE(scripted_->calls.empty());
        EXPECT_EQ(manager->statusOf(waiting.id), QueueJobStatus::queued());
        EXPECT_EQ(writes(), 0);
    }
}

TEST_F(QueueEngineTest, AStartDuringARunDoesNotBeginASecondOne)
{
    // GIVEN a run with A under way and B queued
    const QueueJob a = exportJob("A"), b = exportJob("B");
    scripted_->scripts["A"].gate = gate();
    auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}});
    manager->start();
    ASSERT_TRUE(untilRunning(*manager, a.id));
    EXPECT_EQ(writes(), 0); // a job that starts is not written

    // WHEN the queue, a module and a subset are started again
    manager->start();
    manager->startModule(SessionModule::export_);
    manager->start(std::set<QUuid>{b.id});
    settleRun();

    // THEN the one run goes on alone and takes each job once
    EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"switch A", "run A"}));
    EXPECT_TRUE(manager->isProcessing());
    scripted_->scripts["A"].gate->open();
    settleRun();
    EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"switch A", "run A", "switch B", "run B"}));
    EXPECT_EQ(manager->completionSummary(), "2 of 2 complete");
}

TEST_F(QueueEngineTest, AJobAdmittedDuringARunJoinsItUnlessTheRunHasASubset)
{
    for (const bool subset : {false, true}) {
        SCOPED_TRACE(subset ? "run over {A}" : "whole queue");
        // GIVEN a run with A under way
        freshRunner();
        const QueueJob a = exportJob("A");
        scripted_->scripts["A"].gate = gate();
        auto manager = managerWith({{a, std::nullopt}});
        subset ? manager->start(std::set<QUuid>{a.id}) : manager->start();
        ASSERT_TRUE(untilRunning(*manager, a.id));

        // WHEN a job is admitted and A then finishes
        const QueueJob late = manager->enqueue(exportJob("late").kind, "late", "", QUuid::createUuid());
        scripted_->scripts["A"].gate->open();
        settleRun();

        // THEN the new job ran too, unless the run was for A alone
        EXPECT_EQ(manager->statusOf(late.id),
                  subset ? QueueJobStatus::queued() : QueueJobStatus::completed(exportDone));
        EXPECT_EQ(manager->completionSummary(), subset ? "1 of 1 complete" : "2 of 2 complete");
        EXPECT_EQ(stored(), subset ? std::vector<std::string>{"late"} : std::vector<std::string>{});
    }
}

TEST_F(QueueEngineTest, AManagerThatGoesAwayDuringARunIsNotTouchedByTheRunOrItsJob)
{
    // GIVEN a run whose job is under way and will still report as it returns
    const QueueJob a = exportJob("A"), b = exportJob("B");
    JobScript& script = scripted_->scripts["A"];
    script.gate = gate();
    script.progressAfter = {JobProgress{1.0, "Finishing…", {}}};
    auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}});
    manager->start();
    ASSERT_TRUE(untilRunning(*manager, a.id));

    // WHEN the manager goes away and the job then ends
    manager.reset();
    script.gate->open();
    settleRun();

    // THEN the job finished without the run going on to B or sending anything
    EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"switch A", "run A"}));
    EXPECT_TRUE(analytics_.lines().empty());
}

// --- The summary ---

TEST_F(QueueEngineTest, TheSummaryCountsTheFinishedJobsTheListShowsAsTheStatusLineDoes)
{
    struct Case {
        const char* name;
        QueueJobStatus earlier; // what the list already shows of a job run before
        std::string summary;
        std::string statusLine;
    };
    const std::vector<Case> cases{
        {"completed before", QueueJobStatus::completed(exportDone), "2 of 2 complete", "All 2 sessions complete."},
        {"failed before", QueueJobStatus::failed("Pro Tools is not reachable."), "1 of 2 complete · 1 failed",
         "1 of 2 complete · 1 failed."},
        {"cancelled before", QueueJobStatus::cancelled(), "1 of 2 complete · cancelled",
         "1 of 2 complete · 1 cancelled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a job finished in an earlier run, and one queued after it
        const QueueJob before = exportJob("before"), next = exportJob("next");
        auto manager = managerWith({{before, c.earlier}, {next, std::nullopt}});

        // WHEN the queue runs the queued one
        manager->start();
        settleRun();

        // THEN the summary under the status line counts both, as the line does
        EXPECT_EQ(manager->statusOf(next.id), QueueJobStatus::completed(exportDone));
        EXPECT_EQ(manager->completionSummary(), c.summary);
        EXPECT_EQ(manager->statusLine(), c.statusLine);
    }
}

// --- Progress ---

TEST_F(QueueEngineTest, ProgressIsKeptWhileTheJobRunsAndReportsAfterItsEndAreDropped)
{
    // GIVEN a job that reports twice, waits, and reports once more as it returns
    const QueueJob a = exportJob("A");
    const JobProgress bouncing{0.25, "Bouncing “Lead”…", {}}, half{0.5, "Bouncing “Pad”…", {}};
    JobScript& script = scripted_->scripts["A"];
    script.progressBefore = {bouncing, half};
    script.gate = gate();
    script.progressAfter = {JobProgress{1.0, "Finishing…", {}}};
    auto manager = managerWith({{a, std::nullopt}});
    std::vector<QueueJobStatus> seen;
    QObject::connect(manager.get(), &QueueManaging::statusesChanged, manager.get(),
                     [&] { seen.push_back(manager->statusOf(a.id)); });

    // WHEN the job runs to its gate
    manager->start();
    ASSERT_TRUE(untilRunning(*manager, a.id));

    // THEN its status carries each report in turn, after the first progress
    EXPECT_EQ(seen, (std::vector<QueueJobStatus>{QueueJobStatus::running(JobProgress{0, "Starting…", {}}),
                                                 QueueJobStatus::running(bouncing), QueueJobStatus::running(half)}));
    EXPECT_DOUBLE_EQ(manager->overallFraction(), 0.5);
    EXPECT_EQ(manager->statusLine(), "Processing 0 of 1…");

    // WHEN the job returns and its last report comes after
    script.gate->open();
    settleRun();

    // THEN the job stays completed
    EXPECT_EQ(seen.back(), QueueJobStatus::completed(exportDone));
    EXPECT_EQ(manager->statusOf(a.id), QueueJobStatus::completed(exportDone));
    EXPECT_EQ(manager->statusLine(), "All 1 session complete.");
}

// --- Analytics ---

TEST_F(QueueEngineTest, TheFirstValueIsReportedOnceForTheFirstJobEverToComplete)
{
    // GIVEN a failed and a cancelled job before two that complete
    const QueueJob a = exportJob("A"), b = importJob("B"), c = importJob("C", true), d = exportJob("D");
    scripted_->scripts["A"].error = std::make_exception_ptr(CoreError::automationFailed("Bounce failed."));
    scripted_->scripts["B"].gate = gate();
    scripted_->scripts["C"].outcome = QueueJobOutcome::importJob(AutomationOutcome{});
    auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}, {c, std::nullopt}, {d, std::nullopt}});

    // WHEN the queue runs, B being cancelled by the user
    manager->start();
    ASSERT_TRUE(untilRunning(*manager, b.id));
    manager->cancelJob(b.id);
    settleRun();

    // THEN every job is reported, and only C, the first to complete, brings the milestone
    EXPECT_EQ(analytics_.lines(),
              (std::vector<std::string>{"session_processed failed core.automation_failed",
                                        "session_processed cancelled", "session_processed completed",
                                        "first_value_reached", "session_processed completed"}));
    const auto calls = analytics_.calls();
    EXPECT_EQ(*calls[3].properties.find("run_type"), sk::coding::Value(std::string("organize")));
    EXPECT_TRUE(defaults_->contains(analytics::FirstValueMilestone::reachedAtKey));

    // AND a later run's completed job does not send it again
    manager->enqueue(exportJob("E").kind, "E", "", QUuid::createUuid());
    manager->start();
    settleRun();
    EXPECT_EQ(analytics_.lines().back(), "session_processed completed");
    EXPECT_EQ(analytics_.lines().size(), 6u);
}

TEST_F(QueueEngineTest, TheReportCarriesTheJobsKindItsPartialOutcomeAndTheWholeSecondsOfItsTurn)
{
    // GIVEN an import whose session check takes 3 s and whose run 4.9 s before Pro Tools quits
    const QueueJob a = importJob("A");
    JobScript& script = scripted_->scripts["A"];
    script.sessionCheckGate = gate();
    script.gate = gate();
    script.error = std::make_exception_ptr(QueueJobInterruption::proToolsQuit(QueueJobOutcome::importJob(
        AutomationOutcome{.requested = 3, .applied = 1, .skipped = {"Kick"}, .routingFailures = {"Bass"}})));
    auto manager = managerWith({{a, std::nullopt}});
    manager->start();
    settleRun();

    // WHEN the time passes and the job ends
    clock_.advance(3s);
    script.sessionCheckGate->open();
    ASSERT_TRUE(untilRunning(*manager, a.id));
    clock_.advance(4900ms);
    script.gate->open();
    settleRun();

    // THEN one event reports it: an import that failed after 7 whole seconds, check included, with 2
    // failed items
    const auto calls = analytics_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "session_processed");
    const auto& properties = calls[0].properties;
    EXPECT_EQ(*properties.find("type"), sk::coding::Value(std::string("import")));
    EXPECT_EQ(*properties.find("outcome"), sk::coding::Value(std::string("failed")));
    EXPECT_EQ(*properties.find("duration_s"), sk::coding::Value(std::int64_t{7}));
    EXPECT_EQ(*properties.find("items_failed"), sk::coding::Value(std::int64_t{2}));
    EXPECT_EQ(*properties.find("error_code"), sk::coding::Value(std::string("other.queuejobinterruption")));
    EXPECT_EQ(manager->completionSummary(), "0 of 1 complete · 1 failed");
}

TEST_F(QueueEngineTest, AnImportFailedPartWayKeepsOnItsRecordWhichOfItsFilesItHadImported)
{
    const std::vector<std::string> imported{"/Audio/Kick.wav", "/Audio/Bass.wav"};
    const struct {
        const char* name;
        std::exception_ptr error;
    } cases[] = {
        {"an ordinary failure",
         std::make_exception_ptr(WithImportedFiles<CoreError>(
             CoreError::automationFailed("import failed: One or more audio files could not be found."), imported))},
        {"Pro Tools quitting",
         std::make_exception_ptr(WithImportedFiles<QueueJobInterruption>(QueueJobInterruption::proToolsQuit(), imported))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an import of Kick, Snare and Bass that fails with Kick and Bass in its session
        freshRunner();
        QueueJob job = importJob("Song");
        auto& payload = std::get<ImportJobPayload>(job.kind.value);
        for (const char* name : {"Kick", "Snare", "Bass"}) {
            Instrument track;
            track.name = name;
            track.filePath = std::string("/Audio/") + name + ".wav";
            payload.data.tracks.push_back(track);
        }
        scripted_->scripts["Song"].error = c.error;
        auto manager = managerWith({{job, std::nullopt}});

        // WHEN the queue runs it
        manager->start();
        settleRun();

        // THEN it failed, and its record, in memory and on disk, marks Kick and Bass as imported
        ASSERT_TRUE(manager->statusOf(job.id).is<QueueJobStatus::Failed>());
        const auto processed = [](const QueueJob& held) {
            std::vector<bool> marks;
            for (const Instrument& track : held.kind.importPayload()->data.tracks) {
                marks.push_back(track.processed);
            }
            return marks;
        };
        ASSERT_EQ(manager->jobs().size(), 1u);
        EXPECT_EQ(processed(manager->jobs().front()), (std::vector<bool>{true, false, true}));
        settle();
        const std::vector<QueueJob> onDisk = store_->load();
        ASSERT_EQ(onDisk.size(), 1u);
        EXPECT_TRUE(onDisk.front().failureMessage.has_value());
        EXPECT_EQ(processed(onDisk.front()), (std::vector<bool>{true, false, true}));
    }
}

TEST_F(QueueEngineTest, AnImportCutOffDuringAnImportCallMarksThatCallsFilesAsMaybeImported)
{
    const std::vector<std::string> imported{"/Audio/Kick.wav"};
    const std::vector<std::string> mayHaveBeen{"/Audio/Snare.wav", "/Audio/Bass.wav"};
    const struct {
        const char* name;
        std::exception_ptr error;
        bool stopped;
    } cases[] = {
        {"Pro Tools quitting",
         std::make_exception_ptr(WithImportedFiles<QueueJobInterruption>(QueueJobInterruption::proToolsQuit(),
                                                                         imported, mayHaveBeen)),
         false},
        {"the connection lost",
         std::make_exception_ptr(WithImportedFiles<QueueJobInterruption>(QueueJobInterruption::connectionLost(),
                                                                         imported, mayHaveBeen)),
         false},
        {"the user's stop",
         std::make_exception_ptr(
             WithImportedFiles<sk::CancellationError>(sk::CancellationError(), imported, mayHaveBeen)),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an import of Kick, Snare, Bass and Keys that ends with Kick imported and the call
        // with Snare and Bass cut off before Pro Tools answered
        freshRunner();
        QueueJob job = importJob("Song");
        auto& payload = std::get<ImportJobPayload>(job.kind.value);
        for (const char* name : {"Kick", "Snare", "Bass", "Keys"}) {
            Instrument track;
            track.name = name;
            track.filePath = std::string("/Audio/") + name + ".wav";
            payload.data.tracks.push_back(track);
        }
        JobScript& script = scripted_->scripts["Song"];
        script.error = c.error;
        if (c.stopped) {
            script.gate = gate();
            script.honoursStop = false;
        }
        auto manager = managerWith({{job, std::nullopt}});

        // WHEN the queue runs it (and, for the stop, the user stops it)
        manager->start();
        if (c.stopped) {
            ASSERT_TRUE(untilRunning(*manager, job.id));
            manager->stop();
            script.gate->open();
        }
        settleRun();

        // THEN its record marks Kick as imported, Snare and Bass as maybe imported, Keys as neither
        const auto marks = [](const QueueJob& held) {
            std::vector<std::string> marked;
            for (const Instrument& track : held.kind.importPayload()->data.tracks) {
                marked.push_back(track.processed ? "imported" : track.mayHaveBeenImported ? "maybe" : "");
            }
            return marked;
        };
        const std::vector<std::string> expected{"imported", "maybe", "maybe", ""};
        ASSERT_EQ(manager->jobs().size(), 1u);
        EXPECT_EQ(marks(manager->jobs().front()), expected);
        // AND so does the stored queue, which keeps a failed job (a stopped one it keeps in
        // memory only, as every cancelled job)
        if (!c.stopped) {
            settle();
            const std::vector<QueueJob> onDisk = store_->load();
            ASSERT_EQ(onDisk.size(), 1u);
            EXPECT_EQ(marks(onDisk.front()), expected);
        }
    }
}

TEST_F(QueueEngineTest, AnImportStoppedPartWayKeepsInMemoryWhichOfItsFilesItHadImported)
{
    enum class Stop { theRun, theJob };
    const struct {
        const char* name;
        Stop stop;
    } cases[] = {{"the run stopped", Stop::theRun}, {"the job cancelled on its own", Stop::theJob}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an import of Kick, Snare and Bass running, which ends with Kick and Bass in its
        // session when it takes the stop
        freshRunner();
        QueueJob job = importJob("Song");
        auto& payload = std::get<ImportJobPayload>(job.kind.value);
        for (const char* name : {"Kick", "Snare", "Bass"}) {
            Instrument track;
            track.name = name;
            track.filePath = std::string("/Audio/") + name + ".wav";
            payload.data.tracks.push_back(track);
        }
        JobScript& script = scripted_->scripts["Song"];
        script.gate = gate();
        script.honoursStop = false;
        script.error = std::make_exception_ptr(WithImportedFiles<sk::CancellationError>(
            sk::CancellationError(), {"/Audio/Kick.wav", "/Audio/Bass.wav"}));
        auto manager = managerWith({{job, std::nullopt}});
        manager->start();
        ASSERT_TRUE(untilRunning(*manager, job.id));

        // WHEN the user stops it and it ends
        c.stop == Stop::theRun ? manager->stop() : manager->cancelJob(job.id);
        script.gate->open();
        settleRun();

        // THEN it is cancelled, and its record marks Kick and Bass as imported while the queue holds it
        ASSERT_EQ(manager->statusOf(job.id), QueueJobStatus::cancelled());
        ASSERT_EQ(manager->jobs().size(), 1u);
        std::vector<bool> marks;
        for (const Instrument& track : manager->jobs().front().kind.importPayload()->data.tracks) {
            marks.push_back(track.processed);
        }
        EXPECT_EQ(marks, (std::vector<bool>{true, false, true}));
    }
}

} // namespace
} // namespace quenda::queuetest
