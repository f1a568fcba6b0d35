/*
 * Checks the models behind the notification list, the page sheet, the popup and the two kinds of
 * content, without loading any QML. Each test sets a model's inputs as a view would, then reads
 * its derived values or counts the signals it sends to its host. The recurring concern is what
 * must survive a change of input, such as an open page, and what must be reset, such as a measured
 * height.
 */
#include <Quenda2/notificationviews/NotificationContentModels.h>
#include <Quenda2/notificationviews/NotificationListModel.h>
#include <Quenda2/notificationviews/NotificationSheetModels.h>

#include "NotificationViewsTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QSignalSpy>

namespace {

using quenda::InAppNotification;
using namespace quenda::notifications;
using quenda::notifications::test::customPage;
using quenda::notifications::test::standardWithCallToAction;
using quenda::notificationtest::bellNotice;

// The row is not checked here; the tests pass only rows they have just set.
QVariant listData(const NotificationListModel& list, int row, int role)
{
    return list.data(list.index(row), role);
}

TEST(NotificationListModel, RowsShowUnreadAboveTheMarkTheirTextsAndTooltips)
{
    NotificationListModel list;
    // With the mark at 8, only id 9 lies above it, so row 0 alone is unread.
    list.setNotifications({customPage(9, std::nullopt), standardWithCallToAction(8), bellNotice(7)});
    list.setUnreadAbove(8);
    EXPECT_TRUE(listData(list, 0, NotificationListModel::IsUnreadRole).toBool());
    EXPECT_EQ(listData(list, 0, NotificationListModel::AccessibilityValueRole).toString(), "Unread");
    EXPECT_FALSE(listData(list, 1, NotificationListModel::IsUnreadRole).toBool()) << "an id equal to the mark is read";
    EXPECT_EQ(listData(list, 1, NotificationListModel::AccessibilityValueRole).toString(), "");
    // The divider belongs to the row below it, so the first row has none.
    EXPECT_FALSE(listData(list, 0, NotificationListModel::ShowsDividerRole).toBool());
    EXPECT_TRUE(listData(list, 1, NotificationListModel::ShowsDividerRole).toBool());
    EXPECT_EQ(listData(list, 0, NotificationListModel::TitleRole).toString(), "");
    // An untitled page has nothing to name, so its tooltip falls back to a general text, while a
    // standard row shows its body.
    EXPECT_EQ(listData(list, 0, NotificationListModel::ToolTipRole).toString(), "Open the notification");
    EXPECT_EQ(listData(list, 1, NotificationListModel::ToolTipRole).toString(), "Body");
    EXPECT_TRUE(listData(list, 1, NotificationListModel::ShowsCallToActionRole).toBool());
    EXPECT_FALSE(listData(list, 2, NotificationListModel::ShowsCallToActionRole).toBool());
}

TEST(NotificationListModel, TheHoverHighlightFollowsThePointerWhateverTheOrderOfExitAndEntry)
{
    NotificationListModel list;
    list.setNotifications({customPage(9, "A"), customPage(8, "B"), bellNotice(7)});
    const auto hovered = [&](int row) { return listData(list, row, NotificationListModel::IsHoveredRole).toBool(); };
    list.pointerEntered(0);
    list.pointerEntered(1);
    // An exit may clear the highlight only if it names the row that still has it. Otherwise this
    // late exit of row 0 would wipe the highlight row 1 has just received.
    list.pointerExited(0); // the first row's exit comes late
    EXPECT_FALSE(hovered(0));
    EXPECT_TRUE(hovered(1));
    list.pointerExited(1);
    list.pointerEntered(2); // standard rows are not tracked
    EXPECT_FALSE(list.hoveredID());
}

TEST(NotificationListModel, AddingARowResetsTheScrollButKeepsAnOpenPage)
{
    NotificationListModel list;
    list.setNotifications({customPage(9, "A"), bellNotice(7)});
    list.open(0);
    ASSERT_TRUE(list.hasOpenedPage());
    // The identity stands for the scroll position: a changed value means the list starts again
    // from its top.
    const int identity = list.identity();
    // Id 10 arrives on top and moves page 9 from row 0 to row 1; the open page must not depend on
    // the row it was opened from.
    list.setNotifications({bellNotice(10), customPage(9, "A"), bellNotice(7)});
    EXPECT_NE(list.identity(), identity);
    EXPECT_TRUE(list.hasOpenedPage());
    list.back();
    EXPECT_FALSE(list.hasOpenedPage());

    // The same rows in the same order keep the scroll where it is.
    const int kept = list.identity();
    // A new vector with equal rows counts as no change, so a refresh that brings nothing new does
    // not move the reader.
    list.setNotifications({bellNotice(10), customPage(9, "A"), bellNotice(7)});
    EXPECT_EQ(list.identity(), kept);
}

TEST(NotificationListModel, ACustomRowGoesToTheHostWhenItTakesPagesAndAStandardRowDoesNothing)
{
    NotificationListModel list;
    list.setHandsPagesToHost(true);
    list.setNotifications({customPage(9, "A"), bellNotice(7)});
    QSignalSpy pages(&list, &NotificationListModel::openPage);
    list.open(0);
    // Row 1 is a standard notice and emits nothing, which is why the count below stays at 1.
    list.open(1);
    EXPECT_EQ(pages.count(), 1);
    EXPECT_FALSE(list.hasOpenedPage());
}

TEST(NotificationPageSheetModel, TheSheetFitsTheWindowOrTheScreenAndCloses)
{
    NotificationPageSheetModel sheet;
    // The flag decides whether the size value counts. Once it is cleared further down, the 50 × 50
    // still stored is ignored and the screen is used.
    sheet.setHasWindowSize(true);
    sheet.setWindowSizeValue({1000, 700});
    EXPECT_EQ(sheet.sheetSize(), QSizeF(920, 620));
    sheet.setWindowSizeValue({50, 50});
    EXPECT_EQ(sheet.sheetSize(), QSizeF(0, 0));
    sheet.setHasWindowSize(false);
    // The screen differs between machines, so the expected size is computed from the real one
    // instead of being written as a number.
    const auto screen = NotificationPageSheetModel::primaryScreenAvailableSize();
    EXPECT_EQ(sheet.sheetSize(), pageSheetSize(std::nullopt, screen));

    sheet.setNotification(NotificationEntry(bellNotice(3)));
    EXPECT_FALSE(sheet.showsPage()) << "a standard notification shows only the close button";
    QSignalSpy closes(&sheet, &NotificationPageSheetModel::closeRequested);
    sheet.close();
    EXPECT_EQ(closes.count(), 1);
}

TEST(NotificationPopupModel, EscapeOfTheWatchedWindowDismissesOncePerPressAndNotAfterRemoval)
{
    QQuickWindow window;
    QQuickWindow otherWindow;
    NotificationPopupModel popup;
    popup.setWindow(&window);
    QSignalSpy dismissals(&popup, &NotificationPopupModel::dismissRequested);
    // sendEvent delivers before it returns, so the signal count can be read right after a press.
    // The windows are never shown and need no focus, because the event goes straight to the
    // target.
    const auto press = [](QWindow& target, Qt::Key key, bool autoRepeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&target, &event);
        return event.isAccepted();
    };

    press(window, Qt::Key_Escape);
    EXPECT_EQ(dismissals.count(), 0) << "not before it appeared";

    // From here on Escape counts, until disappeared(). Of the four presses that follow only the
    // first asks to dismiss: the others are a repeat, another key and another window.
    popup.appeared();
    EXPECT_TRUE(popup.hasAppeared());
    press(window, Qt::Key_Escape);
    press(window, Qt::Key_Escape, true); // the key held down
    press(window, Qt::Key_A);
    press(otherWindow, Qt::Key_Escape);
    EXPECT_EQ(dismissals.count(), 1);

    popup.disappeared();
    press(window, Qt::Key_Escape);
    EXPECT_EQ(dismissals.count(), 1);
}

TEST(NotificationPopupModel, TheCardGetsTheAreaLessItsMarginsAndReduceMotionShowsItAtOnce)
{
    NotificationPopupModel popup;
    popup.setArea({800, 600});
    EXPECT_EQ(popup.contentSpaceWidth(), 768);
    EXPECT_EQ(popup.contentSpaceHeight(), 536);
    EXPECT_EQ(popup.appearDuration(), 200);
    // Reduce motion changes the duration from 200 to 0, so a view using it needs no separate path.
    popup.setReduceMotion(true);
    EXPECT_EQ(popup.appearDuration(), 0);
    EXPECT_EQ(popup.notNowOpacity(), 0.32);
    popup.setHoveringNotNow(true);
    EXPECT_EQ(popup.notNowOpacity(), 0.7);
}

TEST(CustomNotificationModel, APageIsSizedByItsDesignHeightUntilItReportsAndAgainAfterAReplacement)
{
    CustomNotificationModel model;
    model.setSpaceWidth(300);
    model.setSpaceHeight(700);
    model.setNotification(NotificationEntry(customPage(9, "A")));
    EXPECT_DOUBLE_EQ(model.frameHeight(), 300); // 360 × 300/360
    EXPECT_DOUBLE_EQ(model.webModel()->zoom(), 300.0 / 360);

    // The page reports its height before zooming: 480 × 300 / 360 = 400, which fits the 700 of
    // space and is not cut.
    model.webModel()->coordinator().onContentHeight(480);
    EXPECT_DOUBLE_EQ(model.frameHeight(), 400);

    auto other = customPage(9, "A");
    // Only the source differs; id and title stay the same. The model must therefore notice a
    // replacement by its content, or the 400 measured for the old page would size the new one.
    std::get<InAppNotification::Custom>(other.content).source = "# Another";
    model.setNotification(NotificationEntry(other));
    EXPECT_FALSE(model.contentHeight());
    EXPECT_DOUBLE_EQ(model.frameHeight(), 300);
}

TEST(StandardNotificationModel, RowsAndPaddingsFollowTheNotificationAndThePlacement)
{
    StandardNotificationModel model;
    model.setSpaceWidth(1000);
    model.setSpaceHeight(700);
    InAppNotification::Standard untitled;
    untitled.body = "Only a body";
    untitled.callToActionTitle = "Go";
    model.setNotification(NotificationEntry(InAppNotification{1, InAppNotification::Delivery::bell, untitled}));
    EXPECT_FALSE(model.showsTitle());
    // The top padding separates the body from a title, so it is 0 without one and 10 once the
    // popup below has one.
    EXPECT_EQ(model.bodyTopPadding(), 0);
    EXPECT_FALSE(model.showsCallToAction()) << "a title without a URL";
    // 700 of space less 160 leaves 540 for the body.
    EXPECT_EQ(model.bodyCap(), 540);

    model.setNotification(NotificationEntry(standardWithCallToAction(2)));
    model.setPlacement(NotificationPlacement::popup);
    EXPECT_EQ(model.bodyTopPadding(), 10);
    EXPECT_EQ(model.width(), 440);
    QSignalSpy links(&model, &StandardNotificationModel::openLink);
    // The model only emits the link; opening it is left to whoever listens.
    model.openCallToAction();
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(0).toUrl(), QUrl("https://example.com/more"));
}

} // namespace
