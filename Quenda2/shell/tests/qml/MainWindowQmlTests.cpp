#include "support/QmlFixture.h"

#include <Quenda2/shell/AppMenus.h>
#include <Quenda2/shell/EditCommandsModel.h>
#include <Quenda2/shell/MainWindow.h>
#include <Quenda2/shell/SettingsWindowController.h>
#include <Quenda2/shell/WindowPlacement.h>
#include <Quenda2/shell/WindowSizingModel.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using quenda::shell::AppNotificationCenter;
using quenda::shell::EditCommandsModel;
using quenda::shell::MainWindow;
using quenda::shell::TimelineUndoActions;
using quenda::shell::TimelineUndoRegistry;
using quenda::shell::WindowResizeAnimator;
using quenda::shell::WindowSizingModel;
using quenda::ui::test::QmlFixture;

namespace {

// A root scene and a scene file standing in for the sign-in, gates and main content.
struct MainWindowRig {
    // Members are destroyed in reverse order, so the QML engine and the folder with the scene file
    // outlive the window and the root object that were made with them.
    QmlFixture qml;
    QTemporaryDir folder;
    std::unique_ptr<QObject> rootScene;
    std::unique_ptr<QQuickWindow> window;

    // The constructor reports failures with EXPECT, because gtest's ASSERT macros return from the
    // function and cannot be used in a constructor. A window that could not be made therefore
    // shows up as a null window.
    explicit MainWindowRig(bool reduceMotion = true)
    {
        // The current window is static state; clearing it here keeps an earlier test's window from
        // being taken for this one.
        MainWindow::reset();
        QFile scene(folder.filePath("StandInScene.qml"));
        EXPECT_TRUE(scene.open(QIODevice::WriteOnly));
        scene.write(R"(
import QtQuick
import QtQuick.Controls
Item {
    objectName: "standInScene"
    required property QtObject viewModel
    TextField { objectName: "standInField"; x: 20; y: 20; width: 200 }
}
)");
        // Closing flushes the text to disk before the window loads the file by its URL.
        scene.close();

        QQmlComponent sceneModel(&qml.engine());
        // The root object carries just what the tests drive: the size class, the sign-in state and
        // the signal that reports a content height.
        sceneModel.setData(R"(
import QtQml
QtObject {
    property int windowSizeClass: 0
    property int authState: 0
    signal loginContentHeightReported(real height)
}
)",
                           QUrl("qrc:/quenda-test/RootScene.qml"));
        rootScene.reset(sceneModel.create());
        EXPECT_NE(rootScene, nullptr) << sceneModel.errorString().toStdString();

        QQmlComponent component(&qml.engine(), QUrl("qrc:/qt/qml/Quenda/Shell/MainWindow.qml"));
        EXPECT_FALSE(component.isError()) << component.errorString().toStdString();
        // Both values are handed over at creation, so the window's bindings see them from their
        // first evaluation.
        QObject* made = component.createWithInitialProperties(
            {{"rootScene", QVariant::fromValue(rootScene.get())},
             {"sceneSource", QUrl::fromLocalFile(folder.filePath("StandInScene.qml"))}});
        EXPECT_NE(made, nullptr) << component.errorString().toStdString();
        window.reset(qobject_cast<QQuickWindow*>(made));
        if (window != nullptr) {
            // With reduced motion on by default, tests need not sit through a full resize
            // animation. The setting belongs to this one window, so it can be made only after the
            // window exists.
            quenda::ui::UiEnvironment::forWindow(window.get())->setReduceMotion(reduceMotion);
        }
    }
    ~MainWindowRig()
    {
        // The window goes first because it refers to the root object; the static state is cleared
        // last, once nothing is left to use it.
        window.reset();
        rootScene.reset();
        MainWindow::reset();
    }

    WindowSizingModel* sizing() const { return window->property("sizing").value<WindowSizingModel*>(); }
    QObject* find(const char* name) const { return window->findChild<QObject*>(QString::fromUtf8(name)); }
    // The probe adopts the window one turn after it is placed.
    bool waitForAdoption() const
    {
        // The signal may have come before this call, and waiting for it then would only time out,
        // so the state is asked first.
        if (sizing()->hasWindow()) {
            return true;
        }
        return QmlFixture::waitFor(sizing(), &WindowSizingModel::windowChanged);
    }
    double menuBarHeight() const { return sizing()->chromeHeight(); }
    // Makes the window the one in front, as the window's shortcuts need.
    bool activate() const
    {
        // The spy exists before the request, so an activation that arrives during the call is not
        // missed; isActive() covers the case where no further signal will come.
        QSignalSpy active(window.get(), &QWindow::activeChanged);
        window->requestActivate();
        return window->isActive() || active.wait(5000);
    }
    void clickAtCentre(QQuickItem* item) const
    {
        // Mouse events take window coordinates, which are the scene's coordinates, not the item's
        // own.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    // The window's height includes the menu bar, so the bar is taken off: a content of 340 by 495
    // sits in a window 495 plus the bar high.
    QSizeF contentSize() const { return {double(window->width()), window->height() - menuBarHeight()}; }
    // The content size a window of this content size gets on its screen: no more than fits.
    QSizeF roomFor(const QSizeF& size) const
    {
        const QRect area = window->screen()->availableGeometry();
        const QMargins margins = window->frameMargins();
        // Width and height are capped separately. On a screen of 800 by 600 without frame margins
        // and with a bar of 30, a wish for 1250 by 726 becomes 800 by 570.
        return size.boundedTo(QSizeF(area.width() - margins.left() - margins.right(),
                                     area.height() - margins.top() - margins.bottom() - menuBarHeight()));
    }
};

int mainWindowQmlSettingsWindows()
{
    int count = 0;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // Hidden windows are left out, as a closed Settings window may still exist as an object.
        count += window->objectName() == "preferences" && window->isVisible() ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(MainWindowQmlTests, theWindowHostsTheRootSceneAdoptsItselfAndTakesTheLoginSize)
{
    MainWindowRig rig;
    ASSERT_NE(rig.window, nullptr);
    ASSERT_TRUE(rig.waitForAdoption());
    EXPECT_EQ(MainWindow::current(), rig.window.get());
    EXPECT_GT(rig.menuBarHeight(), 0);
    EXPECT_EQ(rig.contentSize(), QSizeF(340, 495));
    EXPECT_EQ(rig.window->minimumSize(), rig.window->maximumSize()) << "the login window is fixed";

    QObject* scene = rig.find("standInScene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->property("viewModel").value<QObject*>(), rig.rootScene.get());
}

TEST(MainWindowQmlTests, theRootScenesSizeClassFliesTheWindowToTheDashboardAndBack)
{
    MainWindowRig rig;
    ASSERT_TRUE(rig.waitForAdoption());
    ASSERT_TRUE(rig.sizing()->reduceMotion());
    WindowResizeAnimator& animator = rig.sizing()->animator();

    rig.rootScene->setProperty("windowSizeClass", 1);
    EXPECT_EQ(rig.sizing()->windowSizeClass(), WindowSizingModel::dashboard);
    // The wait begins after the property is set, so it relies on the animation finishing in a
    // later turn of the event loop, even with reduced motion.
    ASSERT_TRUE(QmlFixture::waitFor(&animator, &WindowResizeAnimator::animationFinished));
    // The dashboard's size, on a screen with room for it; the whole screen on a smaller one.
    EXPECT_EQ(rig.contentSize(), rig.roomFor({1250, 726}));
    // Once the flight is over no frozen size may remain, or the content would not follow a later
    // resize.
    EXPECT_FALSE(rig.sizing()->hasFrozenSize());
    // Qt's own default maximum is 16777215, so a value this large means that the login size's
    // limit was lifted.
    EXPECT_GT(rig.window->maximumWidth(), 100000) << "resizable";

    rig.rootScene->setProperty("windowSizeClass", 0);
    ASSERT_TRUE(QmlFixture::waitFor(&animator, &WindowResizeAnimator::animationFinished));
    EXPECT_EQ(rig.contentSize(), QSizeF(340, 495));

    // The sign-in screens ask for a taller window.
    rig.rootScene->setProperty("authState", 4);
    // The height is rounded up: 560.4 must give 561, where rounding to the nearest would give 560
    // and cut the content.
    QMetaObject::invokeMethod(rig.rootScene.get(), "loginContentHeightReported", Q_ARG(double, 560.4));
    ASSERT_TRUE(QmlFixture::waitFor(&animator, &WindowResizeAnimator::animationFinished));
    EXPECT_EQ(rig.contentSize(), QSizeF(340, 561));
}

TEST(MainWindowQmlTests, settingsTwiceLeavesOneSettingsWindow)
{
    MainWindowRig rig;
    QObject* action = rig.find("settingsAction");
    ASSERT_NE(action, nullptr);
    QMetaObject::invokeMethod(action, "trigger");
    // The second trigger comes while the first window is open and must reuse it.
    QMetaObject::invokeMethod(action, "trigger");
    EXPECT_EQ(mainWindowQmlSettingsWindows(), 1);
    auto* settings = rig.window->property("settingsWindow").value<quenda::shell::SettingsWindowController*>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->window(), nullptr);
    EXPECT_EQ(settings->window()->title(), "Settings");
}

TEST(MainWindowQmlTests, theMainWindowOpensInTheMiddleOfItsScreenAndGrowsOntoItNeverPastIt)
{
    namespace placement = quenda::shell::windowPlacement;
    // An empty store in memory keeps places saved earlier from steering the window. The rig lives
    // in the inner block, so the check of the store at the end also covers anything written while
    // the window is destroyed.
    const auto defaults = sk::UserDefaults::inMemory();
    placement::setStore(defaults.get());
    const QRectF screen(QGuiApplication::primaryScreen()->availableGeometry());
    {
        // GIVEN a new main window
        MainWindowRig rig;
        ASSERT_TRUE(rig.waitForAdoption());
        // THEN it opens at the login size in the middle of its screen
        EXPECT_EQ(rig.contentSize(), QSizeF(340, 495));
        const QRectF opened(rig.window->frameGeometry());
        // One pixel of slack allows for whole-pixel positions: 75 spare pixels halve to 37.5, so
        // the window's centre can lie half a pixel off the screen's.
        EXPECT_LE(std::abs(opened.center().x() - screen.center().x()), 1) << opened.x();
        EXPECT_LE(std::abs(opened.center().y() - screen.center().y()), 1) << opened.y();

        // WHEN the program signs in and reaches the main content, larger than the test's screen
        rig.rootScene->setProperty("windowSizeClass", 1);
        ASSERT_TRUE(QmlFixture::waitFor(&rig.sizing()->animator(), &WindowResizeAnimator::animationFinished));
        // THEN the whole window lies on the screen, no larger than it
        const QRectF grown(rig.window->frameGeometry());
        EXPECT_TRUE(screen.contains(grown)) << grown.x() << " " << grown.y() << " " << grown.width() << " x "
                                            << grown.height();
        EXPECT_EQ(rig.contentSize(), rig.roomFor({1250, 726}));
        // AND its minimum leaves it room on the screen
        EXPECT_LE(rig.window->minimumWidth(), screen.width());
        EXPECT_LE(rig.window->minimumHeight(), screen.height());
    }
    // AND nothing of the main window's frame is kept for the next start
    EXPECT_TRUE(defaults->snapshot().empty());
    // The store is held by plain pointer, so it is unset before defaults goes out of scope.
    placement::setStore(nullptr);
}

TEST(MainWindowQmlTests, theSettingsWindowLaysTheToursSettingsStepsOverItsContent)
{
    MainWindowRig rig;
    QMetaObject::invokeMethod(rig.find("settingsAction"), "trigger");
    auto* settings = rig.window->property("settingsWindow").value<quenda::shell::SettingsWindowController*>();
    ASSERT_NE(settings, nullptr);
    auto* window = qobject_cast<QQuickWindow*>(settings->window());
    ASSERT_NE(window, nullptr);
    QObject* overlay = window->findChild<QObject*>("settingsTourOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->property("host").toInt(), 1) << "the settings host";
    // Without a signed-in content there is no tour, and nothing of it is drawn.
    EXPECT_EQ(overlay->property("context").value<QObject*>(), nullptr);
}

TEST(MainWindowQmlTests, replayOnboardingPostsItsNotificationOncePerChoice)
{
    MainWindowRig rig;
    QSignalSpy posted(AppNotificationCenter::shared(), &AppNotificationCenter::posted);
    QMetaObject::invokeMethod(rig.find("replayOnboardingAction"), "trigger");
    // Checked without running the event loop: the notification must be posted within the trigger
    // itself.
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.at(0).at(0).toString(), "qnShowOnboarding");
}

TEST(MainWindowQmlTests, undoGoesToTheTextFieldBeingEditedBeforeTheTimeline)
{
    MainWindowRig rig;
    ASSERT_TRUE(rig.waitForAdoption());
    TimelineUndoActions timeline;
    int timelineUndos = 0;
    // Only undo gets an action; redo stays empty because this test never asks for it.
    timeline.setActions([&] { ++timelineUndos; }, {});
    timeline.setCanUndo(true);
    timeline.setUndoActionName(QStringLiteral("Move Clip"));
    // The registry keeps a pointer to this local object, so it must be cleared before the test
    // returns.
    TimelineUndoRegistry::shared()->setTimelineUndo(&timeline);
    QObject* undo = rig.find("undoAction");
    ASSERT_NE(undo, nullptr);
    // The title takes the name of the registered action, which also shows that the menu has seen
    // the registration.
    EXPECT_EQ(undo->property("text").toString(), "Undo Move Clip");

    auto* field = qobject_cast<QQuickItem*>(rig.find("standInField"));
    ASSERT_NE(field, nullptr);
    QSignalSpy active(rig.window.get(), &QWindow::activeChanged);
    rig.window->requestActivate();
    if (!rig.window->isActive()) {
        ASSERT_TRUE(active.wait(5000));
    }
    field->forceActiveFocus();
    // The text goes in with one call, so that a single undo takes all three letters back.
    QMetaObject::invokeMethod(field, "insert", Q_ARG(int, 0), Q_ARG(QString, "Vox"));
    ASSERT_EQ(field->property("text").toString(), "Vox");

    QMetaObject::invokeMethod(undo, "trigger");
    EXPECT_EQ(field->property("text").toString(), "");
    EXPECT_EQ(timelineUndos, 0) << "the timeline is untouched while a field is edited";

    field->setFocus(false);
    // The keyboard moves to an item that edits no text. The same action now finds no field to undo
    // in and falls through to the timeline.
    rig.window->contentItem()->forceActiveFocus();
    QMetaObject::invokeMethod(undo, "trigger");
    EXPECT_EQ(timelineUndos, 1);
    TimelineUndoRegistry::shared()->setTimelineUndo(nullptr);
}

TEST(MainWindowQmlTests, eachMenuOpensFromItsTitleWithItsItemsInOrder)
{
    struct MenuCase {
        const char* menu;
        QString title;
        QStringList items; // a separator reads as ""
    };
    // Undo and Redo carry no action name here because no timeline is registered; actions left in
    // the registry by another test would change these titles.
    const MenuCase cases[] = {
        {"applicationMenu", "Quenda", {"Settings…", "", "Quit Quenda"}},
        {"editMenu", "Edit", {"Undo", "Redo"}},
        {"helpMenu", "Help", {"Replay Onboarding…"}},
    };
    MainWindowRig rig;
    ASSERT_TRUE(rig.waitForAdoption());
    for (const MenuCase& row : cases) {
        SCOPED_TRACE(row.menu);
        // A title's object name is its menu's name with "Title" added, as in "editMenuTitle" for
        // "editMenu".
        auto* title = qobject_cast<QQuickItem*>(rig.find((std::string(row.menu) + "Title").c_str()));
        QObject* menu = rig.find(row.menu);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(title->property("text").toString(), row.title);

        QSignalSpy opened(menu, SIGNAL(openedChanged()));
        rig.clickAtCentre(title);
        // The menu may be open already when the click returns, or only after its opening
        // transition, so both are accepted.
        ASSERT_TRUE(menu->property("opened").toBool() || QmlFixture::waitFor(opened));
        QStringList shown;
        for (int index = 0; index < menu->property("count").toInt(); ++index) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isVisible());
            EXPECT_TRUE(item->isEnabled()) << "no item of the menus is ever disabled";
            // A separator has no text property; reading one gives an invalid value whose string is
            // empty, which is how it matches "" in the table.
            shown << item->property("text").toString();
        }
        EXPECT_EQ(shown, row.items);
        // Each menu is closed before the next row, whose click would otherwise meet a menu still
        // open.
        QMetaObject::invokeMethod(menu, "close");
        EXPECT_FALSE(menu->property("visible").toBool());
    }
}

TEST(MainWindowQmlTests, theMenusShortcutsActBeforeAnyMenuWasOpened)
{
    MainWindowRig rig;
    ASSERT_TRUE(rig.waitForAdoption());
    TimelineUndoActions timeline;
    int undos = 0;
    int redos = 0;
    timeline.setActions([&] { ++undos; }, [&] { ++redos; });
    timeline.setCanUndo(true);
    timeline.setCanRedo(true);
    TimelineUndoRegistry::shared()->setTimelineUndo(&timeline);
    ASSERT_TRUE(rig.activate());

    QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 1);
    QTest::keyClick(rig.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(redos, 1);
    // The redo keys contain the undo keys plus Shift, so this makes sure that they did not set off
    // an undo as well.
    EXPECT_EQ(undos, 1);
    QTest::keyClick(rig.window.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(mainWindowQmlSettingsWindows(), 1);
    TimelineUndoRegistry::shared()->setTimelineUndo(nullptr);
}

TEST(MainWindowQmlTests, aMenuLeavesTheBarAndTheKeyboardAsTheyWereBeforeItsTitleWasClicked)
{
    MainWindowRig rig;
    ASSERT_TRUE(rig.waitForAdoption());
    ASSERT_TRUE(rig.activate());
    auto* title = qobject_cast<QQuickItem*>(rig.find("applicationMenuTitle"));
    auto* editTitle = qobject_cast<QQuickItem*>(rig.find("editMenuTitle"));
    QObject* menu = rig.find("applicationMenu");
    QObject* editMenu = rig.find("editMenu");
    ASSERT_TRUE(title != nullptr && editTitle != nullptr && menu != nullptr && editMenu != nullptr);
    auto* background = title->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    // An unlit title has a fully transparent background, so any alpha above 0 counts as lit.
    const auto lit = [&] { return background->property("color").value<QColor>().alpha() > 0; };
    const auto pointTo = [&](QQuickItem* item) {
        QTest::mouseMove(rig.window.get(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };

    // Something in the window holds the keyboard before the menu opens.
    QQuickItem keyboardHolder(rig.window->contentItem());
    // The item is a local declared after the rig, so it leaves the window before the window is
    // destroyed. In the opposite order the window would delete an item that lives on the stack.
    keyboardHolder.setFlag(QQuickItem::ItemIsFocusScope);
    keyboardHolder.forceActiveFocus();
    ASSERT_EQ(rig.window->activeFocusItem(), &keyboardHolder);

    // The pointer rests on the title it clicked while the keyboard chooses "Settings…". (A desktop's
    // pointer hovers; the offscreen platform's hints say it does not.)
    title->setProperty("hoverEnabled", true);
    editTitle->setProperty("hoverEnabled", true);
    pointTo(title);
    ASSERT_TRUE(title->property("hovered").toBool());
    QSignalSpy opened(menu, SIGNAL(openedChanged()));
    rig.clickAtCentre(title);
    ASSERT_TRUE(menu->property("opened").toBool() || QmlFixture::waitFor(opened));
    EXPECT_TRUE(lit()) << "the open menu's title is lit";
    // Made only after the menu has opened, so the first change it records is the closing.
    QSignalSpy visible(menu, SIGNAL(visibleChanged()));
    // Down moves to the first item, "Settings…", and Return chooses it.
    QTest::keyClick(rig.window.get(), Qt::Key_Down);
    QTest::keyClick(rig.window.get(), Qt::Key_Return);
    ASSERT_TRUE(!menu->property("visible").toBool() || QmlFixture::waitFor(visible));
    ASSERT_EQ(mainWindowQmlSettingsWindows(), 1);
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // The Settings window is closed again so that the main window can become active; an item
        // holds active focus only in a window that is in front.
        if (window->objectName() == "preferences")
            window->close();
    }
    ASSERT_TRUE(rig.activate());
    EXPECT_EQ(rig.window->activeFocusItem(), &keyboardHolder) << "the keyboard did not go back where it was";

    // The middle of the window is well away from the bar, so the title is no longer hovered and
    // only a leftover state could keep it lit.
    QTest::mouseMove(rig.window.get(), QPoint(rig.window->width() / 2, rig.window->height() / 2));
    EXPECT_FALSE(lit()) << "a closed menu's title stays lit after the pointer left it";
    // Passing over another title opens nothing until it is clicked.
    pointTo(editTitle);
    // Pending events run first, so that a menu opened by hovering would have had its chance to
    // show.
    QCoreApplication::processEvents();
    EXPECT_FALSE(editMenu->property("visible").toBool()) << "the bar still opens menus on hover";

    // A click opens the title's menu and a second click on it closes it, for good.
    QSignalSpy editOpened(editMenu, SIGNAL(openedChanged()));
    rig.clickAtCentre(editTitle);
    ASSERT_TRUE(editMenu->property("opened").toBool() || QmlFixture::waitFor(editOpened));
    rig.clickAtCentre(editTitle);
    // A menu could close on the press and open again on the release; running the events brings
    // that out before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(editMenu->property("visible").toBool()) << "the second click did not close the menu";
    // A third click must open the menu again, which shows that the close before it left the title
    // in working order.
    rig.clickAtCentre(editTitle);
    EXPECT_TRUE(editMenu->property("visible").toBool() || QmlFixture::waitFor(editOpened));
    QTest::keyClick(rig.window.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editMenu->property("visible").toBool());
    EXPECT_EQ(rig.window->activeFocusItem(), &keyboardHolder) << "Escape did not give the keyboard back";
}
