// Batches of names: one result per name in order, equal to classifying them one by one; small
// batches stay on the calling thread, large ones spread over the global pool and finish even when
// the pool is busy or the caller is one of its threads.

#include "tests/pipeline/SmallKnowledgeBase.h"

#include <VeltoRenameKit/classifier/VeltoClassifier.h>

#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <latch>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using vrk::ModelGuess;
using vrk::ProcessingLevel;
using vrk::RenameResult;
using vrk::ResolutionContext;
using vrk::VeltoClassifier;

// Only a guard against a broken implementation hanging the run; the tests wait on events.
constexpr auto patience = std::chrono::seconds(30);

VeltoClassifier batchClassifier(vrk::ModelResolver resolver = {})
{
    const auto kb = vrk::test::smallKnowledgeBase(
        {
            R"({"category":"DRUMS","instrument":"Kick","keep":"kick"})",
            R"({"category":"DRUMS","instrument":"Snare","keep":"snare"})",
            R"({"category":"BASS","instrument":"Bass","keep":"bass","alternatives":["bs"],"wholeWord":true})",
            R"({"category":"GUITARS","instrument":"Guitar","keep":"gtr"})",
        },
        {R"({"category":"MIC","keep":"room"})"});
    return VeltoClassifier(*kb, std::move(resolver));
}

std::vector<std::string> names(std::size_t count)
{
    const std::string stems[] = {"Kick In", "Snare_Top", "BS DI", "Gtr A", "Room", "kick snare", "Take", "Bass.wav"};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(stems[i % std::size(stems)] + " " + std::to_string(i));
    }
    return out;
}

std::vector<RenameResult> oneByOne(const VeltoClassifier& c, const std::vector<std::string>& batch,
                                   ProcessingLevel level)
{
    std::vector<RenameResult> results;
    for (const std::string& name : batch) {
        results.push_back(c.classify(name, level));
    }
    return results;
}

// Holds every thread of the global pool until released, so that nothing queued there can run.
class BusyPool {
public:
    explicit BusyPool(int threads) : started_(threads)
    {
        for (int i = 0; i < threads; ++i) {
            QThreadPool::globalInstance()->start([this] {
                started_.count_down();
                std::unique_lock lock(mutex_);
                released_.wait(lock, [this] { return isReleased_; });
            });
        }
        started_.wait();
    }
    ~BusyPool()
    {
        {
            const std::lock_guard lock(mutex_);
            isReleased_ = true;
        }
        released_.notify_all();
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    std::latch started_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
};

TEST(ClassifyBatch, GivesOneResultPerNameInOrder)
{
    const VeltoClassifier c = batchClassifier();
    for (std::size_t count : {0u, 1u, 63u, 64u, 65u, 300u}) {
        for (ProcessingLevel level : {ProcessingLevel::classify, ProcessingLevel::rename}) {
            SCOPED_TRACE(std::to_string(count) + " names @" + std::to_string(static_cast<int>(level)));
            const std::vector<std::string> batch = names(count);
            const std::vector<RenameResult> results = c.classifyBatch(batch, level);
            ASSERT_EQ(results.size(), count);
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(results[i].input, batch[i]);
            }
            EXPECT_EQ(results, oneByOne(c, batch, level));
        }
    }
}

TEST(ClassifyBatch, ClassifiesSmallBatchesOnTheCallingThread)
{
    std::mutex mutex;
    std::set<std::thread::id> threads;
    const VeltoClassifier c = batchClassifier([&](const ResolutionContext&) -> std::optional<ModelGuess> {
        const std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        return std::nullopt;
    });
    // Names without any hit, so that every one of them reaches the resolver.
    std::vector<std::string> batch(63, "Take");
    EXPECT_EQ(c.classifyBatch(batch, ProcessingLevel::clean).size(), 63u);
    EXPECT_EQ(threads, std::set{std::this_thread::get_id()});
}

TEST(ClassifyBatch, SpreadsLargeBatchesOverThePool)
{
    if (QThreadPool::globalInstance()->maxThreadCount() < 2) {
        GTEST_SKIP() << "a pool of one thread leaves the caller alone";
    }
    // The caller waits until a pool thread has taken a name; that name is held until every other
    // name has been classified: only a batch that runs on several threads, and waits for all of
    // them, gets every result.
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::thread::id> threads;
    int calls = 0;
    bool holding = false;
    const VeltoClassifier c = batchClassifier([&](const ResolutionContext& context) -> std::optional<ModelGuess> {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++calls;
        changed.notify_all();
        if (std::this_thread::get_id() != caller && !holding) {
            holding = true;
            changed.notify_all();
            changed.wait_for(lock, patience, [&] { return calls == 64; });
        } else if (std::this_thread::get_id() == caller) {
            // A loaded machine may start the pool threads late: the caller leaves them a name.
            changed.wait_for(lock, patience, [&] { return holding; });
        }
        return ModelGuess("Bass", context.cleanedName, 0.5);
    });
    std::vector<std::string> batch;
    for (int i = 0; i < 64; ++i) {
        batch.push_back("Take " + std::to_string(i));
    }
    const std::vector<RenameResult> results = c.classifyBatch(batch, ProcessingLevel::classify);
    ASSERT_EQ(results.size(), 64u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].input, batch[i]);
        EXPECT_EQ(results[i].instruments, std::vector<std::string>{"TAKE " + std::to_string(i)});
    }
    EXPECT_TRUE(holding);
    EXPECT_GE(threads.size(), 2u);
}

TEST(ClassifyBatch, FinishesWhileEveryPoolThreadIsBusy)
{
    const VeltoClassifier c = batchClassifier();
    const std::vector<std::string> batch = names(200);
    const std::vector<RenameResult> expected = oneByOne(c, batch, ProcessingLevel::rename);
    const BusyPool busy(QThreadPool::globalInstance()->maxThreadCount());
    EXPECT_EQ(c.classifyBatch(batch, ProcessingLevel::rename), expected);
}

TEST(ClassifyBatch, FinishesWhenCalledFromAPoolThread)
{
    const VeltoClassifier c = batchClassifier();
    const std::vector<std::string> batch = names(200);
    const std::vector<RenameResult> expected = oneByOne(c, batch, ProcessingLevel::rename);
    std::promise<std::vector<RenameResult>> promise;
    std::future<std::vector<RenameResult>> future = promise.get_future();
    // Every other pool thread is held, so the batch has only its own thread to run on. (Declared
    // after the promise: the pool is drained before the promise goes.)
    const BusyPool busy(QThreadPool::globalInstance()->maxThreadCount() - 1);
    QThreadPool::globalInstance()->start([&] { promise.set_value(c.classifyBatch(batch, ProcessingLevel::rename)); });
    ASSERT_EQ(future.wait_for(patience), std::future_status::ready);
    EXPECT_EQ(future.get(), expected);
}

} // namespace
