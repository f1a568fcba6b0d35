/*
 * Drives a progress header on virtual time to check when its elaboration line shows and what its
 * bar, percent and spoken label say. The header sleeps on the clock it is given, so a test sets
 * the texts, makes the header appear and advances the clock instead of waiting. The elaboration
 * needs two things at once: a text, and a phase that has lasted eight seconds on screen. The
 * fraction is independent of that timer and chooses between bar and spinner. Each test declares
 * the clock before the header, so that the header is destroyed first.
 */
#include <Quenda2/ui/OperationProgressHeader.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace std::chrono_literals;
using quenda::ui::OperationProgressHeaderModel;

namespace {

constexpr const char* headerElaboration = "Pro Tools is still working.";

// One step of a header's life, and whether the elaboration shows after it.
// The clock a header sleeps on, outliving it: the wait a header's end cancels finishes on the loop
// before the clock goes.
struct HeaderClock {
    // Runs while the time member still exists, and after a header declared later in the same scope
    // has been destroyed and has cancelled its sleep.
    ~HeaderClock() { time.runUntilIdle(); }
    sk::VirtualTime time;
};

struct HeaderAdvance {
    std::chrono::seconds by;
};
struct HeaderPhase {
    const char* text;
};
struct HeaderFraction {
    // No value means progress is unknown, which is the spinner case.
    std::optional<double> value;
};
struct HeaderElaboration {
    const char* text; // null: none
};
using HeaderStep = std::variant<HeaderAdvance, HeaderPhase, HeaderFraction, HeaderElaboration>;
// A named script for one fresh header. Each step is paired with the value showsElaboration must
// have right after it.
struct HeaderTimeline {
    const char* name;
    std::vector<std::pair<HeaderStep, bool>> steps;
};

// Applies one step through the header's public setters, or moves the clock. Only an advance lets
// time pass, so the other steps show what changes at once.
void applyHeaderStep(OperationProgressHeaderModel& header, sk::VirtualTime& time, const HeaderStep& step)
{
    if (const auto* advance = std::get_if<HeaderAdvance>(&step)) {
        time.advance(advance->by);
    } else if (const auto* phase = std::get_if<HeaderPhase>(&step)) {
        header.setPhase(phase->text);
    } else if (const auto* fraction = std::get_if<HeaderFraction>(&step)) {
        header.setFraction(fraction->value);
    } else if (const auto* elaboration = std::get_if<HeaderElaboration>(&step)) {
        // A null pointer becomes a null QString, which the header treats as having no elaboration.
        header.setElaboration(elaboration->text ? QString(elaboration->text) : QString());
    }
}

} // namespace

TEST(OperationProgressHeaderTests, theElaborationShowsOnlyAfterOnePhaseLastedEightSeconds)
{
    // The limit is traced from both sides: 7 s is too short and 1 s more reaches it. With the same
    // phase text set again, 5 s and 3 s still add up to 8, while a new text starts from zero, so 7
    // s after it is not enough. In the last timeline the timer runs out with no text to show, and
    // the text appears as soon as it is set.
    const HeaderTimeline timelines[] = {
        {"a phase that stays 8 seconds shows it",
         {{HeaderAdvance{7s}, false}, {HeaderAdvance{1s}, true}, {HeaderAdvance{60s}, true}}},
        {"a phase that changes every 5 seconds never shows it",
         {{HeaderAdvance{5s}, false},
          {HeaderPhase{"B"}, false},
          {HeaderAdvance{5s}, false},
          {HeaderPhase{"C"}, false},
          {HeaderAdvance{5s}, false},
          {HeaderPhase{"D"}, false},
          {HeaderAdvance{7s}, false}}},
        {"a new phase text hides it at once and starts over",
         {{HeaderAdvance{8s}, true}, {HeaderPhase{"B"}, false}, {HeaderAdvance{7s}, false}, {HeaderAdvance{1s}, true}}},
        {"the same phase text again keeps the timer",
         {{HeaderAdvance{5s}, false}, {HeaderPhase{"A"}, false}, {HeaderAdvance{3s}, true}}},
        {"fraction and elaboration changes do not restart it",
         {{HeaderAdvance{5s}, false},
          {HeaderFraction{0.4}, false},
          {HeaderElaboration{"Still going."}, false},
          {HeaderAdvance{3s}, true}}},
        {"without an elaboration the third line never shows, whatever the timer says",
         {{HeaderElaboration{nullptr}, false},
          {HeaderAdvance{30s}, false},
          {HeaderElaboration{headerElaboration}, true},
          {HeaderElaboration{nullptr}, false}}},
    };
    for (const HeaderTimeline& timeline : timelines) {
        SCOPED_TRACE(timeline.name);
        // A new clock and header for each timeline, so no elapsed time or pending sleep carries
        // over.
        HeaderClock clock;
        sk::VirtualTime& time = clock.time;
        OperationProgressHeaderModel header(time);
        header.setPhase("A");
        header.setElaboration(headerElaboration);
        // The phase and elaboration are in place before the timer starts here, so the first step
        // counts from zero.
        header.appear();
        for (std::size_t i = 0; i < timeline.steps.size(); ++i) {
            SCOPED_TRACE(i);
            applyHeaderStep(header, time, timeline.steps[i].first);
            EXPECT_EQ(header.showsElaboration(), timeline.steps[i].second);
        }
    }
}

TEST(OperationProgressHeaderTests, theTimerRunsOnlyWhileTheHeaderIsOnScreen)
{
    HeaderClock clock;
    sk::VirtualTime& time = clock.time;
    auto header = std::make_unique<OperationProgressHeaderModel>(time);
    header->setPhase("Opening");
    header->setElaboration(headerElaboration);
    // These 20 s are well past the limit but must not count, because appear has not been called.
    time.advance(20s); // not on screen yet
    EXPECT_FALSE(header->isTakingLong());

    header->appear();
    time.advance(4s);
    // Leaving after 4 s stops the timer, so the next 20 s do not complete the eight.
    header->disappear();
    time.advance(20s);
    EXPECT_FALSE(header->isTakingLong());

    header->appear();
    // Makes sure the restarted timer is really asleep on the clock; without this the reset might
    // happen before there is a sleep to cancel.
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    header.reset(); // gone mid-sleep: the cancelled timer touches nothing
    time.advance(20s);
    // No sleep may be left behind by the destroyed header.
    EXPECT_EQ(time.pendingSleepCount(), 0u);
}

TEST(OperationProgressHeaderTests, qmlCreatedHeadersSleepOnTheSleeperSetForThem)
{
    HeaderClock clock;
    sk::VirtualTime& time = clock.time;
    // The sleeper is a static setting shared by headers built without a clock, so the old value is
    // kept and put back.
    sk::Sleeper* previous = OperationProgressHeaderModel::setSleeperForNewHeaders(&time);
    OperationProgressHeaderModel header;
    // Restored straight after construction: the header must have taken its sleeper when it was
    // built, or the advance below would not reach it.
    OperationProgressHeaderModel::setSleeperForNewHeaders(previous);
    header.setElaboration(headerElaboration);
    header.classBegin();
    header.setPhase("Opening");
    // There is no call to appear in this test; completing the component is what starts the timer
    // here.
    header.componentComplete();

    time.advance(8s);

    EXPECT_TRUE(header.showsElaboration());
}

TEST(OperationProgressHeaderTests, barPercentAndSpinnerFollowTheFraction)
{
    struct Case {
        std::optional<double> fraction;
        bool bar;
        double barValue;
        std::string percent;
        std::string label;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN counts as no fraction, and values outside 0 to 1 are clamped, so 1.7 gives a full bar
    // and "100%". The percent is rounded while the bar keeps the exact value: 0.125 is 12.5
    // percent, shown as "13%" beside a bar at 0.125.
    const Case cases[] = {
        {std::nullopt, false, 0, "", "Analyzing"},
        {nan, false, 0, "", "Analyzing"},
        {1.7, true, 1, "100%", "Analyzing. 100 percent"},
        {-0.2, true, 0, "0%", "Analyzing. 0 percent"},
        {0.125, true, 0.125, "13%", "Analyzing. 13 percent"},
        {0.4, true, 0.4, "40%", "Analyzing. 40 percent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HeaderClock clock;
        sk::VirtualTime& time = clock.time;
        OperationProgressHeaderModel header(time);
        header.setPhase("Analyzing");
        header.setFraction(c.fraction);
        EXPECT_EQ(header.showsBar(), c.bar);
        EXPECT_EQ(header.showsSpinner(), !c.bar);
        EXPECT_DOUBLE_EQ(header.barValue(), c.barValue);
        EXPECT_EQ(header.percentText().toStdString(), c.percent);
        EXPECT_EQ(header.accessibleLabel().toStdString(), c.label);
    }
}

TEST(OperationProgressHeaderTests, theSpokenLabelAddsTheElaborationOnlyWhileItShows)
{
    HeaderClock clock;
    sk::VirtualTime& time = clock.time;
    OperationProgressHeaderModel header(time);
    header.setPhase("Analyzing track 3 of 5\u2026");
    header.setFraction(0.4);
    header.setElaboration("Long tracks take longer.");
    header.appear();
    // Attached after the setters and appear, so it counts only the change made when the timer runs
    // out.
    QSignalSpy label(&header, &OperationProgressHeaderModel::accessibleLabelChanged);
    EXPECT_EQ(header.accessibleLabel(), QString::fromUtf8("Analyzing track 3 of 5\u2026. 40 percent"));

    time.advance(8s);

    // The parts are joined with a full stop and a space even after a phase that ends in an
    // ellipsis.
    EXPECT_EQ(header.accessibleLabel(),
              QString::fromUtf8("Analyzing track 3 of 5\u2026. 40 percent. Long tracks take longer."));
    EXPECT_EQ(label.count(), 1);
}

TEST(OperationProgressHeaderTests, qmlFractionsAreNumbersOrUndefined)
{
    HeaderClock clock;
    sk::VirtualTime& time = clock.time;
    OperationProgressHeaderModel header(time);
    header.setFractionVariant(0.25);
    EXPECT_EQ(header.fraction(), 0.25);
    // An invalid QVariant is how undefined arrives from QML. It follows 0.25, so it must clear a
    // value that was really set.
    header.setFractionVariant(QVariant());
    EXPECT_EQ(header.fraction(), std::nullopt);
    // A null from QML is a valid variant holding a null pointer, so it needs its own check; it
    // must not turn into a fraction of 0.
    header.setFractionVariant(QVariant::fromValue(nullptr));
    EXPECT_EQ(header.fraction(), std::nullopt);
    header.setFractionVariant(QString("not a number"));
    EXPECT_EQ(header.fraction(), std::nullopt);
}
