// The queue screen loaded offscreen over an in-memory queue and driven through its controls: Start
// and Stop, a row's stop (an export at once, an import or organise job after its question), remove,
// the move arrows, the selection removed from a row's menu, "Clear finished" emptying the queue,
// Reopen, the disclosure, the summary's close button, "Back to Home", Back, and the session
// switch prompt's buttons.
#include "support/QmlFixture.h"

#include "../ProcessingTestJobs.h"

#include <Quenda2/processing/ProcessingPreview.h>
#include <Quenda2/processing/ProcessingViewModel.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <functional>

#include <string>
#include <vector>

using namespace quenda;
using namespace quenda::processing;
using quenda::ui::test::QmlFixture;

namespace {

// Searches depth first and returns the first visible item with the name, in childItems() order. A
// null item is accepted, so looking inside a row that isn't there gives nullptr instead of a
// crash. A hidden item is passed over even when its name matches, so nullptr means "not shown" as
// much as "not there", and the tests rely on that to assert that a control is absent.
QQuickItem* processingItemNamed(QQuickItem* item, const QString& name)
{
    if (item == nullptr) {
        return nullptr;
    }
    if (item->objectName() == name && item->isVisible()) {
        return item;
    }
    // These are the visual children. findChild would follow QObject ownership instead, which need
    // not lead to items that a list creates from its delegate.
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = processingItemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// One loaded screen with its own queue, built afresh for each test so that recorded calls and
// selection never carry over. When loading fails, root and screen stay null, so a test has to
// assert root before it uses anything else.
struct ProcessingQmlWorld {
    // `prepare` changes the scene's queue before the screen is loaded.
    explicit ProcessingQmlWorld(const char* scene, bool offersBack = false,
                                const std::function<void(ProcessingPreviewQueue&)>& prepare = {},
                                bool reduceMotion = true)
    {
        // The scene is filled first and `prepare` runs on top of it, so what `prepare` publishes
        // replaces what the scene set. Both happen before the load, so the screen comes up in that
        // state instead of changing into it.
        ProcessingPreview::fill(queue, QString::fromLatin1(scene));
        if (prepare) {
            prepare(queue);
        }
        // Set before the load so that the first bindings already see it. Motion is reduced by
        // default, because many tests read a height or a dialog's visibility straight after a
        // click without waiting for an animation.
        qml.environment()->setReduceMotion(reduceMotion);
        // The cast stores the queue in the variant as a plain QObject pointer. The screen only
        // borrows it: the queue remains a member of this struct.
        qml.setInitialProperties(
            {{"queue", QVariant::fromValue(static_cast<QObject*>(&queue))}, {"offersBack", offersBack}});
        root = qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Processing/ProcessingView.qml")));
        if (root) {
            // Borrowed from the loaded screen. value() gives nullptr if the property holds another
            // type.
            screen = root->property("viewModel").value<ProcessingViewModel*>();
            // The first frame: the positioners have laid out their rows by then.
            QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);
        }
    }

    // Rows and what is inside them live in the list's item tree (the rows are its delegates).
    QQuickItem* row(int index) const
    {
        // Rows are named by their position, not by their job, so the same index can mean another
        // job after a move or a removal. Look the row up again after such a change instead of
        // keeping the pointer.
        return processingItemNamed(qml.window()->contentItem(), QStringLiteral("queueJobRow-%1").arg(index));
    }
    static QQuickItem* inside(QQuickItem* item, const char* name)
    {
        return processingItemNamed(item, QString::fromLatin1(name));
    }
    // A missing row and a missing control both come back as nullptr, since the search accepts a
    // null item.
    QQuickItem* inRow(int index, const char* name) const { return inside(row(index), name); }
    // A click with modifiers at a point of the item, through the window.
    void clickWith(QQuickItem* item, Qt::KeyboardModifiers modifiers, QPointF at)
    {
        // mouseClick expects window coordinates, so the point is mapped from the item's own space
        // and rounded to whole pixels.
        QTest::mouseClick(qml.window(), Qt::LeftButton, modifiers, item->mapToScene(at).toPoint());
    }
    // The header's title area, clear of its controls.
    void clickHeader(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QQuickItem* header = inRow(index, "jobHeader");
        // A failed ASSERT leaves this helper only. The calling test carries on, with the failure
        // recorded.
        ASSERT_NE(header, nullptr);
        // For a header 600 wide and 40 high the click lands at (180, 20).
        clickWith(header, modifiers, QPointF(header->width() * 0.3, header->height() / 2));
    }
    QString dialogTitle(const char* dialog) const
    {
        // A popup is a QObject but not an item, so the item search above can't return it. A dialog
        // or title that isn't found gives an empty string, which fails the comparison with the
        // expected title.
        QObject* popup = qml.findObject(QString::fromLatin1(dialog));
        QObject* title = popup ? popup->findChild<QObject*>(QStringLiteral("dialogTitle")) : nullptr;
        return title ? title->property("text").toString() : QString();
    }
    bool dialogShown(const char* dialog) const
    {
        // A dialog that can't be found counts as not shown, the same as one that is closed.
        QObject* popup = qml.findObject(QString::fromLatin1(dialog));
        return popup && popup->property("visible").toBool();
    }
    // The reference points into the queue's own list, so a test copies the id before a command
    // that reorders or shortens it. An index past the end throws std::out_of_range.
    const QueueJob& job(std::size_t index) const { return queue.jobs().at(index); }
    // The next frame, after a change the list lays out (new rows, an opened menu).
    void nextFrame() { QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped); }

    // Declared before the fixture because members are destroyed in reverse order: the fixture, and
    // the screen holding a raw pointer to this queue, must go first.
    ProcessingPreviewQueue queue;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    ProcessingViewModel* screen = nullptr;
};

} // namespace

TEST(ProcessingViewQmlTests, StartRunsTheQueueAndStopStopsIt)
{
    ProcessingQmlWorld world("idle");
    ASSERT_NE(world.root, nullptr);
    // The same button serves as Start and Stop. Its text follows the queue's processing flag, so
    // the pointer is kept and only the text is read again.
    QQuickItem* run = world.qml.find(QStringLiteral("bottomBarPrimaryButton"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->property("text").toString(), "Start");
    EXPECT_EQ(world.qml.find(QStringLiteral("bottomBarStatusText"))->property("text").toString(), "4 queued");

    world.qml.click(run);
    // Comparing the whole list of recorded commands also proves that the click sent nothing else.
    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"start"});
    EXPECT_EQ(run->property("text").toString(), "Stop");
    EXPECT_EQ(world.qml.find(QStringLiteral("processingTitle"))->property("text").toString(), "Processing");
    // The arrows are hidden while the queue runs, and the row search passes over hidden items.
    EXPECT_EQ(world.inRow(0, "jobMovePair"), nullptr);

    world.qml.click(run);
    EXPECT_EQ(world.queue.operations(), (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(run->property("text").toString(), "Start");
}

TEST(ProcessingViewQmlTests, ARunningExportsStopButtonStopsItAtOnce)
{
    ProcessingQmlWorld world("processing");
    ASSERT_NE(world.root, nullptr);
    QQuickItem* stop = world.inRow(1, "jobStopButton");
    ASSERT_NE(stop, nullptr);

    world.qml.click(stop);

    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"cancelJob"});
    // The recorded id shows that the button acted on its own row's job and not on the first one.
    EXPECT_EQ(world.queue.calls.back().ids, std::vector<QUuid>{world.job(1).id});
    EXPECT_FALSE(world.dialogShown("stopConfirmation"));
}

TEST(ProcessingViewQmlTests, ARunningImportAsksFirstAndKeepRunningLeavesItRunning)
{
    ProcessingQmlWorld world("stopConfirmation");
    ASSERT_NE(world.root, nullptr);
    world.qml.click(world.inRow(0, "jobStopButton"));

    ASSERT_TRUE(world.dialogShown("stopConfirmation"));
    EXPECT_EQ(world.dialogTitle("stopConfirmation"), "Stop importing?");
    world.qml.click(world.qml.find(QStringLiteral("stopConfirmationKeepRunning")));

    EXPECT_FALSE(world.dialogShown("stopConfirmation"));
    // Neither opening the question nor declining it may send the queue a command.
    EXPECT_TRUE(world.queue.calls.empty());
    EXPECT_TRUE(world.queue.statuses().at(world.job(0).id).is<QueueJobStatus::Running>());
}

TEST(ProcessingViewQmlTests, ARunningOrganiseJobAsksStopOrganizingAndStopCancelsIt)
{
    // Kept in the test because its id is needed again after the screen is loaded, to look up the
    // status.
    const QueueJob organise = test::importJob(true);
    // Starts from the empty scene and publishes a single job. All three publishes come before the
    // load, so the row first appears already running at 0.2 and therefore offers its stop button.
    ProcessingQmlWorld world("empty", false, [&organise](ProcessingPreviewQueue& queue) {
        queue.publishProcessing(true);
        queue.publishStatuses({{organise.id, QueueJobStatus::running(test::progressOf(0.2))}});
        queue.publishJobs({organise});
    });
    ASSERT_NE(world.root, nullptr);

    world.qml.click(world.inRow(0, "jobStopButton"));
    ASSERT_TRUE(world.dialogShown("stopConfirmation"));
    EXPECT_EQ(world.dialogTitle("stopConfirmation"), "Stop organizing?");
    world.qml.click(world.qml.find(QStringLiteral("stopConfirmationStop")));

    EXPECT_FALSE(world.dialogShown("stopConfirmation"));
    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"cancelJob"});
    // The fake queue really applies the cancel, so the status can be checked as well as the
    // recorded command.
    EXPECT_TRUE(world.queue.statuses().at(organise.id).is<QueueJobStatus::Cancelled>());
}

TEST(ProcessingViewQmlTests, TheRemoveButtonAndTheArrowsChangeTheQueue)
{
    ProcessingQmlWorld world("idle");
    ASSERT_NE(world.root, nullptr);
    // Copied as values, because the moves below change which job each index refers to.
    const QUuid first = world.job(0).id;
    const QUuid second = world.job(1).id;
    QQuickItem* up = world.inRow(0, "jobMoveUp");
    ASSERT_NE(up, nullptr);
    // The first row has nowhere to go up to, but its arrow stays visible and is only disabled,
    // otherwise the lookup would give nullptr.
    EXPECT_FALSE(up->isEnabled());

    // With four jobs A B C D, moving row 0 down gives B A C D, moving row 1 up restores A B C D,
    // and removing row 0 leaves B C D.
    world.qml.click(world.inRow(0, "jobMoveDown"));
    ASSERT_EQ(world.queue.operations(), std::vector<std::string>{"moveJobs"});
    EXPECT_EQ(world.job(0).id, second);
    EXPECT_EQ(world.job(1).id, first);

    // The first job now sits in row 1, so its arrow is looked up there.
    world.qml.click(world.inRow(1, "jobMoveUp"));
    EXPECT_EQ(world.job(0).id, first);

    world.qml.click(world.inRow(0, "jobRemoveButton"));
    EXPECT_EQ(world.queue.operations().back(), "removeJob");
    EXPECT_EQ(world.queue.jobs().size(), 3u);
    EXPECT_EQ(world.job(0).id, second);
}

TEST(ProcessingViewQmlTests, ShiftAndCommandClicksSelectAndTheRowsMenuRemovesTheSelection)
{
    ProcessingQmlWorld world("idle");
    ASSERT_NE(world.root, nullptr);
    // With rows 0 and 1 removed, the job now at index 2 must become the first.
    const QUuid kept = world.job(2).id;
    // Nothing is selected yet, so Shift has no range to extend and takes row 0 alone. The next
    // click adds row 1, making two.
    world.clickHeader(0, Qt::ShiftModifier);
    // Qt reports the Command key on macOS as ControlModifier, so this one click stands for both
    // platforms' shortcut.
    world.clickHeader(1, Qt::ControlModifier);
    EXPECT_EQ(world.screen->selectionCount(), 2);
    EXPECT_TRUE(world.inRow(0, "selectionBorder") != nullptr);

    QQuickItem* row = world.row(0);
    // The right click lands on a row that belongs to the selection, so the menu speaks for both
    // selected rows.
    world.qml.click(row, Qt::RightButton, QPointF(row->width() * 0.3, 10));
    world.nextFrame();
    // Searched from the window's content item because an open menu isn't among the row's own
    // items. It is found only once the menu shows, hence the frame waited for above.
    QQuickItem* item = world.inside(world.qml.window()->contentItem(), "menuRemoveSelected");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->property("text").toString(), "Remove 2 Selected from Queue");
    world.qml.click(item);

    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"removeJobs"});
    EXPECT_EQ(world.queue.jobs().size(), 2u);
    EXPECT_EQ(world.job(0).id, kept);
    // The removed jobs must leave the selection too, or the count would still speak of rows that
    // are gone.
    EXPECT_EQ(world.screen->selectionCount(), 0);
}

TEST(ProcessingViewQmlTests, APlainHeaderClickAndTheDisclosureOpenAndCloseTheSteps)
{
    ProcessingQmlWorld world("idle");
    ASSERT_NE(world.root, nullptr);
    QQuickItem* steps = world.inRow(1, "jobSteps");
    ASSERT_NE(steps, nullptr);
    // The steps item exists and counts as visible while closed, so it is its height, not its
    // presence, that tells open from closed.
    EXPECT_EQ(steps->height(), 0);
    EXPECT_EQ(world.row(1)->property("disclosureLabel").toString(), "Expand plan");

    // Without a modifier the header click toggles the steps instead of selecting. The disclosure
    // then closes what the header opened, which shows that both drive the same state.
    world.clickHeader(1);
    EXPECT_GT(steps->height(), 0);
    EXPECT_NE(world.inRow(1, "planDetail"), nullptr);

    EXPECT_EQ(world.row(1)->property("disclosureLabel").toString(), "Collapse plan");
    world.qml.click(world.inRow(1, "jobDisclosure"));
    EXPECT_EQ(steps->height(), 0);
}

TEST(ProcessingViewQmlTests, ClearFinishedThatEmptiesTheQueueGoesHome)
{
    ProcessingQmlWorld world("finished");
    ASSERT_NE(world.root, nullptr);
    // The signal is reached by its text signature, since it is looked up on an item loaded from
    // QML. The spy has to exist before the click, as it records only later emissions.
    QSignalSpy home(world.root, SIGNAL(homeRequested()));
    QQuickItem* clear = world.qml.find(QStringLiteral("bottomBarSecondaryButton"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isEnabled());
    // With every job finished there is nothing to start.
    EXPECT_FALSE(world.qml.find(QStringLiteral("bottomBarPrimaryButton"))->isEnabled());

    world.qml.click(clear);

    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"clearFinished"});
    // Exactly one request: the queue becoming empty must not ask the host a second time.
    EXPECT_EQ(home.count(), 1);
    EXPECT_FALSE(world.screen->hasJobs());
}

TEST(ProcessingViewQmlTests, ReopenAsksTheHostToResumeTheJob)
{
    ProcessingQmlWorld world("idle");
    ASSERT_NE(world.root, nullptr);
    QSignalSpy resumed(world.root, SIGNAL(resumeRequested(QString)));

    world.qml.click(world.inRow(1, "jobReopenButton"));

    ASSERT_EQ(resumed.count(), 1);
    // The id travels as text without braces, while QUuid::toString() adds them by default, so the
    // format has to be named here. front().front() is the first argument of the first emission.
    EXPECT_EQ(resumed.front().front().toString(), world.job(1).id.toString(QUuid::WithoutBraces));
}

TEST(ProcessingViewQmlTests, AFailedRowShowsItsMessageAndWithMotionOnItsHeightGrowsWithoutABindingLoop)
{
    // Any QML warning fails the test: a wrapped message lays itself out only when its height is
    // first asked for, which the outcome's height binding must not be the one to do.
    for (const bool reduceMotion : {true, false}) {
        SCOPED_TRACE(reduceMotion ? "motion reduced" : "motion on");
        ProcessingQmlWorld world("rowFailed", false, {}, reduceMotion);
        ASSERT_NE(world.root, nullptr);
        QQuickItem* message = world.inRow(0, "failureMessage");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->property("text").toString().toStdString(),
                  "Pro Tools quit while the tracks were being imported. Open Pro Tools, then run the job again.");
        QQuickItem* outcome = world.inRow(0, "jobOutcomeSection");
        ASSERT_NE(outcome, nullptr);
        // implicitHeight is the height that the content asks for, so the check doesn't depend on
        // how far an animation of the actual height has got.
        EXPECT_GT(outcome->implicitHeight(), 0);
    }
}

TEST(ProcessingViewQmlTests, AFailedJobReopenedStaysFailedWithTheReopenedBadge)
{
    // GIVEN the finished queue, its fourth job failed
    ProcessingQmlWorld world("finished");
    ASSERT_NE(world.root, nullptr);
    ASSERT_EQ(world.inRow(3, "statusBadge")->property("text").toString(), "Failed");
    EXPECT_EQ(world.inRow(3, "reopenedBadge"), nullptr); // found only while shown

    // WHEN the queue marks it reopened
    auto statuses = world.queue.statuses();
    // as() gives a pointer that is dereferenced directly, which relies on the badge assertion
    // above having shown that this job failed.
    QueueJobStatus::Failed reopened = *statuses.at(world.job(3).id).as<QueueJobStatus::Failed>();
    reopened.reopened = true;
    // Replaces the entry already there. A plain insert would keep the old status and the badge
    // would never appear.
    statuses.insert_or_assign(world.job(3).id, QueueJobStatus{reopened});
    world.queue.publishStatuses(std::move(statuses));
    world.nextFrame();

    // THEN its row says so beside its status, which stays failed with its message and Reopen
    QQuickItem* badge = world.inRow(3, "reopenedBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->property("text").toString(), "Reopened");
    EXPECT_EQ(world.inRow(3, "statusBadge")->property("text").toString(), "Failed");
    EXPECT_NE(world.inRow(3, "jobReopenButton"), nullptr);
    // The neighbouring row stays without the badge, so the mark belongs to the one job and not to
    // the whole list.
    EXPECT_EQ(world.inRow(2, "reopenedBadge"), nullptr);
}

TEST(ProcessingViewQmlTests, RetryRoutingAndRevealReachTheQueue)
{
    ProcessingQmlWorld world("finished");
    ASSERT_NE(world.root, nullptr);
    // The row that offers the routing retry has no reveal button, so the two commands are sent
    // from different rows.
    EXPECT_EQ(world.inRow(1, "jobRevealButton"), nullptr);

    world.qml.click(world.inRow(1, "jobRetryRoutingButton"));
    world.qml.click(world.inRow(0, "jobRevealButton"));

    EXPECT_EQ(world.queue.operations(), (std::vector<std::string>{"retryRouting", "revealOutput"}));
    // Calls are kept in the order they were made: the retry on row 1 first, then the reveal on row
    // 0.
    EXPECT_EQ(world.queue.calls[0].ids, std::vector<QUuid>{world.job(1).id});
    EXPECT_EQ(world.queue.calls[1].ids, std::vector<QUuid>{world.job(0).id});
}

TEST(ProcessingViewQmlTests, ARevealThatCouldNotShowTheFolderShowsItsPathToCopyAndReturnClosesIt)
{
    // GIVEN a finished export whose folder is gone
    ProcessingQmlWorld world("revealNotice");
    ASSERT_NE(world.root, nullptr);
    EXPECT_FALSE(world.dialogShown("revealNotice"));

    // WHEN its Show in Files button is pressed
    world.qml.click(world.inRow(0, "jobRevealButton"));
    world.nextFrame();

    // THEN the notice says so and shows the path, with OK focused as the default button
    ASSERT_TRUE(world.dialogShown("revealNotice"));
    QObject* notice = world.qml.findObject(QStringLiteral("revealNotice"));
    // Reads texts through the popup's QObject children. A missing child gives an empty string, so
    // a wrong name fails the comparison instead of crashing. The popup itself is known to exist
    // from the assertion above.
    const auto text = [notice](const char* name) {
        QObject* item = notice->findChild<QObject*>(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    };
    EXPECT_EQ(text("revealNoticeTitle"), QStringLiteral("Couldn\u2019t Show the Folder"));
    EXPECT_EQ(text("revealNoticePath"), QStringLiteral("/home/sam/Music/Midnight Drive/Bounced Files"));
    QQuickItem* ok = world.qml.find(QStringLiteral("revealNoticeOK"));
    QQuickItem* copy = world.qml.find(QStringLiteral("revealNoticeCopy"));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(world.qml.window()->activeFocusItem(), ok);

    // WHEN Tab takes the focus back to Copy Path and Space presses it THEN the path is copied
    world.qml.keyClick(Qt::Key_Tab);
    ASSERT_EQ(world.qml.window()->activeFocusItem(), copy);
    // The focus ring is a separate item inside the button, so keyboard focus and its visible mark
    // are checked separately.
    QQuickItem* ring = QmlFixture::findIn(copy, QStringLiteral("focusRing"));
    EXPECT_TRUE(ring != nullptr && ring->isVisible());
    world.qml.keyClick(Qt::Key_Space);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/home/sam/Music/Midnight Drive/Bounced Files"));
    // The button confirms by changing its text, while its object name stays the same.
    EXPECT_EQ(text("revealNoticeCopy"), QStringLiteral("Copied"));

    // WHEN Tab goes on to OK and Return is pressed THEN the notice closes
    world.qml.keyClick(Qt::Key_Tab);
    ASSERT_EQ(world.qml.window()->activeFocusItem(), ok);
    world.qml.keyClick(Qt::Key_Return);
    // The view model's flag drops at once, whereas the dialog is checked a frame later.
    EXPECT_FALSE(world.screen->showsRevealNotice());
    world.nextFrame();
    EXPECT_FALSE(world.dialogShown("revealNotice"));
}

TEST(ProcessingViewQmlTests, AFolderNothingOpenedAfterTheRevealBringsUpTheNoticeAndOKClosesIt)
{
    // GIVEN a finished export whose Show in Files was handed to the desktop
    ProcessingQmlWorld world("finished");
    ASSERT_NE(world.root, nullptr);
    world.qml.click(world.inRow(0, "jobRevealButton"));
    world.nextFrame();
    // The press itself reported no failure, so nothing may show yet. This is the path where the
    // failure arrives afterwards, unlike the test above, where the notice follows the press.
    EXPECT_FALSE(world.dialogShown("revealNotice"));

    // WHEN the queue tells later that no program opened the folder
    world.queue.tellRevealFailed(
        RevealFailure{RevealFailure::Reason::notOpened, "/home/sam/Music/Midnight Drive/Bounced Files"});
    world.nextFrame();

    // THEN the open screen says so, with the path
    ASSERT_TRUE(world.dialogShown("revealNotice"));
    QObject* notice = world.qml.findObject(QStringLiteral("revealNotice"));
    const auto text = [notice](const char* name) {
        QObject* item = notice->findChild<QObject*>(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    };
    EXPECT_EQ(text("revealNoticeMessage"),
              QStringLiteral("No file manager opened the folder. Copy its path to open it yourself:"));
    EXPECT_EQ(text("revealNoticePath"), QStringLiteral("/home/sam/Music/Midnight Drive/Bounced Files"));

    // WHEN OK is clicked THEN the notice closes
    world.qml.click(world.qml.find(QStringLiteral("revealNoticeOK")));
    world.nextFrame();
    EXPECT_FALSE(world.screen->showsRevealNotice());
    EXPECT_FALSE(world.dialogShown("revealNotice"));
}

TEST(ProcessingViewQmlTests, TheSummaryBannersCloseButtonDismissesIt)
{
    ProcessingQmlWorld world("summary");
    ASSERT_NE(world.root, nullptr);
    QQuickItem* banner = world.qml.find(QStringLiteral("summaryBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(world.inside(banner, "summaryText")->property("text").toString(),
              "3 of 5 complete \u00b7 1 failed \u00b7 cancelled");

    world.qml.click(world.inside(banner, "summaryDismissButton"));

    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"dismissCompletionSummary"});
    // The banner goes because the queue dropped its summary, so the command and the screen's state
    // are both checked.
    EXPECT_FALSE(world.screen->showsSummaryBanner());
}

TEST(ProcessingViewQmlTests, TheEmptyQueueOffersTheWayHome)
{
    ProcessingQmlWorld world("empty");
    ASSERT_NE(world.root, nullptr);
    QSignalSpy home(world.root, SIGNAL(homeRequested()));
    EXPECT_EQ(world.qml.find(QStringLiteral("processingTitle"))->property("text").toString(), "Queue");
    EXPECT_FALSE(world.qml.find(QStringLiteral("bottomBarPrimaryButton"))->isEnabled());
    EXPECT_FALSE(world.qml.find(QStringLiteral("bottomBarSecondaryButton"))->isEnabled());
    // qml.find also returns hidden items, unlike the row search, so the item itself has to be
    // asked whether it is visible.
    EXPECT_FALSE(world.qml.find(QStringLiteral("bottomBarStatusText"))->isVisible());

    world.qml.click(world.qml.find(QStringLiteral("backToHomeButton")));

    EXPECT_EQ(home.count(), 1);
}

TEST(ProcessingViewQmlTests, BackAndEscapeReturnWhenTheHostOffersIt)
{
    // The second argument sets offersBack, which is off by default.
    ProcessingQmlWorld world("idle", true);
    ASSERT_NE(world.root, nullptr);
    QSignalSpy back(world.root, SIGNAL(backRequested()));
    QQuickItem* button = world.qml.find(QStringLiteral("bottomBarBackButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());

    world.qml.click(button);
    // A key goes to the item that has the focus, so the focus is put on the screen itself before
    // Escape is pressed.
    world.qml.focus(world.root);
    world.qml.keyClick(Qt::Key_Escape);

    // One request from the button and one from Escape.
    EXPECT_EQ(back.count(), 2);
}

TEST(ProcessingViewQmlTests, TheSwitchPromptsButtonsApproveOrDecline)
{
    // Each answer gets a new world, since the first one closes the prompt and changes the queue.
    for (const bool approve : {true, false}) {
        SCOPED_TRACE(approve ? "open" : "not now");
        ProcessingQmlWorld world("sessionSwitch");
        ASSERT_NE(world.root, nullptr);
        ASSERT_TRUE(world.dialogShown("sessionSwitchPrompt"));
        EXPECT_EQ(world.dialogTitle("sessionSwitchPrompt"), "Open \u201cMidnight Drive\u201d?");
        QQuickItem* open = world.qml.find(QStringLiteral("sessionSwitchOpen"));
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->property("text").toString(), "Open \u201cMidnight Drive\u201d");

        world.qml.click(approve ? open : world.qml.find(QStringLiteral("sessionSwitchNotNow")));

        EXPECT_FALSE(world.dialogShown("sessionSwitchPrompt"));
        if (approve) {
            // Approving also starts the queue, in that order, which is why processing is on
            // afterwards. Declining records one command and leaves the queue stopped.
            EXPECT_EQ(world.queue.operations(), (std::vector<std::string>{"approveSessionSwitch", "start"}));
            EXPECT_TRUE(world.screen->isProcessing());
        } else {
            EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"declineSessionSwitch"});
            EXPECT_FALSE(world.screen->isProcessing());
        }
    }
}

TEST(ProcessingViewQmlTests, TheFilesPromptNamesEachFileAndItsButtonsImportTheRestOrStop)
{
    for (const bool leaveOut : {true, false}) {
        SCOPED_TRACE(leaveOut ? "import the rest" : "stop");
        // GIVEN the queue paused at an import three of whose files can no longer be read
        ProcessingQmlWorld world("unreadableFiles");
        ASSERT_NE(world.root, nullptr);
        ASSERT_TRUE(world.dialogShown("unreadableFilesPrompt"));
        EXPECT_EQ(world.dialogTitle("unreadableFilesPrompt"), "Import without 3 files?");
        QObject* popup = world.qml.findObject(QStringLiteral("unreadableFilesPrompt"));
        QObject* message = popup->findChild<QObject*>(QStringLiteral("dialogMessage"));
        ASSERT_NE(message, nullptr);
        // Each of the three files gets its own sentence, because the reasons differ: missing, not
        // audio, and no longer the expected format. The 5 is what remains after leaving them out,
        // and the button below repeats it.
        EXPECT_EQ(message->property("text").toString(),
                  "\u201CPiano.aiff\u201D is missing. \u201CKick_8k.wav\u201D is not an audio file. "
                  "\u201CGuitar.flac\u201D is no longer a FLAC file. Import the other 5 tracks without them, or stop "
                  "the import with nothing imported.");
        QQuickItem* import = world.qml.find(QStringLiteral("unreadableFilesImport"));
        QQuickItem* stop = world.qml.find(QStringLiteral("unreadableFilesStop"));
        ASSERT_NE(import, nullptr);
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(import->property("text").toString(), "Import 5 Tracks");
        EXPECT_EQ(stop->property("text").toString(), "Stop Import");
        // AND it opens on the import, which Return would press
        EXPECT_EQ(world.qml.window()->activeFocusItem(), import);

        // WHEN the user answers
        world.qml.click(leaveOut ? import : stop);

        // THEN the queue is told, and the question is gone
        EXPECT_FALSE(world.dialogShown("unreadableFilesPrompt"));
        if (leaveOut) {
            // Leaving the files out resumes the queue with a start, while stopping sends a single
            // command and starts nothing.
            EXPECT_EQ(world.queue.operations(), (std::vector<std::string>{"leaveOutUnreadableFiles", "start"}));
            EXPECT_TRUE(world.screen->isProcessing());
        } else {
            EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"stopForUnreadableFiles"});
            EXPECT_FALSE(world.screen->isProcessing());
        }
    }
}

TEST(ProcessingViewQmlTests, TheQuestionsOpenOnTheirDefaultButtonWhichReturnPresses)
{
    // GIVEN the stop question: Return keeps the job running (Stop is never the default)
    {
        ProcessingQmlWorld world("stopConfirmation");
        ASSERT_NE(world.root, nullptr);
        world.qml.click(world.inRow(0, "jobStopButton"));
        ASSERT_TRUE(world.dialogShown("stopConfirmation"));
        EXPECT_EQ(world.qml.window()->activeFocusItem(), world.qml.find(QStringLiteral("stopConfirmationKeepRunning")));
        world.qml.keyClick(Qt::Key_Return);
        EXPECT_FALSE(world.screen->isConfirmingStop());
        // Return must have pressed Keep Running, since Stop would have recorded a cancelJob.
        EXPECT_TRUE(world.queue.calls.empty());
    }
    // GIVEN the session switch prompt: Return opens the session; Tab then Space answers Not Now
    for (const bool tabbed : {false, true}) {
        SCOPED_TRACE(tabbed ? "Tab, then Space" : "Return");
        ProcessingQmlWorld world("sessionSwitch");
        ASSERT_NE(world.root, nullptr);
        ASSERT_TRUE(world.dialogShown("sessionSwitchPrompt"));
        QQuickItem* open = world.qml.find(QStringLiteral("sessionSwitchOpen"));
        QQuickItem* notNow = world.qml.find(QStringLiteral("sessionSwitchNotNow"));
        EXPECT_EQ(world.qml.window()->activeFocusItem(), open);
        // Return answers with the default button and needs no Tab. The other pass moves the focus
        // first, so Space must press the newly focused button and not the default one.
        if (tabbed) {
            world.qml.keyClick(Qt::Key_Tab);
            ASSERT_EQ(world.qml.window()->activeFocusItem(), notNow);
            QQuickItem* ring = QmlFixture::findIn(notNow, QStringLiteral("focusRing"));
            EXPECT_TRUE(ring != nullptr && ring->isVisible());
            world.qml.keyClick(Qt::Key_Space);
            EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"declineSessionSwitch"});
        } else {
            world.qml.keyClick(Qt::Key_Return);
            EXPECT_EQ(world.queue.operations(), (std::vector<std::string>{"approveSessionSwitch", "start"}));
        }
    }
}

TEST(ProcessingViewQmlTests, TabReachesARowsControlsInReadingOrderWithTheRingAndSpacePressesThem)
{
    // GIVEN the finished jobs, the screen focused
    ProcessingQmlWorld world("finished");
    ASSERT_NE(world.root, nullptr);
    world.qml.focus(world.root);

    // WHEN Tab is pressed until the first row's Show in Files button has the focus
    std::vector<QQuickItem*> order;
    QQuickItem* reveal = world.inRow(0, "jobRevealButton");
    ASSERT_NE(reveal, nullptr);
    // The limit of 30 presses ends the loop when Tab never reaches the button, and the assertion
    // after it then fails instead of the test hanging.
    for (int press = 0; press < 30 && world.qml.window()->activeFocusItem() != reveal; ++press) {
        world.qml.keyClick(Qt::Key_Tab);
        // Records every stop on the way, the reveal button included, so that the order can be
        // checked afterwards.
        order.push_back(world.qml.window()->activeFocusItem());
    }

    // THEN it got there, ringed, before anything of the second row
    ASSERT_EQ(world.qml.window()->activeFocusItem(), reveal);
    QQuickItem* ring = QmlFixture::findIn(reveal, QStringLiteral("focusRing"));
    EXPECT_TRUE(ring != nullptr && ring->isVisible());
    QQuickItem* secondRow = world.row(1);
    for (QQuickItem* focused : order) {
        // The focus item may be null after a Tab, for which isAncestorOf gives false. The name is
        // read only when the check fails, and by then the item is known to lie inside the second
        // row.
        EXPECT_FALSE(secondRow != nullptr && secondRow->isAncestorOf(focused)) << focused->objectName().toStdString();
    }

    // WHEN Space is pressed THEN the job's output is revealed
    world.qml.keyClick(Qt::Key_Space);
    EXPECT_EQ(world.queue.operations(), std::vector<std::string>{"revealOutput"});
}
