// The recognition manager over the real analysis service and engine: without an installed model
// the names still settle what they can and every other file stays unclassified with the failure
// logged; with a model, a file whose name settles nothing takes the model's verdict.

#include <Quenda2/recognition/AudioFileDiscovery.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/TrackNamingService.h>

#include <Quenda2/recognition/tests/RecognitionManagerWorld.h>
#include <Quenda2/tests/support/TestWaves.h>

#include <TestSupport/Async.h>
#include <TestSupport/TestModels.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::CoreMLAudioAnalysis;
using quenda::RecognitionEngine;
using quenda::RecognitionManager;
using quenda::TrackNamingService;
using quenda::test::runTask;
using Lines = std::vector<std::string>;

// Drives whole batches through a manager built from the real naming, analysis and engine objects,
// using tones written to a temporary folder. A test builds a manager around a model path, writes
// its files, runs the batch to completion, then reads back the stored verdicts and the captured
// log. The folder and the log capture belong to the fixture, so every test starts with its own
// empty pair.
class RecognitionManagerModelTest : public ::testing::Test {
protected:
    // One second of a 440 Hz tone.
    sk::FileURL writeTone(const std::string& name) const
    {
        quenda::test::Wave wave;
        // 48000 samples at 48000 per second make the one second. The peak of 0.5 is about -6 dBFS,
        // well above silence and below clipping.
        for (int i = 0; i < 48000; ++i) {
            wave.samples.push_back(static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * i / 48000.0)));
        }
        const fs::path path = folder() / "audio" / name;
        quenda::test::writeWave(path, wave);
        return sk::FileURL(path);
    }

    std::unique_ptr<RecognitionManager> makeManager(const fs::path& modelFile) const
    {
        // The path is handed over whether or not a file exists there, which lets one helper serve
        // both the missing and the installed model.
        auto engine = std::make_shared<RecognitionEngine>(modelFile);
        auto analysis = std::make_shared<CoreMLAudioAnalysis>(quenda::AudioMetadataReader::make(), 0.6,
                                                              CoreMLAudioAnalysis::defaultLabels(), engine);
        auto naming = std::make_shared<TrackNamingService>(
            std::make_shared<const vrk::VeltoClassifier>(quenda::test::shippedKnowledgeBase()));
        // The predicate has to answer yes: with no, the batch would store the name verdicts at
        // once and never reach the engine, so neither the logged failure nor a model verdict would
        // appear.
        return std::make_unique<RecognitionManager>(analysis, naming, [] { return true; });
    }

    Lines managerLines() const
    {
        Lines found;
        for (const std::string& line : capture_.lines("com.velto.Quenda2", "audio")) {
            // The colon matters: it leaves out other lines of the category, including those
            // starting "Recognition (naming):", so tests can compare the result exactly.
            if (line.starts_with("Recognition:") || line.starts_with("Recognition failed")) {
                found.push_back(line);
            }
        }
        return found;
    }

    fs::path folder() const { return fs::path(folder_.path().toStdString()); }

private:
    // QTemporaryDir deletes the folder and the waves in it when the fixture is destroyed.
    QTemporaryDir folder_;
    sk::log::ScopedCapture capture_;
};

TEST_F(RecognitionManagerModelTest, WithoutTheModelNamesSettleWhatTheyCanAndTheRestStaysUnclassified)
{
    // GIVEN no model installed, a kick whose name decides and a take whose name settles nothing
    const fs::path models = folder() / "models";
    // Nothing here creates the models folder, so the engine is given a path with no file behind
    // it.
    auto manager = makeManager(models / "quenda_model_recognize.onnx");
    const sk::FileURL kick = writeTone("Kick In 01.wav");
    const sk::FileURL take = writeTone("Take 7.wav");

    runTask(manager->classifyBatch({kick, take}));

    // THEN the kick is drums by its name, and the take unclassified with the failure logged
    EXPECT_EQ(manager->classification(kick)->label, "drums");
    const auto verdict = manager->classification(take);
    // Stops the test on an empty optional, before the dereferences below.
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->label, "unclassified");
    EXPECT_EQ(verdict->confidence, 0.0);
    EXPECT_TRUE(verdict->candidates.empty());
    EXPECT_EQ(verdict->fileName, "Take 7");
    EXPECT_FALSE(verdict->isConfident);
    // The failed take counts as completed too, so the counter still reaches the batch's size.
    EXPECT_EQ(manager->batchCompleted(), 2);
    // Lines come in the order the files were passed. The failure text names the model's file and
    // its parent folder, hence the temporary path spliced in.
    EXPECT_EQ(managerLines(), (Lines{
                                  "Recognition: classifying 2 file(s)",
                                  "Recognition: Kick In 01.wav \u2192 drums 100% [filename]",
                                  "Recognition failed for Take 7.wav: Not implemented yet: Recognition model "
                                  "'quenda_model_recognize.onnx' is not installed \u2014 add it to "
                                      + models.string() + " to enable classification",
                              }));
}

TEST_F(RecognitionManagerModelTest, WithAModelANameThatSettlesNothingTakesItsVerdict)
{
    auto manager = makeManager(quenda::test::testModel("logits10.onnx"));
    const sk::FileURL take = writeTone("Take 7.wav");

    runTask(manager->classifyBatch({take}));

    const auto verdict = manager->classification(take);
    ASSERT_TRUE(verdict);
    EXPECT_NE(verdict->label, "unclassified");
    // One candidate per label is expected, not just the winner.
    EXPECT_EQ(verdict->candidates.size(), CoreMLAudioAnalysis::defaultLabels().size());
    EXPECT_EQ(verdict->fileName, "Take 7");
    EXPECT_TRUE(verdict->instruments.empty());
    const Lines lines = managerLines();
    // Guards the indexing of the second line below.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_TRUE(lines[1].starts_with("Recognition: Take 7.wav \u2192 " + verdict->label + " ")) << lines[1];
    // Holds for a confident verdict, "[model (filename unmatched)]", and for an unconfident one,
    // "[model unclassified (filename unmatched)]".
    EXPECT_TRUE(lines[1].ends_with("(filename unmatched)]")) << lines[1];
}

} // namespace
