// The instrument model that ships with the program, as the engine meets it: what the file
// declares, its self-check, and clips of a sound font it never trained on, which must give the
// logits the training pipeline recorded for them, so the program's decoding and windowing cannot
// drift from the front end the model learned on.

#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/tests/CoreErrorOf.h>
#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/logging/Logger.h>
#include <TestSupport/Async.h>
#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace model = quenda::SoundClassificationModel;
using quenda::CoreError;
using quenda::CoreMLAudioAnalysis;
using quenda::ModelOutputKind;
using quenda::RecognitionEngine;
using quenda::test::runTask;
using sk::inference::ElementType;

constexpr double logitTolerance = 1e-3;

// Both reference.json and the clips are read from here; the file names in the reference are joined
// to this folder.
fs::path heldOutFolder()
{
    return quenda::test::fixturesFolder() / "heldout";
}

// One clip of the held-out set and what the training pipeline made of it.
struct HeldOutClip {
    std::string file;
    // Used only to count how evenly the set covers the classes. The verdict is not compared with
    // it, so a clip the training pipeline itself got wrong still belongs in the set.
    std::string trueClass;
    // The label the pipeline's own logits chose; this is what the program's verdict has to match.
    std::string top;
    // Decides whether the engine must report per-window logits for the clip.
    bool isShort = false;
    std::vector<float> logits;
    // Indexed by window first, then by class.
    std::vector<std::vector<float>> windowLogits;
};

std::vector<HeldOutClip> heldOutClips()
{
    std::ifstream in(heldOutFolder() / "reference.json");
    // A reference that is missing or malformed throws here, and at() throws on a missing key, so
    // the test fails instead of looping over no clips.
    const nlohmann::json reference = nlohmann::json::parse(in);
    std::vector<HeldOutClip> clips;
    for (const auto& entry : reference.at("clips")) {
        // Aggregate initialisation follows the field order of HeldOutClip. The first three values
        // are all strings, so swapping two of them would still compile and mix up class and top.
        clips.push_back({entry.at("file"), entry.at("class"), entry.at("top"), entry.at("short"),
                         entry.at("logits").get<std::vector<float>>(),
                         entry.at("window_logits").get<std::vector<std::vector<float>>>()});
    }
    return clips;
}

// Turns the position of the largest logit into a label: {0.1, 2.0, 0.5} gives index 1, the second
// default label. Equal maxima give the earlier one, and an empty vector would give index 0, so
// callers check the length first.
std::string argmaxLabel(const std::vector<float>& logits)
{
    const auto top = std::max_element(logits.begin(), logits.end()) - logits.begin();
    return CoreMLAudioAnalysis::defaultLabels().at(static_cast<std::size_t>(top));
}

TEST(ShippedModel, TheInstalledFileDeclaresTheWaveformInputAndTheTenNativeLogits)
{
    const fs::path file = model::defaultModelFile();
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    // The limit is in decimal megabytes: 10,000,000 bytes, not 10 MiB.
    EXPECT_LE(fs::file_size(file), 10'000'000U);

    const auto loaded = model::load(file);
    // Has to stop the test on failure, because the next lines read element 0.
    ASSERT_EQ(loaded->inputs().size(), 1U);
    EXPECT_EQ(loaded->inputs()[0].name, "waveform");
    // The -1 leaves the batch size open; 320000 samples are ten seconds at 32 kHz.
    EXPECT_EQ(loaded->inputs()[0].shape, (std::vector<std::int64_t>{-1, 320000}));
    ASSERT_EQ(loaded->outputs().size(), 1U);
    EXPECT_EQ(loaded->outputs()[0].name, "qns3_logits");
    EXPECT_EQ(loaded->outputs()[0].shape, (std::vector<std::int64_t>{-1, 10}));
    EXPECT_EQ(model::inputDataType(*loaded), ElementType::float32);
    EXPECT_EQ(model::outputKind(*loaded), ModelOutputKind::native);
    EXPECT_EQ(model::outputFeatureName(*loaded), "qns3_logits");
}

TEST(ShippedModel, PassesTheSelfCheckSoTheEngineBecomesReady)
{
    // Has to exist before the engine loads, since the line it looks for is written during
    // loadModel().
    const sk::log::ScopedCapture capture;
    RecognitionEngine engine;
    EXPECT_NE(runTask(engine.loadModel()), nullptr);
    const auto lines = capture.lines("com.velto.Quenda2", "audio");
    // Matched by its start because the delta depends on the model. A count of one also rules out
    // the check running twice in a single load.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.starts_with(
                                    "Recognition self-check passed (sine vs noise max logit delta ");
                            }),
              1);
}

TEST(ShippedModel, HeldOutClipsGiveTheLogitsAndTheVerdictsTheTrainingPipelineRecorded)
{
    const std::vector<HeldOutClip> clips = heldOutClips();
    std::map<std::string, int> perClass;
    for (const HeldOutClip& clip : clips) {
        ++perClass[clip.trueClass];
    }
    // Checked before anything is classified, so a shortened reference cannot pass merely by
    // offering fewer clips to compare. Ten classes with two clips each make twenty.
    ASSERT_EQ(perClass.size(), 10U) << "two clips of every class";
    EXPECT_TRUE(std::all_of(perClass.begin(), perClass.end(), [](const auto& entry) { return entry.second == 2; }));
    // Both kinds must be present, otherwise one side of the windowLogits check below would go
    // unexercised.
    EXPECT_TRUE(std::any_of(clips.begin(), clips.end(), [](const HeldOutClip& clip) { return clip.isShort; }));
    EXPECT_TRUE(std::any_of(clips.begin(), clips.end(), [](const HeldOutClip& clip) { return !clip.isShort; }));

    // The direct calls and the analysis share this engine, so both results for a clip come from
    // the same loaded model.
    auto engine = std::make_shared<RecognitionEngine>();
    CoreMLAudioAnalysis analysis(quenda::AudioMetadataReader::make(), 0.6, CoreMLAudioAnalysis::defaultLabels(),
                                 engine);
    for (const HeldOutClip& clip : clips) {
        SCOPED_TRACE(clip.file);
        const sk::FileURL file(heldOutFolder() / clip.file);
        const RecognitionEngine::Output output = runTask(engine->classify(file));
        EXPECT_EQ(output.kind, ModelOutputKind::native);
        EXPECT_FALSE(output.isLowFrequencyHeavy);
        // Window logits are expected exactly for the short clips. This check does not stop the
        // test, so the next one guards the dereference.
        EXPECT_EQ(output.windowLogits.has_value(), clip.isShort);
        if (output.windowLogits) {
            ASSERT_EQ(output.windowLogits->size(), clip.windowLogits.size());
            for (std::size_t w = 0; w < clip.windowLogits.size(); ++w) {
                ASSERT_EQ((*output.windowLogits)[w].size(), clip.windowLogits[w].size());
                for (std::size_t i = 0; i < clip.windowLogits[w].size(); ++i) {
                    EXPECT_NEAR((*output.windowLogits)[w][i], clip.windowLogits[w][i], logitTolerance)
                        << "window " << w << ", class " << i;
                }
            }
        }
        ASSERT_EQ(output.logits.size(), clip.logits.size());
        for (std::size_t i = 0; i < clip.logits.size(); ++i) {
            EXPECT_NEAR(output.logits[i], clip.logits[i], logitTolerance) << "class " << i;
        }
        EXPECT_EQ(argmaxLabel(output.logits), clip.top);

        const quenda::AudioClassification verdict = runTask(analysis.classify(file));
        // The expected confidence is the largest softmax probability of the recorded logits: for
        // {2, 0, 0} that would be 7.389 / 9.389, about 0.787.
        const std::vector<float> recorded = CoreMLAudioAnalysis::softmax(clip.logits);
        EXPECT_EQ(verdict.label, clip.top);
        EXPECT_NEAR(verdict.confidence, *std::max_element(recorded.begin(), recorded.end()), logitTolerance);
    }
}

TEST(ShippedModel, AFileOfSilenceIsRefusedBeforeTheModelSeesIt)
{
    const QTemporaryDir folder;
    const fs::path file = fs::path(folder.path().toStdString()) / "Room Tone.wav";
    quenda::test::Wave silence;
    silence.sampleRate = 32000;
    // Digital zero throughout, 96000 samples, so there is no level at all for the extractor to
    // accept.
    silence.samples.assign(3 * 32000, 0.0F);
    quenda::test::writeWave(file, silence);

    RecognitionEngine engine;
    const CoreError error = quenda::test::coreErrorOf([&] { runTask(engine.classify(sk::FileURL(file))); });
    // The WaveformFeatureExtractor prefix shows which stage refused the file, and the message
    // quotes the file name without its folder.
    EXPECT_EQ(error, CoreError::invalidState("WaveformFeatureExtractor: 'Room Tone.wav' has no audible audio to "
                                             "classify."));
}

} // namespace
