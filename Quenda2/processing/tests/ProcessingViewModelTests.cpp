// The queue screen without a window, over an in-memory queue: what it shows for each state of the
// queue, the bottom bar, the percentage, the actions each row is given and what they call, the
// stop confirmation titled by the job's kind, the selection and its removal, the session switch
// prompt, and the way back and home.
#include "ProcessingTestJobs.h"

#include <Quenda2/processing/ProcessingPreview.h>
#include <Quenda2/processing/ProcessingScreenRules.h>
#include <Quenda2/processing/ProcessingViewModel.h>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <map>
#include <string>
#include <vector>

using namespace quenda;
using namespace quenda::processing;
using namespace quenda::processing::test;

namespace {

// The queue is declared before the screen, so it is built first and destroyed last, and outlives
// the screen that was given its address.
struct ScreenWorld {
    ScreenWorld() { screen.setQueue(&queue); }

    // The jobs in order, each with its status (none: no entry in the map).
    void publish(std::vector<std::pair<QueueJob, std::optional<QueueJobStatus>>> jobs, bool processing = false,
                 std::optional<std::string> summary = std::nullopt)
    {
        std::vector<QueueJob> list;
        std::map<QUuid, QueueJobStatus> statuses;
        for (auto& [job, status] : jobs) {
            // A job passed without a status gets no map entry at all, rather than a queued one, so
            // tests can cover how the screen treats a job the status map doesn't know.
            if (status) {
                statuses[job.id] = *status;
            }
            list.push_back(job);
        }
        // The statuses go out before the jobs, so the map already holds a new job's status when
        // the list that introduces it arrives.
        queue.publishProcessing(processing);
        queue.publishStatuses(std::move(statuses));
        queue.publishJobs(std::move(list));
        queue.publishSummary(std::move(summary));
        // Forgets whatever was recorded during the setup, so a test's expected operations list
        // just what it did after publishing.
        queue.calls.clear();
    }
    // Looks the index up in the queue's present order. After a move or a removal the same index
    // can name another job, so tests copy the job or its id before they change the queue.
    const QueueJob& job(std::size_t index) const { return queue.jobs().at(index); }
    RowActions actions(std::size_t index) const { return screen.jobs()->actions(job(index).id); }
    // Needs at least one call recorded since the last publish; tests check the operations first.
    const ProcessingPreviewQueue::Call& lastCall() const { return queue.calls.back(); }

    ProcessingPreviewQueue queue;
    ProcessingViewModel screen;
};

QueueJobStatus screenQueued()
{
    return QueueJobStatus::queued();
}

QueueJobStatus screenRunning(double fraction = 0.5)
{
    return QueueJobStatus::running(progressOf(fraction));
}

} // namespace

TEST(ProcessingViewModelTests, EachStateOfTheQueueShowsItsTitleBarAndContent)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QueueJob, std::optional<QueueJobStatus>>> jobs;
        bool processing;
        std::string title;
        bool showsProgress;
        QString runLabel;
        bool runDisabled;
        QString statusText; // empty: none
        bool clearDisabled;
        bool hasJobs;
    };
    // In the second case the import job without a status counts as queued, so two queued entries
    // and that one make "3 queued". Start is disabled when nothing is queued. Clearing is disabled
    // when nothing is finished, and also during a run: the last case holds a completed job and
    // still expects it disabled.
    const Case cases[] = {
        {"no jobs", {}, false, "Queue", false, "Start", true, "", true, false},
        {"idle with three queued and one finished",
         {{exportJob(), screenQueued()},
          {exportJob(), screenQueued()},
          {importJob(), std::nullopt},
          {exportJob(), completedExport()}},
         false,
         "Queue",
         false,
         "Start",
         false,
         "3 queued",
         false,
         true},
        {"idle with only finished jobs",
         {{exportJob(), completedExport()}, {importJob(), QueueJobStatus::failed("x")}},
         false,
         "Queue",
         false,
         "Start",
         true,
         "",
         false,
         true},
        {"idle with queued jobs and none finished",
         {{exportJob(), screenQueued()}},
         false,
         "Queue",
         false,
         "Start",
         false,
         "1 queued",
         true,
         true},
        {"processing",
         {{exportJob(), screenRunning()}, {exportJob(), screenQueued()}, {exportJob(), completedExport()}},
         true,
         "Processing",
         true,
         "Stop",
         false,
         "",
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld world;
        // The world is new for each case, so no selection, prompt or status carries over from the
        // case before.
        world.publish(c.jobs, c.processing);
        ui::BottomNavigationBarModel& bar = *world.screen.bottomBar();
        EXPECT_EQ(world.screen.title().toStdString(), c.title);
        EXPECT_EQ(world.screen.isProcessing(), c.showsProgress);
        EXPECT_EQ(bar.primaryLabel(), c.runLabel);
        EXPECT_EQ(bar.isPrimaryDisabled(), c.runDisabled);
        // The bar has a separate flag for showing the text, which has to agree with whether there
        // is any text.
        EXPECT_EQ(bar.showsStatusText(), !c.statusText.isEmpty());
        EXPECT_EQ(bar.statusText(), c.statusText);
        EXPECT_EQ(bar.secondaryActionLabel(), "Clear finished");
        EXPECT_EQ(bar.isSecondaryDisabled(), c.clearDisabled);
        EXPECT_FALSE(bar.showsPageIndicator());
        EXPECT_EQ(world.screen.hasJobs(), c.hasJobs);
    }
}

TEST(ProcessingViewModelTests, ThePercentageRoundsHalvesAwayFromZero)
{
    // 0.125 is exact in binary, so this is a true half: 12.5 goes up to 13, where rounding halves
    // to even would give 12.
    EXPECT_EQ(percentText(0.125), "13%");
    EXPECT_EQ(percentText(0.5), "50%");
    EXPECT_EQ(percentText(0), "0%");

    ScreenWorld world;
    // The overall fraction is the mean over both jobs, with the queued one counting as 0: (0.25 +
    // 0) / 2 = 0.125. Neither job has finished, so the status line says 0 of 2 although one is
    // running.
    world.publish({{exportJob(), screenRunning(0.25)}, {exportJob(), screenQueued()}}, true);
    EXPECT_DOUBLE_EQ(world.screen.overallFraction(), 0.125);
    EXPECT_EQ(world.screen.percentText(), "13%");
    EXPECT_EQ(world.screen.statusLine(), "Processing 0 of 2\u2026");
}

TEST(ProcessingViewModelTests, TheRunButtonStartsTheQueueOrStopsIt)
{
    ScreenWorld world;
    world.publish({{exportJob(), screenQueued()}});
    world.screen.bottomBar()->forward();
    // The test publishes no processing state here; the in-memory queue changes it itself when
    // started, and the screen and the button's label must follow.
    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"start"});
    EXPECT_TRUE(world.screen.isProcessing());
    EXPECT_EQ(world.screen.bottomBar()->primaryLabel(), "Stop");

    // Return triggers the same primary button as the click. The earlier start is still in the
    // record, so both operations are expected, in order.
    world.screen.bottomBar()->pressReturn();
    EXPECT_EQ(world.queue.operations(), (std::vector<std::string>{"start", "stop"}));
    EXPECT_FALSE(world.screen.isProcessing());
}

TEST(ProcessingViewModelTests, EachRowIsGivenTheActionsItsStatusAndPlaceAllow)
{
    // Made apart from the table because it differs from the default job in its missing session
    // path, the one thing that takes reopening away from a queued job here.
    const QueueJob organiseWithoutSession = importJob(true, {"Kick"}, std::nullopt);
    struct Case {
        const char* name;
        std::vector<std::pair<QueueJob, std::optional<QueueJobStatus>>> jobs;
        bool processing;
        std::size_t row;
        RowActions expected;
    };
    // Flags a case leaves out keep their default value, so an empty expectation stands for a row
    // that offers nothing. Place in the list matters just for the move flags; the status and the
    // run decide the others, apart from the organise job, where the payload does.
    const Case cases[] = {
        {"first queued job: down only",
         {{importJob(), screenQueued()}, {exportJob(), screenQueued()}, {exportJob(), screenQueued()}},
         false,
         0,
         {.remove = true, .resume = true, .moveUp = false, .moveDown = true}},
        {"middle job: both ways",
         {{exportJob(), screenQueued()}, {exportJob(), screenQueued()}, {exportJob(), screenQueued()}},
         false,
         1,
         {.remove = true, .resume = true, .moveUp = true, .moveDown = true}},
        {"last job: up only",
         {{exportJob(), screenQueued()}, {exportJob(), screenQueued()}, {exportJob(), std::nullopt}},
         false,
         2,
         {.remove = true, .resume = true, .moveUp = true, .moveDown = false}},
        {"a queued job over a finished one still moves down",
         {{exportJob(), screenQueued()}, {exportJob(), completedExport()}},
         false,
         0,
         {.remove = true, .resume = true, .moveDown = true}},
        {"a job without a status is queued",
         {{exportJob(), std::nullopt}, {exportJob(), screenQueued()}},
         false,
         0,
         {.remove = true, .resume = true, .moveDown = true}},
        {"while processing nothing moves",
         {{exportJob(), screenRunning()}, {exportJob(), screenQueued()}, {exportJob(), screenQueued()}},
         true,
         1,
         {.remove = true, .resume = true}},
        {"running: stop only",
         {{importJob(), screenRunning()}, {exportJob(), screenQueued()}},
         true,
         0,
         {.stop = true}},
        {"completed: nothing", {{exportJob(), completedExport()}}, false, 0, {}},
        {"failed: reopen", {{exportJob(), QueueJobStatus::failed("x")}}, false, 0, {.resume = true}},
        {"cancelled: reopen", {{importJob(), QueueJobStatus::cancelled()}}, false, 0, {.resume = true}},
        {"an organise job without a session cannot be reopened",
         {{organiseWithoutSession, screenQueued()}},
         false,
         0,
         {.remove = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld world;
        world.publish(c.jobs, c.processing);
        // Compares the whole set of actions, so an action offered by mistake fails the case just
        // as a missing one does.
        EXPECT_EQ(world.actions(c.row), c.expected);
    }
}

TEST(ProcessingViewModelTests, TheMoveArrowsMoveOnePlaceAndTheEdgesRefuse)
{
    ScreenWorld world;
    // Counts the feedback given for moves. Four moves are asked for below and two are carried out,
    // so the count must end at 2: a refused move gives none.
    int feedback = 0;
    world.screen.setMoveFeedback([&feedback] { ++feedback; });
    world.publish({{exportJob(), screenQueued()}, {exportJob(), screenQueued()}, {exportJob(), completedExport()}});
    // These are copies, because the moves below change which job stands at which index.
    const QueueJob first = world.job(0);
    const QueueJob second = world.job(1);

    // Up from the first place and down from the last both have nowhere to go. The refusal happens
    // in the screen, before the queue is called.
    world.screen.moveUp(first.id);
    world.screen.moveDown(world.job(2).id);
    EXPECT_TRUE(world.queue.calls.empty());

    // The destination is a gap in the list as it was before the move, not the final index. Going
    // from index 1 to just after index 2 means gap 3; once the job is taken out of its old place
    // it ends at index 2.
    world.screen.moveDown(second.id); // below the finished job: destination index + 2
    ASSERT_EQ(world.queue.operations(), std::vector<std::string>{"moveJobs"});
    EXPECT_EQ(world.lastCall().offsets, std::vector<std::int64_t>{1});
    EXPECT_EQ(world.lastCall().destination, 3);
    EXPECT_EQ(world.job(2).id, second.id);

    // Upwards the gap is simply index - 1, since taking the job out shifts nothing before it: from
    // index 2 to gap 1, where it lands at index 1.
    world.screen.moveUp(second.id);
    EXPECT_EQ(world.lastCall().offsets, std::vector<std::int64_t>{2});
    EXPECT_EQ(world.lastCall().destination, 1);
    EXPECT_EQ(world.job(1).id, second.id);
    EXPECT_EQ(feedback, 2);
}

TEST(ProcessingViewModelTests, RemoveAndRevealAndRetryReachTheQueue)
{
    ScreenWorld world;
    // One queued, one finished and one running job during a run, so that what is refused and what
    // is allowed can be told apart by status.
    world.publish({{exportJob(), screenQueued()}, {exportJob(), completedExport()}, {importJob(), screenRunning()}},
                  true);
    const QUuid queuedID = world.job(0).id;
    const QUuid doneID = world.job(1).id;

    world.screen.remove(doneID); // not offered: a finished job is not removed from its row
    world.screen.reveal(doneID);
    world.screen.retryRouting(doneID);
    world.screen.remove(queuedID);

    // The refused removal leaves no entry, which is why the list begins with the reveal. This is
    // an assertion that ends the test on failure, because the lines after it index into the
    // recorded calls.
    ASSERT_EQ(world.queue.operations(), (std::vector<std::string>{"revealOutput", "retryRouting", "removeJob"}));
    EXPECT_EQ(world.queue.calls[0].ids, std::vector<QUuid>{doneID});
    EXPECT_EQ(world.queue.calls[2].ids, std::vector<QUuid>{queuedID});
    // Three jobs less the queued one that was removed.
    EXPECT_EQ(world.queue.jobs().size(), 2u);
}

// An empty answer means the queue reports no failure to show the folder. The message is compared
// just in the cases that expect a notice.
struct RevealNoticeCase {
    const char* label;
    std::optional<RevealFailure> answer;
    bool shown;
    QString message;
};

TEST(ProcessingViewModelTests, AFolderTheRevealCouldNotShowIsNoticedWithItsPathToCopy)
{
    const RevealNoticeCase cases[] = {
        {"the folder opened", std::nullopt, false, {}},
        {"the folder is gone", RevealFailure{RevealFailure::Reason::notAFolder, "/Mixes/Song/Bounced Files"}, true,
         QStringLiteral("The folder this job wrote to isn\u2019t there any more. It was:")},
        {"the desktop opened nothing",
         RevealFailure{RevealFailure::Reason::notOpened, "/Mixes/Song/Bounced Files"}, true,
         QStringLiteral("No file manager opened the folder. Copy its path to open it yourself:")},
    };
    for (const RevealNoticeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN a finished export whose folder the queue cannot show or can
        ScreenWorld world;
        world.publish({{exportJob(), completedExport()}});
        world.queue.revealAnswer = c.answer;
        // Attached after the publish, so signals from the setup aren't counted.
        QSignalSpy changed(&world.screen, &ProcessingViewModel::revealNoticeChanged);

        // WHEN its output is revealed
        world.screen.reveal(world.job(0).id);

        // THEN the notice shows only when the folder was not shown, saying why, with its path
        EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"revealOutput"});
        EXPECT_EQ(world.screen.showsRevealNotice(), c.shown);
        // At least one signal is expected even when the folder opened and no notice appears; the
        // exact number is left open.
        EXPECT_GE(changed.count(), 1);
        // The remaining checks read and copy the notice's contents, which exist just when it is
        // shown.
        if (!c.shown) {
            continue;
        }
        EXPECT_EQ(world.screen.revealNoticeTitle(), QStringLiteral("Couldn\u2019t Show the Folder"));
        EXPECT_EQ(world.screen.revealNoticeMessage(), c.message);
        EXPECT_EQ(world.screen.revealNoticePath(), QStringLiteral("/Mixes/Song/Bounced Files"));
        EXPECT_EQ(world.screen.revealNoticeCopyLabel(), QStringLiteral("Copy Path"));

        // WHEN the path is copied THEN it is on the clipboard and the button says so
        world.screen.copyRevealPath();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/Mixes/Song/Bounced Files"));
        // The label doubles as the confirmation that the copy happened.
        EXPECT_EQ(world.screen.revealNoticeCopyLabel(), QStringLiteral("Copied"));

        // WHEN it is dismissed THEN it is gone
        world.screen.dismissRevealNotice();
        // Dismissing clears the stored path as well as hiding the notice, so nothing of the old
        // failure is left to be shown.
        EXPECT_FALSE(world.screen.showsRevealNotice());
        EXPECT_EQ(world.screen.revealNoticePath(), QString());
    }
}

TEST(ProcessingViewModelTests, AFolderNothingOpenedAfterTheRevealIsNoticedWhenTheQueueTellsIt)
{
    // The failure that arrives after the reveal call has already returned without one.
    const RevealFailure late{RevealFailure::Reason::notOpened, "/Mixes/Song/Bounced Files"};
    struct Case {
        const char* label;
        bool earlierNoticeCopied; // a notice of an earlier reveal is up, its path copied
    };
    // The second case puts a notice with another path up first and copies it, to show that neither
    // the old path nor its "Copied" label lives on into the later notice.
    const Case cases[] = {{"no notice up", false}, {"an earlier notice up", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN a reveal the queue handed to the desktop (nothing to notice yet)
        ScreenWorld world;
        world.publish({{exportJob(), completedExport()}, {exportJob(), completedExport()}});
        // The earlier reveal fails through the queue's immediate answer. That answer is then
        // reset, as otherwise the reveal under test would fail at once too and the late report
        // would not be what raises the notice.
        if (c.earlierNoticeCopied) {
            world.queue.revealAnswer = RevealFailure{RevealFailure::Reason::notAFolder, "/Mixes/Old/Bounced Files"};
            world.screen.reveal(world.job(1).id);
            world.screen.copyRevealPath();
            world.queue.revealAnswer.reset();
        }
        // A reveal that reports no failure also takes down the notice of the earlier one, so both
        // cases continue from the same state.
        world.screen.reveal(world.job(0).id);
        EXPECT_FALSE(world.screen.showsRevealNotice());
        // Attached after both reveals, so the single signal expected below belongs to the late
        // report.
        QSignalSpy changed(&world.screen, &ProcessingViewModel::revealNoticeChanged);

        // WHEN the queue tells later that nothing opened its folder
        world.queue.tellRevealFailed(late);

        // THEN the notice for a folder nothing opened comes up, with that folder's path to copy
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(world.screen.showsRevealNotice());
        EXPECT_EQ(world.screen.revealNoticeMessage(),
                  QStringLiteral("No file manager opened the folder. Copy its path to open it yourself:"));
        EXPECT_EQ(world.screen.revealNoticePath(), QStringLiteral("/Mixes/Song/Bounced Files"));
        // The label is back to its first wording although the earlier notice's path had been
        // copied: the copied state belongs to one notice.
        EXPECT_EQ(world.screen.revealNoticeCopyLabel(), QStringLiteral("Copy Path"));
    }
}

TEST(ProcessingViewModelTests, ARunningExportStopsAtOnceAndAnImportOrOrganiseJobAsksByItsKind)
{
    struct Case {
        const char* name;
        QueueJob job;
        bool asks;
        QString title;
    };
    // The export expects an empty title because no question is ever pending for it. Import and
    // organise jobs share a job kind, and the payload's flag chooses between the two titles.
    const Case cases[] = {
        {"export", exportJob(), false, ""},
        {"import", importJob(false), true, "Stop importing?"},
        {"organise", importJob(true), true, "Stop organizing?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld world;
        world.publish({{c.job, screenRunning()}, {exportJob(), screenQueued()}}, true);
        QSignalSpy asked(&world.screen, &ProcessingViewModel::stopConfirmationChanged);

        world.screen.requestStop(c.job.id);

        EXPECT_EQ(world.screen.isConfirmingStop(), c.asks);
        EXPECT_EQ(world.screen.stopConfirmationTitle(), c.title);
        // An export is cancelled straight away: the queue gets the call and the confirmation
        // signal stays silent.
        if (!c.asks) {
            EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"cancelJob"});
            EXPECT_EQ(asked.count(), 0);
            continue;
        }
        // Asking must not touch the queue yet; the job goes on running until the question is
        // answered.
        EXPECT_TRUE(world.queue.calls.empty());
        EXPECT_EQ(world.screen.stopConfirmationMessage(), "Changes already made in Pro Tools aren\u2019t undone.");
        EXPECT_EQ(world.screen.pendingStopJobID(), c.job.id);

        // Declining drops the question and leaves the job as it was, with no call to the queue.
        world.screen.keepRunning();
        EXPECT_FALSE(world.screen.isConfirmingStop());
        EXPECT_TRUE(world.queue.calls.empty());
        EXPECT_TRUE(world.queue.statuses().at(c.job.id).is<QueueJobStatus::Running>());

        // The declined question is gone, so the stop has to be requested again before it can be
        // confirmed.
        world.screen.requestStop(c.job.id);
        world.screen.confirmStop();
        EXPECT_FALSE(world.screen.isConfirmingStop());
        // One cancel in the whole record shows that the two requests and the declined question
        // sent nothing.
        ASSERT_EQ(world.queue.operations(), std::vector<std::string>{"cancelJob"});
        EXPECT_EQ(world.lastCall().ids, std::vector<QUuid>{c.job.id});
    }
}

TEST(ProcessingViewModelTests, AStopConfirmedAfterTheJobFinishedLeavesTheDecisionToTheQueue)
{
    ScreenWorld world;
    const QueueJob job = importJob();
    world.publish({{job, screenRunning()}}, true);
    world.screen.requestStop(job.id);
    // The job finishes while the question is still up, so the confirmation that follows concerns a
    // job that no longer runs.
    world.queue.publishStatus(job.id, completedImport());

    world.screen.confirmStop();

    // The screen passes the cancel on instead of judging the status itself, and the queue keeps
    // the completed status.
    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"cancelJob"});
    EXPECT_TRUE(world.queue.statuses().at(job.id).is<QueueJobStatus::Completed>());
}

TEST(ProcessingViewModelTests, RemovingTheSelectionRemovesTheQueuedJobsAndKeepsTheRunningOneSelected)
{
    ScreenWorld world;
    // Four jobs: one running, one queued, one without a status (treated as queued) and one queued
    // that stays unselected.
    world.publish({{importJob(), screenRunning()},
                   {exportJob(), screenQueued()},
                   {exportJob(), std::nullopt},
                   {exportJob(), screenQueued()}},
                  true);
    const QUuid runningID = world.job(0).id;
    for (std::size_t i = 0; i < 3; ++i) {
        world.screen.toggleSelection(world.job(i).id);
    }
    // All three picked jobs count as selected, but the running one can't be removed, which leaves
    // 2 removable.
    EXPECT_EQ(world.screen.selectionCount(), 3);
    EXPECT_EQ(world.screen.removableSelectionCount(), 2);
    // Row 0 is the running job. It offers the removal because it belongs to the selection, even
    // though it would not be removed itself; row 3 is outside the selection and has an empty
    // title.
    const QModelIndex row = world.screen.jobs()->index(0);
    EXPECT_EQ(row.data(QueueJobsListModel::RemoveSelectedTitleRole).toString(), "Remove 2 Selected from Queue");
    EXPECT_EQ(world.screen.jobs()->index(3).data(QueueJobsListModel::RemoveSelectedTitleRole).toString(), "");

    world.screen.removeSelected();

    ASSERT_EQ(world.queue.operations(), std::vector<std::string>{"removeJobs"});
    // The screen hands over the full selection, running job included, and the queue passes over
    // the one it can't remove. Two of the four jobs go, so two remain.
    EXPECT_EQ(world.lastCall().ids.size(), 3u);
    EXPECT_EQ(world.queue.jobs().size(), 2u);
    // Removed jobs leave the selection, while the running one survives in the queue and so stays
    // selected.
    EXPECT_EQ(world.screen.selection(), std::set<QUuid>{runningID});
    EXPECT_EQ(world.screen.removableSelectionCount(), 0);
    // The row is still selected, but with 0 removable jobs there is nothing to offer. The index is
    // fetched anew because a plain model index should not be kept across row removals.
    EXPECT_EQ(world.screen.jobs()->index(0).data(QueueJobsListModel::RemoveSelectedTitleRole).toString(), "");
}

TEST(ProcessingViewModelTests, TheSelectionKeepsOnlyJobsStillInTheQueue)
{
    ScreenWorld world;
    world.publish({{exportJob(), completedExport()}, {exportJob(), screenQueued()}});
    const QUuid finished = world.job(0).id;
    const QUuid waiting = world.job(1).id;
    // With the second argument true, as for a click with the modifier held, the header toggles the
    // selection instead of opening the steps. Finished jobs can be selected too.
    world.screen.clickHeader(finished, true);
    world.screen.clickHeader(waiting, true);
    EXPECT_EQ(world.screen.selectionCount(), 2);

    world.screen.clearFinished();

    // The selection is pruned when the job leaves the queue, without the user unselecting it.
    EXPECT_EQ(world.screen.selection(), std::set<QUuid>{waiting});
    // A second modified click on a selected job takes it out again.
    world.screen.clickHeader(waiting, true);
    EXPECT_TRUE(world.screen.selection().empty());
}

TEST(ProcessingViewModelTests, ClearFinishedGoesHomeOnlyWhenItEmptiesTheQueue)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QueueJob, std::optional<QueueJobStatus>>> jobs;
        bool goesHome;
    };
    // A cancelled job counts as finished here, so the first case empties the queue. In the second
    // the queued job remains and the screen has to stay.
    const Case cases[] = {
        {"only finished jobs", {{exportJob(), completedExport()}, {importJob(), QueueJobStatus::cancelled()}}, true},
        {"a queued job stays", {{exportJob(), completedExport()}, {importJob(), screenQueued()}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld world;
        world.publish(c.jobs);
        QSignalSpy home(&world.screen, &ProcessingViewModel::homeRequested);
        // Goes through the bar's secondary button, which also checks that the button is wired to
        // the clearing.
        world.screen.bottomBar()->secondary();
        EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"clearFinished"});
        EXPECT_EQ(home.count(), c.goesHome ? 1 : 0);
        EXPECT_EQ(world.screen.hasJobs(), !c.goesHome);
    }
}

TEST(ProcessingViewModelTests, TheSummaryBannerShowsOnlyWhileIdleAndItsCloseButtonDismissesIt)
{
    ScreenWorld world;
    // The summary is already present while the queue is processing, so the first check shows that
    // the run alone holds the banner back.
    world.publish({{exportJob(), completedExport()}}, true, "1 of 1 complete");
    EXPECT_FALSE(world.screen.showsSummaryBanner());

    // Ending the run is enough to bring the banner up; the summary isn't published again.
    world.queue.publishProcessing(false);
    EXPECT_TRUE(world.screen.showsSummaryBanner());
    EXPECT_EQ(world.screen.summaryText(), "1 of 1 complete");

    world.screen.dismissSummary();
    // The dismissal goes to the queue, which owns the summary, and the banner disappears once the
    // queue has dropped it.
    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"dismissCompletionSummary"});
    EXPECT_FALSE(world.screen.showsSummaryBanner());
}

TEST(ProcessingViewModelTests, ReopenIsAskedOfTheHostForAJobThatCanBeReopened)
{
    ScreenWorld world;
    world.publish({{importJob(), screenQueued()}, {exportJob(), completedExport()}, {importJob(true), screenRunning()}},
                  true);
    QSignalSpy resumed(&world.screen, &ProcessingViewModel::resumeRequested);

    // The finished and the running job are tried first and must be refused, so the one signal
    // expected below can come just from the queued job.
    world.screen.resume(world.job(1).id);
    world.screen.resume(world.job(2).id);
    world.screen.resume(world.job(0).id);

    ASSERT_EQ(resumed.count(), 1);
    // The signal carries the id as text without braces. A plain QUuid::toString() adds them, so a
    // receiver comparing ids has to use the same form.
    EXPECT_EQ(resumed.front().front().toString(), world.job(0).id.toString(QUuid::WithoutBraces));
}

TEST(ProcessingViewModelTests, TheBackButtonIsThereOnlyWhenTheHostOffersIt)
{
    ScreenWorld world;
    world.publish({{exportJob(), screenQueued()}});
    ui::BottomNavigationBarModel& bar = *world.screen.bottomBar();
    QSignalSpy back(&world.screen, &ProcessingViewModel::backRequested);
    // Without a back offer the bar has no exit button and reports Escape as not taken.
    EXPECT_NE(bar.backSlot(), ui::BottomNavigationBarModel::BackSlot::ExitBack);
    EXPECT_FALSE(bar.pressEscape());

    world.screen.setBackOffered(true);
    EXPECT_EQ(bar.backSlot(), ui::BottomNavigationBarModel::BackSlot::ExitBack);
    EXPECT_TRUE(bar.backTakesEscape());
    EXPECT_TRUE(bar.pressEscape());
    bar.exitBack();
    // Escape and the button itself each ask once to go back, hence 2.
    EXPECT_EQ(back.count(), 2);

    // The offer can be withdrawn again, and the button goes with it.
    world.screen.setBackOffered(false);
    EXPECT_NE(bar.backSlot(), ui::BottomNavigationBarModel::BackSlot::ExitBack);
}

TEST(ProcessingViewModelTests, TheSwitchPromptAsksToOpenTheSessionAndItsButtonsAnswerTheQueue)
{
    // Shared by both cases and published as queued, so the switch request below names a job that
    // is really in the queue.
    const QueueJob job = exportJob();
    struct Case {
        const char* name;
        bool approve;
    };
    for (const Case c : {Case{"open", true}, Case{"not now", false}}) {
        SCOPED_TRACE(c.name);
        ScreenWorld world;
        world.publish({{job, screenQueued()}}, false, "Paused \u00b7 1 waiting");
        // The texts are the verb for the prompt's sentence, the session to be closed and the
        // session to be opened, as the expected message shows.
        world.queue.publishSessionSwitch(QueueSessionSwitch{job.id, "exports", "Demo", "Song"});

        EXPECT_TRUE(world.screen.showsSessionSwitchPrompt());
        EXPECT_EQ(world.screen.sessionSwitchTitle(), "Open \u201cSong\u201d?");
        EXPECT_EQ(world.screen.sessionSwitchOpenLabel(), "Open \u201cSong\u201d");
        EXPECT_EQ(world.screen.sessionSwitchMessage(),
                  "The next job exports \u201cSong\u201d. Pro Tools will save and close \u201cDemo\u201d to open it.");

        // Approving has to start the queue after recording the approval, in that order, since the
        // queue was paused waiting for the answer. Declining starts nothing and leaves the job
        // queued, so its row still offers removal.
        if (c.approve) {
            world.screen.approveSessionSwitch();
            EXPECT_EQ(world.queue.operations(), (std::vector<std::string>{"approveSessionSwitch", "start"}));
            EXPECT_TRUE(world.screen.isProcessing());
        } else {
            world.screen.declineSessionSwitch();
            EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"declineSessionSwitch"});
            EXPECT_FALSE(world.screen.isProcessing());
            EXPECT_TRUE(world.actions(0).remove);
        }
        // Either answer takes the prompt down.
        EXPECT_FALSE(world.screen.showsSessionSwitchPrompt());
    }
}

TEST(ProcessingViewModelTests, TheFilesPromptNamesTheFilesAndItsButtonsAnswerTheQueue)
{
    using ImportFileCheck::Problem;
    using ImportFileCheck::UnusableFile;
    const QueueJob job = exportJob();
    struct Case {
        const char* name;
        std::vector<UnusableFile> files;
        std::int64_t importable;
        bool leaveOut;
        QString title;
        QString importLabel;
        QString message;
    };
    // The number after the files is how many tracks can still be imported. It drives the wording
    // apart from the file count: 1 gives "Import 1 Track" and "the other track", 4 gives "Import 4
    // Tracks" and "the other 4 tracks". One unusable file is named in the title, two are counted
    // there and named in the message.
    const std::vector<Case> cases{
        {"one file, leave it out",
         {UnusableFile{"Piano.aiff", Problem::missing, "/Takes/Piano.aiff"}},
         1,
         true,
         "Import without \u201cPiano.aiff\u201d?",
         "Import 1 Track",
         "\u201CPiano.aiff\u201D is missing. Import the other track without it, or stop the import with nothing "
         "imported."},
        {"two files, stop",
         {UnusableFile{"Piano.aiff", Problem::missing, "/Takes/Piano.aiff"},
          UnusableFile{"Guitar.flac", Problem::formatChanged, "/Takes/Guitar.flac"}},
         4,
         false,
         "Import without 2 files?",
         "Import 4 Tracks",
         "\u201CPiano.aiff\u201D is missing. \u201CGuitar.flac\u201D is no longer a FLAC file. Import the other 4 "
         "tracks without them, or stop the import with nothing imported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld world;
        world.publish({{job, screenQueued()}}, false, "Paused \u00b7 1 waiting");
        world.queue.publishUnreadableFiles(QueueUnreadableFiles{job.id, c.files, c.importable});

        EXPECT_TRUE(world.screen.showsUnreadableFilesPrompt());
        EXPECT_EQ(world.screen.unreadableFilesTitle(), c.title);
        EXPECT_EQ(world.screen.unreadableFilesImportLabel(), c.importLabel);
        EXPECT_EQ(world.screen.unreadableFilesMessage(), c.message);

        // Leaving the files out continues the import, so the answer is followed by a start;
        // stopping sends its answer alone.
        if (c.leaveOut) {
            world.screen.leaveOutUnreadableFiles();
            EXPECT_EQ(world.queue.operations(), (std::vector<std::string>{"leaveOutUnreadableFiles", "start"}));
        } else {
            world.screen.stopForUnreadableFiles();
            EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"stopForUnreadableFiles"});
        }
        EXPECT_FALSE(world.screen.showsUnreadableFilesPrompt());
        // The message is empty again once answered, so no file names linger from a settled
        // question.
        EXPECT_EQ(world.screen.unreadableFilesMessage(), QString());

        // AND an answer with no question standing asks nothing of the queue
        world.queue.calls.clear();
        world.screen.leaveOutUnreadableFiles();
        world.screen.stopForUnreadableFiles();
        EXPECT_TRUE(world.queue.calls.empty());
    }
}

TEST(ProcessingViewModelTests, HeaderClicksSelectWithTheModifierAndOtherwiseOpenTheSteps)
{
    ScreenWorld world;
    // The second job has no prints and no formats, so it has no planned steps to open.
    world.publish({{importJob(), screenQueued()}, {exportJob({}, {}), screenQueued()}});
    const QUuid withPlan = world.job(0).id;
    const QUuid withoutPlan = world.job(1).id;

    world.screen.clickHeader(withPlan, false);
    EXPECT_TRUE(world.screen.jobs()->isExpanded(withPlan));
    // An ordinary click on a row without steps changes nothing: there is nothing to expand.
    world.screen.clickHeader(withoutPlan, false);
    EXPECT_FALSE(world.screen.jobs()->isExpanded(withoutPlan));
    // With the modifier the same row can still be selected, since selecting doesn't depend on
    // having steps.
    world.screen.clickHeader(withoutPlan, true);
    EXPECT_EQ(world.screen.selection(), std::set<QUuid>{withoutPlan});
    // The toggle closes the row that the first click opened, so both act on the same open state.
    world.screen.toggleExpanded(withPlan);
    EXPECT_FALSE(world.screen.jobs()->isExpanded(withPlan));
}

TEST(ProcessingViewModelTests, AQueueThatGoesAwayLeavesAnEmptyScreen)
{
    // Held by pointer, unlike in the shared fixture, so that the queue can be destroyed while the
    // screen lives on.
    auto queue = std::make_unique<ProcessingPreviewQueue>();
    ProcessingViewModel screen;
    screen.setQueue(queue.get());
    ProcessingPreview::fill(*queue, QStringLiteral("idle"));
    EXPECT_EQ(screen.jobs()->count(), 4);

    // Nobody tells the screen to let go of the queue; it has to notice the destruction and empty
    // itself.
    queue.reset();

    EXPECT_EQ(screen.jobs()->count(), 0);
    EXPECT_FALSE(screen.hasJobs());
    EXPECT_EQ(screen.title(), "Queue");
    // Passes by returning normally: with the queue gone, the run action must not reach the
    // destroyed object.
    screen.runAction();
}
