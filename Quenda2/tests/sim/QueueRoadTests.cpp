// The road of queued jobs over the simulated Pro Tools: the queue runs each job through the job
// runner, which opens the job's session over PTSL and waits until Pro Tools publishes it, asks
// before leaving a session the user has open, pauses when Pro Tools quits under a job, and keeps
// what is left for the program's next start.

#include "tests/sim/QueueRoadWorld.h"

#include <ProToolsSimulator/host/Commands.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string pausedByQuitText =
    "Pro Tools quit while this job was running. The queue is paused: press Start to continue with the rest.";

// A job's row as the processing screen words its state.
std::string rowOf(const QueueManager& queue, const QueueJob& job)
{
    const QueueJobStatus status = queue.statusOf(job.id);
    std::string state = "queued";
    if (status.is<QueueJobStatus::Running>()) {
        state = "running";
    } else if (status.is<QueueJobStatus::Completed>()) {
        state = "completed";
    } else if (const auto* failed = status.as<QueueJobStatus::Failed>()) {
        state = "failed: " + failed->message;
    } else if (status.is<QueueJobStatus::Cancelled>()) {
        state = "cancelled";
    }
    return job.title + ": " + state;
}

std::vector<std::string> rows(const QueueManager& queue)
{
    std::vector<std::string> out;
    for (const QueueJob& job : queue.jobs()) {
        out.push_back(rowOf(queue, job));
    }
    return out;
}

int openSessionCommands(ProToolsWorld& pt)
{
    const std::vector<ptsim::CallRecord> calls = pt.proTools.server().calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const ptsim::CallRecord& call) {
        return call.command() == static_cast<int>(ptsl::CId_OpenSession);
    }));
}

// The session files the manager published, a repeat of the same one counted once.
std::vector<std::string> publishedFiles(const SessionManagerWorld& sessions)
{
    std::vector<std::string> files;
    for (const std::optional<ptk::SessionInfo>& session : sessions.published) {
        const std::string file = session && session->path ? session->path->filename().string() : "none";
        if (files.empty() || files.back() != file) {
            files.push_back(file);
        }
    }
    return files;
}

std::vector<std::string> readinessLines(const sk::log::ScopedCapture& capture)
{
    std::vector<std::string> lines;
    for (const std::string& line : capture.lines("com.velto.Quenda2")) {
        if (line.find("became readable") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The details a job's row showed while it ran, a repeat counted once.
struct RunningDetails {
    RunningDetails(QueueManager& queue, QUuid id)
    {
        QObject::connect(&queue, &QueueManager::statusesChanged, [this, &queue, id] {
            const QueueJobStatus status = queue.statusOf(id);
            if (const auto* running = status.as<QueueJobStatus::Running>()) {
                if (seen.empty() || seen.back() != running->progress.detail) {
                    seen.push_back(running->progress.detail);
                }
            }
        });
    }
    std::vector<std::string> seen;
};

TEST(QueueRoad, TheRunnerOpensEachJobsSessionOverPTSLAndTheReadinessWaitPublishesIt)
{
    // GIVEN Pro Tools running with no session, two session files on disk, and an export of
    // "Film Mix" and an organise pass over "Band" that deletes a track, queued in that order
    QueueRoadWorld w;
    const fs::path film = w.saveSessionFile("Film Mix", {"Dialog", "Music"});
    const fs::path band = w.saveSessionFile("Band", {"Kick", "Old Take"});
    const QueueJob stems = w.enqueueExport("Film Mix stems", film, {"Dialog"});
    w.enqueueOrganize("Band cleanup", band, {"Old Take"});
    RunningDetails details(*w.queue, stems.id);
    RecordedAnalytics recorded;
    sk::log::ScopedCapture capture;

    // WHEN the queue is started
    w.run([&] { w.queue->start(); });

    // THEN each job ran in its own session, opened over PTSL and published before the job's work
    // began, and the organise pass got the track to delete
    const std::vector<RoadCall> expected{{"exportAudio", "Film Mix.ptx", "Film Mix.ptx", {}},
                                         {"organize", "Band.ptx", "Band.ptx", {"Old Take"}}};
    EXPECT_EQ(w.automation.calls, expected);
    EXPECT_EQ(openSessionCommands(w.pt), 2);
    EXPECT_EQ(publishedFiles(w.sessions), (std::vector<std::string>{"none", "Film Mix.ptx", "Band.ptx"}));
    EXPECT_EQ(readinessLines(capture),
              (std::vector<std::string>{"waitForSession: 'Film Mix.ptx' became readable after 0s",
                                        "waitForSession: 'Band.ptx' became readable after 0s"}));
    // AND the export's row showed the progress of its two prints, and both jobs completed with no
    // question asked
    EXPECT_EQ(details.seen, (std::vector<std::string>{"Starting…", "Rendering Dialog — WAV 48k/24b",
                                                      "Rendering Master — WAV 48k/24b"}));
    EXPECT_EQ(rows(*w.queue), (std::vector<std::string>{"Film Mix stems: completed", "Band cleanup: completed"}));
    EXPECT_EQ(w.queue->completionSummary(), "2 of 2 complete");
    EXPECT_FALSE(w.queue->pendingSessionSwitch().has_value());
    EXPECT_FALSE(w.queue->isProcessing());
    EXPECT_EQ(w.runner->lastOpenedByQueue(), band);
    EXPECT_EQ(recorded.events(), (std::vector<std::string>{"session_processed export completed", "first_value_reached",
                                                           "session_processed organize completed"}));
}

// What the user has open in Pro Tools before the queue starts an export of "Film Mix".
struct LeavingCase {
    const char* name;
    std::function<void(QueueRoadWorld&, const fs::path& film)> userOpens;
    std::optional<std::string> prompt; // none: the job runs without a question
};

TEST(QueueRoad, OnlyLeavingASessionTheUserHasOpenAsksBeforeTheJobRuns)
{
    const std::vector<LeavingCase> cases{
        {"no session", [](QueueRoadWorld&, const fs::path&) {}, std::nullopt},
        {"the job's own session", [](QueueRoadWorld& w, const fs::path& film) { w.pt.proTools.openSession(film); },
         std::nullopt},
        {"another session of the user's",
         [](QueueRoadWorld& w, const fs::path&) { w.pt.proTools.openSession(w.pt.saveSessionFile("My Song")); },
         "The next job exports “Film Mix”. Pro Tools will save and close “My Song” to open it."},
    };
    for (const LeavingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools with that open, and an export of "Film Mix" queued
        QueueRoadWorld w;
        const fs::path film = w.saveSessionFile("Film Mix", {"Dialog"});
        c.userOpens(w, film);
        const QueueJob job = w.enqueueExport("Film Mix stems", film, {"Dialog"});
        RecordedAnalytics recorded;

        // WHEN the queue is started
        w.run([&] { w.queue->start(); });

        // THEN the question is put before anything runs, or the job runs without one
        if (c.prompt) {
            ASSERT_TRUE(w.queue->pendingSessionSwitch().has_value());
            EXPECT_EQ(w.queue->pendingSessionSwitch()->jobID, job.id);
            EXPECT_EQ(w.queue->pendingSessionSwitch()->prompt(), *c.prompt);
            EXPECT_TRUE(w.automation.calls.empty());
            EXPECT_EQ(openSessionCommands(w.pt), 0);
            ASSERT_TRUE(w.pt.proTools.session().has_value());
            EXPECT_EQ(w.pt.proTools.session()->name, "My Song");
            EXPECT_EQ(rows(*w.queue), (std::vector<std::string>{"Film Mix stems: queued"}));
            EXPECT_EQ(w.queue->completionSummary(), "Paused · 1 waiting");
            EXPECT_TRUE(recorded.events().empty());
        } else {
            EXPECT_FALSE(w.queue->pendingSessionSwitch().has_value());
            EXPECT_EQ(w.automation.calls, (std::vector<RoadCall>{{"exportAudio", "Film Mix.ptx", "Film Mix.ptx", {}}}));
            EXPECT_EQ(rows(*w.queue), (std::vector<std::string>{"Film Mix stems: completed"}));
            EXPECT_EQ(w.queue->completionSummary(), "1 of 1 complete");
        }
        EXPECT_FALSE(w.queue->isProcessing());
    }
}

TEST(QueueRoad, ApprovingTheSwitchRunsTheJobAndLeavingASessionTheQueueOpenedAsksNothing)
{
    // GIVEN the user's own session open, and an export of "Film Mix" and an organise pass over
    // "Band" queued; the start asked to leave the user's session
    QueueRoadWorld w;
    const fs::path film = w.saveSessionFile("Film Mix", {"Dialog"});
    const fs::path band = w.saveSessionFile("Band", {"Kick", "Old Take"});
    w.pt.proTools.openSession(w.pt.saveSessionFile("My Song"));
    w.enqueueExport("Film Mix stems", film, {"Dialog"});
    w.enqueueOrganize("Band cleanup", band, {"Old Take"});
    std::vector<std::string> questions; // every question put to the user
    QObject::connect(w.queue.get(), &QueueManager::pendingSessionSwitchChanged, [&] {
        if (w.queue->pendingSessionSwitch()) {
            questions.push_back(w.queue->pendingSessionSwitch()->prompt());
        }
    });
    w.run([&] { w.queue->start(); });
    ASSERT_TRUE(w.queue->pendingSessionSwitch().has_value());

    // WHEN the user approves
    w.run([&] { w.queue->approveSessionSwitch(); });

    // THEN the export ran in "Film Mix", and the organise pass then left "Film Mix", which the
    // queue had opened, for "Band" without a second question
    const std::vector<RoadCall> expected{{"exportAudio", "Film Mix.ptx", "Film Mix.ptx", {}},
                                         {"organize", "Band.ptx", "Band.ptx", {"Old Take"}}};
    EXPECT_EQ(w.automation.calls, expected);
    EXPECT_EQ(questions, (std::vector<std::string>{
                             "The next job exports “Film Mix”. Pro Tools will save and close “My Song” to open it."}));
    EXPECT_FALSE(w.queue->pendingSessionSwitch().has_value());
    EXPECT_EQ(rows(*w.queue), (std::vector<std::string>{"Film Mix stems: completed", "Band cleanup: completed"}));
    EXPECT_EQ(w.queue->completionSummary(), "2 of 2 complete");
    EXPECT_EQ(w.runner->lastOpenedByQueue(), band);
}

// How Pro Tools goes away under the export of "Film Mix" (its print "Dialog", then the Master),
// the second of three jobs.
struct QuitCase {
    const char* name; // as the test is named
    std::function<void(QueueRoadWorld&)> arrange;
    // What the failed job keeps of the export: the bounces requested, then each result as
    // "<print> <format> <file>: <error, or written>"; none when it keeps nothing.
    std::optional<std::vector<std::string>> partial;
};

std::optional<std::vector<std::string>> keptOf(const std::optional<QueueJobOutcome>& partial)
{
    if (!partial) {
        return std::nullopt;
    }
    const auto* exported = std::get_if<ExportOutcome>(&partial->value);
    if (!exported) {
        return std::vector<std::string>{"not an export outcome"};
    }
    std::vector<std::string> kept{std::to_string(exported->requestedBounces) + " requested"};
    for (const ExportOutcome::BounceResult& result : exported->results) {
        kept.push_back(result.printName + " " + result.formatLabel + " " + result.fileName + ": "
                       + result.error.value_or("written"));
    }
    return kept;
}

std::vector<QuitCase> quitCases()
{
    return {
        // Half way through Dialog's bounce: the guard before the Master's finds the connection gone
        // and the export fails.
        {"ConnectionDrops",
         [](QueueRoadWorld& w) { w.pt.proTools.faults().setBounceFault(ptsim::BounceFault::quitsMidBounce); },
         std::nullopt},
        // Half way through the Master's bounce, the last: the export ends with that bounce failed.
        {"BounceFails",
         [](QueueRoadWorld& w) {
             w.automation.onExportProgress = [&w](const ExportProgress& report) {
                 if (report.completedBounces == 1) {
                     w.pt.proTools.faults().setBounceFault(ptsim::BounceFault::quitsMidBounce);
                 }
             };
         },
         std::vector<std::string>{"2 requested", "Dialog WAV 48k/24b Dialog: written",
                                  "Master WAV 48k/24b Master: Pro Tools quit while bouncing \u201cMaster.wav\u201d. The "
                                  "incomplete file was removed."}},
        // The export fails on its own (the track list cannot be read) and Pro Tools quits while the
        // runner waits to see whether it is quitting.
        {"QuitDuringTheWaitAfterAFailure",
         [](QueueRoadWorld& w) {
             w.automation.atExportStart = [&w] {
                 // The first read is the solo snapshot, the second the export's own.
                 w.pt.proTools.faults().failNthCall(ptsim::command::getTrackList, 2);
                 w.pt.quitProToolsAfter(2500ms);
             };
         },
         std::nullopt},
    };
}

// Organise "Band", export "Film Mix" (where Pro Tools goes away as the case arranges), export
// "Film Mix" again; the queue started once Pro Tools runs with no session. Pro Tools comes back
// without the fault.
struct QuitRoad {
    QuitRoad(QueueRoadWorld& w, const std::function<void(QueueRoadWorld&)>& arrange)
    {
        const fs::path film = w.saveSessionFile("Film Mix", {"Dialog"});
        const fs::path band = w.saveSessionFile("Band", {"Kick", "Old Take"});
        cleanup = w.enqueueOrganize("Band cleanup", band, {"Old Take"});
        stems = w.enqueueExport("Film Mix stems", film, {"Dialog"});
        alternate = w.enqueueExport("Film Mix alt", film, {"Dialog"});
        arrange(w);
        // Each call after Pro Tools has gone waits the client's 30 seconds for a connection: the
        // solo taken off after the bounce, the guard before the next, the check before the restore.
        w.run([&] { w.queue->start(); }, 3min);
        w.pt.proTools.faults().setBounceFault(ptsim::BounceFault::none);
        w.pt.proTools.faults().failNthCall(ptsim::command::getTrackList, 0);
        w.automation.atExportStart = {};
        w.automation.onExportProgress = {};
    }
    QueueJob cleanup;
    QueueJob stems;
    QueueJob alternate;
};

void PrintTo(const QuitCase& c, std::ostream* out)
{
    *out << c.name;
}

class QueueRoadQuit : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QueueRoadQuit, ProToolsQuittingDuringAJobFailsItWithTheQuitTextAndPausesTheRest)
{
    const QuitCase& c = GetParam();
    // GIVEN three queued jobs, Pro Tools going away under the second
    QueueRoadWorld w;
    RecordedAnalytics recorded;

    // WHEN the queue runs
    const QuitRoad road(w, c.arrange);

    // THEN the second job failed with the quit text and what it exported, the third waits,
    // and the run is paused
    EXPECT_EQ(rows(*w.queue),
              (std::vector<std::string>{"Band cleanup: completed", "Film Mix stems: failed: " + pausedByQuitText,
                                        "Film Mix alt: queued"}));
    const QueueJobStatus status = w.queue->statusOf(road.stems.id);
    const auto* failed = status.as<QueueJobStatus::Failed>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(keptOf(failed->partial), c.partial);
    EXPECT_EQ(w.queue->completionSummary(), "1 of 2 complete · 1 failed · paused · 1 waiting");
    EXPECT_FALSE(w.queue->isProcessing());
    EXPECT_FALSE(w.queue->activeJobID().has_value());
    EXPECT_FALSE(w.queue->pendingSessionSwitch().has_value());
    // AND Pro Tools has left the workspace, the third job never reached the automation
    EXPECT_TRUE(ProToolsAppIdentity::runningBundleIdentifiers(w.pt.world.workspace).empty());
    EXPECT_EQ(w.automation.calls, (std::vector<RoadCall>{{"organize", "Band.ptx", "Band.ptx", {"Old Take"}},
                                                         {"exportAudio", "Film Mix.ptx", "Film Mix.ptx", {}}}));
    EXPECT_EQ(recorded.events(), (std::vector<std::string>{"session_processed organize completed",
                                                           "first_value_reached", "session_processed export failed"}));
}

INSTANTIATE_TEST_SUITE_P(QueueRoad, QueueRoadQuit, ::testing::ValuesIn(quitCases()),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

TEST(QueueRoad, ANewQueueManagerOnTheSameStoreRootBringsBackTheFailedAndQueuedJobsOnly)
{
    // GIVEN a run paused by Pro Tools quitting under its second job, its writes on disk
    QueueRoadWorld w;
    const QuitRoad road(w, quitCases().back().arrange);
    w.flush();

    // WHEN the program starts again with the same store root
    const std::unique_ptr<QueueManager> restarted = w.makeManager();

    // THEN the failed job keeps its quit text and the queued one waits; the completed one is gone
    EXPECT_EQ(rows(*restarted),
              (std::vector<std::string>{"Film Mix stems: failed: " + pausedByQuitText, "Film Mix alt: queued"}));
    ASSERT_EQ(restarted->jobs().size(), 2u);
    EXPECT_EQ(restarted->jobs()[0].id, road.stems.id);
    EXPECT_EQ(restarted->jobs()[1].id, road.alternate.id);
    EXPECT_EQ(restarted->jobs()[1].kind.exportPayload()->sessionPath, road.alternate.kind.exportPayload()->sessionPath);
    EXPECT_EQ(restarted->queuedCount(), 1);
    EXPECT_FALSE(restarted->isProcessing());
    // AND the file holds the failure message only on the failed job
    const std::vector<QueueJob> stored = QueueStore(w.queueFile()).load();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].failureMessage, pausedByQuitText);
    EXPECT_EQ(stored[1].failureMessage, std::nullopt);
}

TEST(QueueRoad, StartingAgainAfterProToolsQuitLaunchesItWithTheNextJobsSessionAndRunsTheRest)
{
    // GIVEN a run paused by Pro Tools quitting under its second job, Pro Tools installed
    QueueRoadWorld w;
    w.pt.install();
    const QuitRoad road(w, quitCases().back().arrange);
    ASSERT_FALSE(w.pt.isRunning());

    // WHEN the user presses Start
    w.run([&] { w.queue->start(); });

    // THEN Pro Tools was launched with the waiting job's session, which ran; the failed job was
    // not run again
    ASSERT_EQ(w.pt.launches.size(), 1u);
    EXPECT_EQ(w.pt.launches[0].document, road.alternate.kind.exportPayload()->sessionPath);
    EXPECT_EQ(rows(*w.queue),
              (std::vector<std::string>{"Band cleanup: completed", "Film Mix stems: failed: " + pausedByQuitText,
                                        "Film Mix alt: completed"}));
    ASSERT_EQ(w.automation.calls.size(), 3u);
    EXPECT_EQ(w.automation.calls[2], (RoadCall{"exportAudio", "Film Mix.ptx", "Film Mix.ptx", {}}));
    // The summary counts every job the list shows finished, as the status line does.
    EXPECT_EQ(w.queue->completionSummary(), "2 of 3 complete · 1 failed");
    EXPECT_FALSE(w.queue->pendingSessionSwitch().has_value());
}

// The session open when the organise pass over "Band" (deleting "Old Take") reaches the automation.
struct DeletionCase {
    const char* name;
    // With it, the queue opens "Band"; without, the user has it open before the start.
    bool queuedWithSessionFile;
    // The user opens "My Song" just as the job's session is published.
    bool userSwitchesSession;
    std::optional<std::vector<std::string>> namesGiven; // none: the automation is not called
    std::string row;
};

TEST(QueueRoad, TheOrganisePassGetsTheNamesToDeleteOnlyWhenTheOpenSessionIsTheJobs)
{
    const std::vector<DeletionCase> cases{
        {"the queue opens the job's session", true, false, std::vector<std::string>{"Old Take"},
         "Band cleanup: completed"},
        {"the user opens another session as the job's is published", true, true, std::nullopt,
         "Band cleanup: failed: The session open in Pro Tools (“My Song”) isn’t the one these changes were read from, "
         "so Quenda won’t delete tracks in it. Reopen “Band” and organize again."},
        {"nothing tells which session the names came from", false, false, std::vector<std::string>{},
         "Band cleanup: completed"},
    };
    for (const DeletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the organise pass over "Band" queued
        QueueRoadWorld w;
        const fs::path band = w.saveSessionFile("Band", {"Kick", "Old Take"});
        const fs::path mySong = w.pt.saveSessionFile("My Song");
        if (!c.queuedWithSessionFile) {
            w.pt.proTools.openSession(band);
        }
        const QueueJob job = w.enqueueOrganize(
            "Band cleanup", c.queuedWithSessionFile ? std::optional<fs::path>(band) : std::nullopt, {"Old Take"});
        bool switched = false;
        if (c.userSwitchesSession) {
            QObject::connect(&w.sessions.manager, &SessionManager::currentSessionChanged, [&] {
                const auto& open = w.sessions.manager.currentSession();
                if (!switched && open && open->path == band) {
                    switched = true;
                    w.pt.proTools.openSession(mySong);
                }
            });
        }

        // WHEN the queue runs it
        w.run([&] { w.queue->start(); });

        // THEN the automation got the names only with the job's session proven open
        if (c.namesGiven) {
            ASSERT_EQ(w.automation.calls.size(), 1u);
            EXPECT_EQ(w.automation.calls[0].operation, "organize");
            EXPECT_EQ(w.automation.calls[0].openInProTools, "Band.ptx");
            EXPECT_EQ(w.automation.calls[0].tracksToDelete, *c.namesGiven);
        } else {
            EXPECT_TRUE(w.automation.calls.empty());
        }
        EXPECT_EQ(rows(*w.queue), std::vector<std::string>{c.row});
        const QueueJobStatus status = w.queue->statusOf(job.id);
        if (const auto* completed = status.as<QueueJobStatus::Completed>();
            completed && c.namesGiven && c.namesGiven->empty()) {
            // The names held back are reported, not silently dropped.
            const auto& outcome = std::get<AutomationOutcome>(completed->outcome.value);
            EXPECT_EQ(outcome.deletionFailures, std::vector<std::string>{"Old Take"});
        }
    }
}

} // namespace
} // namespace quenda::test
