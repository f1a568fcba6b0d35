// The model file and its declarations: where it is looked for, which output is read and what
// kind of scores it gives, and the self-check that refuses a model deaf to its input.

#include <Quenda2/recognition/RecognitionEngine.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/tests/FakeInferenceModel.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>
#include <TestSupport/TestModels.h>

#include <Quenda2/recognition/tests/CoreErrorOf.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace model = quenda::SoundClassificationModel;
using quenda::CoreError;
using quenda::ModelOutputKind;
using quenda::test::coreErrorOf;
using quenda::test::FakeInferenceModel;
using quenda::test::output;
using quenda::test::waveformInput;
using sk::inference::ElementType;
using sk::inference::Prediction;
using sk::inference::Tensor;
using sk::inference::TensorDescription;

// The full message is this prefix, the formatted delta and frozenSuffix. Both are plain character
// pointers, so the part between them must be a std::string for + to compile.
const char* const frozenPrefix = "SoundClassificationModel: self-check failed — a sine and white noise produced the "
                                 "same logits (max delta ";
const char* const frozenSuffix = "). The model is frozen on a constant output; classification is disabled rather "
                                 "than confidently mislabelling every file.";

// Returns what was logged while the capture was alive, so the capture has to be created before the
// code under test runs.
std::vector<std::string> audioLog(const sk::log::ScopedCapture& capture)
{
    return capture.lines("com.velto.Quenda2", "audio");
}

// The model answers each window with one logit per call: the first for the sine, the second for
// the noise (the self-check's order).
FakeInferenceModel answeringPerCall(std::vector<std::vector<float>> perCall)
{
    // Held by shared pointer so that copies of the answering function, made as the fake is passed
    // around, keep counting together.
    auto calls = std::make_shared<std::size_t>(0);
    return FakeInferenceModel({waveformInput()}, {output("logits")},
                              [calls, perCall](const std::vector<Tensor>& batch) {
                                  // Calls beyond the script repeat its last entry: with two
                                  // entries, calls 0, 1 and 2 read entries 0, 1 and 1. The script
                                  // needs at least one entry.
                                  const auto& logits = perCall[std::min(*calls, perCall.size() - 1)];
                                  ++*calls;
                                  return std::vector<Prediction>(batch.size(), Prediction{{{"logits", logits}}});
                              });
}

// --- Declarations -----------------------------------------------------------------------------

TEST(SoundClassificationModel, TheKindFollowsTheNativeOutputOrTheFirstDeclaredOutputsWidth)
{
    struct Case {
        std::vector<TensorDescription> outputs;
        ModelOutputKind kind;
    };
    // The native output name wins even when it is declared second. Otherwise the width of the
    // first output decides: 101 is already tag scores, 100 is still class logits. An output
    // without a shape, or no output at all, counts as class logits.
    const std::vector<Case> cases{
        {{output("embedding", {-1, 16}), output("qns3_logits")}, ModelOutputKind::native},
        {{output("scores", {1, 527})}, ModelOutputKind::tagScores},
        {{output("scores", {1, 101})}, ModelOutputKind::tagScores},
        {{output("scores", {1, 100})}, ModelOutputKind::classLogits},
        {{output("logits", {1, 10})}, ModelOutputKind::classLogits},
        {{output("logits", {})}, ModelOutputKind::classLogits},
        {{}, ModelOutputKind::classLogits},
        // The first declared output decides, whatever the others are.
        {{output("logits", {1, 10}), output("tags", {1, 527})}, ModelOutputKind::classLogits},
        {{output("tags", {1, 527}), output("logits", {1, 10})}, ModelOutputKind::tagScores},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // No answering function is given, since the kind is worked out from the declarations
        // alone.
        const FakeInferenceModel fake({waveformInput()}, cases[i].outputs);
        EXPECT_EQ(model::outputKind(fake), cases[i].kind) << "case " << i;
    }
}

TEST(SoundClassificationModel, TheOutputReadIsThePreferredNameElseTheFirstInStringOrder)
{
    struct Case {
        std::vector<std::string> names;
        std::string read;
    };
    // The first two rows need the preference list, as plain string order would pick "embedding"
    // and "logits". Without a preferred name the order is by character code, so the capital in
    // "Beta" puts it before "alpha". A model with no outputs falls back to "logits".
    const std::vector<Case> cases{
        {{"embedding", "qns3_logits"}, "qns3_logits"},
        {{"logits", "probs"}, "probs"},
        {{"var_1750", "logits"}, "logits"},
        {{"zeta", "var_1750"}, "var_1750"},
        {{"scores"}, "scores"},
        {{"zeta", "Beta", "alpha"}, "Beta"},
        {{}, "logits"},
    };
    for (const auto& c : cases) {
        std::vector<TensorDescription> outputs;
        for (const auto& name : c.names) {
            outputs.push_back(output(name));
        }
        const FakeInferenceModel fake({waveformInput()}, outputs);
        EXPECT_EQ(model::outputFeatureName(fake), c.read) << c.read;
    }
}

TEST(SoundClassificationModel, TheInputTypeIsTheWaveformsDeclaredTypeElseFloat32)
{
    struct Case {
        std::vector<TensorDescription> inputs;
        ElementType type;
    };
    // The input is looked up by name: the one called "audio" declares float16 but still yields
    // float32. An undefined type and a missing input fall back the same way.
    const std::vector<Case> cases{
        {{waveformInput(ElementType::float16)}, ElementType::float16},
        {{waveformInput(ElementType::int32)}, ElementType::int32},
        {{waveformInput(ElementType::float32)}, ElementType::float32},
        {{waveformInput(ElementType::undefined)}, ElementType::float32},
        {{{"audio", ElementType::float16, {1, 320000}}}, ElementType::float32},
        {{}, ElementType::float32},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const FakeInferenceModel fake(cases[i].inputs, {output("logits")});
        EXPECT_EQ(model::inputDataType(fake), cases[i].type) << "case " << i;
    }
}

TEST(SoundClassificationModel, TheModelIsFoundInShareQuendaModelsOfAFolderAboveTheProgram)
{
    // Run from the build tree, the program finds the build's copy of the shipped model, laid out
    // as an install lays it out.
    const fs::path folder = model::modelsFolder();
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_EQ(folder.filename(), "models");
    EXPECT_EQ(folder.parent_path().filename(), "quenda");
    EXPECT_EQ(folder.parent_path().parent_path().filename(), "share");
    // Three steps up remove models, quenda and share: /opt/app/share/quenda/models leaves
    // /opt/app.
    const fs::path prefix = folder.parent_path().parent_path().parent_path();
    // On Linux this link leads to the running executable, so the check does not depend on the
    // working directory.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    // The added slash makes this a match on whole folder names; without it /opt/app would also
    // count as lying above /opt/app2/bin/tests.
    EXPECT_TRUE(program.string().starts_with(prefix.string() + "/")) << prefix << " is not above " << program;
    EXPECT_EQ(model::defaultModelFile(), folder / "quenda_model_recognize.onnx");
    EXPECT_TRUE(fs::is_regular_file(model::defaultModelFile()));
}

TEST(SoundClassificationModel, AMissingModelFileIsNotInstalledAndNamesTheFolderToAddItTo)
{
    const QTemporaryDir temporary;
    // This subfolder is never created, so both the folder and the file are absent when the model
    // is loaded.
    const fs::path folder = fs::path(temporary.path().toStdString()) / "models";
    const CoreError error = coreErrorOf([&] { model::load(folder / "quenda_model_recognize.onnx"); });
    // This kind sets a model that is not installed apart from a file that exists but cannot be
    // read as a model, which raises InferenceError in the next test.
    EXPECT_EQ(error.kind(), CoreError::Kind::notImplemented);
    EXPECT_EQ(error.text(), "Recognition model 'quenda_model_recognize.onnx' is not installed — add it to "
                                + folder.string() + " to enable classification");
}

TEST(SoundClassificationModel, AFileThatIsNoModelFailsWithTheRuntimesError)
{
    const QTemporaryDir temporary;
    const fs::path file = fs::path(temporary.path().toStdString()) / "quenda_model_recognize.onnx";
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before load() opens it.
    std::ofstream(file) << "not a model";
    EXPECT_THROW(model::load(file), sk::inference::InferenceError);
}

// --- Self-check over declared stand-ins ---------------------------------------------------------

TEST(SoundClassificationModel, TheSelfCheckFeedsAFixedSineThenFixedNoiseOneWindowEach)
{
    // Echoes the first three samples of each window as its logits, so the delta the self-check
    // reports can be recomputed below from the recorded batches.
    auto fake = FakeInferenceModel({waveformInput()}, {output("logits")}, [](const std::vector<Tensor>& batch) {
        std::vector<Prediction> predictions;
        for (const auto& window : batch) {
            predictions.push_back({{{"logits", {window.value(0), window.value(1), window.value(2)}}}});
        }
        return predictions;
    });
    const sk::log::ScopedCapture capture;
    model::selfCheck(fake);

    // The order matters as well as the count: call 0 is read as the sine and call 1 as the noise.
    ASSERT_EQ(fake.calls.size(), 2U);
    for (const auto& call : fake.calls) {
        EXPECT_EQ(call.inputName, "waveform");
        ASSERT_EQ(call.batch.size(), 1U);
        EXPECT_EQ(call.batch[0].shape(), (std::vector<std::int64_t>{1, 320000}));
        EXPECT_EQ(call.batch[0].elementType(), ElementType::float32);
    }
    // A 440 Hz tone at half of full scale, its phase computed in single precision (so it drifts
    // from the exact tone towards the end of the window).
    const Tensor& sine = fake.calls[0].batch[0];
    // Early samples only, where the single-precision phase is still within 1e-6 of the exact tone.
    // Sample 1 is 0.5 * sin(0.0864), about 0.0431.
    for (std::int64_t i : {0, 1, 2, 1000}) {
        EXPECT_NEAR(sine.value(i), 0.5 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / 32000), 1e-6)
            << i;
    }
    // 0.08639379 is 2π * 440 / 32000, the phase step per sample. At the last sample the phase is
    // near 27646, where neighbouring floats lie about 0.002 apart, so only the same
    // single-precision arithmetic gives an equal value.
    EXPECT_EQ(sine.value(319999), 0.5F * std::sin(319999.0F * 0.08639379F));
    // The generator's first states from 0x12345678: 1967335287, 3442499178, 635173569.
    const Tensor& noise = fake.calls[1].batch[0];
    // The top 24 bits of the state fit a float exactly; scaled by 2^-24 and shifted they fall in
    // [-0.5, 0.5). The three states give about -0.0419, 0.3015 and -0.3521.
    EXPECT_EQ(noise.value(0), static_cast<float>(1967335287U >> 8U) * 0x1p-24F - 0.5F);
    EXPECT_EQ(noise.value(1), static_cast<float>(3442499178U >> 8U) * 0x1p-24F - 0.5F);
    EXPECT_EQ(noise.value(2), static_cast<float>(635173569U >> 8U) * 0x1p-24F - 0.5F);

    // The largest absolute difference over the three logits. Here the third decides: 0.0860
    // against -0.3521 gives about 0.438.
    float delta = 0;
    for (std::int64_t i = 0; i < 3; ++i) {
        delta = std::max(delta, std::fabs(sine.value(i) - noise.value(i)));
    }
    // Comparing the whole list also proves that nothing else was logged. The delta goes through
    // the same formatter as the message, so the digits can match exactly.
    EXPECT_EQ(audioLog(capture), (std::vector<std::string>{"Recognition self-check passed (sine vs noise max logit "
                                                             "delta "
                                                             + sk::text::formatFloat(delta) + ")."}));
}

TEST(SoundClassificationModel, TheSelfCheckPacksTheModelsDeclaredHalfPrecisionInput)
{
    auto fake = FakeInferenceModel(
        {waveformInput(ElementType::float16)}, {output("logits")}, [](const std::vector<Tensor>& batch) {
            // Sample 2 differs clearly between the two signals, about 0.086 for the sine and
            // -0.352 for the noise, so the check passes and both calls are recorded.
            return std::vector<Prediction>(batch.size(), Prediction{{{"logits", {batch[0].value(2)}}}});
        });
    model::selfCheck(fake);
    ASSERT_EQ(fake.calls.size(), 2U);
    EXPECT_EQ(fake.calls[0].batch[0].elementType(), ElementType::float16);
    EXPECT_EQ(fake.calls[1].batch[0].elementType(), ElementType::float16);
}

TEST(SoundClassificationModel, TheSelfCheckRefusesLogitsThatBarelyMoveOrChangeLength)
{
    struct Case {
        std::vector<std::vector<float>> perCall;
        std::string text;
    };
    // A delta of exactly 0.0001 is still refused. The 0.5 row computes its delta with the same
    // float subtraction, because the result is not exactly 3.5e-05. A change from three logits to
    // two is reported as an unstable count, and so are two empty answers, although their counts
    // agree.
    const std::vector<Case> cases{
        {{{1, 2, 3}, {1, 2, 3}}, frozenPrefix + std::string("0.0") + frozenSuffix},
        {{{0.5F}, {0.500035F}}, frozenPrefix + sk::text::formatFloat(std::fabs(0.5F - 0.500035F)) + frozenSuffix},
        {{{0.0001F}, {0}}, frozenPrefix + std::string("0.0001") + frozenSuffix},
        {{{3.5e-05F}, {0}}, frozenPrefix + std::string("3.5e-05") + frozenSuffix},
        {{{1, 2, 3}, {1, 2}},
         "SoundClassificationModel: self-check failed — logit count is not stable across inputs (3 vs 2)."},
        {{{}, {}}, "SoundClassificationModel: self-check failed — logit count is not stable across inputs (0 vs 0)."},
    };
    for (const auto& c : cases) {
        auto fake = answeringPerCall(c.perCall);
        // A fresh capture for each case, so the check for an empty log below covers this refusal
        // alone.
        const sk::log::ScopedCapture capture;
        const CoreError error = coreErrorOf([&] { model::selfCheck(fake); });
        EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
        EXPECT_EQ(error.text(), c.text);
        // A refusal is reported only through the error; the line saying the check passed must not
        // appear.
        EXPECT_TRUE(audioLog(capture).empty());
    }
}

TEST(SoundClassificationModel, TheSelfCheckPassesOnTheSmallestDeltaAboveItsLimit)
{
    // The next float above 0.0001. Together with the refused 0.0001 in the test before, it pins
    // the limit from both sides, so a change from "greater than" to "at least" would show.
    const float justAbove = std::nextafter(0.0001F, 1.0F);
    // Answering 0 to the noise makes the delta exactly justAbove, with no rounding from the
    // subtraction.
    auto fake = answeringPerCall({{justAbove}, {0}});
    const sk::log::ScopedCapture capture;
    model::selfCheck(fake);
    EXPECT_EQ(audioLog(capture), (std::vector<std::string>{"Recognition self-check passed (sine vs noise max logit "
                                                             "delta "
                                                             + sk::text::formatFloat(justAbove) + ")."}));
}

// --- The generated models -----------------------------------------------------------------------

TEST(SoundClassificationModel, GeneratedModelsDeclareTheirKindOutputAndInputType)
{
    struct Case {
        const char* file;
        ModelOutputKind kind;
        std::string read;
        ElementType input;
    };
    // These files go through the real loader, so the rows check that names, widths and element
    // types survive the reading of a model file, which the fakes above cannot show.
    const std::vector<Case> cases{
        {"native.onnx", ModelOutputKind::native, "qns3_logits", ElementType::float32},
        {"tags527.onnx", ModelOutputKind::tagScores, "scores", ElementType::float32},
        {"logits10.onnx", ModelOutputKind::classLogits, "logits", ElementType::float32},
        {"float16.onnx", ModelOutputKind::classLogits, "logits", ElementType::float16},
        {"constant.onnx", ModelOutputKind::classLogits, "logits", ElementType::float32},
    };
    for (const auto& c : cases) {
        const auto loaded = model::load(quenda::test::testModel(c.file));
        EXPECT_EQ(model::outputKind(*loaded), c.kind) << c.file;
        EXPECT_EQ(model::outputFeatureName(*loaded), c.read) << c.file;
        EXPECT_EQ(model::inputDataType(*loaded), c.input) << c.file;
    }
}

TEST(SoundClassificationModel, GeneratedModelsThatReactToTheirInputPassTheSelfCheck)
{
    for (const char* file : {"logits10.onnx", "native.onnx", "tags527.onnx", "float16.onnx"}) {
        const auto loaded = model::load(quenda::test::testModel(file));
        // Created inside the loop so that each file's single line is counted alone.
        const sk::log::ScopedCapture capture;
        EXPECT_NO_THROW(model::selfCheck(*loaded)) << file;
        const auto lines = audioLog(capture);
        // Stops the test if nothing was logged, because the next lines read element 0.
        ASSERT_EQ(lines.size(), 1U) << file;
        // Only the start and end are fixed; the delta between them depends on the model.
        EXPECT_TRUE(lines[0].starts_with("Recognition self-check passed (sine vs noise max logit delta ")) << lines[0];
        EXPECT_TRUE(lines[0].ends_with(").")) << lines[0];
    }
}

TEST(SoundClassificationModel, AGeneratedConstantModelIsFrozenAndANaNModelIsRefused)
{
    // The same logits for sine and noise give a delta of 0, printed as "0.0".
    const auto constant = model::load(quenda::test::testModel("constant.onnx"));
    EXPECT_EQ(coreErrorOf([&] { model::selfCheck(*constant); }).text(),
              frozenPrefix + std::string("0.0") + frozenSuffix);

    // Non-finite logits need their own refusal, since comparisons with NaN are false and a largest
    // delta would say nothing about them. The expected text is therefore not the frozen message,
    // and it begins with CoreMLAudioAnalysis even though selfCheck() is what was called.
    const auto nan = model::load(quenda::test::testModel("nan.onnx"));
    EXPECT_EQ(coreErrorOf([&] { model::selfCheck(*nan); }).text(),
              "CoreMLAudioAnalysis: model returned non-finite logits for a window — refusing to classify.");
}

} // namespace
