/*
 * Checks the size arithmetic for the login window and the main content as plain functions, then
 * drives a WindowSizingModel against a fake window and a hand-fired ticker. A size class set on
 * the model becomes constraints and, unless the window is full screen or minimised, a series of
 * frames that the fake records. Time moves only when a test moves it, so a movement advances only
 * through ticks. The movement to the dashboard also needs one turn of Qt's event queue before its
 * first tick, while the movement to the login size starts within the call.
 */
#include "WindowSizingFakes.h"

#include <Quenda2/shell/WindowSizing.h>
#include <Quenda2/shell/WindowSizingModel.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <cmath>

using quenda::shell::unlimitedWindowDimension;
using quenda::shell::WindowResizeAnimator;
using quenda::shell::WindowSizingModel;
using quenda::shell::test::FakeResizableWindow;
using quenda::shell::test::ManualFrameTicker;
namespace sizing = quenda::shell::windowSizing;

namespace {

// The value the window's maximum must hold when the user may make it as large as they like,
// compared whole with what the fake recorded.
const QSizeF sizingUnlimited{unlimitedWindowDimension, unlimitedWindowDimension};

// One model with everything it depends on. Member order matters: the model's initialiser uses time
// and ticks, so both must be declared before it, and they also outlive it on destruction. The
// ticker itself is handed to the model, so the test keeps the shared state as its only way to fire
// ticks or see whether the ticker runs.
struct SizingRig {
    sk::VirtualTime time;
    std::shared_ptr<ManualFrameTicker::State> ticks = std::make_shared<ManualFrameTicker::State>();
    std::shared_ptr<FakeResizableWindow> window = std::make_shared<FakeResizableWindow>();
    WindowSizingModel model{std::make_unique<ManualFrameTicker>(ticks), time};

    // The turn the flight to the dashboard waits for.
    void yieldOnce() { QCoreApplication::sendPostedEvents(); }
    // Plays the movement under way to its end and returns the number of ticks it took. The
    // ticker's stop() empties the tick function, which ends the loop; with nothing running the
    // result is 0.
    int runToEnd()
    {
        int count = 0;
        // The cap turns a movement that never stops into a failed expectation instead of a test
        // that hangs.
        while (ticks->tick && count < 1000) {
            // Time has to advance before the tick, otherwise the first tick would see no time
            // elapsed.
            time.pause(WindowResizeAnimator::tickInterval);
            ticks->tick();
            ++count;
        }
        return count;
    }
};

} // namespace

TEST(WindowSizingTests, theLoginHeightIsRoundedUpAtLeastTheLoginHeightAndChangesOfAPointOrLessAreIgnored)
{
    struct Case {
        double needed;
        double current;
        std::optional<double> change;
    };
    // The needed height is rounded up and raised to 495 before it is compared with the current
    // one. So 480 over 600 gives 495, and 500.2 over 495 gives 501. 496 over 495 differs by
    // exactly 1 and gives nothing, as does a NaN height.
    const Case cases[] = {
        {480, 600, 495},
        {500.2, 495, 501},
        {501, 495, 501},
        {496, 495, std::nullopt},
        {600, 599.5, std::nullopt},
        {600, 598, 600},
        {700, 0, 700},
        {NAN, 495, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.needed << " over " << c.current);
        EXPECT_EQ(sizing::loginHeightChange(c.needed, c.current), c.change);
    }
    EXPECT_EQ(sizing::loginTargetHeight(480), 495);
    EXPECT_EQ(sizing::loginTargetHeight(500.2), 501);
}

TEST(WindowSizingTests, theCurvesAndTheReportedMinimums)
{
    // The flag selects the reduced-motion variant, which is the same zero curve in both
    // directions; without it the two directions differ only in their second value.
    EXPECT_EQ(sizing::towardsDashboard(false), (sizing::ResizeCurve{0.55, 0.9}));
    EXPECT_EQ(sizing::towardsLogin(false), (sizing::ResizeCurve{0.55, 0.4}));
    EXPECT_EQ(sizing::towardsDashboard(true), (sizing::ResizeCurve{0, 0}));
    EXPECT_EQ(sizing::towardsLogin(true), (sizing::ResizeCurve{0, 0}));
    EXPECT_EQ(sizing::reportedDashboardMinimum(600), 600);
    EXPECT_EQ(sizing::reportedDashboardMinimum(0), std::nullopt);
    EXPECT_EQ(sizing::reportedDashboardMinimum(-3), std::nullopt);
    // NaN compares false with everything, so it has to come out as no minimum just as zero and
    // negative values do.
    EXPECT_EQ(sizing::reportedDashboardMinimum(NAN), std::nullopt);
}

TEST(WindowSizingModelTests, anAdoptedWindowIsSizedAtOnceForTheCurrentClass)
{
    SizingRig rig;
    rig.model.adoptResizableWindow(rig.window);
    EXPECT_EQ(rig.window->contentSize(), QSizeF(340, 495));
    // Minimum and maximum are equal, which pins the login window to one size. The fake's fields
    // start out empty, so these comparisons also prove that the model set both.
    EXPECT_EQ(rig.window->minimum, QSizeF(340, 495));
    EXPECT_EQ(rig.window->maximum, QSizeF(340, 495));
    EXPECT_FALSE(rig.model.animator().isAnimating());
}

TEST(WindowSizingModelTests, everyStartOpensTheMainWindowInTheMiddleOfItsScreenWhereverTheWindowManagerPutIt)
{
    const double titleBar = FakeResizableWindow::titleBarHeight;
    // A 1600 x 1000 screen below a 32-pixel panel, and a smaller one.
    const QRectF screen(0, 32, 1600, 968);
    const QRectF small(0, 0, 1024, 700);
    struct Case {
        const char* name;
        QRectF givenFrame; // where the window manager opened the new window
        QRectF area;
        bool signedIn; // a restored sign-in enters the main content before the window is adopted
        QRectF opened;
        QRectF onTheDashboard;
    };
    // The expected frames are centred on the available area, title bar included. On the large
    // screen the centre is (800, 516), so a 340 x 523 frame starts at 800 - 170 = 630 and 516 -
    // 261.5 = 254.5. On the small one the dashboard frame would start at 512 - 625 = -113 and 350
    // - 377 = -27, and both are brought up to 0.
    const Case cases[] = {
        {"at the top left", {0, 32, 340, 495 + titleBar}, screen, false,
         {630, 254.5, 340, 495 + titleBar}, {175, 139, 1250, 726 + titleBar}},
        {"a step further down, as a cascade places it", {100, 400, 340, 495 + titleBar}, screen, false,
         {630, 254.5, 340, 495 + titleBar}, {175, 139, 1250, 726 + titleBar}},
        {"partly below the screen", {1400, 900, 340, 495 + titleBar}, screen, false,
         {630, 254.5, 340, 495 + titleBar}, {175, 139, 1250, 726 + titleBar}},
        {"signed in already", {100, 400, 340, 495 + titleBar}, screen, true,
         {175, 139, 1250, 726 + titleBar}, {175, 139, 1250, 726 + titleBar}},
        {"on a smaller screen", {300, 300, 340, 495 + titleBar}, small, false,
         {342, 88.5, 340, 495 + titleBar}, {0, 0, 1250, 726 + titleBar}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a new main window where the window manager opened it
        SizingRig rig;
        rig.window->currentFrame = c.givenFrame;
        rig.window->screenArea = c.area;
        // Setting the class before there is a window must make the adoption open at 1250 x 726
        // directly. The same class is set again below, and that must leave the frame as it is.
        if (c.signedIn) {
            rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
        }
        // WHEN it is adopted THEN it stands in the middle of its screen at its first size
        rig.model.adoptResizableWindow(rig.window);
        EXPECT_EQ(rig.window->currentFrame, c.opened);
        // AND the flight to the main content grows it about that middle, kept on the screen (the
        // fake window takes any frame; the desktop's shrinks one larger than its screen)
        rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
        rig.yieldOnce();
        rig.runToEnd();
        EXPECT_EQ(rig.window->currentFrame, c.onTheDashboard);
    }
}

TEST(WindowSizingModelTests, theSameWindowAdoptedAgainStaysWhereTheUserMovedIt)
{
    // GIVEN the main window on the main content, moved by the user
    SizingRig rig;
    rig.model.adoptResizableWindow(rig.window);
    rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
    rig.yieldOnce();
    rig.runToEnd();
    // The moved frame already has the dashboard size, so any difference after the second adoption
    // can only come from the position or from a wrong size.
    const QRectF moved(40, 60, 1250, 726 + FakeResizableWindow::titleBarHeight);
    rig.window->setFrame(moved);
    // WHEN the root scene adopts the same window again
    rig.model.adoptResizableWindow(rig.window);
    // THEN it is sized for the main content where it is, not put back in the middle
    EXPECT_EQ(rig.window->currentFrame, moved);
}

TEST(WindowSizingModelTests, enteringTheDashboardWithReduceMotionReachesItOnTheFirstTickThenBecomesResizable)
{
    SizingRig rig;
    rig.model.setReduceMotion(true);
    rig.model.adoptResizableWindow(rig.window);
    rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
    // The frozen size is the destination, known as soon as the class changes and before the window
    // has moved at all.
    EXPECT_TRUE(rig.model.hasFrozenSize());
    EXPECT_EQ(rig.model.frozenSize(), QSizeF(1250, 726));
    EXPECT_EQ(rig.model.contentMinimumWidth(), 0) << "no minimum while frozen";
    EXPECT_EQ(rig.model.frozenContentSize(), QSizeF(1250, 726)) << "the main content is laid out at it";
    EXPECT_FALSE(rig.ticks->tick) << "the window waits one turn";

    rig.yieldOnce();
    // During the movement the minimum is still the login size, because a minimum of 760 x 482
    // would forbid the first, narrower frames.
    EXPECT_EQ(rig.window->minimum, QSizeF(340, 495)) << "the constraints during the movement";
    EXPECT_EQ(rig.window->maximum, sizingUnlimited);
    EXPECT_EQ(rig.runToEnd(), 1);
    EXPECT_EQ(rig.window->contentSize(), QSizeF(1250, 726));
    EXPECT_FALSE(rig.model.hasFrozenSize());
    EXPECT_EQ(rig.model.contentMinimumWidth(), 760);
    EXPECT_EQ(rig.model.contentMinimumHeight(), 482);
    // The window's minimum is the end minimum raised to the main content's own.
    EXPECT_EQ(rig.window->minimum, QSizeF(760, 482));
    EXPECT_EQ(rig.window->maximum, sizingUnlimited);
}

TEST(WindowSizingModelTests, theFlightToTheDashboardOvershootsForAboutHalfASecond)
{
    SizingRig rig;
    rig.model.adoptResizableWindow(rig.window);
    rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
    rig.yieldOnce();
    const int ticks = rig.runToEnd();
    // A range rather than one number leaves room for rounding in the last ticks.
    EXPECT_GE(ticks, 65);
    EXPECT_LE(ticks, 67);
    double widest = 0;
    for (const QRectF& frame : rig.window->frames) {
        widest = std::max(widest, frame.width());
    }
    // The widest recorded frame passes the target, while the last one must land on it exactly.
    EXPECT_GT(widest, 1250);
    EXPECT_EQ(rig.window->contentSize(), QSizeF(1250, 726));
}

TEST(WindowSizingModelTests, aStateChangeDuringTheFlightCancelsItAndTheWindowHeadsForTheNewSize)
{
    SizingRig rig;
    rig.model.adoptResizableWindow(rig.window);
    rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
    rig.yieldOnce();
    rig.time.pause(std::chrono::milliseconds(200));
    // A single tick after 200 ms is enough to get part of the way, since progress follows elapsed
    // time and not the number of ticks.
    rig.ticks->tick();
    const QSizeF midway = rig.window->contentSize();
    ASSERT_GT(midway.width(), 340);

    // No yieldOnce() follows: the movement back begins inside this call, from the midway size.
    rig.model.setWindowSizeClass(WindowSizingModel::login);
    EXPECT_EQ(rig.model.frozenSize(), midway) << "the departing content keeps its size";
    EXPECT_TRUE(rig.model.frozenContentSize().isEmpty()) << "the login screens fill the window";
    rig.runToEnd();
    EXPECT_EQ(rig.window->contentSize(), QSizeF(340, 495));
    EXPECT_EQ(rig.window->minimum, QSizeF(340, 495));
    EXPECT_EQ(rig.window->maximum, QSizeF(340, 495));
    EXPECT_TRUE(rig.model.hasFrozenSize()) << "only the flight to the dashboard clears it";
}

TEST(WindowSizingModelTests, aFlightOvertakenBeforeItsTurnNeverMovesTheWindow)
{
    SizingRig rig;
    rig.model.adoptResizableWindow(rig.window);
    rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
    // The turn posted by the first call is still in the queue here. It must find itself overtaken
    // when it is delivered.
    rig.model.setWindowSizeClass(WindowSizingModel::login);
    rig.runToEnd();
    // Cleared after the login movement has finished, so that a frame recorded from here on can
    // only come from the late turn.
    rig.window->frames.clear();
    rig.yieldOnce();
    EXPECT_FALSE(rig.ticks->tick);
    EXPECT_TRUE(rig.window->frames.empty());
}

TEST(WindowSizingModelTests, fullScreenAndMinimisedWindowsOnlyGetTheirConstraints)
{
    for (const bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "minimised");
        SizingRig rig;
        rig.model.adoptResizableWindow(rig.window);
        rig.window->fullScreen = fullScreen;
        rig.window->minimized = !fullScreen;
        // The adoption above sets a frame of its own in the normal state, so the record is emptied
        // before the states under test are checked.
        rig.window->frames.clear();

        rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
        rig.yieldOnce();
        EXPECT_FALSE(rig.ticks->tick);
        EXPECT_FALSE(rig.model.hasFrozenSize());
        EXPECT_EQ(rig.window->maximum, sizingUnlimited);

        rig.model.setWindowSizeClass(WindowSizingModel::login); // signing out
        EXPECT_FALSE(rig.ticks->tick);
        EXPECT_EQ(rig.window->minimum, QSizeF(340, 495));
        EXPECT_EQ(rig.window->maximum, QSizeF(340, 495));

        rig.model.setLoginHeightAllowed(true);
        rig.model.fitLoginHeight(600);
        // The height of 600 still reaches the constraints, although the content itself stays 495
        // high.
        EXPECT_EQ(rig.window->minimum, QSizeF(340, 600));
        EXPECT_EQ(rig.window->maximum, QSizeF(340, 600));
        EXPECT_TRUE(rig.window->frames.empty()) << "the window's size is never changed";
    }
}

TEST(WindowSizingModelTests, theSignInScreensMakeTheLoginWindowTallerOnlyWhileTheyAreUp)
{
    SizingRig rig;
    rig.model.adoptResizableWindow(rig.window);
    rig.model.fitLoginHeight(600);
    EXPECT_FALSE(rig.ticks->tick) << "not while the checking screen or a gate shows";

    rig.model.setLoginHeightAllowed(true);
    rig.model.fitLoginHeight(480);
    EXPECT_FALSE(rig.ticks->tick) << "495 already";
    rig.model.fitLoginHeight(500.2);
    // The maximum is opened before the first tick, since the pinned 340 x 495 would not admit a
    // taller frame; it is pinned again at 501 on arrival.
    EXPECT_EQ(rig.window->maximum, sizingUnlimited);
    rig.runToEnd();
    EXPECT_EQ(rig.window->contentSize(), QSizeF(340, 501));
    EXPECT_EQ(rig.window->minimum, QSizeF(340, 501));
    EXPECT_EQ(rig.window->maximum, QSizeF(340, 501));
    rig.model.fitLoginHeight(502);
    EXPECT_FALSE(rig.ticks->tick) << "a change of 1 point does nothing";
}

TEST(WindowSizingModelTests, theDashboardsReportedMinimumsAreTakenAboveZeroOnly)
{
    SizingRig rig;
    rig.model.setReduceMotion(true);
    rig.model.adoptResizableWindow(rig.window);
    rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
    rig.yieldOnce();
    rig.runToEnd();
    // Created after the flight, so that changes made by the flight's end are not counted.
    QSignalSpy changed(&rig.model, &WindowSizingModel::contentMinimumChanged);

    rig.model.reportDashboardMinHeight(0);
    rig.model.reportDashboardMinWidth(-1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(rig.model.contentMinimumHeight(), 482);

    rig.model.reportDashboardMinHeight(540);
    rig.model.reportDashboardMinWidth(300);
    EXPECT_EQ(rig.model.contentMinimumHeight(), 540);
    EXPECT_EQ(rig.model.contentMinimumWidth(), 300);
    // The width of 300 is accepted as the content's own minimum, but the window's end minimum is
    // 342 and the larger of the two wins; for the height the reported 540 wins.
    EXPECT_EQ(rig.window->minimum, QSizeF(342, 540));
}

TEST(WindowSizingModelTests, withoutAWindowSizesAreStillRecordedAndTheFlightClearsTheFrozenSize)
{
    SizingRig rig;
    rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
    EXPECT_TRUE(rig.model.hasFrozenSize());
    rig.yieldOnce();
    // With no window there is nothing to animate, yet the turn must still clear the frozen size,
    // or the content would stay fixed at it.
    EXPECT_FALSE(rig.model.hasFrozenSize());
    rig.model.setWindowSizeClass(WindowSizingModel::login);
    // The departing size comes from the recorded dashboard size, as there is no window to ask.
    EXPECT_EQ(rig.model.frozenSize(), QSizeF(1250, 726));

    // The window adopted later is sized for the class of that moment.
    rig.model.setWindowSizeClass(WindowSizingModel::dashboard);
    // Adopted without a yieldOnce() in between: the adoption applies the dashboard size itself and
    // does not wait for the pending turn.
    rig.model.adoptResizableWindow(rig.window);
    EXPECT_EQ(rig.window->contentSize(), QSizeF(1250, 726));
    EXPECT_EQ(rig.window->maximum, sizingUnlimited);
}
