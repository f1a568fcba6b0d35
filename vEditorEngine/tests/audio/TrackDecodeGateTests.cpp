// The decode gate on the main thread: permits taken at once while free, waiters served in
// arrival order through the event loop, cancelled waiters drained in their turn, and two loads
// that share the permits.

#include <vEditorEngine/audio/TrackDecodeGate.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>

#include <TestSupport/Async.h>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using quenda::test::drainEvents;
using ve::TrackDecodeGate;
using Events = std::vector<std::string>;

struct Journal {
    Events events;
    int decoding = 0;
    int mostAtOnce = 0;
};

// One decode as the engine makes it: acquire, check for cancellation, decode until `done` opens,
// release on both ways out.
QCoro::Task<void> decodeFile(TrackDecodeGate* gate, std::string name, Journal* journal, sk::AsyncLatch* done,
                             std::stop_token stop)
{
    auto acquiring = gate->acquire();
    co_await acquiring;
    if (stop.stop_requested()) {
        journal->events.push_back(name + " cancelled");
        gate->release();
        co_return;
    }
    journal->events.push_back(name + " starts");
    journal->mostAtOnce = std::max(journal->mostAtOnce, ++journal->decoding);
    auto decoding = done->wait();
    co_await decoding;
    --journal->decoding;
    journal->events.push_back(name + " ends");
    gate->release();
}

// Five decodes started in order on one gate, each finishing when its latch opens.
struct FiveDecodes {
    explicit FiveDecodes(std::int64_t permits) : gate(permits)
    {
        for (int i = 0; i < 5; ++i) {
            done.push_back(std::make_unique<sk::AsyncLatch>());
            stops.emplace_back();
        }
        for (int i = 0; i < 5; ++i) {
            tasks.push_back(decodeFile(&gate, std::to_string(i), &journal, done[static_cast<std::size_t>(i)].get(),
                                       stops[static_cast<std::size_t>(i)].get_token()));
        }
    }
    void finish(int i)
    {
        done[static_cast<std::size_t>(i)]->open();
        drainEvents();
    }

    TrackDecodeGate gate;
    Journal journal;
    std::vector<std::unique_ptr<sk::AsyncLatch>> done;
    std::vector<std::stop_source> stops;
    std::vector<QCoro::Task<void>> tasks;
};

TEST(TrackDecodeGate, WithOnePermitDecodesRunOneAfterAnotherInArrivalOrder)
{
    // GIVEN a gate of one permit and five decodes that reached it in order
    FiveDecodes five(1);
    EXPECT_EQ(five.journal.events, Events{"0 starts"});
    EXPECT_EQ(five.gate.availablePermits(), 0);
    EXPECT_EQ(five.gate.waiterCount(), 4);

    // WHEN each decode ends in turn
    for (int i = 0; i < 5; ++i) {
        five.finish(i);
        EXPECT_EQ(five.gate.waiterCount(), std::max(0, 3 - i));
    }

    // THEN each started only after the one before had ended, and the permit is free again
    EXPECT_EQ(five.journal.events, (Events{"0 starts", "0 ends", "1 starts", "1 ends", "2 starts", "2 ends", "3 starts",
                                           "3 ends", "4 starts", "4 ends"}));
    EXPECT_EQ(five.journal.mostAtOnce, 1);
    EXPECT_EQ(five.gate.availablePermits(), 1);
}

TEST(TrackDecodeGate, WithThreePermitsTheFourthAndFifthFollowInArrivalOrderWhicheverHolderReleases)
{
    // GIVEN a gate of three permits and five decodes
    FiveDecodes five(3);

    // THEN three start at once and two wait
    EXPECT_EQ(five.journal.events, (Events{"0 starts", "1 starts", "2 starts"}));
    EXPECT_EQ(five.gate.availablePermits(), 0);
    EXPECT_EQ(five.gate.waiterCount(), 2);

    // WHEN the second ends, then the first
    five.finish(1);
    EXPECT_EQ(five.gate.availablePermits(), 0);
    EXPECT_EQ(five.gate.waiterCount(), 1);
    five.finish(0);

    // THEN the fourth and the fifth took their permits in the order they came, the free count
    // staying 0 until the queue was empty
    EXPECT_EQ(five.journal.events,
              (Events{"0 starts", "1 starts", "2 starts", "1 ends", "3 starts", "0 ends", "4 starts"}));
    EXPECT_EQ(five.gate.availablePermits(), 0);
    EXPECT_EQ(five.gate.waiterCount(), 0);

    // AND when all have ended every permit is free again
    five.finish(2);
    EXPECT_EQ(five.gate.availablePermits(), 1);
    five.finish(4);
    five.finish(3);
    EXPECT_EQ(five.gate.availablePermits(), 3);
    EXPECT_EQ(five.journal.mostAtOnce, 3);
}

TEST(TrackDecodeGate, AReleaseHandsThePermitOnThroughTheEventLoop)
{
    // GIVEN a gate whose one permit is held and a decode waiting for it
    TrackDecodeGate gate(1);
    auto holding = gate.acquire();
    ASSERT_TRUE(holding.isReady());
    Journal journal;
    sk::AsyncLatch done;
    auto waiting = decodeFile(&gate, "next", &journal, &done, {});
    ASSERT_EQ(gate.waiterCount(), 1);

    // WHEN the holder releases
    gate.release();

    // THEN the permit is the waiter's at once, never free, but the waiter runs in a later turn
    EXPECT_EQ(gate.waiterCount(), 0);
    EXPECT_EQ(gate.availablePermits(), 0);
    EXPECT_TRUE(journal.events.empty());
    drainEvents();
    EXPECT_EQ(journal.events, Events{"next starts"});

    done.open();
    drainEvents();
    EXPECT_EQ(gate.availablePermits(), 1);
}

TEST(TrackDecodeGate, AReleaseWithNobodyWaitingFreesAPermitWithoutBound)
{
    TrackDecodeGate gate(2);
    gate.release();
    EXPECT_EQ(gate.availablePermits(), 3);
    for (int i = 0; i < 3; ++i) {
        auto taken = gate.acquire();
        EXPECT_TRUE(taken.isReady());
    }
    EXPECT_EQ(gate.availablePermits(), 0);
    EXPECT_THROW(TrackDecodeGate(-1), std::invalid_argument);
}

TEST(TrackDecodeGate, ACancelledWaiterIsServedInItsTurnAndPassesThePermitOn)
{
    // GIVEN one permit, held by the first of five decodes, and the second cancelled while it waits
    FiveDecodes five(1);
    five.stops[1].request_stop();
    drainEvents();
    EXPECT_EQ(five.gate.waiterCount(), 4) << "still queued";

    // WHEN the first ends
    five.finish(0);

    // THEN the cancelled one received the permit in its turn, decoded nothing and released it
    // at once to the third
    EXPECT_EQ(five.journal.events, (Events{"0 starts", "0 ends", "1 cancelled", "2 starts"}));
    EXPECT_EQ(five.gate.waiterCount(), 2);
    for (int i = 2; i < 5; ++i) {
        five.finish(i);
    }
    EXPECT_EQ(five.gate.availablePermits(), 1);
}

// A load: its files decoded by child tasks started together, each taking a permit of the shared
// gate; a decode lasts one to four turns of the event loop.
QCoro::Task<void> loadFiles(TrackDecodeGate* gate, std::string load, int files, Journal* journal)
{
    std::vector<QCoro::Task<void>> children;
    for (int file = 0; file < files; ++file) {
        children.push_back(
            [](TrackDecodeGate* gate, std::string name, int turns, Journal* journal) -> QCoro::Task<void> {
                auto acquiring = gate->acquire();
                co_await acquiring;
                journal->mostAtOnce = std::max(journal->mostAtOnce, ++journal->decoding);
                for (int turn = 0; turn < turns; ++turn) {
                    co_await sk::resumeOnMain();
                }
                --journal->decoding;
                journal->events.push_back(name);
                gate->release();
            }(gate, load + std::to_string(file), 1 + file % 4, journal));
    }
    for (auto& child : children) {
        co_await child;
    }
}

QCoro::Task<void> twoLoads(TrackDecodeGate* gate, Journal* journal)
{
    auto first = loadFiles(gate, "a", 7, journal);
    auto second = loadFiles(gate, "b", 5, journal);
    co_await first;
    co_await second;
}

TEST(TrackDecodeGate, TwoLoadsAtOnceShareThePermits)
{
    // GIVEN the application's three permits
    TrackDecodeGate gate(3);
    Journal journal;

    // WHEN two loads of 7 and 5 files run at the same time
    quenda::test::runTask(twoLoads(&gate, &journal));

    // THEN every file was decoded, never more than three at once across both loads
    EXPECT_EQ(journal.events.size(), 12U);
    EXPECT_EQ(journal.mostAtOnce, 3);
    EXPECT_EQ(gate.availablePermits(), 3);
    EXPECT_EQ(gate.waiterCount(), 0);
}

QCoro::Task<void> waitAndRecord(TrackDecodeGate* gate, Events* events)
{
    try {
        auto acquiring = gate->acquire();
        co_await acquiring;
        events->push_back("acquired");
    } catch (const sk::CancellationError&) {
        events->push_back("cancelled");
    }
}

TEST(TrackDecodeGate, AGateThatGoesResumesItsWaitersWithCancellation)
{
    auto gate = std::make_unique<TrackDecodeGate>(1);
    auto holding = gate->acquire();
    Events events;
    auto waiting = waitAndRecord(gate.get(), &events);

    gate.reset();
    drainEvents();

    EXPECT_EQ(events, Events{"cancelled"});
    EXPECT_TRUE(waiting.isReady());
}

} // namespace
