#include <Quenda2/ui/QueueToolbarButton.h>
#include <Quenda2/ui/Theme.h>

#include "PanelTopBarFakes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace quenda::ui {
namespace {

using test::FakeToolbarQueue;

enum class QueueBadgeShown { none, spinner, failed, waiting };

// Statuses are given per job by letter: q queued, r running, c completed, f failed, x cancelled,
// - no status. A trailing "+F" adds a failed status of a job no longer in the queue.
struct QueueButtonCase {
    const char* name;
    std::string jobs;
    bool processing;
    bool viewing;
    QueueBadgeShown badge;
    int waiting;
    int failed;
    bool highlighted;
    const char* label;
};

QueueJobStatus queueCaseStatus(char code)
{
    switch (code) {
    case 'q':
        return QueueJobStatus::queued();
    case 'r':
        return QueueJobStatus::running({});
    case 'c':
        return QueueJobStatus::completed(QueueJobOutcome{});
    case 'f':
        return QueueJobStatus::failed("Pro Tools quit");
    default:
        return QueueJobStatus::cancelled();
    }
}

void publishQueueCase(FakeToolbarQueue& queue, const QueueButtonCase& c)
{
    std::vector<QueueJob> jobs;
    std::map<QUuid, QueueJobStatus> statuses;
    for (const char code : c.jobs) {
        if (code == '+' || code == 'F') {
            continue;
        }
        jobs.push_back(test::toolbarJob());
        if (code != '-') {
            statuses.emplace(jobs.back().id, queueCaseStatus(code));
        }
    }
    if (c.jobs.find("+F") != std::string::npos) {
        statuses.emplace(QUuid::createUuid(), QueueJobStatus::failed("gone"));
    }
    queue.publishJobs(std::move(jobs));
    queue.publishStatuses(std::move(statuses));
    queue.publishProcessing(c.processing);
}

class QueueToolbarButtonCases : public ::testing::TestWithParam<QueueButtonCase> {};

TEST_P(QueueToolbarButtonCases, BadgeLabelAndHighlightFollowTheQueue)
{
    // GIVEN a queue in the case's state
    const QueueButtonCase& c = GetParam();
    FakeToolbarQueue queue;
    publishQueueCase(queue, c);

    // WHEN the button reads it
    QueueToolbarButtonModel button;
    button.setQueue(&queue);
    button.setIsViewingQueue(c.viewing);

    // THEN the badge, the counts, the colour and the spoken label are the case's
    EXPECT_EQ(button.waitingCount(), c.waiting);
    EXPECT_EQ(button.failedCount(), c.failed);
    EXPECT_EQ(button.hasActivity(), c.badge != QueueBadgeShown::none);
    EXPECT_EQ(button.showsSpinner(), c.badge == QueueBadgeShown::spinner);
    EXPECT_EQ(button.showsFailedCount(), c.badge == QueueBadgeShown::failed);
    EXPECT_EQ(button.showsWaitingCount(), c.badge == QueueBadgeShown::waiting);
    EXPECT_EQ(button.isHighlighted(), c.highlighted);
    EXPECT_EQ(button.labelColor(), c.highlighted ? Theme::ember() : Theme::textPrimary());
    EXPECT_EQ(button.accessibilityLabel().toStdString(), c.label);
    EXPECT_EQ(button.title(), "Queue");
    EXPECT_EQ(button.toolTip(), "Show Queue");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueueToolbarButtonCases,
    ::testing::Values(
        QueueButtonCase{"empty", "", false, false, QueueBadgeShown::none, 0, 0, false, "Queue, empty"},
        QueueButtonCase{"finishedOnly", "cx", false, false, QueueBadgeShown::none, 0, 0, false, "Queue, empty"},
        QueueButtonCase{"noStatusWaits", "-", false, false, QueueBadgeShown::waiting, 1, 0, true, "Queue, 1 waiting"},
        QueueButtonCase{"queuedAndRunning", "qr-c", false, false, QueueBadgeShown::waiting, 3, 0, true,
                        "Queue, 3 waiting"},
        QueueButtonCase{"processingWins", "qff", true, false, QueueBadgeShown::spinner, 1, 2, true,
                        "Queue, processing"},
        QueueButtonCase{"processingEmpty", "", true, false, QueueBadgeShown::spinner, 0, 0, true, "Queue, processing"},
        QueueButtonCase{"failedBeforeWaiting", "qf", false, false, QueueBadgeShown::failed, 1, 1, true,
                        "Queue, 1 failed"},
        QueueButtonCase{"failedAloneStaysPrimary", "ff", false, false, QueueBadgeShown::failed, 0, 2, false,
                        "Queue, 2 failed"},
        QueueButtonCase{"viewingAloneHighlightsOnly", "c", false, true, QueueBadgeShown::none, 0, 0, true,
                        "Queue, empty"},
        // A failed status left behind by a removed job is not counted.
        QueueButtonCase{"removedJobsFailureIgnored", "c+F", false, false, QueueBadgeShown::none, 0, 0, false,
                        "Queue, empty"},
        QueueButtonCase{"removedJobsFailureBesideWaiting", "q+F", false, false, QueueBadgeShown::waiting, 1, 0, true,
                        "Queue, 1 waiting"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QueueToolbarButton, FollowsEveryPublishedChangeOfTheQueue)
{
    // GIVEN a button over an empty queue
    FakeToolbarQueue queue;
    QueueToolbarButtonModel button;
    button.setQueue(&queue);
    QSignalSpy changes(&button, &QueueToolbarButtonModel::stateChanged);

    // WHEN a job is queued, then fails
    const QueueJob job = test::toolbarJob();
    queue.publishJobs({job});
    EXPECT_EQ(button.waitingText(), "1");
    queue.publishStatuses({{job.id, QueueJobStatus::failed("Pro Tools quit")}});

    // THEN the badge moved from waiting to failed, announcing each step
    EXPECT_TRUE(button.showsFailedCount());
    EXPECT_EQ(button.failedText(), "1");
    EXPECT_EQ(changes.count(), 2);

    // WHEN the job is removed from the queue with its status left behind
    queue.publishJobs({});
    // THEN nothing is reported any more
    EXPECT_FALSE(button.hasActivity());
    EXPECT_EQ(button.accessibilityLabel(), "Queue, empty");
}

TEST(QueueToolbarButton, WithoutAQueueShowsNothingAndClickStillCallsTheAction)
{
    QueueToolbarButtonModel button;
    QSignalSpy clicks(&button, &QueueToolbarButtonModel::triggered);
    button.trigger();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button.hasActivity());
    EXPECT_EQ(button.accessibilityLabel(), "Queue, empty");
    {
        FakeToolbarQueue queue;
        queue.publishJobs({test::toolbarJob()});
        button.setQueue(&queue);
        EXPECT_TRUE(button.showsWaitingCount());
    }
    // A queue that goes away leaves the button empty rather than dangling.
    EXPECT_FALSE(button.hasActivity());
}

} // namespace
} // namespace quenda::ui
