// Reading a model's predictions for a file's windows: one batch, one vector per window, and the
// refusals of missing outputs, non-finite values and vectors of changing length.

#include <Quenda2/recognition/CoreMLAudioAnalysis.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/tests/FakeInferenceModel.h>

#include <Quenda2/recognition/tests/CoreErrorOf.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using quenda::CoreError;
using quenda::CoreMLAudioAnalysis;
using quenda::test::coreErrorOf;
using quenda::test::FakeInferenceModel;
using quenda::test::output;
using quenda::test::waveformInput;
using sk::inference::ElementType;
using sk::inference::Prediction;
using sk::inference::Tensor;
using Vectors = std::vector<std::vector<float>>;

// Each window has the shape 1 x 320000. The tensors are copies of one another, because the
// scripted answers go by a window's position or are constant, so only the count matters.
std::vector<Tensor> windows(std::size_t count)
{
    return std::vector<Tensor>(count, Tensor({1, 320000}, ElementType::float32));
}

// Answers the i-th window of a batch with the i-th vector under `name`.
FakeInferenceModel answering(Vectors vectors, const std::string& name = "logits")
{
    // The lambda keeps its own copies of `vectors` and `name`, since both parameters are gone by
    // the time the model is asked, and one model may be asked several times.
    return FakeInferenceModel({waveformInput()}, {output(name)}, [vectors, name](const std::vector<Tensor>& batch) {
        std::vector<Prediction> predictions;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // `vectors[i]` is not range-checked: a test must give at least as many vectors as it
            // asks windows.
            predictions.push_back({{{name, vectors[i]}}});
        }
        return predictions;
    });
}

TEST(CoreMLAudioAnalysisPredictions, AllWindowsGoToTheModelAsOneBatchAndComeBackInOrder)
{
    auto model = answering({{1, 2}, {3, 4}, {5, 9}}, "scores");
    EXPECT_EQ(CoreMLAudioAnalysis::windowLogits(model, windows(3)), (Vectors{{1, 2}, {3, 4}, {5, 9}}));
    // Worked by position: (1 + 3 + 5) / 3 = 3 and (2 + 4 + 9) / 3 = 5.
    EXPECT_EQ(CoreMLAudioAnalysis::meanLogits(model, windows(3)), (std::vector<float>{3, 5}));
    // One call comes from `windowLogits` and one from `meanLogits`; a model asked window by window
    // would have recorded six.
    ASSERT_EQ(model.calls.size(), 2U);
    EXPECT_EQ(model.calls[0].inputName, "waveform");
    EXPECT_EQ(model.calls[0].batch.size(), 3U);
}

TEST(CoreMLAudioAnalysisPredictions, TheMeanSumsInWindowOrderThenDivides)
{
    // Single precision makes the order visible: floats near 1e8 lie 8 apart, so 1e8 + 1 stays 1e8
    // and adding -1e8 leaves 0. Summing in another order or in double would keep the 1 and give a
    // third. The second position is plain: (1 + 2 + 3) / 3 = 2.
    EXPECT_EQ(CoreMLAudioAnalysis::averaged({{1e8F, 1}, {1, 2}, {-1e8F, 3}}), (std::vector<float>{0, 2}));
    // A single window must come back bit for bit, so the division by one may not disturb it.
    EXPECT_EQ(CoreMLAudioAnalysis::averaged({{0.1F, 0.2F}}), (std::vector<float>{0.1F, 0.2F}));
}

TEST(CoreMLAudioAnalysisPredictions, ThePreferredOutputIsReadBesideOthers)
{
    // The embedding is declared first and holds sixteen sevens, so a reader that simply took the
    // first output would return those instead of the two logits.
    FakeInferenceModel model(
        {waveformInput()}, {output("embedding", {-1, 16}), output("qns3_logits")},
        quenda::test::constantAnswer({{"embedding", std::vector<float>(16, 7.0F)}, {"qns3_logits", {0.5F, 1.5F}}}));
    EXPECT_EQ(CoreMLAudioAnalysis::windowLogits(model, windows(2)), (Vectors{{0.5F, 1.5F}, {0.5F, 1.5F}}));
}

TEST(CoreMLAudioAnalysisPredictions, EachRefusalHasItsOwnText)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string nonFinite =
        "CoreMLAudioAnalysis: model returned non-finite logits for a window — refusing to classify.";
    struct Case {
        // The pointer lets the cases be copied into the vector while each copy still refers to the
        // same fake, whose recorded calls are read after the loop.
        std::shared_ptr<FakeInferenceModel> model;
        std::size_t windowCount;
        std::string text;
    };
    // The shape case has its odd vector last: windows of 10, 10 and 9 values, so the third is
    // measured against the length set before it.
    const std::vector<Case> cases{
        {std::make_shared<FakeInferenceModel>(answering({})), 0, "CoreMLAudioAnalysis: no audio windows to classify."},
        {std::make_shared<FakeInferenceModel>(answering({{1, 2}, {3, nan}})), 2, nonFinite},
        {std::make_shared<FakeInferenceModel>(answering({{inf}})), 1, nonFinite},
        {std::make_shared<FakeInferenceModel>(answering({{-inf, 1}})), 1, nonFinite},
        {std::make_shared<FakeInferenceModel>(
             answering({std::vector<float>(10), std::vector<float>(10), std::vector<float>(9)})),
         3, "CoreMLAudioAnalysis: window logit count 9 != 10 — model output shape is not stable."},
        // Declared "scores", answered under another name.
        {std::make_shared<FakeInferenceModel>(
             FakeInferenceModel({waveformInput()}, {output("scores")}, quenda::test::constantAnswer({{"other", {1}}}))),
         1, "CoreMLAudioAnalysis: model output 'scores' missing or not a MultiArray."},
    };
    for (const auto& c : cases) {
        const CoreError error =
            coreErrorOf([&] { CoreMLAudioAnalysis::windowLogits(*c.model, windows(c.windowCount)); });
        EXPECT_EQ(error, CoreError::invalidState(c.text));
    }
    // With no windows the refusal comes before the model is asked, so its call list stays empty.
    EXPECT_TRUE(cases[0].model->calls.empty());
}

TEST(CoreMLAudioAnalysisPredictions, TheModelsOwnErrorPassesUnchanged)
{
    FakeInferenceModel model({waveformInput()}, {output("logits")},
                             [](const std::vector<Tensor>&) -> std::vector<Prediction> {
                                 // The error is raised inside the prediction itself, the one point
                                 // where the model rather than the analysis fails.
                                 throw sk::inference::InferenceError("the run failed");
                             });
    try {
        CoreMLAudioAnalysis::meanLogits(model, windows(1));
        // Reached only if nothing was thrown; without it a swallowed error would let the test
        // pass.
        FAIL() << "no error";
    } catch (const sk::inference::InferenceError& error) {
        EXPECT_STREQ(error.what(), "the run failed");
    }
}

} // namespace
