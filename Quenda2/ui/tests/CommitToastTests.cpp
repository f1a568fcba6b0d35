// The commit toast's dismissal on virtual time: once, 4.5 s after it came; again in full after a
// new message; at once on a click, and never again from the timer once it left the screen.

#include <Quenda2/ui/CommitToast.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>

using namespace std::chrono_literals;
using quenda::ui::CommitToastModel;

namespace {

// The clock outlives the toast: a sleep the toast's end cancels finishes before the clock goes.
struct ToastClock {
    ~ToastClock() { time.runUntilIdle(); }
    sk::VirtualTime time;
};

struct ShownToast {
    ShownToast()
        : toast(clock.time)
        , dismissals(&toast, &CommitToastModel::dismissRequested)
    {
        toast.setMessage("Added “Demo” to the queue");
        toast.setShown(true);
        clock.time.runUntilIdle();
    }

    void advance(std::chrono::milliseconds by)
    {
        clock.time.advance(by);
        clock.time.runUntilIdle();
    }

    ToastClock clock;
    CommitToastModel toast;
    QSignalSpy dismissals;
};

TEST(CommitToast, aToastLeftAloneAsksToGoOnce4Point5SecondsAfterItCame)
{
    ShownToast t;
    t.advance(4499ms);
    EXPECT_EQ(t.dismissals.count(), 0);
    t.advance(1ms);
    EXPECT_EQ(t.dismissals.count(), 1);
    t.advance(10s);
    EXPECT_EQ(t.dismissals.count(), 1);
}

TEST(CommitToast, aNewMessageCountsTheFullTimeAgain)
{
    ShownToast t;
    t.advance(3s);
    t.toast.setMessage("Organizing “Demo”");
    t.clock.time.runUntilIdle();
    t.advance(1500ms);
    EXPECT_EQ(t.dismissals.count(), 0);
    t.advance(3s);
    EXPECT_EQ(t.dismissals.count(), 1);
}

TEST(CommitToast, aClickDismissesAtOnceAndTheTimerStaysQuietOnceTheToastIsGone)
{
    ShownToast t;
    t.advance(1s);
    t.toast.click();
    EXPECT_EQ(t.dismissals.count(), 1);
    t.toast.setShown(false);
    t.advance(10s);
    EXPECT_EQ(t.dismissals.count(), 1);
}

TEST(CommitToast, aToastTheHostTookAwayNeverAsksToGo)
{
    ShownToast t;
    t.advance(2s);
    t.toast.setShown(false);
    t.advance(10s);
    EXPECT_EQ(t.dismissals.count(), 0);
    t.toast.click();
    EXPECT_EQ(t.dismissals.count(), 0);
}

TEST(CommitToast, reducedMotionOnlyFades)
{
    ShownToast t;
    EXPECT_GT(t.toast.entranceOffset(), 0);
    t.toast.setReduceMotion(true);
    EXPECT_EQ(t.toast.entranceOffset(), 0);
    EXPECT_EQ(CommitToastModel::bottomSpace(), 120);
    EXPECT_EQ(CommitToastModel::symbol(), "checkmark.circle.fill");
}

} // namespace
