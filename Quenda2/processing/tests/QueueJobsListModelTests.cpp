// The rows of the queue screen, known by their job's id: a progress update changes only its own
// row (and only the step lines that moved), reordering and removing other jobs move and remove
// rows without a reset, and what a row shows of its steps survives all of it.
#include "ProcessingTestJobs.h"

#include <Quenda2/processing/ProcessingPreview.h>
#include <Quenda2/processing/ProcessingViewModel.h>
#include <Quenda2/processing/QueueJobStepsModel.h>
#include <Quenda2/queue/QueueJobPlan.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <map>
#include <string>
#include <vector>

using namespace quenda;
using namespace quenda::processing;
using namespace quenda::processing::test;
using ListItemState = QueueJobItem::State;

namespace {

// Every signal a model sends about its rows.
struct RowSignals {
    // The spies count from construction on, so create this after the setup; otherwise the rows
    // inserted while filling the model would be counted too.
    explicit RowSignals(QAbstractItemModel* model)
        : changed(model, &QAbstractItemModel::dataChanged)
        , reset(model, &QAbstractItemModel::modelReset)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , moved(model, &QAbstractItemModel::rowsMoved)
        , layout(model, &QAbstractItemModel::layoutChanged)
    {
    }
    // Sums the signals that add, drop, move or rebuild rows. Zero means that whatever happened was
    // reported through dataChanged alone.
    int structural() const
    {
        return static_cast<int>(reset.count() + inserted.count() + removed.count() + moved.count() + layout.count());
    }
    // The rows each dataChanged covered, as first-last pairs.
    std::vector<std::pair<int, int>> changedRows() const
    {
        std::vector<std::pair<int, int>> rows;
        for (const QList<QVariant>& args : changed) {
            // The first two arguments of dataChanged are the top left and bottom right index. A
            // single changed row 9 therefore gives the pair 9, 9.
            rows.emplace_back(args.at(0).toModelIndex().row(), args.at(1).toModelIndex().row());
        }
        return rows;
    }
    QSignalSpy changed;
    QSignalSpy reset;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy moved;
    QSignalSpy layout;
};

// 200 export jobs of 20 prints, each print one step; the tenth one runs.
struct LargeQueueWorld {
    // The queue is filled before the screen is attached, so the screen meets a job that is already
    // running rather than seeing it start.
    LargeQueueWorld()
    {
        std::vector<std::string> prints;
        for (int i = 1; i <= 20; ++i) {
            prints.push_back("Print " + std::to_string(i));
        }
        std::vector<QueueJob> jobs;
        std::map<QUuid, QueueJobStatus> statuses;
        for (int i = 0; i < 200; ++i) {
            jobs.push_back(exportJob(prints));
            statuses[jobs.back().id] = QueueJobStatus::queued();
        }
        // The id and the plan are read here because the vector is moved into the queue further
        // down.
        runningID = jobs[runningRow].id;
        items = planSteps(jobs[runningRow]);
        items[0].state = ListItemState::running;
        statuses[runningID] = QueueJobStatus::running(progressOf(0, "Bouncing Print 1", items));
        queue.publishProcessing(true);
        queue.publishStatuses(std::move(statuses));
        queue.publishJobs(std::move(jobs));
        screen.setQueue(&queue);
    }
    // Items before index done are finished, the one at done runs and the rest wait. With done at
    // 1, item 0 is done, item 1 runs and items 2 to 19 are pending; 20 would leave none running.
    void progress(double fraction, std::size_t done)
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i].state = i < done    ? ListItemState::done
                             : i == done ? ListItemState::running
                                         : ListItemState::pending;
        }
        // The whole list of steps is published each time, so finding out which lines really
        // changed is left to the models.
        queue.publishStatus(runningID, QueueJobStatus::running(progressOf(fraction, "Bouncing", items)));
    }

    // Counted from zero, so this is the tenth job.
    static constexpr int runningRow = 9;
    // Declared before the screen, which is given a pointer to it: members are destroyed in reverse
    // order, so the queue outlives the screen.
    ProcessingPreviewQueue queue;
    ProcessingViewModel screen;
    QUuid runningID;
    std::vector<QueueJobItem> items;
};

} // namespace

TEST(QueueJobsListModelTests, AProgressUpdateChangesOnlyItsRowAndTheStepsThatMoved)
{
    LargeQueueWorld world;
    QueueJobsListModel& rows = *world.screen.jobs();
    ASSERT_EQ(rows.count(), 200);
    // Fetched once and kept across the update. The later checks read the same pointer, so the
    // steps model has to be updated in place, not replaced.
    QueueJobStepsModel* steps = rows.steps(world.runningID);
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->count(), 20);
    RowSignals list(&rows);
    RowSignals lines(steps);

    world.progress(0.05, 1); // the first print done, the second under way

    EXPECT_EQ(list.structural(), 0);
    EXPECT_EQ(list.changedRows(),
              (std::vector<std::pair<int, int>>{{LargeQueueWorld::runningRow, LargeQueueWorld::runningRow}}));
    EXPECT_EQ(lines.structural(), 0);
    // Step 0 goes from running to done and step 1 from pending to running, while the other 18 stay
    // pending. Two separate pairs are expected; one signal covering rows 0 to 1 would not match.
    EXPECT_EQ(lines.changedRows(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
    const QModelIndex row = rows.index(LargeQueueWorld::runningRow);
    EXPECT_DOUBLE_EQ(row.data(QueueJobsListModel::ProgressFractionRole).toDouble(), 0.05);
    EXPECT_EQ(steps->index(1).data(QueueJobStepsModel::PhaseStateRole).toInt(),
              static_cast<int>(ui::OperationPhaseRow::State::running));

    // Drops the signal of the first update, so that the check below sees just what republishing
    // causes.
    list.changed.clear();
    world.queue.publishStatuses(world.queue.statuses()); // nothing differs
    EXPECT_TRUE(list.changedRows().empty());
}

// The same opening rule as for a single RowExpansion, but driven through the queue, the screen and
// the list model together.
TEST(QueueJobsListModelTests, ARunningRowOpensOnItsNextUpdateAndStaysClosedOnceClosed)
{
    LargeQueueWorld world;
    QueueJobsListModel& rows = *world.screen.jobs();
    // Already running when the screen came: it opens at the next progress update.
    EXPECT_FALSE(rows.isExpanded(world.runningID));
    world.progress(0.05, 1);
    EXPECT_TRUE(rows.isExpanded(world.runningID));
    EXPECT_EQ(rows.index(LargeQueueWorld::runningRow).data(QueueJobsListModel::DisclosureLabelRole).toString(),
              "Collapse steps");

    // The row is open at this point, so the toggle closes it, and the next update of the same run
    // must leave it closed.
    world.screen.toggleExpanded(world.runningID);
    world.progress(0.1, 2);
    EXPECT_FALSE(rows.isExpanded(world.runningID));

    // Passing through queued ends the run as far as the row is concerned. The progress call after
    // it makes the job running again, which counts as a new run and opens the row.
    world.queue.publishStatus(world.runningID, QueueJobStatus::queued());
    world.progress(0.0, 0);
    EXPECT_TRUE(rows.isExpanded(world.runningID));
}

TEST(QueueJobsListModelTests, ReorderingAndRemovingOtherJobsKeepRowsAndTheirOpenSteps)
{
    ProcessingPreviewQueue queue;
    ProcessingViewModel screen;
    screen.setQueue(&queue);
    std::vector<QueueJob> jobs{importJob(), importJob(), exportJob(), importJob()};
    // Left empty on purpose: the jobs are published without any status, and their rows must still
    // appear, open and move.
    std::map<QUuid, QueueJobStatus> statuses;
    queue.publishStatuses(statuses);
    queue.publishJobs(jobs);
    QueueJobsListModel& rows = *screen.jobs();
    const QUuid opened = jobs[2].id;
    // Opened by the user and not by a run, so the state that has to survive below belongs to the
    // row itself.
    screen.toggleExpanded(opened);
    RowSignals list(&rows);

    // The job goes from row 2 to row 1. It must arrive as one move, since a reset would make a
    // view rebuild its rows.
    screen.moveUp(opened);
    EXPECT_EQ(list.moved.count(), 1);
    EXPECT_EQ(list.reset.count(), 0);
    EXPECT_EQ(rows.rowOf(opened), 1);
    EXPECT_TRUE(rows.isExpanded(opened));
    EXPECT_EQ(rows.index(1).data(QueueJobsListModel::JobIdRole).toString(), opened.toString(QUuid::WithoutBraces));

    // The local vector still has the original order and serves as a source of ids. Its first job
    // is at row 0, so removing it shifts the opened job from 1 to 0.
    screen.remove(jobs[0].id);
    EXPECT_EQ(list.removed.count(), 1);
    EXPECT_EQ(list.reset.count(), 0);
    EXPECT_EQ(rows.rowOf(opened), 0);
    EXPECT_TRUE(rows.isExpanded(opened));
    // The first row now cannot move up; the row moved down by the removal can.
    EXPECT_FALSE(rows.index(0).data(QueueJobsListModel::OffersMoveUpRole).toBool());
    EXPECT_TRUE(rows.index(1).data(QueueJobsListModel::OffersMoveUpRole).toBool());

    jobs.push_back(exportJob());
    // Starts from the queue's own list, which already reflects the move and the removal; using the
    // local vector would bring the removed job back.
    std::vector<QueueJob> withNew = queue.jobs();
    withNew.insert(withNew.begin(), jobs.back());
    queue.publishJobs(withNew);
    EXPECT_EQ(list.inserted.count(), 1);
    EXPECT_EQ(list.reset.count(), 0);
    EXPECT_EQ(rows.count(), 4);
    // The new job goes in at the front, so three rows become four and the opened one is pushed
    // from 0 to 1, still open.
    EXPECT_EQ(rows.rowOf(opened), 1);
    EXPECT_TRUE(rows.isExpanded(opened));
}

// Reads the roles as a view would, through the index, on a filled preview queue. Each row stands
// for a different ending, so the checks rely on the order in which the preview lists its jobs.
TEST(QueueJobsListModelTests, EachRowCarriesWhatItsViewShows)
{
    ProcessingPreviewQueue queue;
    ProcessingPreview::fill(queue, QStringLiteral("finished"));
    ProcessingViewModel screen;
    screen.setQueue(&queue);
    QueueJobsListModel& rows = *screen.jobs();
    ASSERT_EQ(rows.count(), 5);
    auto at = [&rows](int row, int role) { return rows.index(row).data(role); };

    EXPECT_EQ(at(0, QueueJobsListModel::StatusTextRole).toString(), "Completed");
    EXPECT_EQ(at(0, QueueJobsListModel::KindLabelRole).toString(), "EXPORT");
    EXPECT_TRUE(at(0, QueueJobsListModel::CanRevealRole).toBool());
    EXPECT_TRUE(at(0, QueueJobsListModel::HasMenuRole).toBool());
    EXPECT_EQ(at(0, QueueJobsListModel::OutcomeSummaryRole).toString(), "3 files rendered");

    EXPECT_EQ(at(1, QueueJobsListModel::StatusTextRole).toString(), "Completed with issues");
    EXPECT_TRUE(at(1, QueueJobsListModel::ShowsRetryRoutingRole).toBool());
    EXPECT_EQ(at(1, QueueJobsListModel::RetryRoutingHelpRole).toString(),
              "Re-runs only the routing of the 2 tracks whose bus assignment failed. Nothing is re-imported.");
    // This row is an import, so it has nothing to reveal, and it has no menu either.
    EXPECT_FALSE(at(1, QueueJobsListModel::CanRevealRole).toBool());
    EXPECT_FALSE(at(1, QueueJobsListModel::HasMenuRole).toBool());

    EXPECT_EQ(at(2, QueueJobsListModel::StatusTextRole).toString(), "Partially applied");
    EXPECT_EQ(at(2, QueueJobsListModel::KindLabelRole).toString(), "ORGANIZE");

    // The enum travels through the model as an int, hence the cast before comparing.
    EXPECT_EQ(at(3, QueueJobsListModel::StatusKindRole).toInt(), static_cast<int>(RowStatusKind::failed));
    // Checks that some message is there without fixing its words, which belong to the preview
    // data.
    EXPECT_FALSE(at(3, QueueJobsListModel::FailureMessageRole).toString().isEmpty());
    EXPECT_TRUE(at(3, QueueJobsListModel::OffersResumeRole).toBool());
    EXPECT_FALSE(at(3, QueueJobsListModel::ShowsPlanRole).toBool()); // its partial outcome's steps

    EXPECT_EQ(at(4, QueueJobsListModel::StatusTextRole).toString(), "Cancelled");
    EXPECT_EQ(at(4, QueueJobsListModel::StatusSymbolRole).toString(), "slash.circle");
    // A cancelled job offers to resume just as the failed one above does.
    EXPECT_TRUE(at(4, QueueJobsListModel::OffersResumeRole).toBool());
}
