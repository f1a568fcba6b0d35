/*
 * Checks how the bell model turns the store's notifications into a dot, a list or a single page,
 * and how clicks, removals and links change what is shown. Notifications enter through the store,
 * and the bell and its list are then driven through their public calls. Changes also travel back:
 * opening marks the notifications seen in the store, and removing the last row closes the popover
 * and disables the bell.
 */
#include <Quenda2/notificationviews/NotificationBellModel.h>

#include "NotificationViewsTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using quenda::InAppNotification;
using quenda::notifications::NotificationBellModel;
using quenda::notifications::NotificationEntry;
using quenda::notifications::NotificationListModel;
using quenda::notifications::test::customPage;
using quenda::notifications::test::standardWithCallToAction;
using quenda::notifications::test::StoreWorld;
using quenda::notificationtest::bellNotice;

struct BellWorld : StoreWorld {
    // The store lives in the base, so it is built before the bell and destroyed after it; the
    // pointer handed over here stays valid for the bell's whole life.
    BellWorld() { bell.setStore(&store); }
    NotificationBellModel bell;
};

TEST(NotificationBellModel, AnEmptyStoreDisablesTheBellWithoutADot)
{
    BellWorld world;
    EXPECT_FALSE(world.bell.isEnabled());
    EXPECT_FALSE(world.bell.hasUnread());
    EXPECT_EQ(world.bell.accessibilityLabel(), "What's new");
    EXPECT_FALSE(world.bell.showsList());
    EXPECT_FALSE(world.bell.showsSingle());
}

TEST(NotificationBellModel, OpeningMarksSeenOnceWhileTheListKeepsTheUnreadMarksUntilReopened)
{
    BellWorld world;
    world.receive({bellNotice(5), bellNotice(4)});
    EXPECT_TRUE(world.bell.hasUnread());
    EXPECT_EQ(world.bell.accessibilityLabel(), "What's new, unread");

    // The spy starts after the fetch, so it counts only what the clicks cause: opening marks seen
    // once, and closing adds no second signal.
    QSignalSpy seen(&world.store, &quenda::InAppNotificationsManaging::lastSeenIDChanged);
    world.bell.click();
    world.bell.click(); // two quick clicks: open, close
    EXPECT_EQ(seen.count(), 1);
    EXPECT_FALSE(world.bell.isShowingPopover());

    BellWorld again;
    again.receive({bellNotice(5), bellNotice(4)});
    again.bell.click();
    EXPECT_FALSE(again.bell.hasUnread()) << "the dot goes at once";
    auto* list = again.bell.list();
    EXPECT_TRUE(list->data(list->index(0), NotificationListModel::IsUnreadRole).toBool());
    // Tells the bell that the popover went away without a click. Without it the next click would
    // close the popover, as the second click does above, instead of opening it again.
    again.bell.popoverClosed();
    again.bell.click();
    EXPECT_FALSE(list->data(list->index(0), NotificationListModel::IsUnreadRole).toBool());
}

TEST(NotificationBellModel, UntitledCustomNotificationsAreLeftOutOfTheListOrShownAloneWhenTheyAreAll)
{
    BellWorld world;
    world.receive({customPage(6, std::nullopt), bellNotice(5)});
    EXPECT_TRUE(world.bell.showsList());
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(world.bell.list()->count(), 1);
    EXPECT_EQ(world.bell.list()->notifications().front().id, 5);

    BellWorld lone;
    lone.receive({customPage(6, std::nullopt)});
    EXPECT_FALSE(lone.bell.showsList());
    EXPECT_TRUE(lone.bell.showsSingle());
    EXPECT_EQ(lone.bell.single().id(), 6);
}

TEST(NotificationBellModel, DismissingKeepsThePopoverOpenUntilTheLastOneGoes)
{
    BellWorld world;
    world.receive({bellNotice(5), bellNotice(4)});
    world.bell.click();
    world.bell.list()->remove(0);
    EXPECT_TRUE(world.bell.isShowingPopover());
    EXPECT_EQ(world.bell.list()->count(), 1);
    // Row 0 again: once id 5 is gone, id 4 has moved up into its place.
    world.bell.list()->remove(0);
    EXPECT_FALSE(world.bell.isShowingPopover());
    EXPECT_FALSE(world.bell.isEnabled());
}

TEST(NotificationBellModel, LinksClosePopoverOrSheetBeforeTheyOpen)
{
    BellWorld world;
    world.receive({customPage(6, "Page"), standardWithCallToAction(5)});
    world.bell.setOpensPagesBig(true);
    std::vector<std::pair<QUrl, bool>> opened; // the link, whether anything was still shown
    // The handler runs directly inside the emission, so the flag it stores tells whether the
    // popover or sheet was still up at that moment. Checking after the call would not prove the
    // order.
    QObject::connect(&world.bell, &NotificationBellModel::openLink, [&](const QUrl& url) {
        opened.emplace_back(url, world.bell.isShowingPopover() || world.bell.showsBigPage());
    });

    world.bell.click();
    // Row 1 is the standard notice 5; row 0 is the page 6, which goes to the sheet further down.
    world.bell.list()->openCallToAction(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, QUrl("https://example.com/more"));
    EXPECT_FALSE(opened[0].second);

    world.bell.click();
    world.bell.list()->open(0);
    EXPECT_FALSE(world.bell.isShowingPopover());
    ASSERT_TRUE(world.bell.showsBigPage());
    EXPECT_EQ(world.bell.bigPage()->id, 6);
    world.bell.openLinkFromSheet(QUrl("https://example.com/page"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_FALSE(opened[1].second);
}

TEST(NotificationBellModel, PagesOpenInsideThePopoverUnlessTheyOpenBigAndTheSheetFitsTheWindowWhenAsked)
{
    BellWorld world;
    world.receive({customPage(6, "Page")});
    world.bell.click();
    world.bell.list()->open(0);
    EXPECT_TRUE(world.bell.isShowingPopover());
    EXPECT_TRUE(world.bell.list()->hasOpenedPage());
    EXPECT_FALSE(world.bell.showsBigPage());

    EXPECT_FALSE(world.bell.sheetWindowSize());
    world.bell.setFitsPagesToWindow(true);
    world.bell.setAvailableSize({1000, 700});
    EXPECT_EQ(world.bell.sheetWindowSize(), QSizeF(1000, 700));
    // The room is the available size less 32 across and 120 down: 1000 − 32 = 968 and 700 − 120 =
    // 580.
    EXPECT_EQ(world.bell.roomWidth(), 968);
    EXPECT_EQ(world.bell.roomHeight(), 580);
}

} // namespace
