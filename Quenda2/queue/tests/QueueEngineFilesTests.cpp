// The question before an import whose files can no longer be read: asked before the job runs (and
// before any session switch it needs), answered by importing the rest without them or by stopping
// the job with nothing run.

#include "ScriptedQueueRunner.h"

#include <Quenda2/model/CoreError.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda::queuetest {
namespace {

using ImportFileCheck::Problem;
using ImportFileCheck::UnusableFile;

// Two files of a five-track import that went or changed since they were added.
QueueUnreadableFiles twoOfFiveGone()
{
    return QueueUnreadableFiles{.files = {UnusableFile{"Piano.aiff", Problem::missing, "/Takes/Piano.aiff"},
                                          UnusableFile{"Kick_8k.wav", Problem::notAudio, "/Takes/Kick_8k.wav"}},
                                .importable = 3};
}

std::string summary(std::int64_t started, std::int64_t completed, std::int64_t failed, std::int64_t waiting, bool over)
{
    return QueueRules::completionSummary(started, completed, failed, false, waiting, over);
}

TEST_F(QueueEngineTest, AnImportWithUnreadableFilesIsAskedAboutFirstAndLeavingThemOutRunsItWithoutThem)
{
    struct Case {
        const char* name;
        bool needsSwitch; // B would also make Pro Tools close the user's session
        std::vector<std::string> callsAfterAnswer;
        std::vector<std::string> callsAfterSwitch; // none asked: empty
    };
    const std::vector<Case> cases{
        {"files only", false, {"switch B", "run B without 2 files", "switch C", "run C"}, {}},
        {"a session switch after the files", true, {"switch B"}, {"run B without 2 files", "switch C", "run C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an import B between two exports, two of B's files gone or changed
        freshRunner();
        defaults_ = sk::UserDefaults::inMemory();
        RecordedAnalytics analytics;
        const QueueJob a = exportJob("A"), b = importJob("B"), cJob = exportJob("C");
        scripted_->scripts["B"].unreadableFiles = twoOfFiveGone();
        if (c.needsSwitch) {
            scripted_->scripts["B"].sessionSwitch = QueueSessionSwitch{{}, "imports into", "Vocals", "Mix"};
        }
        auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}, {cJob, std::nullopt}});

        // WHEN the queue runs
        manager->start();
        settleRun();

        // THEN A ran and the run paused at B's files, before anything of B ran or was asked of
        // Pro Tools, with every file named
        EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"switch A", "run A", "files B"}));
        QueueUnreadableFiles asked = twoOfFiveGone();
        asked.jobID = b.id;
        EXPECT_EQ(manager->pendingUnreadableFiles(), asked);
        EXPECT_EQ(manager->pendingUnreadableFiles()->prompt(),
                  "\u201CPiano.aiff\u201D is missing. \u201CKick_8k.wav\u201D is not an audio file. Import the other 3 "
                  "tracks without them, or stop the import with nothing imported.");
        EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::queued());
        EXPECT_FALSE(manager->isProcessing());
        EXPECT_EQ(manager->completionSummary(), summary(1, 1, 0, 2, false));
        EXPECT_EQ(analytics.lines(), (std::vector<std::string>{"session_processed completed", "first_value_reached"}));

        // WHEN the user leaves the files out
        scripted_->calls.clear();
        manager->leaveOutUnreadableFiles();
        EXPECT_FALSE(manager->pendingUnreadableFiles().has_value());
        settleRun();

        // THEN B goes on without being asked about its files again, its switch asked in its turn
        EXPECT_EQ(scripted_->calls, c.callsAfterAnswer);
        if (c.needsSwitch) {
            ASSERT_TRUE(manager->pendingSessionSwitch().has_value());
            scripted_->calls.clear();
            manager->approveSessionSwitch();
            settleRun();
            EXPECT_EQ(scripted_->calls, c.callsAfterSwitch);
        }
        EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::completed(exportDone));
        EXPECT_EQ(manager->statusOf(cJob.id), QueueJobStatus::completed(exportDone));
        EXPECT_EQ(manager->completionSummary(), summary(2, 2, 0, 0, true));
        EXPECT_FALSE(manager->pendingUnreadableFiles().has_value());
    }
}

TEST_F(QueueEngineTest, StoppingAnImportForItsUnreadableFilesFailsItNamingEachFileWithNothingRun)
{
    // GIVEN an import paused at its files, with an export waiting after it
    const QueueJob b = importJob("B"), cJob = exportJob("C");
    scripted_->scripts["B"].unreadableFiles = twoOfFiveGone();
    auto manager = managerWith({{b, std::nullopt}, {cJob, std::nullopt}});
    manager->start();
    settleRun();
    ASSERT_TRUE(manager->pendingUnreadableFiles().has_value());

    // WHEN the user stops the import
    manager->stopForUnreadableFiles();
    settleRun();

    // THEN B failed without running, its message naming each file; the store keeps it so, the
    // report says so, and the run stays ended with C waiting
    const std::string message = "Nothing was imported: \u201CPiano.aiff\u201D is missing; \u201CKick_8k.wav\u201D is "
                                "not an audio file. Put them back or add them again, then try again.";
    EXPECT_FALSE(manager->pendingUnreadableFiles().has_value());
    EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::failed(message));
    EXPECT_EQ(scripted_->calls, std::vector<std::string>{"files B"});
    EXPECT_EQ(stored(), (std::vector<std::string>{"B: " + message, "C"}));
    EXPECT_EQ(analytics_.lines(), std::vector<std::string>{"session_processed failed core.automation_failed"});
    EXPECT_FALSE(manager->isProcessing());
    EXPECT_EQ(manager->completionSummary(), summary(1, 0, 1, 1, false));

    // AND either answer with no question standing does nothing
    manager->stopForUnreadableFiles();
    manager->leaveOutUnreadableFiles();
    settleRun();
    EXPECT_EQ(scripted_->calls, std::vector<std::string>{"files B"});

    // WHEN the queue starts again, only C runs
    manager->start();
    settleRun();
    EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"files B", "switch C", "run C"}));
    EXPECT_EQ(manager->statusOf(b.id), QueueJobStatus::failed(message));
}

TEST_F(QueueEngineTest, StoppingAnImportForItsUnreadableFilesKeepsTheJobsTheRunHadTakenInItsSummary)
{
    struct Case {
        const char* name;
        std::vector<bool> earlierFail; // the jobs before the import, in order: true fails
        std::string summary;           // once the import is stopped, an export still waiting
    };
    const std::vector<Case> cases{
        {"one job completed before", {false}, summary(2, 1, 1, 1, false)},
        {"one completed and one failed before", {false, true}, summary(3, 1, 2, 1, false)},
        {"two failed before", {true, true}, summary(3, 0, 3, 1, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a run that took these jobs, then paused at the files of import B, export C after it
        freshRunner();
        std::vector<std::pair<QueueJob, std::optional<QueueJobStatus>>> queued;
        for (std::size_t i = 0; i < c.earlierFail.size(); ++i) {
            const std::string title = "E" + std::to_string(i);
            queued.emplace_back(exportJob(title), std::nullopt);
            if (c.earlierFail[i]) {
                scripted_->scripts[title].error =
                    std::make_exception_ptr(CoreError::automationFailed("Pro Tools refused the bounce."));
            }
        }
        const QueueJob b = importJob("B"), cJob = exportJob("C");
        queued.emplace_back(b, std::nullopt);
        queued.emplace_back(cJob, std::nullopt);
        scripted_->scripts["B"].unreadableFiles = twoOfFiveGone();
        auto manager = managerWith(queued);
        manager->start();
        settleRun();
        ASSERT_TRUE(manager->pendingUnreadableFiles().has_value());

        // WHEN the user stops the import
        manager->stopForUnreadableFiles();
        settleRun();

        // THEN the summary counts the import as failed beside every job the run had taken
        EXPECT_TRUE(manager->statusOf(b.id).is<QueueJobStatus::Failed>());
        EXPECT_EQ(manager->statusOf(cJob.id), QueueJobStatus::queued());
        EXPECT_EQ(manager->completionSummary(), c.summary);
    }
}

TEST_F(QueueEngineTest, AnAnswerHoldsOnlyForItsJobAndAJobRemovedTakesItsQuestionAway)
{
    // GIVEN two imports with unreadable files, the first answered by leaving them out and paused
    // at a session switch
    const QueueJob a = importJob("A"), b = importJob("B");
    scripted_->scripts["A"].unreadableFiles = twoOfFiveGone();
    scripted_->scripts["A"].sessionSwitch = QueueSessionSwitch{{}, "imports into", "Vocals", "Mix"};
    scripted_->scripts["B"].unreadableFiles = twoOfFiveGone();
    auto manager = managerWith({{a, std::nullopt}, {b, std::nullopt}});
    manager->start();
    settleRun();
    manager->leaveOutUnreadableFiles();
    settleRun();
    ASSERT_TRUE(manager->pendingSessionSwitch().has_value());

    // WHEN A's switch is approved
    scripted_->calls.clear();
    manager->approveSessionSwitch();
    settleRun();

    // THEN A runs without its files and B is asked about its own
    EXPECT_EQ(scripted_->calls, (std::vector<std::string>{"run A without 2 files", "files B"}));
    ASSERT_TRUE(manager->pendingUnreadableFiles().has_value());
    EXPECT_EQ(manager->pendingUnreadableFiles()->jobID, b.id);

    // WHEN B is removed from the queue
    manager->removeJob(b.id);

    // THEN its question goes with it
    EXPECT_FALSE(manager->pendingUnreadableFiles().has_value());
}

} // namespace
} // namespace quenda::queuetest
