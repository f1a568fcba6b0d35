/*
 * Drives the bottom navigation bar through real clicks and keys and checks both what it draws and
 * what it reports to its host. Most tests set up a model, inject it as "barModel", load the inline
 * screen and then act on items found by object name. A click travels from the view to the model,
 * which changes the page or runs the final action and calls the host's callbacks. The helpers read
 * the drawn state back and settle layouts before clicks. Home and Escape behaviour comes from the
 * fixture's environment instead of the model.
 */
#include "support/QmlFixture.h"
#include <Quenda2/ui/BottomNavigationBarModel.h>
#include <Quenda2/ui/HomeExit.h>
#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>

#include <vector>

using quenda::ui::BottomNavigationBarModel;
using quenda::ui::HomeExit;
using quenda::ui::test::QmlFixture;

namespace {

// A screen with a text field above the bar, the bar's model injected as "barModel".
const QByteArray bottomBarQmlScreen = R"(
import QtQuick
import QtQuick.Controls
import Quenda.UI

Item {
    width: 900
    height: 200
    TextField { objectName: "field"; x: 10; y: 10; width: 200 }
    BottomNavigationBarView {
        objectName: "bar"
        model: barModel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
)";

// Records what the bar reports: the page passed with each move, in order, and the number of final
// actions.
struct BottomBarQmlHost {
    std::vector<int> clicks;
    int finalActions = 0;

    // The callbacks capture this host by pointer, so it must stay alive and in place while the bar
    // can still call them. A later setOnClick on the same model replaces the one set here.
    void attach(BottomNavigationBarModel& bar)
    {
        bar.setOnClick([this](int page) { clicks.push_back(page); });
        bar.setOnFinalAction([this] { ++finalActions; });
    }
};

QString bottomBarQmlText(QmlFixture& qml, const QString& objectName)
{
    // A missing item yields an empty string, so a comparison with a real label fails the test
    // without dereferencing null.
    QQuickItem* item = qml.find(objectName);
    return item != nullptr ? item->property("text").toString() : QString();
}

bool bottomBarQmlShown(QmlFixture& qml, const QString& objectName)
{
    // A missing item counts as not shown, so a false result does not prove that the item exists.
    // isVisible also takes hidden parents into account, but not opacity.
    QQuickItem* item = qml.find(objectName);
    return item != nullptr && item->isVisible();
}

// The pills the bar draws, in order (a repeater's items hang below the row only as visual children).
std::vector<QQuickItem*> bottomBarQmlPills(QmlFixture& qml)
{
    std::vector<QQuickItem*> pills;
    if (QQuickItem* row = qml.find("bottomBarPills")) {
        for (QQuickItem* child : row->childItems()) {
            // The repeater is itself a child item of the row; the name prefix keeps it and other
            // helpers out of the count.
            if (child->objectName().startsWith("bottomBarPill")) {
                pills.push_back(child);
            }
        }
    }
    return pills;
}

int bottomBarQmlFilledPills(QmlFixture& qml)
{
    int filled = 0;
    for (QQuickItem* pill : bottomBarQmlPills(qml)) {
        filled += pill->property("filled").toBool() ? 1 : 0;
    }
    return filled;
}

// Lays out what changed, as the next frame would before it is drawn (layouts place their items
// when polished).
void bottomBarQmlSettle(QQuickItem* item)
{
    // The parent is polished before its children, because placing them can change their sizes and
    // so what their own layouts have to do.
    item->ensurePolished();
    for (QQuickItem* child : item->childItems()) {
        bottomBarQmlSettle(child);
    }
}

QString bottomBarQmlDialogText(QObject* dialog, const char* objectName)
{
    QQuickItem* item = dialog != nullptr ? dialog->findChild<QQuickItem*>(objectName) : nullptr;
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. The
    // test goes on with an empty string after a failure.
    EXPECT_NE(item, nullptr) << objectName;
    return item != nullptr ? item->property("text").toString() : QString();
}

void bottomBarQmlClick(QmlFixture& qml, const QString& objectName)
{
    // Without settling, a button that has just appeared or moved could still have its old
    // position, and the click would land beside it.
    bottomBarQmlSettle(qml.window()->contentItem());
    qml.click(qml.find(objectName));
}

} // namespace

TEST(BottomNavigationBarQmlTests, nextAndBackPageThroughTheStepsAndReportEveryMove)
{
    BottomNavigationBarModel model; // outlives the view bound to it
    QmlFixture qml;
    BottomBarQmlHost host;
    host.attach(model);
    model.setMaxPages(3);
    model.setFinalActionLabel("Export");
    // Set before the scene is loaded, so the clicks below don't have to wait for the back button
    // to slide into place.
    qml.environment()->setReduceMotion(true); // the back button is where it lands at once
    qml.setContextProperty("barModel", &model);
    ASSERT_NE(qml.loadInline(bottomBarQmlScreen), nullptr);

    EXPECT_EQ(bottomBarQmlText(qml, "bottomBarPrimaryButton"), "Next");
    EXPECT_FALSE(bottomBarQmlShown(qml, "bottomBarBackButton"));
    // The pills fill up to and including the current page: one on the first page, all three on the
    // last.
    EXPECT_EQ(bottomBarQmlFilledPills(qml), 1);

    bottomBarQmlClick(qml, "bottomBarPrimaryButton");
    bottomBarQmlClick(qml, "bottomBarPrimaryButton");
    EXPECT_EQ(bottomBarQmlText(qml, "bottomBarPrimaryButton"), "Export");
    EXPECT_EQ(bottomBarQmlFilledPills(qml), 3);
    ASSERT_TRUE(bottomBarQmlShown(qml, "bottomBarBackButton"));
    EXPECT_EQ(qml.find("bottomBarBackButton")->property("tooltipText").toString(), "Back to the previous step");

    bottomBarQmlClick(qml, "bottomBarPrimaryButton"); // the final action
    bottomBarQmlClick(qml, "bottomBarBackButton");
    // Four clicks give three entries: forward to 1, forward to 2, and back to 1. The final action
    // in between is counted on its own and leaves the page at 2. The host doesn't set the page
    // here, so the bar has moved itself.
    EXPECT_EQ(host.clicks, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(host.finalActions, 1);
    EXPECT_EQ(model.pageIndicatorLabel(), "Step 2 of 3");
}

TEST(BottomNavigationBarQmlTests, returnAndEscapeActOnlyWhileNoTextFieldHasTheFocus)
{
    struct Case {
        const char* what;
        bool fieldFocused;
        std::vector<int> clicks;
    };
    const std::vector<Case> cases = {
        {"nothing editable focused: Return goes on, Escape goes back", false, {2, 1}},
        {"a text field focused: the keys are the field's", true, {}},
    };
    for (const Case& c : cases) {
        BottomNavigationBarModel model; // outlives the view bound to it
        QmlFixture qml;
        BottomBarQmlHost host;
        host.attach(model);
        model.setMaxPages(3);
        model.setCurrentPage(1);
        // Replaces the callback from attach; if both ran, each move would be recorded twice. This
        // host also sets the reported page itself, and that must not cause a second report.
        model.setOnClick([&](int page) {
            host.clicks.push_back(page);
            model.setCurrentPage(page);
        });
        qml.setContextProperty("barModel", &model);
        ASSERT_NE(qml.loadInline(bottomBarQmlScreen), nullptr);
        // The two cases differ only in where the focus is. From page 1, Return gives 2 and Escape
        // gives 1 again; with the text field focused neither key may reach the bar.
        qml.focus(c.fieldFocused ? qml.find("field") : qml.find("bar"));

        qml.keyClick(Qt::Key_Return);
        qml.keyClick(Qt::Key_Escape);

        EXPECT_EQ(host.clicks, c.clicks) << c.what;
    }
}

TEST(BottomNavigationBarQmlTests, withEscapeLeftToTheHostOnlyReturnActs)
{
    BottomNavigationBarModel model; // outlives the view bound to it
    QmlFixture qml;
    BottomBarQmlHost host;
    host.attach(model);
    model.setMaxPages(3);
    model.setCurrentPage(1);
    qml.environment()->setEscapeAsksHome(true);
    qml.setContextProperty("barModel", &model);
    ASSERT_NE(qml.loadInline(bottomBarQmlScreen), nullptr);

    // Escape comes first so that a wrong step back would show: from page 1 it would report 0 and
    // Return would then report 1, instead of the single 2 expected.
    qml.keyClick(Qt::Key_Escape);
    qml.keyClick(Qt::Key_Return);

    EXPECT_EQ(host.clicks, (std::vector<int>{2}));
}

TEST(BottomNavigationBarQmlTests, theHomeButtonAsksBeforeClearingTracksAndLeavesOnce)
{
    BottomNavigationBarModel model; // outlives the view bound to it
    QmlFixture qml;
    HomeExit exit;
    int leaves = 0;
    // The counter tells a real leave from a dialog that merely closed. It has to stay at 0 through
    // both ways of cancelling and rise by one for each leave.
    exit.setLeave([&] { ++leaves; });
    exit.setOffered(true);
    exit.setNeedsConfirmation(true);
    // The count goes into the button's text, so 3 gives "Clear 3 Tracks and Leave".
    exit.setItemCount(3);
    qml.environment()->setHomeExit(&exit);
    qml.setContextProperty("barModel", &model);
    ASSERT_NE(qml.loadInline(bottomBarQmlScreen), nullptr);

    QQuickItem* home = qml.find("bottomBarHomeButton");
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isVisible());
    EXPECT_FALSE(bottomBarQmlShown(qml, "bottomBarLeadingHomeButton"));
    EXPECT_EQ(home->property("tooltipText").toString(), "Back to the dashboard");

    bottomBarQmlClick(qml, "bottomBarHomeButton");
    // The dialog is searched for as a QObject below the home button, because a popup is not itself
    // an item and would not turn up among the visual children.
    QObject* dialog = home->findChild<QObject*>("homeExitConfirmationDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), "Leave the editor?");
    EXPECT_EQ(bottomBarQmlDialogText(dialog, "homeExitLeaveButton"), "Clear 3 Tracks and Leave");
    EXPECT_EQ(bottomBarQmlDialogText(dialog, "homeExitKeepEditingButton"), "Keep Editing");
    // Leaving clears the tracks: drawn destructive, unlike the way back.
    const auto labelColor = [&](const char* button) {
        return dialog->findChild<QQuickItem*>(button)->findChild<QQuickItem*>("label")->property("color").value<QColor>();
    };
    EXPECT_EQ(labelColor("homeExitLeaveButton"), quenda::ui::Theme::destructive());
    EXPECT_NE(labelColor("homeExitKeepEditingButton"), quenda::ui::Theme::destructive());
    EXPECT_EQ(bottomBarQmlDialogText(dialog, "homeExitConfirmationMessage"), "Your Pro Tools session isn't touched.");

    // The dialog has only just opened, so its buttons need settling before they are clicked. They
    // are looked up through the dialog, and bottomBarQmlClick, which searches by name in the
    // fixture, isn't used.
    bottomBarQmlSettle(qml.window()->contentItem());
    qml.click(dialog->findChild<QQuickItem*>("homeExitKeepEditingButton"));
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_EQ(leaves, 0);

    bottomBarQmlClick(qml, "bottomBarHomeButton");
    qml.keyClick(Qt::Key_Escape); // the cancel action
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_EQ(leaves, 0);

    bottomBarQmlClick(qml, "bottomBarHomeButton");
    bottomBarQmlSettle(qml.window()->contentItem());
    qml.click(dialog->findChild<QQuickItem*>("homeExitLeaveButton"));
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_EQ(leaves, 1);

    // Without the need to confirm, the same button leaves at once: one click takes the count from
    // 1 to 2.
    exit.setNeedsConfirmation(false);
    bottomBarQmlClick(qml, "bottomBarHomeButton");
    EXPECT_EQ(leaves, 2);
}

TEST(BottomNavigationBarQmlTests, withoutAWayHomeTheFirstPageShowsNoHomeButton)
{
    BottomNavigationBarModel model; // outlives the view bound to it
    QmlFixture qml;
    qml.setContextProperty("barModel", &model);
    ASSERT_NE(qml.loadInline(bottomBarQmlScreen), nullptr);

    EXPECT_FALSE(bottomBarQmlShown(qml, "bottomBarHomeButton"));
    EXPECT_FALSE(bottomBarQmlShown(qml, "bottomBarBackButton"));
    // Shows that the bar did load. The two checks above would also pass if no item had been found
    // at all.
    EXPECT_TRUE(bottomBarQmlShown(qml, "bottomBarPrimaryButton"));
}

TEST(BottomNavigationBarQmlTests, aNarrowBarShowsTheCompactRowWithTheStatusOnATab)
{
    struct Case {
        const char* what;
        qreal width;
        bool wide;
    };
    const std::vector<Case> cases = {
        {"wide window", 900, true},
        {"narrow window", 200, false},
    };
    for (const Case& c : cases) {
        BottomNavigationBarModel model; // outlives the view bound to it
        QmlFixture qml;
        model.setMaxPages(4);
        model.setStatusText("12 tracks");
        qml.setContextProperty("barModel", &model);
        QQuickItem* root = qml.loadInline(bottomBarQmlScreen);
        ASSERT_NE(root, nullptr);
        // The width changes after loading, so the bar has to switch rows by following its anchors.
        // The settling that follows puts the items in their new places before they are measured.
        root->setWidth(c.width);
        bottomBarQmlSettle(qml.window()->contentItem());
        QQuickItem* bar = qml.find("bar");

        EXPECT_EQ(bar->property("wide").toBool(), c.wide) << c.what;
        EXPECT_EQ(bottomBarQmlShown(qml, "bottomBarStatusText"), c.wide) << c.what;
        EXPECT_EQ(bottomBarQmlShown(qml, "bottomBarStatusTab"), !c.wide) << c.what;
        // The tab holds the text in both layouts; only its visibility changes.
        EXPECT_EQ(bottomBarQmlText(qml, "bottomBarStatusTabText"), "12 tracks") << c.what;
        QQuickItem* pills = qml.find("bottomBarPills");
        if (c.wide) {
            // The middle of the pills is mapped into the bar's coordinates, where it must fall on
            // the bar's own middle: 450 in a bar 900 wide, whatever stands to either side.
            const QPointF centre = pills->mapToItem(bar, QPointF(pills->width() / 2, 0));
            EXPECT_DOUBLE_EQ(centre.x(), bar->width() / 2) << c.what;
            QQuickItem* tab = qml.find("bottomBarStatusTab");
            EXPECT_LT(tab->y(), 0); // above the bar, taking none of its height
        } else {
            // The centred row is hidden through its parent's opacity. isVisible stays true for a
            // transparent item, so bottomBarQmlShown could not tell.
            EXPECT_EQ(pills->parentItem()->opacity(), 0) << c.what;
        }
    }
}

TEST(BottomNavigationBarQmlTests, aChangedPageCountAndAChangedActionTakeEffect)
{
    BottomNavigationBarModel model; // outlives the view bound to it
    QmlFixture qml;
    int oldFinal = 0;
    int newFinal = 0;
    model.setMaxPages(3);
    model.setCurrentPage(1);
    model.setFinalActionLabel("Export");
    model.setOnFinalAction([&] { ++oldFinal; });
    qml.setContextProperty("barModel", &model);
    ASSERT_NE(qml.loadInline(bottomBarQmlScreen), nullptr);
    ASSERT_EQ(bottomBarQmlText(qml, "bottomBarPrimaryButton"), "Next");

    // Page 1 was the middle of three pages and becomes the last of two. The label and the pills
    // have to follow although the page itself hasn't changed.
    model.setMaxPages(2);
    EXPECT_EQ(bottomBarQmlText(qml, "bottomBarPrimaryButton"), "Export");
    EXPECT_EQ(bottomBarQmlPills(qml).size(), 2u);
    EXPECT_EQ(bottomBarQmlFilledPills(qml), 2);

    // The new action replaces the old one; it is not added to it, so the click raises only the
    // second counter.
    model.setOnFinalAction([&] { ++newFinal; });
    bottomBarQmlClick(qml, "bottomBarPrimaryButton");
    EXPECT_EQ(oldFinal, 0);
    EXPECT_EQ(newFinal, 1);
}

// The model is created in QML and its callbacks are JavaScript functions. pageActionLabel names
// page 0 "Analyse"; for page 1 it returns undefined, and the bar falls back to the final label,
// "Commit". When that becomes undefined too, the default "Next" appears.
TEST(BottomNavigationBarQmlTests, javaScriptHostFunctionsDriveTheBar)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI

Item {
    id: screen
    width: 900
    height: 120
    property var pages: []
    property bool blocked: false
    BottomNavigationBarView {
        objectName: "bar"
        anchors.fill: parent
        model: BottomNavigationBarModel {
            maxPages: 2
            finalActionLabel: screen.blocked ? undefined : "Commit"
            clickAction: function(page) { screen.pages = screen.pages.concat([page]) }
            pageActionLabel: function(page) { return page === 0 ? "Analyse" : undefined }
        }
    }
}
)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(bottomBarQmlText(qml, "bottomBarPrimaryButton"), "Analyse");
    bottomBarQmlClick(qml, "bottomBarPrimaryButton");
    EXPECT_EQ(bottomBarQmlText(qml, "bottomBarPrimaryButton"), "Commit");
    root->setProperty("blocked", true); // the label goes back to absent
    EXPECT_EQ(bottomBarQmlText(qml, "bottomBarPrimaryButton"), "Next");
    // The one click is reported as page 1, the page it leads to and not the page it was made on.
    EXPECT_EQ(root->property("pages").toList(), (QVariantList{1}));
}

// The first button has both a help text and a name and shows the help; the second has only a name,
// which then serves as the tooltip.
TEST(BarIconButtonQmlTests, theTooltipIsTheHelpOrElseTheNameAndTheSpokenLabelIsTheName)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI

Row {
    BarIconButton { objectName: "withHelp"; systemImage: "chevron.left"; name: "Back"; help: "Back to where you were" }
    BarIconButton { objectName: "withoutHelp"; systemImage: "house"; name: "Home" }
}
)");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(qml.find("withHelp")->property("tooltipText").toString(), "Back to where you were");
    EXPECT_EQ(qml.find("withoutHelp")->property("tooltipText").toString(), "Home");
    EXPECT_FALSE(qml.find("withoutHelp")->property("text").toString().isEmpty()); // the symbol's glyph
}
