#include <SystemKit/concurrency/AsyncChannel.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/ContractViolation.h>
#include <SystemKit/logging/Logger.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using quenda::test::drainEvents;
using quenda::test::runTask;
using Channel = sk::AsyncChannel<std::string>;

// Reads until the stream ends; `error` gets the failure's message, if any.
QCoro::Task<std::vector<std::string>> readAll(Channel::Consumer& consumer, std::string* error = nullptr)
{
    std::vector<std::string> values;
    try {
        while (auto value = co_await consumer.next()) {
            values.push_back(*value);
        }
    } catch (const std::exception& e) {
        if (error == nullptr) {
            throw;
        }
        *error = e.what();
    }
    co_return values;
}

TEST(AsyncChannel, BufferedValuesComeInOrderThenTheEnd)
{
    // GIVEN values sent before anyone reads, then finish
    auto [producer, consumer] = Channel::make();
    EXPECT_TRUE(producer.send("a"));
    EXPECT_TRUE(producer.send("b"));
    EXPECT_TRUE(producer.send("c"));
    producer.finish();
    // THEN the consumer reads them in order, then std::nullopt, and keeps reading std::nullopt
    EXPECT_EQ(runTask(readAll(consumer)), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(runTask(consumer.next()), std::nullopt);
    // AND a value sent after finish is dropped
    EXPECT_FALSE(producer.send("late"));
    EXPECT_EQ(runTask(consumer.next()), std::nullopt);
}

TEST(AsyncChannel, FailureComesAfterTheBufferedValuesAndOnlyOnce)
{
    // GIVEN two values and then a failure
    auto [producer, consumer] = Channel::make();
    producer.send("1");
    producer.send("2");
    producer.fail(std::make_exception_ptr(std::runtime_error("connection lost")));
    // THEN the consumer reads both values, then the error, then the end
    std::string error;
    EXPECT_EQ(runTask(readAll(consumer, &error)), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(error, "connection lost");
    EXPECT_EQ(runTask(consumer.next()), std::nullopt);
}

TEST(AsyncChannel, AWaitingConsumerIsResumedOnTheMainThreadBySendsFromAnotherThread)
{
    // GIVEN a consumer already waiting on the main thread
    auto [producer, consumer] = Channel::make();
    bool resumedOnMain = true;
    auto reading = [](Channel::Consumer& c, bool& onMain) -> QCoro::Task<std::vector<std::string>> {
        std::vector<std::string> values;
        while (auto value = co_await c.next()) {
            onMain = onMain && sk::isMainThread();
            values.push_back(*value);
        }
        co_return values;
    }(consumer, resumedOnMain);
    // WHEN a std::thread sends a run of values and finishes
    std::thread sender([p = producer] {
        for (int i = 0; i < 200; ++i) {
            p.send(std::to_string(i));
        }
        p.finish();
    });
    sender.join();
    // THEN the consumer gets them all, in order, always on the main thread
    const auto values = runTask(std::move(reading));
    ASSERT_EQ(values.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(values[static_cast<std::size_t>(i)], std::to_string(i));
    }
    EXPECT_TRUE(resumedOnMain);
}

TEST(AsyncChannel, WhenTheConsumerStopsTheProducerIsToldAndLaterValuesAreDropped)
{
    enum class How { stopCall, destroyConsumer, cancelPendingNext };
    struct Case {
        const char* name;
        How how;
    };
    const Case cases[] = {
        {"consumer calls stop()", How::stopCall},
        {"consumer object destroyed", How::destroyConsumer},
        {"stop requested on a pending next()", How::cancelPendingNext},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a producer with a termination callback, and a consumer waiting for a value
        auto made = Channel::make();
        Channel::Producer producer = made.first;
        auto consumer = std::make_unique<Channel::Consumer>(std::move(made.second));
        int terminations = 0;
        std::stop_callback onTermination(producer.stopToken(), [&] { ++terminations; });
        std::stop_source cancel;
        auto pending = consumer->next(cancel.get_token());
        ASSERT_FALSE(pending.isReady());
        EXPECT_EQ(terminations, 0);
        // WHEN the consumer stops in the case's way
        switch (c.how) {
        case How::stopCall:
            consumer->stop();
            break;
        case How::destroyConsumer:
            consumer.reset();
            break;
        case How::cancelPendingNext:
            cancel.request_stop();
            break;
        }
        // THEN the producer's token fires once, the pending read ends, and sends are dropped
        EXPECT_EQ(terminations, 1);
        EXPECT_TRUE(producer.stopToken().stop_requested());
        EXPECT_EQ(runTask(std::move(pending)), std::nullopt);
        EXPECT_FALSE(producer.send("after stop"));
        if (consumer) {
            EXPECT_EQ(runTask(consumer->next()), std::nullopt);
        }
        EXPECT_EQ(terminations, 1);
    }
}

TEST(AsyncChannel, StopDropsValuesNotYetRead)
{
    auto [producer, consumer] = Channel::make();
    producer.send("unread");
    consumer.stop();
    EXPECT_EQ(runTask(consumer.next()), std::nullopt);
}

TEST(AsyncChannel, TheProducerEndingAlsoTriggersTermination)
{
    // GIVEN a producer's termination callback (a Swift termination handler runs on finish too)
    struct Case {
        const char* name;
        bool fail;
        bool dropProducer;
    };
    const Case cases[] = {
        {"finish()", false, false},
        {"fail()", true, false},
        {"last producer copy dropped", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = Channel::make();
        auto producer = std::make_unique<Channel::Producer>(made.first);
        made.first = {};
        Channel::Consumer consumer = std::move(made.second);
        bool terminated = false;
        std::stop_callback onTermination(producer->stopToken(), [&] { terminated = true; });
        producer->send("last");
        // WHEN the producer side ends
        if (c.dropProducer) {
            producer.reset();
        } else if (c.fail) {
            producer->fail(std::make_exception_ptr(std::runtime_error("x")));
        } else {
            producer->finish();
        }
        // THEN termination fired at once, and the consumer still reads the buffered value
        EXPECT_TRUE(terminated);
        std::string error;
        EXPECT_EQ(runTask(readAll(consumer, &error)), (std::vector<std::string>{"last"}));
        EXPECT_EQ(error, c.fail ? "x" : "");
    }
}

TEST(AsyncChannel, ASendOnTheMainThreadNeverResumesTheConsumerInsideSend)
{
    auto [producer, consumer] = Channel::make();
    std::vector<std::string> seen;
    auto reading = [](Channel::Consumer& c, std::vector<std::string>& out) -> QCoro::Task<void> {
        auto value = co_await c.next();
        out.push_back(value.value_or("<end>"));
    }(consumer, seen);
    producer.send("hello");
    EXPECT_TRUE(seen.empty());
    drainEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"hello"}));
    runTask(std::move(reading));
}

TEST(AsyncChannel, ASecondNextWhileOneIsUnderWayThrowsAndTheFirstStillReceives)
{
    // The first next() is either still waiting or already woken with its value on the way.
    struct Case {
        const char* name;
        bool valueOnTheWay;
    };
    for (const Case& c : {Case{"first still waiting", false}, Case{"first woken, not yet resumed", true}}) {
        SCOPED_TRACE(c.name);
        sk::log::ScopedCapture capture;
        // GIVEN a consumer with one next() under way
        auto [producer, consumer] = Channel::make();
        auto first = consumer.next();
        if (c.valueOnTheWay) {
            producer.send("a");
        }
        // WHEN a second next() is made before the first has returned
        auto second = consumer.next();
        // THEN the second fails as a broken contract, and a fault says so
        EXPECT_THROW(runTask(std::move(second)), std::logic_error);
        const auto lines = capture.lines("com.velto.SystemKit");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("sk::AsyncChannel::Consumer::next"), std::string::npos) << lines[0];
        EXPECT_EQ(capture.sink().entries().at(0).level, sk::log::Level::fault);
        // AND the first receives the next value, and the consumer goes on reading
        if (!c.valueOnTheWay) {
            producer.send("a");
        }
        EXPECT_EQ(runTask(std::move(first)), "a");
        producer.send("b");
        producer.finish();
        EXPECT_EQ(runTask(readAll(consumer)), (std::vector<std::string>{"b"}));
    }
}

TEST(AsyncChannel, TheBrokenContractIsAContractViolation)
{
    auto [producer, consumer] = Channel::make();
    auto first = consumer.next();
    EXPECT_THROW(runTask(consumer.next()), sk::ContractViolation);
    consumer.stop();
    EXPECT_EQ(runTask(std::move(first)), std::nullopt);
}

} // namespace
