// The recognition engine over the generated test models: loading with its self-check, the
// states a failed check or a missing file leave it in, and classifications of real files.

#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/tests/CoreErrorOf.h>
#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/logging/Logger.h>
#include <TestSupport/Async.h>
#include <TestSupport/SignpostLines.h>
#include <TestSupport/TestModels.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::CoreError;
using quenda::CoreMLAudioAnalysis;
using quenda::ModelOutputKind;
using quenda::RecognitionEngine;
using quenda::test::renumberedSignposts;
using quenda::test::runTask;

// The CoreError an awaited call fails with.
template <class T> CoreError coreErrorOfTask(QCoro::Task<T> task)
{
    // The task is moved into the run, so it can be awaited once; a value it returns is dropped,
    // since the error is what the caller wants.
    return quenda::test::coreErrorOf([&] { runTask(std::move(task)); });
}
using quenda::test::testModel;

// Compared whole, so any change to the engine's wording, including the format of the delta, must
// be repeated here.
const std::string frozenText = "SoundClassificationModel: self-check failed — a sine and white noise produced the "
                               "same logits (max delta 0.0). The model is frozen on a constant output; "
                               "classification is disabled rather than confidently mislabelling every file.";
const std::string nonFiniteText =
    "CoreMLAudioAnalysis: model returned non-finite logits for a window — refusing to classify.";
// Replaces the complete line in engineAudioLines, which lets tests compare whole lists of lines
// although the measured delta differs between models.
const std::string selfCheckLine = "Recognition self-check passed (…)";

// The audio lines with interval numbers replaced by their order of appearance and the
// self-check's delta left out, so that cases do not depend on what ran before them.
std::vector<std::string> engineAudioLines(const sk::log::ScopedCapture& capture)
{
    std::vector<std::string> out;
    for (const std::string& line : renumberedSignposts(capture.lines("com.velto.Quenda2", "audio"))) {
        // Matched by its beginning, up to the number that varies; other lines pass through with
        // their order kept.
        const bool selfCheck = line.starts_with("Recognition self-check passed (sine vs noise max logit delta ");
        out.push_back(selfCheck ? selfCheckLine : line);
    }
    return out;
}

// The log capture is a member, so it is already recording when a test body creates its engine, and
// the lines of that engine's first load are included.
class RecognitionEngineTest : public ::testing::Test {
protected:
    // A mono sine of `seconds` at 48 kHz, half of full scale.
    fs::path tone(const std::string& name, double seconds, double frequency = 440)
    {
        quenda::test::Wave wave;
        // The cast drops a fraction of a frame; one second at 48 kHz gives 48000 samples.
        const auto frames = static_cast<long long>(seconds * wave.sampleRate);
        for (long long i = 0; i < frames; ++i) {
            wave.samples.push_back(static_cast<float>(
                0.5 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / wave.sampleRate)));
        }
        const fs::path file = folder() / name;
        quenda::test::writeWave(file, wave);
        return file;
    }

    fs::path folder() const { return fs::path(temporary_.path().toStdString()); }

    // The engine comes in by reference and keeps its state, so a second call on the same engine
    // shows whether the model was kept.
    RecognitionEngine::Output classify(RecognitionEngine& engine, const fs::path& file)
    {
        auto task = engine.classify(sk::FileURL(file));
        return runTask(std::move(task));
    }

    QTemporaryDir temporary_;
    sk::log::ScopedCapture capture_;
};

TEST_F(RecognitionEngineTest, ByDefaultTheEngineLooksInTheInstalledModelsFolder)
{
    const RecognitionEngine engine;
    // Compares paths and asks for no load, so a model need not be installed for this test.
    EXPECT_EQ(engine.modelFile(), quenda::SoundClassificationModel::defaultModelFile());
}

TEST_F(RecognitionEngineTest, AMissingModelFailsEveryRequestButLeavesTheEngineUsable)
{
    // The folder is not created yet: at first both the file and its directory are missing.
    const fs::path models = folder() / "models";
    const fs::path file = models / "quenda_model_recognize.onnx";
    const std::string missingText = "Recognition model 'quenda_model_recognize.onnx' is not installed — add it to "
                                    + models.string() + " to enable classification";
    const fs::path clip = tone("Take 1.wav", 1);
    RecognitionEngine engine(file);

    const CoreError loadError = coreErrorOfTask(engine.loadModel());
    EXPECT_EQ(loadError, CoreError::notImplemented(missingText));
    // The clip is a valid file, so the failure can come from the model alone.
    const CoreError classifyError = coreErrorOfTask(engine.classify(sk::FileURL(clip)));
    EXPECT_EQ(classifyError, CoreError::notImplemented(missingText));
    // Two load intervals, one per request, show that a missing file is looked for again each time.
    // Both are closed despite the error, and no decoding interval appears because the request
    // fails before the clip is read.
    EXPECT_EQ(engineAudioLines(capture_),
              (std::vector<std::string>{"signpost begin: Load model #1", "signpost end: Load model #1",
                                        "signpost begin: Load model #2", "signpost end: Load model #2"}));

    // Installing the model afterwards is enough for the same engine object to work: a missing file
    // is not remembered, unlike a failed self-check.
    fs::create_directories(models);
    fs::copy_file(testModel("logits10.onnx"), file);
    EXPECT_EQ(classify(engine, clip).kind, ModelOutputKind::classLogits);
}

TEST_F(RecognitionEngineTest, AnAnalysisOverAnEngineWithoutItsModelPassesTheFailureOn)
{
    const fs::path models = folder() / "models";
    auto engine = std::make_shared<RecognitionEngine>(models / "quenda_model_recognize.onnx");
    CoreMLAudioAnalysis analysis(quenda::AudioMetadataReader::make(), 0.6, CoreMLAudioAnalysis::defaultLabels(),
                                 engine);
    const CoreError error = coreErrorOfTask(analysis.classify(sk::FileURL(tone("Kick.wav", 1))));
    EXPECT_EQ(error.kind(), CoreError::Kind::notImplemented);
    // The rest of the text holds the path of the temporary folder, so the beginning is compared.
    EXPECT_TRUE(error.text().starts_with("Recognition model 'quenda_model_recognize.onnx' is not installed"));
}

TEST_F(RecognitionEngineTest, AFrozenModelDisablesTheEngineWhichThenRefusesAtOnce)
{
    RecognitionEngine engine(testModel("constant.onnx"));
    // The model file loads but fails the check inside the load, so the interval closes without a
    // line saying that the check passed.
    EXPECT_EQ(coreErrorOfTask(engine.loadModel()), CoreError::invalidState(frozenText));
    EXPECT_EQ(engineAudioLines(capture_),
              (std::vector<std::string>{"signpost begin: Load model #1", "signpost end: Load model #1"}));

    // The stored text is the failure's description; the file is never opened (it does not exist).
    const std::string stored = "Invalid state: " + frozenText;
    // The engine keeps the first error's description and wraps it in a new error of the same kind,
    // which is how "Invalid state: " gets into the text itself. Getting this error instead of one
    // about the missing clip shows that the refusal comes before decoding.
    EXPECT_EQ(coreErrorOfTask(engine.classify(sk::FileURL(folder() / "missing.wav"))), CoreError::invalidState(stored));
    // Asking once more gives the same text with a single prefix, so the stored description does
    // not grow with each refusal.
    EXPECT_EQ(coreErrorOfTask(engine.loadModel()), CoreError::invalidState(stored));
    // Still the two lines of the first load: neither refusal opened a new interval.
    EXPECT_EQ(engineAudioLines(capture_).size(), 2U);
}

TEST_F(RecognitionEngineTest, AModelGivingNaNIsRefusedByTheSelfCheckAndInAClassification)
{
    RecognitionEngine engine(testModel("nan.onnx"));
    EXPECT_EQ(coreErrorOfTask(engine.loadModel()), CoreError::invalidState(nonFiniteText));
    // This call to tone also writes the "Take 1.wav" that is read further down, so it must stay
    // ahead of that step.
    EXPECT_EQ(coreErrorOfTask(engine.classify(sk::FileURL(tone("Take 1.wav", 1)))),
              CoreError::invalidState("Invalid state: " + nonFiniteText));

    // A file's windows read through the same model meet the same refusal.
    const auto model = quenda::SoundClassificationModel::load(testModel("nan.onnx"));
    // Loading the model directly succeeded although the engine refused it, which makes it possible
    // to reach the check on window logits without the engine's stored failure in the way.
    const auto windows = quenda::WaveformFeatureExtractor::windows(sk::FileURL(folder() / "Take 1.wav"),
                                                                   sk::inference::ElementType::float32, true, true);
    try {
        CoreMLAudioAnalysis::windowLogits(*model, windows.windows);
        FAIL() << "no error";
    } catch (const CoreError& error) {
        // No "Invalid state: " inside the text this time, because the error comes straight from
        // the check and not from a stored description.
        EXPECT_EQ(error, CoreError::invalidState(nonFiniteText));
    }
}

TEST_F(RecognitionEngineTest, AShortClipGivesTheLogitsOfItsFivePlacementsAndTheirMean)
{
    RecognitionEngine engine(testModel("logits10.onnx"));
    // One second is short enough for the engine to keep the logits of each placement beside their
    // mean.
    const RecognitionEngine::Output output = classify(engine, tone("Shaker.wav", 1));

    EXPECT_EQ(output.kind, ModelOutputKind::classLogits);
    ASSERT_TRUE(output.windowLogits);
    ASSERT_EQ(output.windowLogits->size(), 5U);
    for (const auto& window : *output.windowLogits) {
        EXPECT_EQ(window.size(), 10U);
    }
    // Exact equality requires the engine to average the same windows in the same way as the public
    // function.
    EXPECT_EQ(output.logits, CoreMLAudioAnalysis::averaged(*output.windowLogits));
    // The order matters: the self-check passes inside the load interval, and decoding ends before
    // inference begins.
    EXPECT_EQ(engineAudioLines(capture_),
              (std::vector<std::string>{"signpost begin: Load model #1", selfCheckLine, "signpost end: Load model #1",
                                        "signpost begin: Decode & window #2", "signpost end: Decode & window #2",
                                        "signpost begin: Inference #3", "signpost end: Inference #3"}));
}

TEST_F(RecognitionEngineTest, ALongFileGivesOnlyItsMeanLogitsAndTheModelIsLoadedOnce)
{
    RecognitionEngine engine(testModel("logits10.onnx"));
    const fs::path file = tone("Pad.wav", 12);
    const RecognitionEngine::Output first = classify(engine, file);
    const RecognitionEngine::Output second = classify(engine, file);

    // For a long file the per-window logits are absent, not an empty list.
    EXPECT_FALSE(first.windowLogits);
    EXPECT_EQ(first.logits.size(), 10U);
    EXPECT_EQ(second, first);
    const auto lines = engineAudioLines(capture_);
    // Intervals are renumbered by appearance, so the first load is #1 and a second one would carry
    // another number. The total below is what rules that out.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "signpost begin: Load model #1"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), selfCheckLine), 1);
    // Three lines for the load with its self-check, then four for each of the two classifications,
    // a begin and an end for decoding and for inference: 3 + 2 * 4 = 11.
    EXPECT_EQ(lines.size(), 3U + 2 * 4U);
}

TEST_F(RecognitionEngineTest, TheKindDecidesWhetherLowFrequenciesAreMeasured)
{
    struct Case {
        const char* model;
        ModelOutputKind kind;
        std::size_t logits;
        bool lowFrequencyHeavy;
    };
    // Every model gets the same 60 Hz file, so the flag differs by kind and not by sound: the
    // native model reports false where the other kinds report true.
    const std::vector<Case> cases{
        {"native.onnx", ModelOutputKind::native, 10, false},
        {"logits10.onnx", ModelOutputKind::classLogits, 10, true},
        {"tags527.onnx", ModelOutputKind::tagScores, 527, true},
        {"float16.onnx", ModelOutputKind::classLogits, 10, true},
    };
    const fs::path rumble = tone("Sub.wav", 4, 60);
    for (const auto& c : cases) {
        // A new engine for each model, since an engine is tied to the model file it was
        // constructed with.
        RecognitionEngine engine(testModel(c.model));
        const RecognitionEngine::Output output = classify(engine, rumble);
        EXPECT_EQ(output.kind, c.kind) << c.model;
        EXPECT_EQ(output.logits.size(), c.logits) << c.model;
        EXPECT_EQ(output.isLowFrequencyHeavy, c.lowFrequencyHeavy) << c.model;
        // Four seconds is already too long for per-window logits, even for logits10.onnx, which
        // gives them for a one-second clip.
        EXPECT_FALSE(output.windowLogits) << c.model;
    }
}

TEST_F(RecognitionEngineTest, RequestsQueuedTogetherShareOneLoad)
{
    RecognitionEngine engine(testModel("logits10.onnx"));
    const fs::path file = tone("Take 1.wav", 1);
    // All three tasks are created before the first is awaited, so the classifications are
    // requested while the warm-up has not yet been waited for. Awaiting each before creating the
    // next would test plain reuse instead.
    auto warmUp = engine.loadModel();
    auto first = engine.classify(sk::FileURL(file));
    auto second = engine.classify(sk::FileURL(file));
    const auto model = runTask(std::move(warmUp));
    const auto a = runTask(std::move(first));
    const auto b = runTask(std::move(second));

    EXPECT_NE(model, nullptr);
    EXPECT_EQ(a, b);
    const auto lines = engineAudioLines(capture_);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), selfCheckLine), 1);
    // Matches the beginning of the line without its number, so a second load is counted whatever
    // number it received.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("signpost begin: Load model"); }),
              1);
}

TEST_F(RecognitionEngineTest, AFileThatCannotBeDecodedFailsWithTheExtractorsErrorInsideItsInterval)
{
    RecognitionEngine engine(testModel("logits10.onnx"));
    auto warmUp = engine.loadModel();
    // The load finishes first and its lines are then cleared, leaving just those of the failing
    // request. Numbering follows the remaining lines, so the decoding interval is #1 here.
    runTask(std::move(warmUp));
    capture_.sink().clear();

    const CoreError error = coreErrorOfTask(engine.classify(sk::FileURL(folder() / "missing.wav")));
    EXPECT_TRUE(error.text().starts_with("WaveformFeatureExtractor: cannot open 'missing.wav'")) << error.text();
    // The interval is closed although decoding failed, and no inference interval follows it.
    EXPECT_EQ(engineAudioLines(capture_),
              (std::vector<std::string>{"signpost begin: Decode & window #1", "signpost end: Decode & window #1"}));
}

} // namespace
