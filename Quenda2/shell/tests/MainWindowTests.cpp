/*
 * Checks the process-wide registration of the one main window, the probe item that registers the
 * window it is placed in, and the rules by which click-away editing judges presses and windows.
 * The registration is static state shared by the tests, so a test that adopts a window clears it
 * first and last through MainWindowReset. Work put off to a later turn of the event loop is run by
 * hand with mainWindowTestsNextTurn, so a test can look at the state on either side of that turn.
 */
#include <Quenda2/shell/AppDelegate.h>
#include <Quenda2/shell/ClickAwayEndsEditing.h>
#include <Quenda2/ui/ToolTipDismissal.h>
#include <Quenda2/shell/MainWindow.h>
#include <Quenda2/shell/MainWindowProbe.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWindow>

#include <memory>

using quenda::shell::AppDelegate;
using quenda::shell::ClickAwayEndsEditing;
using quenda::shell::MainWindow;
using quenda::shell::MainWindowProbe;

namespace {

// Must be the first local of a test: it is then destroyed last, so the windows have already gone
// when the final reset runs and the next test starts without a registration.
struct MainWindowReset {
    MainWindowReset() { MainWindow::reset(); }
    ~MainWindowReset() { MainWindow::reset(); }
};

// Handles what is pending and returns without waiting for new events.
void mainWindowTestsNextTurn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(MainWindowTests, theFirstWindowIsAdoptedAgainAndAgainAndASecondIsHiddenThenClosed)
{
    MainWindowReset reset;
    QWindow first;
    first.show();
    QWindow second;
    second.show();

    EXPECT_TRUE(MainWindow::adopt(&first));
    EXPECT_TRUE(MainWindow::adopt(&first)) << "the same window again";
    // The refusal takes effect inside the call, before an event is handled, so the second window
    // gets no turn in which to be drawn.
    EXPECT_FALSE(MainWindow::adopt(&second));
    EXPECT_FALSE(second.isVisible()) << "hidden at once";
    EXPECT_EQ(second.opacity(), 0);
    EXPECT_EQ(MainWindow::current(), &first);
    // Whatever the refusal left for this turn must neither bring the second window back nor end
    // the registration of the first.
    mainWindowTestsNextTurn();
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(MainWindow::current(), &first);
}

TEST(MainWindowTests, closingTheMainWindowEndsTheRegistrationAndFinishesATourOnScreen)
{
    for (const bool tourOnScreen : {true, false}) {
        SCOPED_TRACE(tourOnScreen);
        MainWindowReset reset;
        int finished = 0;
        // The first hook tells whether a tour is on screen, the second finishes it. Closing the
        // main window calls the second only if the first says true, so the count is 1 in the first
        // round and 0 in the other.
        MainWindow::setTourHooks({[&] { return tourOnScreen; }, [&] { ++finished; }});
        QWindow main;
        QWindow other;
        main.show();
        other.show();
        ASSERT_TRUE(MainWindow::adopt(&main));

        other.close(); // another window (Settings) leaves the registration alone
        EXPECT_EQ(MainWindow::current(), &main);
        EXPECT_EQ(finished, 0);

        main.close();
        EXPECT_EQ(MainWindow::current(), nullptr);
        EXPECT_EQ(finished, tourOnScreen ? 1 : 0);

        // The next window of the main scene is adopted normally.
        QWindow next;
        EXPECT_TRUE(MainWindow::adopt(&next));
    }
}

TEST(MainWindowTests, aMainWindowFreedWithoutClosingLeavesNoRegistration)
{
    MainWindowReset reset;
    auto window = std::make_unique<QWindow>();
    ASSERT_TRUE(MainWindow::adopt(window.get()));
    // No close comes before this destruction, so the registration has to notice it by itself;
    // otherwise current() would return a dangling pointer.
    window.reset();
    EXPECT_EQ(MainWindow::current(), nullptr);
}

TEST(MainWindowTests, bringToFrontRestoresTheMainWindowElseAMainSceneWindowElseOpensOne)
{
    MainWindowReset reset;
    int opened = 0;
    const auto open = [&] { ++opened; };

    MainWindow::bringToFront(open);
    EXPECT_EQ(opened, 1) << "no window at all";

    QWindow sceneWindow;
    // The window is neither adopted nor shown; its object name is what sets it apart, and it is
    // shown in place of opening another.
    sceneWindow.setObjectName("main-1");
    MainWindow::bringToFront(open);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(sceneWindow.isVisible());

    QWindow main;
    main.show();
    ASSERT_TRUE(MainWindow::adopt(&main));
    main.setWindowStates(Qt::WindowMinimized);
    MainWindow::bringToFront(open);
    EXPECT_FALSE(main.windowStates().testFlag(Qt::WindowMinimized));
    EXPECT_EQ(opened, 1);
}

TEST(ClickAwayEndsEditingTests, thePressIsInsideOnTheMinimumEdgesAndOutsideOnTheMaximumEdges)
{
    const QSizeF field(200, 22);
    struct Case {
        QPointF point;
        bool inside;
    };
    // The field is half open, 0 <= x < 200 and 0 <= y < 22: (0, 0) is inside and (200, 11) is not.
    // QRectF::contains would count the far edges as inside.
    const Case cases[] = {
        {{0, 0}, true},     {{100, 11}, true},   {{199.5, 21.5}, true}, {{200, 11}, false},
        {{100, 22}, false}, {{-0.5, 11}, false}, {{100, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(ClickAwayEndsEditing::pressIsInsideField(c.point, field), c.inside);
    }
}

TEST(ClickAwayEndsEditingTests, onlyNormalWindowsAndDialogsWithDecorationsCountAsTitled)
{
    struct Case {
        Qt::WindowFlags flags;
        bool titled;
    };
    // Qt's window types share bits: Qt::Tool holds those of both Qt::Dialog and Qt::Popup, so the
    // whole type must be compared, not one bit.
    const Case cases[] = {
        {Qt::Window, true},   {Qt::Dialog, true}, {Qt::Popup, false},
        {Qt::ToolTip, false}, {Qt::Tool, false},  {Qt::Window | Qt::FramelessWindowHint, false},
    };
    for (const Case& c : cases) {
        QWindow window;
        window.setFlags(c.flags);
        EXPECT_EQ(ClickAwayEndsEditing::isTitledWindow(window), c.titled) << c.flags.toInt();
    }
}

TEST(MainWindowProbeTests, aProbeAdoptsItsWindowOnceATurnAfterItIsPlacedAndASecondMainWindowIsRefused)
{
    MainWindowReset reset;
    QQuickWindow window;
    window.show();
    MainWindowProbe probe;
    QSignalSpy adopted(&probe, &MainWindowProbe::adopted);

    probe.check(); // not in a window yet
    mainWindowTestsNextTurn();
    EXPECT_EQ(adopted.count(), 0);

    // Being placed only schedules the adoption, hence no signal until the next turn.
    probe.setParentItem(window.contentItem());
    EXPECT_EQ(adopted.count(), 0) << "one turn later";
    mainWindowTestsNextTurn();
    ASSERT_EQ(adopted.count(), 1);
    EXPECT_EQ(adopted.at(0).at(0).value<QQuickWindow*>(), &window);
    for (int i = 0; i < 5; ++i) {
        probe.check(); // updates in the same window
    }
    mainWindowTestsNextTurn();
    EXPECT_EQ(adopted.count(), 1);

    QQuickWindow second;
    second.show();
    MainWindowProbe secondProbe(second.contentItem());
    QSignalSpy secondAdopted(&secondProbe, &MainWindowProbe::adopted);
    // A direct check acts at once: the second window is refused and hidden with no turn in
    // between, and its probe stays silent.
    secondProbe.check();
    EXPECT_EQ(secondAdopted.count(), 0);
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(MainWindow::current(), &window);
    probe.setParentItem(nullptr);
}

TEST(ClickAwayEndsEditingTests, installingTwiceLeavesOneFilter)
{
    AppDelegate::shared()->applicationWillFinishLaunching();
    EXPECT_TRUE(AppDelegate::shared()->didPrepareLaunch());
    AppDelegate::shared()->applicationDidFinishLaunching();
    ClickAwayEndsEditing::install();
    ClickAwayEndsEditing::install();
    EXPECT_TRUE(ClickAwayEndsEditing::isInstalled());
    // The launch also installs the filter that hides a pressed window's tooltip.
    EXPECT_TRUE(quenda::ui::ToolTipDismissal::isInstalled());
}
