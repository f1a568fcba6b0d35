// A reset while a batch runs: during the file-name stage, during a model call and during a failing
// one, before a newer batch, and a batch that outlives its manager. The old batch stores nothing
// more and touches neither the cleared counters nor a newer batch's.

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/RecognitionManager.h>

#include <Quenda2/recognition/tests/RecognitionManagerWorld.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace {

using quenda::CoreError;
using quenda::RecognitionManager;
using quenda::test::PublishedChanges;
using quenda::test::RecognitionManagerWorld;
using quenda::test::runTask;
using quenda::test::runUntil;
using Lines = std::vector<std::string>;
using Strings = std::vector<std::string>;

const Strings fiveFiles{"Take 1.wav", "Take 2.wav", "Take 3.wav", "Take 4.wav", "Take 5.wav"};

void expectCleared(const RecognitionManager& manager)
{
    EXPECT_TRUE(manager.results().empty());
    EXPECT_TRUE(manager.inProgress().empty());
    EXPECT_EQ(manager.batchTotal(), 0);
    EXPECT_EQ(manager.batchCompleted(), 0);
    EXPECT_EQ(manager.generation(), 1U);
}

TEST(RecognitionManagerReset, ClearsEverythingInItsOrder)
{
    RecognitionManagerWorld world;
    auto& manager = *world.manager;
    runTask(manager.classifyBatch(world.files({"Kick.wav", "Take 1.wav"})));
    PublishedChanges changes(manager);

    manager.reset();

    expectCleared(manager);
    EXPECT_EQ(changes.order, (Strings{"results", "inProgress", "batchTotal", "batchCompleted"}));
}

TEST(RecognitionManagerReset, DuringTheNameStageStoresNothingOfTheBatch)
{
    // GIVEN a batch of three whose file-name stage is held on its thread
    RecognitionManagerWorld world;
    auto& manager = *world.manager;
    world.gate->arm();
    auto batch = manager.classifyBatch(world.files({"Kick.wav", "Take 1.wav", "Bass.wav"}));
    runUntil([&] { return world.gate->isHolding(); });

    // WHEN the manager is reset before the stage ends
    manager.reset();
    PublishedChanges changes(manager);
    world.gate->release();
    runTask(std::move(batch));

    // THEN nothing of it is stored, the model is never asked and nothing published changes
    expectCleared(manager);
    EXPECT_TRUE(changes.order.empty());
    EXPECT_TRUE(world.analysis->calls().empty());
    EXPECT_EQ(world.lines(), (Lines{"Recognition: classifying 3 file(s)",
                                    "Recognition (naming): batch superseded by reset \u2014 dropping 3 verdict(s)"}));
}

TEST(RecognitionManagerReset, DuringTheThirdOfFiveModelCallsKeepsNothingAndStops)
{
    // GIVEN five files for the model, the third call held
    RecognitionManagerWorld world;
    auto& manager = *world.manager;
    world.analysis->hold("Take 3.wav");
    auto batch = manager.classifyBatch(world.files(fiveFiles));
    runUntil([&] { return world.analysis->isHolding("Take 3.wav"); });
    EXPECT_EQ(manager.batchCompleted(), 2);

    // WHEN a reset comes during that call
    manager.reset();
    PublishedChanges changes(manager);
    world.analysis->release("Take 3.wav");
    runTask(std::move(batch));

    // THEN the first two verdicts are gone with the reset, the third is dropped, and the fourth and
    // fifth files are never classified
    expectCleared(manager);
    EXPECT_TRUE(changes.order.empty());
    EXPECT_EQ(world.analysis->calls(), (Strings{"Take 1.wav", "Take 2.wav", "Take 3.wav"}));
    EXPECT_EQ(world.lines(), (Lines{
                                 "Recognition: classifying 5 file(s)",
                                 "Recognition: Take 1.wav \u2192 keys 99% [model (filename unmatched)]",
                                 "Recognition: Take 2.wav \u2192 keys 99% [model (filename unmatched)]",
                                 "Recognition: batch superseded by reset at Take 3.wav \u2014 remaining verdicts "
                                 "dropped",
                             }));

    // AND a later batch takes the forgotten files on again
    runTask(manager.classifyBatch(world.files(fiveFiles)));
    EXPECT_EQ(manager.results().size(), 5U);
    EXPECT_EQ(manager.batchTotal(), 5);
    EXPECT_EQ(manager.batchCompleted(), 5);
}

TEST(RecognitionManagerReset, DuringAFailingModelCallLogsTheFailureThenDrops)
{
    RecognitionManagerWorld world;
    auto& manager = *world.manager;
    world.analysis->failures["Take 3.wav"] = std::make_exception_ptr(
        CoreError::invalidState("WaveformFeatureExtractor: audio is silent or near-silent (peak < -50 dBFS)."));
    world.analysis->hold("Take 3.wav");
    auto batch = manager.classifyBatch(world.files(fiveFiles));
    runUntil([&] { return world.analysis->isHolding("Take 3.wav"); });

    manager.reset();
    world.analysis->release("Take 3.wav");
    runTask(std::move(batch));

    expectCleared(manager);
    EXPECT_EQ(world.analysis->calls(), (Strings{"Take 1.wav", "Take 2.wav", "Take 3.wav"}));
    EXPECT_EQ(world.lines(), (Lines{
                                 "Recognition: classifying 5 file(s)",
                                 "Recognition: Take 1.wav \u2192 keys 99% [model (filename unmatched)]",
                                 "Recognition: Take 2.wav \u2192 keys 99% [model (filename unmatched)]",
                                 "Recognition failed for Take 3.wav: Invalid state: WaveformFeatureExtractor: audio "
                                 "is silent or near-silent (peak < -50 dBFS).",
                                 "Recognition: batch superseded by reset at Take 3.wav \u2014 remaining verdicts "
                                 "dropped",
                             }));
}

TEST(RecognitionManagerReset, TheOldBatchLeavesANewerBatchAlone)
{
    // GIVEN a batch held at its first model call, a reset, and a new batch over some of its files
    RecognitionManagerWorld world;
    auto& manager = *world.manager;
    world.analysis->hold("Take 1.wav");
    auto old = manager.classifyBatch(world.files({"Take 1.wav", "Take 2.wav"}));
    runUntil([&] { return world.analysis->isHolding("Take 1.wav"); });
    manager.reset();
    world.analysis->verdicts["Take 2.wav"] = quenda::test::modelVerdict("strings", 0.75, true);
    runTask(manager.classifyBatch(world.files({"Take 2.wav", "Kick.wav"})));
    const auto stored = manager.results();

    // WHEN the old batch resumes
    PublishedChanges changes(manager);
    world.analysis->release("Take 1.wav");
    runTask(std::move(old));

    // THEN it changes none of the newer batch's verdicts or counters
    EXPECT_TRUE(changes.order.empty());
    EXPECT_EQ(manager.results(), stored);
    EXPECT_EQ(manager.results().size(), 2U);
    EXPECT_EQ(manager.batchTotal(), 2);
    EXPECT_EQ(manager.batchCompleted(), 2);
    EXPECT_EQ(world.lines().back(),
              "Recognition: batch superseded by reset at Take 1.wav \u2014 remaining verdicts dropped");
}

TEST(RecognitionManagerReset, ABatchOutlivingItsManagerTouchesNothing)
{
    RecognitionManagerWorld world;
    world.analysis->hold("Take 1.wav");
    auto batch = world.manager->classifyBatch(world.files({"Take 1.wav", "Take 2.wav"}));
    runUntil([&] { return world.analysis->isHolding("Take 1.wav"); });

    world.manager.reset();
    world.analysis->release("Take 1.wav");
    runTask(std::move(batch));

    EXPECT_EQ(world.analysis->calls(), Strings{"Take 1.wav"});
    EXPECT_EQ(world.lines().back(),
              "Recognition: batch superseded by reset at Take 1.wav \u2014 remaining verdicts dropped");
}

TEST(RecognitionManagerReset, ANameStageOutlivingItsManagerTouchesNothing)
{
    RecognitionManagerWorld world;
    world.gate->arm();
    auto batch = world.manager->classifyBatch(world.files({"Take 1.wav"}));
    runUntil([&] { return world.gate->isHolding(); });

    world.manager.reset();
    world.gate->release();
    runTask(std::move(batch));

    EXPECT_TRUE(world.analysis->calls().empty());
    EXPECT_EQ(world.lines().back(), "Recognition (naming): batch superseded by reset \u2014 dropping 1 verdict(s)");
}

} // namespace
