#include <Quenda2/ui/SessionLoadStatus.h>
#include <Quenda2/ui/SessionLoadStatusModel.h>
#include <Quenda2/ui/SessionLoadStatusSource.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using quenda::LoadPhase;
using quenda::SessionLoadFailure;
using quenda::ui::SessionLoadStatusModel;
using StatusKind = quenda::ui::SessionLoadStatusModel::Kind;

namespace {

const std::filesystem::path loadStatusSessionFile = "/Sessions/Mix/Mix.ptx";

// With the default path the failure can be retried; passing nullopt gives one that cannot, since
// there is no session to reopen.
SessionLoadFailure genericFailure(std::optional<std::filesystem::path> url = loadStatusSessionFile)
{
    return {SessionLoadFailure::Kind::generic, "Pro Tools did not open \u2018Mix\u2019.", std::move(url)};
}

// The managers as the status view sees them. Its open publishes the opening phase and then
// waits for the test to release it (or throws what the test set).
class FakeSessionLoadSource final : public quenda::ui::SessionLoadStatusSource {
public:
    LoadPhase phase = LoadPhase::idle();
    bool openInFlight = false;
    bool recognising = false;
    std::int64_t completed = 0;
    std::int64_t total = 0;
    // One entry for each request in the order received; openSession adds its path, so a test also
    // sees which file was reopened.
    std::vector<std::string> calls;
    sk::AsyncLatch openDone;
    bool openFails = false;

    // The phase is stored before the signal goes out, because listeners read it back through
    // loadPhase while the signal is being delivered.
    void publish(LoadPhase next)
    {
        phase = std::move(next);
        Q_EMIT changed();
    }

    LoadPhase loadPhase() const override { return phase; }
    bool hasOpenInFlight() const override { return openInFlight; }
    bool recognitionInProgress() const override { return recognising; }
    std::int64_t batchCompleted() const override { return completed; }
    std::int64_t batchTotal() const override { return total; }

    bool cancelLoad() override
    {
        calls.push_back("cancelLoad");
        // With nothing in flight the call is logged but publishes nothing, and false tells the
        // caller that no open was ended.
        if (!openInFlight) {
            return false;
        }
        // Cleared before publishing, so a listener never sees the idle phase together with an open
        // still in flight.
        openInFlight = false;
        publish(LoadPhase::idle());
        return true;
    }
    void dismissLoadFailure() override
    {
        calls.push_back("dismissLoadFailure");
        // Only a failure is dismissed; an opening phase stays as it is and no signal is sent.
        if (phase.failure()) {
            publish(LoadPhase::idle());
        }
    }
    std::optional<std::filesystem::path> retryLastOpen() override
    {
        calls.push_back("retryLastOpen");
        const SessionLoadFailure* failure = phase.failure();
        if (!failure || !failure->canRetry()) {
            return std::nullopt;
        }
        // Copied out first: failure points into phase, and publishing idle replaces that value, so
        // reading the path afterwards would use a stale pointer.
        std::optional<std::filesystem::path> url = failure->sessionURL;
        publish(LoadPhase::idle());
        return url;
    }
    // The path is taken by value so that the coroutine keeps its own copy while it is suspended; a
    // reference could outlive the caller's path.
    QCoro::Task<void> openSession(std::filesystem::path url) override
    {
        calls.push_back("openSession " + url.string());
        // Set before the opening phase is published, because the cancel button needs both and
        // listeners look as soon as the signal arrives.
        openInFlight = true;
        publish(LoadPhase::opening());
        // Suspends here until the test opens the latch, which gives it time to look at the pill,
        // or destroy the view, in the middle of an open.
        co_await openDone.wait();
        openInFlight = false;
        if (openFails) {
            // The failure is published before the throw, so the card comes from the phase and the
            // exception only ends the task.
            publish(LoadPhase::failed(genericFailure()));
            throw std::runtime_error("the open failed");
        }
        publish(LoadPhase::idle());
    }
};

struct StatusCase {
    const char* name;
    LoadPhase phase;
    bool openInFlight;
    bool recognising;
    std::int64_t completed;
    std::int64_t total;
    StatusKind kind;
    std::string phaseText;
    // No value means that the model's fraction must be an invalid QVariant, which is different
    // from a progress of 0.
    std::optional<double> fraction;
    bool cancel;
};

} // namespace

TEST(SessionLoadStatusTests, thePhaseAndTheRecognitionBatchDecideWhatShows)
{
    const std::string opening = "Opening session in Pro Tools\u2026";
    // The track shown is the completed count plus one, capped at the total: 2 of 5 reads track 3
    // with 2 / 5 = 0.4, while 5 of 5 stays at track 5 with 1.0. An empty batch has no fraction, as
    // there is nothing to divide by. Failure comes before opening, and opening before analysis.
    // Counts left over in the first row show nothing once recognition has stopped.
    const StatusCase cases[] = {
        {"idle, nothing recognised", LoadPhase::idle(), false, false, 3, 5, StatusKind::Hidden, "", std::nullopt,
         false},
        {"opening with an open in flight", LoadPhase::opening(), true, true, 0, 4, StatusKind::Opening, opening,
         std::nullopt, true},
        {"opening without an open in flight", LoadPhase::opening(), false, false, 0, 0, StatusKind::Opening, opening,
         std::nullopt, false},
        {"analysing 2 of 5", LoadPhase::idle(), true, true, 2, 5, StatusKind::Analyzing, "Analyzing track 3 of 5\u2026",
         0.4, false},
        {"analysing 5 of 5", LoadPhase::idle(), false, true, 5, 5, StatusKind::Analyzing,
         "Analyzing track 5 of 5\u2026", 1.0, false},
        {"analysing an empty batch", LoadPhase::idle(), false, true, 0, 0, StatusKind::Analyzing,
         "Analyzing track 0 of 0\u2026", std::nullopt, false},
        {"a failure wins over the analysis", LoadPhase::failed(genericFailure()), true, true, 1, 2, StatusKind::Failed,
         "", std::nullopt, false},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the model and therefore destroyed after it, since the model is given
        // only a pointer to the source.
        FakeSessionLoadSource source;
        source.phase = c.phase;
        source.openInFlight = c.openInFlight;
        source.recognising = c.recognising;
        source.completed = c.completed;
        source.total = c.total;
        SessionLoadStatusModel status;
        status.setSource(&source);

        EXPECT_EQ(status.kind(), c.kind);
        EXPECT_EQ(status.showsPill(), c.kind == StatusKind::Opening || c.kind == StatusKind::Analyzing);
        EXPECT_EQ(status.showsCard(), c.kind == StatusKind::Failed);
        EXPECT_EQ(status.phase().toStdString(), c.phaseText);
        EXPECT_EQ(status.fraction().isValid(), c.fraction.has_value());
        if (c.fraction) {
            EXPECT_DOUBLE_EQ(status.fraction().toDouble(), *c.fraction);
        }
        // Cancel needs the opening phase and an open in flight together; the row analysing 2 of 5
        // has an open in flight and still offers none.
        EXPECT_EQ(status.showsCancel(), c.cancel);
    }
}

TEST(SessionLoadStatusTests, eachPillExplainsItselfWhenItsPhaseLastsLong)
{
    EXPECT_EQ(quenda::ui::openingPill().elaboration,
              "Pro Tools is still working. A large session, or a cold launch, can take a while \u2014 nothing has "
              "gone wrong yet.");
    EXPECT_EQ(quenda::ui::analyzingPill(1, 3).elaboration,
              "Each track is being classified from its audio. Long tracks take longer; the count keeps moving.");
}

TEST(SessionLoadStatusTests, theFailureCardNamesAafAndOffersTryAgainOnlyForARetryableFailure)
{
    struct Case {
        const char* name;
        SessionLoadFailure failure;
        std::string symbol;
        std::string title;
        bool recoverable;
    };
    // Two things decide whether Try again is offered: the generic failure loses it without a
    // session path, and the AAF failure lacks it although it has one.
    const Case cases[] = {
        {"generic with a session", genericFailure(), "exclamationmark.triangle", "Couldn't open the session", true},
        {"generic without a session", genericFailure(std::nullopt), "exclamationmark.triangle",
         "Couldn't open the session", false},
        {"AAF",
         {SessionLoadFailure::Kind::aafUnsupported, "Mix.aaf is an AAF file.", loadStatusSessionFile},
         "doc.badge.ellipsis",
         "AAF sessions aren\u2019t supported",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSessionLoadSource source;
        source.phase = LoadPhase::failed(c.failure);
        SessionLoadStatusModel status;
        status.setSource(&source);

        EXPECT_EQ(status.failureSymbol().toStdString(), c.symbol);
        // A name missing from the table would leave the card without a symbol, so the lookup is
        // checked along with the text.
        EXPECT_TRUE(quenda::ui::SymbolTable::contains(status.failureSymbol()));
        EXPECT_EQ(status.failureTitle().toStdString(), c.title);
        EXPECT_EQ(status.failureMessage().toStdString(), c.failure.message);
        EXPECT_EQ(status.reassurance(), "Your Pro Tools session was not modified.");
        EXPECT_EQ(status.backTitle(), "Back to Home");
        EXPECT_EQ(status.isRecoverable(), c.recoverable);
    }
}

TEST(SessionLoadStatusTests, cancelEndsTheOpenAndThenLeavesOnce)
{
    FakeSessionLoadSource source;
    source.phase = LoadPhase::opening();
    source.openInFlight = true;
    SessionLoadStatusModel status;
    status.setSource(&source);
    std::vector<std::string> order;
    // Both lambdas write to one list, which shows how the two signals interleave; two separate
    // spies would give only their counts.
    QObject::connect(&status, &SessionLoadStatusModel::leave, [&] { order.push_back("leave"); });
    QObject::connect(&source, &FakeSessionLoadSource::changed, [&] { order.push_back("phase changed"); });

    status.cancel();

    EXPECT_EQ(source.calls, (std::vector<std::string>{"cancelLoad"}));
    // The source must be idle before anyone is told to leave, so a screen reacting to leave no
    // longer finds an open running.
    EXPECT_EQ(order, (std::vector<std::string>{"phase changed", "leave"}));
    EXPECT_EQ(status.kind(), StatusKind::Hidden);
}

TEST(SessionLoadStatusTests, backDismissesTheFailureAndThenLeaves)
{
    FakeSessionLoadSource source;
    source.phase = LoadPhase::failed(genericFailure());
    SessionLoadStatusModel status;
    status.setSource(&source);
    QSignalSpy leave(&status, &SessionLoadStatusModel::leave);

    status.back();

    EXPECT_EQ(source.calls, (std::vector<std::string>{"dismissLoadFailure"}));
    EXPECT_EQ(leave.count(), 1);
    EXPECT_EQ(status.kind(), StatusKind::Hidden);
}

TEST(SessionLoadStatusTests, tryAgainReopensTheFailedSessionAndTheCardGivesWayToThePill)
{
    // Both endings go through the same steps up to the latch; only the final kind differs.
    for (const bool openFails : {false, true}) {
        SCOPED_TRACE(openFails);
        FakeSessionLoadSource source;
        source.phase = LoadPhase::failed(genericFailure());
        source.openFails = openFails;
        SessionLoadStatusModel status;
        status.setSource(&source);
        QSignalSpy leave(&status, &SessionLoadStatusModel::leave);

        status.retry();
        // retryLastOpen runs inside retry itself, whereas the open waits for its task to run, so
        // for a moment neither card nor pill shows.
        EXPECT_EQ(status.kind(), StatusKind::Hidden); // the manager went back to idle
        // Lets the retry's task start and run as far as the latch; without this the opening phase
        // would not have been published yet.
        quenda::test::drainEvents();
        EXPECT_EQ(status.kind(), StatusKind::Opening);
        EXPECT_TRUE(status.showsCancel());

        source.openDone.open();
        // Runs the task to its end. In the failing round openSession throws, and that exception
        // must not come out of the retry's task.
        quenda::test::runTask(status.retryTask().value()); // the open's failure is not the view's
        EXPECT_EQ(status.kind(), openFails ? StatusKind::Failed : StatusKind::Hidden);
        EXPECT_EQ(source.calls,
                  (std::vector<std::string>{"retryLastOpen", "openSession " + loadStatusSessionFile.string()}));
        EXPECT_EQ(leave.count(), 0);
    }
}

TEST(SessionLoadStatusTests, tryAgainDoesNothingMoreWhenTheManagerHandsBackNoSession)
{
    FakeSessionLoadSource source;
    // Without a path the failure cannot be retried, so the source returns nullopt and publishes
    // nothing, and the card stays up.
    source.phase = LoadPhase::failed(genericFailure(std::nullopt));
    SessionLoadStatusModel status;
    status.setSource(&source);

    status.retry();
    quenda::test::drainEvents();

    EXPECT_EQ(source.calls, (std::vector<std::string>{"retryLastOpen"}));
    EXPECT_TRUE(status.retryTask().isEmpty());
    EXPECT_EQ(status.kind(), StatusKind::Failed);
}

TEST(SessionLoadStatusTests, theRetryHoldsTheManagersWeaklyAndOutlivesTheView)
{
    // The managers go before the retry's task first runs: the task does nothing.
    {
        auto source = std::make_unique<FakeSessionLoadSource>();
        source->phase = LoadPhase::failed(genericFailure());
        SessionLoadStatusModel status;
        status.setSource(source.get());
        status.retry();
        const sk::TaskHandle<void> task = status.retryTask();
        // The task has been created but has not run, so it has to notice that its source is gone
        // instead of calling openSession on it.
        source.reset();
        EXPECT_EQ(status.kind(), StatusKind::Hidden);
        quenda::test::runTask(task.value());
    }
    // The view goes while the open runs: the open carries on.
    {
        FakeSessionLoadSource source;
        source.phase = LoadPhase::failed(genericFailure());
        auto status = std::make_unique<SessionLoadStatusModel>();
        status->setSource(&source);
        status->retry();
        // The handle is taken while the view still exists, because the view is destroyed before
        // the task is awaited.
        const sk::TaskHandle<void> task = status->retryTask();
        // Brings the open to its latch first; destroying the view earlier would test a task that
        // had not started.
        quenda::test::drainEvents();
        status.reset();
        source.openDone.open();
        quenda::test::runTask(task.value());
        EXPECT_TRUE(source.phase.isIdle());
        // The two calls are retryLastOpen and openSession. A third, such as cancelLoad, would mean
        // that destroying the view had disturbed the open.
        EXPECT_EQ(source.calls.size(), 2u);
    }
}

TEST(SessionLoadStatusTests, thePillKeepsAtLeastSixteenPointsBelowIt)
{
    struct Case {
        double inset;
        double padding;
    };
    // The padding is the larger of the inset and 16: 0 and -5 both give 16, 16 sits on the
    // boundary, and 16.5 passes through without rounding.
    for (const Case c : {Case{40, 40}, Case{0, 16}, Case{16, 16}, Case{-5, 16}, Case{16.5, 16.5}}) {
        SessionLoadStatusModel status;
        status.setBottomInset(c.inset);
        EXPECT_EQ(status.pillBottomPadding(), c.padding) << c.inset;
    }
}

TEST(SessionLoadStatusTests, observersHearOnlyRealChangesOfWhatShows)
{
    FakeSessionLoadSource source;
    source.recognising = true;
    source.total = 4;
    SessionLoadStatusModel status;
    status.setSource(&source);
    // Attached after setSource, so whatever the model announces on first reading the source is not
    // counted.
    QSignalSpy changed(&status, &SessionLoadStatusModel::changed);

    Q_EMIT source.changed(); // nothing moved
    // Moves the pill from track 1 of 4 to track 2 of 4, the first of the two changes counted; the
    // end of recognition is the second.
    source.completed = 1;
    Q_EMIT source.changed();
    source.recognising = false;
    Q_EMIT source.changed();

    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(status.kind(), StatusKind::Hidden);
}

TEST(SessionLoadStatusTests, thePillAndTheCardKeepTheirLastTextsWhileTheyGo)
{
    FakeSessionLoadSource source;
    source.phase = LoadPhase::opening();
    source.openInFlight = true;
    SessionLoadStatusModel status;
    status.setSource(&source);

    source.openInFlight = false;
    source.publish(LoadPhase::failed(genericFailure()));
    EXPECT_FALSE(status.showsPill());
    EXPECT_TRUE(status.showsCard());
    // The old text stays although the pill no longer shows, so it does not go blank while
    // disappearing. A model that never had a pill gives an empty text instead, as the failure row
    // of the first table expects.
    EXPECT_EQ(status.phase(), QString::fromUtf8("Opening session in Pro Tools\u2026"));

    source.publish(LoadPhase::idle());
    EXPECT_FALSE(status.showsCard());
    EXPECT_EQ(status.failureTitle(), "Couldn't open the session");
}
