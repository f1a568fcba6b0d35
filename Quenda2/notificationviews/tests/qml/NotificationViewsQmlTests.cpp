/*
 * Runs the real QML of the bell, the list and the popup layer in a window, and drives it with
 * clicks, hovers and keys. Two fixtures load a small scene over the shared store: one with the
 * bell button, the other with the presenter layer above controls that count any input leaking
 * through. Tests fill the store, load the scene, act on items found by object name, and then check
 * both the items and the state in the models or the store. Reduce motion is switched on where a
 * test needs the popup to come and go without waiting for its fade.
 */
#include "support/QmlFixture.h"

#include <Quenda2/ui/UiEnvironment.h>

#include "../NotificationViewsTestSupport.h"

#include <Quenda2/notificationviews/InAppNotificationPresenter.h>
#include <Quenda2/notificationviews/NotificationBellModel.h>
#include <Quenda2/notificationviews/NotificationEntry.h>
#include <Quenda2/notificationviews/NotificationListModel.h>
#include <Quenda2/notificationviews/NotificationSheetModels.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QQuickItem>
#include <QSignalSpy>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using quenda::InAppNotification;
using quenda::notifications::NotificationBellModel;
using quenda::notifications::NotificationEntry;
using quenda::notifications::NotificationListModel;
using quenda::notifications::NotificationPopupModel;
using quenda::notifications::test::customPage;
using quenda::notifications::test::standardWithCallToAction;
using quenda::notifications::test::StoreWorld;
using quenda::notificationtest::bellNotice;
using quenda::notificationtest::popupNotice;
using quenda::ui::test::QmlFixture;

// Anything under the window, popups included.
QQuickItem* findInWindow(QmlFixture& qml, const QString& name)
{
    // The search starts at the window's content item because open popups hang under the overlay
    // there, outside the loaded root. A null result means no such item exists, which some tests
    // use to prove that something is gone.
    return QmlFixture::findIn(qml.window()->contentItem(), name);
}

// Holds the scene with the bell button; `bell` stays null until load() has run.
struct BellFixture : StoreWorld {
    QQuickItem* load()
    {
        // The store arrives as an initial property of the root, whose alias passes it on to the
        // button. The button's own store therefore starts as null in the scene text.
        qml.setInitialProperties({{"store", QVariant::fromValue<QObject*>(&store)}});
        QQuickItem* root = qml.loadInline("import QtQuick\nimport Quenda.Notifications\n"
                                          "Item { width: 900; height: 700\n"
                                          "  property alias store: bell.store\n"
                                          "  NotificationBellButton { id: bell; objectName: \"bell\"; x: 400; y: 10;"
                                          " store: null; availableSize: Qt.size(900, 700) } }");
        // The model is read from the button, so the pointer is good only while the scene lives.
        bell = qobject_cast<QQuickItem*>(qml.find("bell"))->property("model").value<NotificationBellModel*>();
        return root;
    }
    // Declared after the base's store, so the scene is destroyed before the store it is bound to.
    QmlFixture qml;
    NotificationBellModel* bell = nullptr;
};

TEST(NotificationViewsQml, TheBellShowsItsDotOpensItsListAndClosesWithTheLastRemovedRow)
{
    BellFixture world;
    world.receive({customPage(9, "A page"), standardWithCallToAction(8)});
    world.load();
    ASSERT_NE(world.bell, nullptr);
    EXPECT_TRUE(world.qml.find("bellUnreadDot")->isVisible());

    world.qml.click(world.qml.find("toolbarButton"));
    ASSERT_TRUE(world.bell->isShowingPopover());
    EXPECT_FALSE(world.qml.find("bellUnreadDot")->isVisible()) << "opening marks everything seen";
    QQuickItem* firstRow = findInWindow(world.qml, "notificationRow-0");
    ASSERT_NE(firstRow, nullptr);
    // The row's dot is judged by its opacity, whereas the bell's dot is judged by its visibility.
    EXPECT_TRUE(QmlFixture::findIn(firstRow, "unreadDot")->opacity() == 1) << "still unread while open";
    ASSERT_NE(findInWindow(world.qml, "notificationRow-1"), nullptr);

    world.qml.click(QmlFixture::findIn(firstRow, "rowRemoveButton"));
    EXPECT_EQ(world.store.visibleNotifications().size(), 1u);
    EXPECT_TRUE(world.bell->isShowingPopover());
    // The row is looked up again because the removal may have destroyed or reused the item behind
    // firstRow. What was row 1 is now row 0.
    world.qml.click(QmlFixture::findIn(findInWindow(world.qml, "notificationRow-0"), "rowRemoveButton"));
    EXPECT_FALSE(world.bell->isShowingPopover());
    EXPECT_FALSE(world.bell->isEnabled());
}

// The popup drawn on top at a point of the window: popups share the overlay, which draws its
// children by z and, at equal z, in the order they joined it.
QQuickItem* topmostPopupAt(QmlFixture& qml, QPointF scenePoint)
{
    QQuickItem* overlay = nullptr;
    for (QQuickItem* child : qml.window()->contentItem()->childItems()) {
        // The overlay's C++ type has no public header, so it is recognised by its class name among
        // the direct children of the content item.
        if (QByteArray(child->metaObject()->className()).contains("Overlay")) {
            overlay = child;
        }
    }
    if (overlay == nullptr) {
        return nullptr;
    }
    QList<QQuickItem*> children = overlay->childItems();
    // A stable sort keeps the joining order among equal z values, so walking the result backwards
    // goes from top to bottom. With z values 0, 0 and 1, the last child comes first, then the
    // second, then the first.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        // contains() expects the item's own coordinates, hence the mapping. Hidden children draw
        // nothing and are passed over.
        if ((*it)->isVisible() && (*it)->contains((*it)->mapFromScene(scenePoint))) {
            return *it;
        }
    }
    return nullptr;
}

// The popup item (a child of the overlay) that draws the given text.
QQuickItem* popupDrawing(QmlFixture& qml, const QString& text)
{
    // Walks the item tree breadth first: items are taken from the front and their children added
    // at the end, so the match nearest the top of the tree wins.
    QList<QQuickItem*> pending = qml.window()->contentItem()->childItems();
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        // The whole text must match, so "The last page" does not find the tooltip "Open The last
        // page". An item without a text property reads as an empty string, so callers must pass a
        // text that is not empty.
        if (item->property("text").toString() == text && item->isVisible()) {
            // Climbs from the matching text to the ancestor directly under the overlay, which is
            // the level topmostPopupAt() compares. If there is no overlay above the text, the
            // climb ends at the item without a parent.
            while (item->parentItem() != nullptr && !QByteArray(item->parentItem()->metaObject()->className()).contains("Overlay")) {
                item = item->parentItem();
            }
            return item;
        }
        pending.append(item->childItems());
    }
    return nullptr;
}

TEST(NotificationViewsQml, ARowsToolTipIsDrawnAboveThePopoverEvenWhenTheBellsOwnWasShownFirst)
{
    BellFixture world;
    world.receive({customPage(9, "A page"), customPage(8, "Another page"), customPage(7, "The last page")});
    QQuickItem* root = world.load();
    // GIVEN the bell's own tooltip shown before the popover ever opened (the tooltip every control
    // shares is made then)
    world.qml.hover(root, QPointF(20, 600));
    // The pointer was first put on an empty part of the scene, so this move really enters the
    // bell.
    world.qml.hover(world.qml.find("bellButton"));
    ASSERT_TRUE(world.qml.waitForPopupTexts({world.bell->toolTip()}));
    // WHEN the popover opens and the pointer rests on its last row, whose tooltip shows over the
    // rows above it
    world.qml.click(world.qml.find("toolbarButton"));
    ASSERT_TRUE(world.bell->isShowingPopover());
    // The rows keep the order received, so row 2 is id 7, the last page.
    QQuickItem* row = findInWindow(world.qml, "notificationRow-2");
    ASSERT_NE(row, nullptr);
    world.qml.hover(row, QPointF(40, row->height() / 2));
    ASSERT_TRUE(world.qml.waitForPopupText(QStringLiteral("Open The last page")))
        << world.qml.shownPopupTexts().join(" | ").toStdString();
    // THEN the window draws the tooltip there, not the popover over it
    QQuickItem* tip = popupDrawing(world.qml, QStringLiteral("Open The last page"));
    ASSERT_NE(tip, nullptr);
    // Scene coordinates are the common ground: both the popover and the overlay's children map
    // this point into their own.
    const QPointF centre = tip->mapToScene(QPointF(tip->width() / 2, tip->height() / 2));
    // The popover is found through the title of its last row, which is drawn inside it.
    const QQuickItem* popover = popupDrawing(world.qml, QStringLiteral("The last page"));
    ASSERT_NE(popover, nullptr);
    // The stacking check means something only where both popups cover the point, so the test stops
    // here if they do not overlap.
    ASSERT_TRUE(popover->contains(popover->mapFromScene(centre))) << "the tooltip lies over the popover";
    EXPECT_EQ(topmostPopupAt(world.qml, centre), tip);
}

TEST(NotificationViewsQml, AnOpenPopoverWhoseBellLeavesTheWindowClosesWithoutABindingLoop)
{
    // GIVEN the popover open
    BellFixture world;
    world.receive({customPage(9, "A page")});
    world.load();
    world.qml.click(world.qml.find("toolbarButton"));
    ASSERT_TRUE(world.bell->isShowingPopover());
    // This is a row inside the popover. isVisible() also takes the ancestors into account, so it
    // turns false when the popover around the row hides.
    QQuickItem* popover = findInWindow(world.qml, "notificationRow-0");
    ASSERT_NE(popover, nullptr);
    // WHEN the bell is taken out of the window (as a bar is unloaded, or a gallery moves a screen
    // between windows) THEN the popover hides without the popover's own close feeding back into
    // what shows it: the fixture fails on the binding loop warning that would print
    auto* bellItem = qobject_cast<QQuickItem*>(world.qml.find("bell"));
    ASSERT_NE(bellItem, nullptr);
    // The parent is kept so that the bell can be put back. Clearing the visual parent takes the
    // item out of the window but does not delete it.
    QQuickItem* parent = bellItem->parentItem();
    bellItem->setParentItem(nullptr);
    EXPECT_FALSE(popover->isVisible());
    // AND back in a window it opens again from the bell, and closes from it
    bellItem->setParentItem(parent);
    // The popover may or may not be showing once the bell is back. Either way is accepted, and a
    // click brings the open one to closed so that the steps below start from a known state.
    if (world.bell->isShowingPopover()) {
        world.qml.click(world.qml.find("toolbarButton"));
    }
    EXPECT_FALSE(world.bell->isShowingPopover());
    world.qml.click(world.qml.find("toolbarButton"));
    EXPECT_TRUE(world.bell->isShowingPopover());
    world.qml.click(world.qml.find("toolbarButton"));
    EXPECT_FALSE(world.bell->isShowingPopover());
}

TEST(NotificationViewsQml, ACustomRowOpensThePageSheetWhoseCloseButtonAndEscapeCloseIt)
{
    BellFixture world;
    world.receive({customPage(9, "A page")});
    world.load();
    world.qml.click(world.qml.find("toolbarButton"));
    // The button hands pages to the sheet, so opening the row must close the popover and show the
    // sheet instead.
    world.qml.click(QmlFixture::findIn(findInWindow(world.qml, "notificationRow-0"), "rowOpenButton"));
    EXPECT_FALSE(world.bell->isShowingPopover());
    ASSERT_TRUE(world.bell->showsBigPage());
    QQuickItem* close = findInWindow(world.qml, "pageSheetCloseButton");
    ASSERT_NE(close, nullptr);
    // Without the web engine the page's texts stand in for it.
    EXPECT_TRUE(findInWindow(world.qml, "pageSheetPlainText")->isVisible());
    world.qml.click(close);
    EXPECT_FALSE(world.bell->showsBigPage());

    // The second round shows that closing the sheet by its button leaves the bell able to open
    // again, and then closes it with Escape.
    world.qml.click(world.qml.find("toolbarButton"));
    world.qml.click(QmlFixture::findIn(findInWindow(world.qml, "notificationRow-0"), "rowOpenButton"));
    ASSERT_TRUE(world.bell->showsBigPage());
    world.qml.keyClick(Qt::Key_Escape);
    EXPECT_FALSE(world.bell->showsBigPage());
}

TEST(NotificationViewsQml, TheListOpensAPageInsideItselfWithoutAHostForPagesAndGoesBack)
{
    // Declared before the fixture, because the scene holds a bare pointer to the model and must be
    // destroyed first.
    NotificationListModel list;
    list.setSpaceWidth(400);
    list.setSpaceHeight(500);
    list.setNotifications({customPage(9, "A page"), bellNotice(7)});
    QmlFixture qml;
    // The list is not told to hand pages to a host, so the row's click has to open the page inside
    // the view.
    qml.setInitialProperties({{"model", QVariant::fromValue(&list)}});
    qml.loadInline("import Quenda.Notifications\nNotificationListView {}");
    qml.click(QmlFixture::findIn(findInWindow(qml, "notificationRow-0"), "rowOpenButton"));
    ASSERT_TRUE(list.hasOpenedPage());
    EXPECT_TRUE(qml.find("notificationListBack")->isVisible());
    EXPECT_NE(qml.find("customNotification"), nullptr);
    // Goes through the view's own back button rather than list.back(), so its wiring is covered
    // too.
    qml.click(qml.find("notificationListBack"));
    EXPECT_FALSE(list.hasOpenedPage());
}

TEST(NotificationViewsQml, TheListScrollsWithItsScrollBarOnlyWhenItsRowsPassItsRoom)
{
    const struct {
        const char* name;
        int rows;
        double room;
        bool scrolls;
    } cases[] = {
        {"two rows in ample room", 2, 600, false},
        {"twelve rows in little room", 12, 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the list with that many rows in that much room
        std::vector<InAppNotification> notices;
        // The ids only need to differ; the number of rows is what makes the content taller or
        // shorter than the room.
        for (int id = 1; id <= c.rows; ++id) {
            notices.push_back(bellNotice(id));
        }
        NotificationListModel list;
        list.setSpaceWidth(400);
        list.setSpaceHeight(c.room);
        list.setNotifications(notices);
        // Each case gets its own scene, built after the model is filled, so nothing is left over
        // from the case before.
        QmlFixture qml;
        qml.setInitialProperties({{"model", QVariant::fromValue(&list)}});
        QQuickItem* root = qml.loadInline("import Quenda.Notifications\nNotificationListView {}");
        ASSERT_NE(root, nullptr);
        QQuickItem* scroller = qml.find("cappedScroller");
        QQuickItem* bar = QmlFixture::findIn(root, "cappedScrollIndicator");
        ASSERT_NE(bar, nullptr);
        // The bar is the kit's own, on the template: the list loads no Quick Controls for it.
        EXPECT_TRUE(QByteArray(bar->metaObject()->className()).startsWith("QuendaScrollBar"))
            << bar->metaObject()->className();
        // THEN it scrolls, with its bar over the part in view, only when the rows pass the room
        EXPECT_EQ(scroller->property("interactive").toBool(), c.scrolls);
        EXPECT_EQ(bar->isVisible(), c.scrolls);
        // Whatever the number of rows, the view may not grow past the room it was given.
        EXPECT_LE(root->height(), c.room);
        if (c.scrolls) {
            // The size is the share of the content in view, so a value below 1 means that some
            // rows lie outside it.
            EXPECT_LT(bar->property("size").toDouble(), 1.0);
            EXPECT_EQ(bar->height(), scroller->height());
        }
    }
}

// Holds the scene with the popup layer over a screen that records what reaches it: belowClicks
// counts clicks and belowKeys counts Return presses.
struct LayerFixture : StoreWorld {
    QQuickItem* load()
    {
        qml.setInitialProperties({{"store", QVariant::fromValue<QObject*>(&store)}});
        // The layer comes last among its siblings and is therefore drawn over them. The area and
        // the control below it would take any click or key that the popup let through.
        QQuickItem* root = qml.loadInline(
            "import QtQuick\nimport Quenda.Notifications\n"
            "Item { width: 800; height: 600\n"
            "  property alias store: layer.store\n"
            "  property int belowClicks: 0\n"
            "  MouseArea { objectName: \"below\"; anchors.fill: parent; onClicked: parent.belowClicks++ }\n"
            "  property int belowKeys: 0\n"
            "  Item { objectName: \"belowControl\"; width: 20; height: 20; activeFocusOnTab: true\n"
            "    Keys.onReturnPressed: parent.belowKeys++ }\n"
            "  NotificationPresenterLayer { id: layer; anchors.fill: parent; store: null } }");
        presenter = qml.find("notificationPresenterLayer")
                        ->property("presenter")
                        .value<quenda::notifications::InAppNotificationPresenter*>();
        // The handler keeps `this`, so the fixture must stay at the same address once load() has
        // run.
        QObject::connect(presenter, &quenda::notifications::InAppNotificationPresenter::openLink,
                         [this](const QUrl& url) { openedLinks.push_back(url); });
        return root;
    }
    QmlFixture qml;
    // Null until load() has read it from the layer, and good only while the scene lives.
    quenda::notifications::InAppNotificationPresenter* presenter = nullptr;
    // The links the layer handed to its host, in order.
    std::vector<QUrl> openedLinks;
};

TEST(NotificationViewsQml, ThePopupTakesTheBackdropsClicksAndEscapeOrNotNowDismissIt)
{
    LayerFixture world;
    world.receive({popupNotice(5)});
    QQuickItem* root = world.load();
    // Receiving a popup notice does not show it by itself in these tests; this call makes it the
    // presented one.
    world.store.presentNextPopup();
    ASSERT_TRUE(world.store.presentedPopup());
    QQuickItem* backdrop = world.qml.find("popupBackdrop");
    ASSERT_NE(backdrop, nullptr);
    // The point lies in the margin around the card, which gets at most 768 × 536 of the 800 × 600
    // area. The click therefore lands on the backdrop alone.
    world.qml.click(backdrop, Qt::LeftButton, QPointF(10, 10));
    EXPECT_EQ(root->property("belowClicks").toInt(), 0);
    // The title still being there shows that a click on the backdrop does not dismiss the popup
    // either.
    EXPECT_EQ(world.qml.find("standardTitle")->property("text").toString(), "Notice");

    world.qml.keyClick(Qt::Key_Escape);
    EXPECT_FALSE(world.store.presentedPopup());
    EXPECT_EQ(world.store.visibleNotifications().size(), 1u) << "it stays in the bell";

    // After its removal, Escape no longer reaches it.
    QSignalSpy popupChanges(&world.store, &quenda::InAppNotificationsManaging::presentedPopupChanged);
    // The spy was created after the first dismissal, so it counts only what this second press
    // causes.
    world.qml.keyClick(Qt::Key_Escape);
    EXPECT_EQ(popupChanges.count(), 0);
}

TEST(NotificationViewsQml, NotNowDismissesThePopupWithReduceMotionShownAtOnce)
{
    LayerFixture world;
    // Set before the popup is presented, so that its appearance already follows it.
    world.qml.environment()->setProperty("reduceMotion", true);
    world.receive({popupNotice(5)});
    world.load();
    world.store.presentNextPopup();
    QQuickItem* overlay = world.qml.find("notificationPopupOverlay");
    ASSERT_NE(overlay, nullptr);
    auto* popupModel = overlay->property("model").value<NotificationPopupModel*>();
    EXPECT_EQ(popupModel->appearDuration(), 0);
    // The opacity is read from the card's parent, and with no fade it must be 1 without any
    // waiting.
    EXPECT_EQ(world.qml.find("popupCard")->parentItem()->opacity(), 1);
    world.qml.click(world.qml.find("popupNotNowButton"));
    EXPECT_FALSE(world.store.presentedPopup());
    EXPECT_EQ(findInWindow(world.qml, "notificationPopupOverlay"), nullptr) << "gone at once without the fade";
}

TEST(NotificationViewsQml, TabReachesNotNowAndReturnOnItDismissesThePopup)
{
    // The custom page is included because its content must not take the first Tab away from "Not
    // now".
    const struct {
        const char* name;
        InAppNotification notice;
    } cases[] = {
        {"a standard notice", popupNotice(5)},
        {"a custom page", customPage(6, "A page", InAppNotification::Delivery::popup)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayerFixture world;
        world.qml.environment()->setProperty("reduceMotion", true);
        world.receive({c.notice});
        world.load();
        world.store.presentNextPopup();
        ASSERT_TRUE(world.store.presentedPopup());
        QQuickItem* notNow = world.qml.find("popupNotNowButton");
        ASSERT_NE(notNow, nullptr);
        EXPECT_FALSE(QmlFixture::findIn(notNow, "focusRing")->isVisible());
        world.qml.keyClick(Qt::Key_Tab);
        QQuickItem* focused = world.qml.window()->activeFocusItem();
        // On failure the message names the item that took the focus; the null check keeps building
        // that message from crashing.
        ASSERT_EQ(focused, notNow) << (focused != nullptr ? focused->objectName().toStdString() : "nothing");
        EXPECT_TRUE(QmlFixture::findIn(notNow, "focusRing")->isVisible()) << "the keyboard's focus is drawn";

        world.qml.keyClick(Qt::Key_Return);
        EXPECT_FALSE(world.store.presentedPopup());
        EXPECT_EQ(world.store.visibleNotifications().size(), 1u) << "it stays in the bell";
    }
}

// Only the delivery is changed, so the notice keeps its title, body and link and is shown as a
// popup instead of in the bell alone.
InAppNotification popupWithCallToAction(std::int64_t id)
{
    InAppNotification notice = standardWithCallToAction(id);
    notice.delivery = InAppNotification::Delivery::popup;
    return notice;
}

TEST(NotificationViewsQml, WhileThePopupShowsTheKeyboardCyclesThroughItsControlsAndComesBackWhereItWasAfter)
{
    // The control each key gives the keyboard to, in turn; every case ends on "Not now".
    const char* const notNow = "popupNotNowButton";
    const char* const callToAction = "callToActionButton";
    // With one control, Tab and Shift+Tab both come back to it. With two, the first Tab enters at
    // the call to action and the first Shift+Tab at "Not now", and after that they alternate. The
    // last stop has to be "Not now", because the Return pressed at the end would otherwise open
    // the link and leave the popup up.
    const struct {
        const char* name;
        InAppNotification notice;
        std::vector<std::pair<Qt::Key, const char*>> keys;
    } cases[] = {
        {"a notice without a call to action",
         popupNotice(5),
         {{Qt::Key_Tab, notNow}, {Qt::Key_Tab, notNow}, {Qt::Key_Backtab, notNow}}},
        {"a notice with a call to action, by Tab",
         popupWithCallToAction(6),
         {{Qt::Key_Tab, callToAction}, {Qt::Key_Tab, notNow}, {Qt::Key_Tab, callToAction}, {Qt::Key_Tab, notNow}}},
        {"a notice with a call to action, by Shift+Tab",
         popupWithCallToAction(7),
         {{Qt::Key_Backtab, notNow}, {Qt::Key_Backtab, callToAction}, {Qt::Key_Backtab, notNow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a control of the screen below with the keyboard's focus
        LayerFixture world;
        // Without the fade the overlay is gone as soon as Return is handled, so the returned focus
        // can be checked at once.
        world.qml.environment()->setProperty("reduceMotion", true);
        world.receive({c.notice});
        QQuickItem* root = world.load();
        QQuickItem* below = world.qml.find("belowControl");
        ASSERT_NE(below, nullptr);
        // The control below must hold the focus before the popup shows; otherwise there would be
        // nothing to give back at the end.
        below->forceActiveFocus(Qt::TabFocusReason);

        // WHEN the popup shows THEN Tab and Shift+Tab go round its controls, the one they reach
        // drawing the focus ring, and never reach the control below
        world.store.presentNextPopup();
        ASSERT_TRUE(world.store.presentedPopup());
        for (const auto& [key, expected] : c.keys) {
            world.qml.keyClick(key);
            QQuickItem* focused = world.qml.window()->activeFocusItem();
            ASSERT_NE(focused, nullptr) << key;
            // The focused name is a std::string, so the comparison is by text and not by pointer.
            EXPECT_EQ(focused->objectName().toStdString(), expected) << key;
            EXPECT_TRUE(QmlFixture::findIn(focused, "focusRing")->isVisible()) << key << " the keyboard's focus is drawn";
            for (const char* other : {notNow, callToAction}) {
                QQuickItem* control = findInWindow(world.qml, other);
                // The first case has no call to action, so that lookup gives null and is skipped.
                // Where both controls exist, only the focused one may draw its ring.
                if (control != nullptr && control != focused) {
                    EXPECT_FALSE(QmlFixture::findIn(control, "focusRing")->isVisible()) << key << " " << other;
                }
            }
        }

        // AND Return dismisses the popup without pressing the control below, whose focus comes back
        world.qml.keyClick(Qt::Key_Return);
        EXPECT_FALSE(world.store.presentedPopup());
        // Still 0: the Return that dismissed the popup did not also press the control that got the
        // focus back.
        EXPECT_EQ(root->property("belowKeys").toInt(), 0);
        ASSERT_EQ(findInWindow(world.qml, "notificationPopupOverlay"), nullptr) << "gone at once without the fade";
        EXPECT_EQ(world.qml.window()->activeFocusItem(), below);
    }
}

TEST(NotificationViewsQml, ReturnOrSpaceOnTheFocusedCallToActionOpensItsLinkAndLeavesThePopupUp)
{
    // Return and Enter are separate keys in Qt, the second being the one on the keypad, so both
    // are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        LayerFixture world;
        world.qml.environment()->setProperty("reduceMotion", true);
        world.receive({popupWithCallToAction(6)});
        world.load();
        world.store.presentNextPopup();
        QQuickItem* callToAction = world.qml.find("callToActionButton");
        ASSERT_NE(callToAction, nullptr);
        EXPECT_FALSE(QmlFixture::findIn(callToAction, "focusRing")->isVisible()) << "no ring before the keyboard moves";

        world.qml.keyClick(Qt::Key_Tab);
        // Asserted because the key goes to whichever item has the focus; on "Not now" it would
        // dismiss the popup instead.
        ASSERT_EQ(world.qml.window()->activeFocusItem(), callToAction);
        world.qml.keyClick(key);
        // Comparing the whole vector also proves that one press opens the link once.
        EXPECT_EQ(world.openedLinks, std::vector<QUrl>{QUrl("https://example.com/more")});
        EXPECT_TRUE(world.store.presentedPopup()) << "only Not now and Escape dismiss it";
    }
}

TEST(NotificationViewsQml, AStandardPopupCentresItsTextsAndItsCallToActionOpensTheLinkThroughTheHost)
{
    LayerFixture world;
    auto notice = standardWithCallToAction(6);
    notice.delivery = InAppNotification::Delivery::popup;
    world.receive({notice});
    world.load();
    world.store.presentNextPopup();
    QQuickItem* title = world.qml.find("standardTitle");
    ASSERT_NE(title, nullptr);
    // The alignment is read as a number through the property system, so the test needs no
    // knowledge of the title's type.
    EXPECT_EQ(title->property("horizontalAlignment").toInt(), Qt::AlignHCenter);
    world.qml.click(world.qml.find("callToActionButton"));
    // Asserted before the element is read, since indexing an empty vector is undefined.
    ASSERT_EQ(world.openedLinks.size(), 1u);
    EXPECT_EQ(world.openedLinks[0], QUrl("https://example.com/more"));
}

} // namespace
