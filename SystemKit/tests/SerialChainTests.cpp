#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/concurrency/SerialChain.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using quenda::test::runTask;

// Holds a chain item on the chain's thread until the test opens it; opens at the end of the
// test in any case, so that a failing test never leaves the chain blocked.
class ThreadGate {
public:
    ~ThreadGate() { open(); }
    void open()
    {
        if (!opened_.exchange(true)) {
            latch_.count_down();
        }
    }
    void wait() { latch_.wait(); }

private:
    std::latch latch_{1};
    std::atomic<bool> opened_{false};
};

TEST(SerialChain, ItemsRunOffTheMainThreadInHandOverOrderAndDrainedWaitsForThem)
{
    // GIVEN many items handed over from the main thread
    sk::SerialChain chain("test-chain");
    std::vector<int> executed; // only the chain's thread writes it
    std::atomic<bool> offMain{true};
    constexpr int count = 1000;
    for (int i = 0; i < count; ++i) {
        chain.enqueue([&executed, &offMain, i] {
            offMain = offMain && !sk::isMainThread();
            executed.push_back(i);
        });
    }
    // WHEN the caller awaits drained()
    bool resumedOnMain = false;
    runTask([&]() -> QCoro::Task<void> {
        co_await chain.drained();
        resumedOnMain = sk::isMainThread();
    }());
    // THEN every item had run, in order, on the chain's thread
    ASSERT_EQ(executed.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(executed[static_cast<std::size_t>(i)], i);
    }
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(resumedOnMain);
}

TEST(SerialChain, DrainedCoversOnlyItemsHandedOverBeforeIt)
{
    // GIVEN an item, a drain request, then an item the test holds on the chain's thread
    sk::SerialChain chain;
    ThreadGate release;
    std::atomic<int> done{0};
    chain.enqueue([&] { ++done; });
    auto drained = chain.drained();
    chain.enqueue([&] {
        release.wait();
        ++done;
    });
    // WHEN the first drain is awaited while the later item is still held
    runTask(std::move(drained));
    // THEN it completed without waiting for the later item
    EXPECT_EQ(done.load(), 1);
    release.open();
    runTask(chain.drained());
    EXPECT_EQ(done.load(), 2);
}

TEST(SerialChain, AFailingItemIsReportedAndTheChainGoesOn)
{
    // GIVEN a chain whose error handler collects messages, and items of which some throw
    std::mutex mutex;
    std::vector<std::string> reported;
    sk::SerialChain chain("failing", [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            reported.emplace_back(e.what());
        } catch (...) {
            std::lock_guard lock(mutex);
            reported.emplace_back("?");
        }
    });
    std::vector<int> executed;
    for (int i = 0; i < 6; ++i) {
        chain.enqueue([&executed, i] {
            if (i % 2 == 1) {
                throw std::runtime_error("item " + std::to_string(i));
            }
            executed.push_back(i);
        });
    }
    chain.enqueue([] { throw 17; }); // not even a std::exception
    chain.enqueue([&executed] { executed.push_back(99); });
    // WHEN the chain drains
    runTask(chain.drained());
    // THEN every failure was reported in order and the other items all ran
    EXPECT_EQ(reported, (std::vector<std::string>{"item 1", "item 3", "item 5", "?"}));
    EXPECT_EQ(executed, (std::vector<int>{0, 2, 4, 99}));
}

TEST(SerialChain, ItemsFromSeveralThreadsKeepEachThreadsOrder)
{
    // GIVEN four threads each handing over a numbered run of items
    sk::SerialChain chain;
    std::vector<std::pair<int, int>> executed;
    constexpr int threads = 4;
    constexpr int perThread = 250;
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t) {
        producers.emplace_back([&chain, &executed, t] {
            for (int i = 0; i < perThread; ++i) {
                chain.enqueue([&executed, t, i] { executed.emplace_back(t, i); });
            }
        });
    }
    for (auto& p : producers) {
        p.join();
    }
    // WHEN the chain drains
    runTask(chain.drained());
    // THEN all items ran, each thread's in the order it handed them over
    ASSERT_EQ(executed.size(), static_cast<std::size_t>(threads * perThread));
    std::vector<int> next(threads, 0);
    for (const auto& [t, i] : executed) {
        EXPECT_EQ(i, next[static_cast<std::size_t>(t)]);
        next[static_cast<std::size_t>(t)] = i + 1;
    }
}

TEST(SerialChain, DestructionRunsEveryItemHandedOver)
{
    // GIVEN items queued behind one the test holds
    auto chain = std::make_unique<sk::SerialChain>();
    std::latch release(1);
    std::vector<int> executed;
    chain->enqueue([&] {
        release.wait();
        executed.push_back(0);
    });
    for (int i = 1; i <= 3; ++i) {
        chain->enqueue([&executed, i] { executed.push_back(i); });
    }
    // WHEN the chain is destroyed
    release.count_down();
    chain.reset();
    // THEN no write was lost
    EXPECT_EQ(executed, (std::vector<int>{0, 1, 2, 3}));
}

} // namespace
