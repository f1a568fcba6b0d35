// The recognition manager's batches: which files a batch takes on, what it stores for a name that
// decides and for one that leaves it to the model, what a model failure leaves, the batch without
// the model, and the counters and notifications the screens follow.

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/RecognitionManager.h>

#include <Quenda2/recognition/tests/RecognitionManagerWorld.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quenda::AudioClassification;
using quenda::Candidate;
using quenda::CoreError;
using quenda::test::modelVerdict;
using quenda::test::RecognitionManagerWorld;
using quenda::test::runTask;
using quenda::test::runUntil;
using Lines = std::vector<std::string>;
using Strings = std::vector<std::string>;

AudioClassification confidentByName(const std::string& label, const std::string& category, Strings instruments,
                                    const std::string& fileName)
{
    AudioClassification verdict;
    verdict.label = label;
    verdict.confidence = 1.0;
    verdict.candidates = {Candidate{label, 1.0}};
    verdict.namingCategory = category;
    verdict.instruments = std::move(instruments);
    verdict.fileName = fileName;
    verdict.isConfident = true;
    return verdict;
}

AudioClassification unclassified(Strings instruments, const std::string& fileName)
{
    AudioClassification verdict;
    verdict.label = "unclassified";
    verdict.instruments = std::move(instruments);
    verdict.fileName = fileName;
    return verdict;
}

TEST(RecognitionManager, StartsEmpty)
{
    RecognitionManagerWorld world;
    const auto& manager = *world.manager;

    EXPECT_TRUE(manager.results().empty());
    EXPECT_TRUE(manager.inProgress().empty());
    EXPECT_EQ(manager.batchTotal(), 0);
    EXPECT_EQ(manager.batchCompleted(), 0);
    EXPECT_EQ(manager.generation(), 0U);
    EXPECT_EQ(manager.classification(world.file("Kick.wav")), std::nullopt);
    EXPECT_EQ(manager.classification(std::nullopt), std::nullopt);
}

TEST(RecognitionManager, AConfidentNameDecidesAndTheModelIsNeverRun)
{
    // GIVEN a name the vocabulary files under DRUMS
    RecognitionManagerWorld world;

    runTask(world.manager->classifyBatch(world.files({"Kick In 01.wav"})));

    // THEN its verdict is the drums label, confident, and the model was not asked
    const auto verdict = world.manager->classification(world.file("Kick In 01.wav"));
    EXPECT_EQ(verdict, confidentByName("drums", "DRUMS", {"Kick"}, "Kick In 01"));
    EXPECT_EQ(world.manager->entry(world.file("Kick In 01.wav")), verdict);
    EXPECT_TRUE(world.analysis->calls().empty());
    EXPECT_TRUE(world.manager->inProgress().empty());
    EXPECT_EQ(world.manager->batchTotal(), 1);
    EXPECT_EQ(world.manager->batchCompleted(), 1);
    EXPECT_EQ(world.lines(), (Lines{"Recognition: classifying 1 file(s)",
                                    "Recognition: Kick In 01.wav \u2192 drums 100% [filename]"}));
}

TEST(RecognitionManager, ANameThatSettlesNothingTakesTheModelsVerdictAndKeepsItsInstruments)
{
    struct Case {
        std::string file;
        Strings instruments; // what the name told
    };
    const std::vector<Case> cases{
        {"Click Track.wav", {"Click"}}, // OTHERS
        {"Solo.wav", {"Solo"}},         // INFO
        {"Take 7.wav", {}},             // no category
        {"Choir Hi.wav", {"Choir"}},    // a category without a naming category
    };
    for (const Case& c : cases) {
        RecognitionManagerWorld world;
        world.analysis->fallback = modelVerdict("keys", 0.999, true);

        runTask(world.manager->classifyBatch({world.file(c.file)}));

        AudioClassification expected = modelVerdict("keys", 0.999, true);
        expected.instruments = c.instruments;
        expected.fileName = c.file.substr(0, c.file.size() - 4);
        EXPECT_EQ(world.manager->classification(world.file(c.file)), expected) << c.file;
        EXPECT_EQ(world.analysis->calls(), Strings{c.file});
        EXPECT_EQ(world.lines(), (Lines{"Recognition: classifying 1 file(s)",
                                        "Recognition: " + c.file + " \u2192 keys 99% [model (filename unmatched)]"}))
            << c.file;
    }
}

TEST(RecognitionManager, AnUnconfidentModelVerdictStillReplacesTheNameVerdict)
{
    RecognitionManagerWorld world;
    world.analysis->verdicts["Take 7.wav"] = modelVerdict("guitar", 0.4567, false);

    runTask(world.manager->classifyBatch(world.files({"Take 7.wav"})));

    AudioClassification expected = modelVerdict("guitar", 0.4567, false);
    expected.fileName = "Take 7";
    EXPECT_EQ(world.manager->classification(world.file("Take 7.wav")), expected);
    EXPECT_EQ(world.lines(),
              (Lines{"Recognition: classifying 1 file(s)",
                     "Recognition: Take 7.wav \u2192 guitar 45% [model unclassified (filename unmatched)]"}));
}

TEST(RecognitionManager, AModelFailureStoresTheUnclassifiedNameVerdictAndCountsAsDone)
{
    // GIVEN a model that is not installed for one file and fails otherwise for another
    RecognitionManagerWorld world;
    world.analysis->failures["Take 7.wav"] = std::make_exception_ptr(CoreError::notImplemented(
        "Recognition model 'quenda_model_recognize.onnx' is not installed \u2014 add it to /models to enable "
        "classification"));
    world.analysis->failures["Click Track.wav"] = std::make_exception_ptr(std::runtime_error("disk on fire"));

    runTask(world.manager->classifyBatch(world.files({"Take 7.wav", "Click Track.wav", "Kick.wav"})));

    // THEN both keep their name verdicts, and the batch went on to the end
    EXPECT_EQ(world.manager->classification(world.file("Take 7.wav")), unclassified({}, "Take 7"));
    EXPECT_EQ(world.manager->classification(world.file("Click Track.wav")), unclassified({"Click"}, "Click Track"));
    EXPECT_EQ(world.manager->classification(world.file("Kick.wav")),
              confidentByName("drums", "DRUMS", {"Kick"}, "Kick"));
    EXPECT_EQ(world.manager->batchCompleted(), 3);
    EXPECT_TRUE(world.manager->inProgress().empty());
    EXPECT_EQ(world.lines(), (Lines{
                                 "Recognition: classifying 3 file(s)",
                                 "Recognition failed for Take 7.wav: Not implemented yet: Recognition model "
                                 "'quenda_model_recognize.onnx' is not installed \u2014 add it to /models to enable "
                                 "classification",
                                 "Recognition failed for Click Track.wav: disk on fire",
                                 "Recognition: Kick.wav \u2192 drums 100% [filename]",
                             }));
}

TEST(RecognitionManager, WithoutAClassifierEveryFileGoesToTheModel)
{
    RecognitionManagerWorld world(RecognitionManagerWorld::Vocabulary::none);

    runTask(world.manager->classifyBatch(world.files({"Kick In 01.wav", "Bass.wav"})));

    EXPECT_EQ(world.analysis->calls(), (Strings{"Kick In 01.wav", "Bass.wav"}));
    AudioClassification expected = modelVerdict("keys", 0.999, true);
    expected.fileName = "Kick In 01";
    EXPECT_EQ(world.manager->classification(world.file("Kick In 01.wav")), expected);
}

TEST(RecognitionManager, WithoutTheModelEveryNameVerdictIsStoredAtOnce)
{
    // GIVEN a predicate that answers no and four files, one of whose names decides
    RecognitionManagerWorld world;
    world.usesModel = false;

    runTask(world.manager->classifyBatch(world.files({"Take 1.wav", "Bass DI.wav", "Click.wav", "Choir.wav"})));

    // THEN four verdicts, the model never asked, the predicate asked once
    EXPECT_EQ(world.manager->results().size(), 4U);
    EXPECT_EQ(world.manager->classification(world.file("Bass DI.wav")),
              confidentByName("bass", "BASS", {"Bass"}, "Bass DI"));
    EXPECT_EQ(world.manager->classification(world.file("Choir.wav")), unclassified({"Choir"}, "Choir"));
    EXPECT_TRUE(world.analysis->calls().empty());
    EXPECT_EQ(world.predicateCalls, 1);
    EXPECT_EQ(world.manager->batchCompleted(), 4);
    EXPECT_EQ(world.lines(),
              (Lines{"Recognition: classifying 4 file(s)", "Recognition (naming): 4 file(s) classified, 1 confident"}));
}

TEST(RecognitionManager, FilesWithVerdictsOrPendingAreNotTakenOnAgain)
{
    // GIVEN one classified file and one whose model call is under way
    RecognitionManagerWorld world;
    auto& manager = *world.manager;
    runTask(manager.classifyBatch(world.files({"Kick.wav"})));
    world.analysis->hold("Take 1.wav");
    auto running = manager.classifyBatch(world.files({"Take 1.wav"}));
    runUntil([&] { return world.analysis->isHolding("Take 1.wav"); });
    const Lines before = world.lines();
    quenda::test::PublishedChanges changes(manager);

    // WHEN batches bring nothing new: none, the classified file, the pending one, both
    for (const auto& files :
         {Strings{}, Strings{"Kick.wav"}, Strings{"Take 1.wav"}, Strings{"Take 1.wav", "Kick.wav"}}) {
        runTask(manager.classifyBatch(world.files(files)));
    }

    // THEN nothing changed and nothing was logged; the pending file's batch was not waited for
    EXPECT_TRUE(changes.order.empty());
    EXPECT_EQ(world.lines(), before);
    EXPECT_TRUE(world.analysis->isHolding("Take 1.wav"));
    world.analysis->release("Take 1.wav");
    runTask(std::move(running));
    EXPECT_EQ(world.analysis->calls(), Strings{"Take 1.wav"});
    EXPECT_EQ(manager.results().size(), 2U);
}

TEST(RecognitionManager, OverlappingBatchesShareOnePairOfCounters)
{
    // GIVEN a first batch of three held at its first model call
    RecognitionManagerWorld world;
    auto& manager = *world.manager;
    world.analysis->hold("A1.wav");
    auto first = manager.classifyBatch(world.files({"A1.wav", "A2.wav", "A3.wav"}));
    runUntil([&] { return world.analysis->isHolding("A1.wav"); });
    EXPECT_EQ(manager.batchTotal(), 3);
    EXPECT_EQ(manager.batchCompleted(), 0);

    // WHEN a second batch of two starts before it finishes, and runs to its end
    quenda::test::PublishedChanges changes(manager);
    runTask(manager.classifyBatch(world.files({"B1.wav", "B2.wav"})));

    // THEN the total grew to five without being zeroed, and both batches count into one total
    EXPECT_EQ(changes.totals, std::vector<qint64>{5});
    EXPECT_EQ(manager.batchCompleted(), 2);
    world.analysis->release("A1.wav");
    runTask(std::move(first));
    EXPECT_EQ(changes.completed, (std::vector<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(manager.batchTotal(), 5);
    EXPECT_TRUE(manager.inProgress().empty());
    EXPECT_EQ(manager.results().size(), 5U);

    // AND a batch started while nothing is pending zeroes them first
    runTask(manager.classifyBatch(world.files({"C1.wav"})));
    EXPECT_EQ(changes.totals, (std::vector<qint64>{5, 0, 1}));
    EXPECT_EQ(manager.batchCompleted(), 1);
}

TEST(RecognitionManager, EveryStoredVerdictIsPublishedAsItLands)
{
    RecognitionManagerWorld world;
    auto& manager = *world.manager;
    quenda::test::PublishedChanges changes(manager);

    runTask(manager.classifyBatch(world.files({"Kick.wav", "Take 1.wav", "Take 2.wav"})));

    // The counters zeroed and raised, every file pending at once, then one file at a time done
    EXPECT_EQ(changes.order, (Strings{"batchTotal", "batchCompleted", "batchTotal", "inProgress", //
                                      "results", "inProgress", "batchCompleted",                  //
                                      "results", "inProgress", "batchCompleted",                  //
                                      "results", "inProgress", "batchCompleted"}));
    EXPECT_EQ(changes.totals, (std::vector<qint64>{0, 3}));
    EXPECT_EQ(changes.completed, (std::vector<qint64>{0, 1, 2, 3}));
    EXPECT_EQ(changes.resultCounts, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(changes.pendingCounts, (std::vector<std::size_t>{3, 2, 1, 0}));
}

TEST(RecognitionManager, CallersMayStoreVerdictsOfTheirOwn)
{
    RecognitionManagerWorld world;
    auto& manager = *world.manager;
    quenda::test::PublishedChanges changes(manager);
    const AudioClassification carried = confidentByName("bass", "BASS", {"Bass"}, "Bass");

    manager.insertResult(world.file("Bass.wav"), carried);
    manager.setResults({{world.file("Bass.wav"), carried}, {world.file("Kick.wav"), carried}});

    EXPECT_EQ(changes.order, (Strings{"results", "results"}));
    EXPECT_EQ(manager.classification(world.file("Kick.wav")), carried);
    runTask(manager.classifyBatch(world.files({"Kick.wav"})));
    EXPECT_TRUE(world.lines().empty()); // a stored verdict is never classified again
}

TEST(RecognitionManager, ShippedVocabularyNamesTheUsualFiles)
{
    RecognitionManagerWorld world(RecognitionManagerWorld::Vocabulary::shipped);
    world.usesModel = false;

    runTask(world.manager->classifyBatch(world.files({"Kick In 01.wav", "Take 7.wav"})));

    const auto kick = world.manager->classification(world.file("Kick In 01.wav"));
    ASSERT_TRUE(kick);
    EXPECT_EQ(kick->label, "drums");
    EXPECT_EQ(kick->namingCategory, "DRUMS");
    EXPECT_EQ(kick->confidence, 1.0);
    EXPECT_EQ(kick->candidates, (std::vector<Candidate>{{"drums", 1.0}}));
    EXPECT_EQ(kick->fileName, "Kick In 01");
    EXPECT_TRUE(kick->isConfident);
    EXPECT_EQ(world.manager->classification(world.file("Take 7.wav")), unclassified({}, "Take 7"));
}

} // namespace
