// Reading a model's batched predictions: one logit vector per window, refused when a value is
// not finite or when the windows disagree on the vector's length.

#include <Quenda2/recognition/CoreMLAudioAnalysis.h>

#include <Quenda2/model/CoreError.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace quenda {

namespace {

constexpr const char* inputName = "waveform";

} // namespace

// Keeps the windows apart rather than averaging at once, because the engine passes a short clip's
// vectors on to windowsAgree, which compares the top class of each. Vectors come back in the order
// of the predictions, and an error in one window refuses the whole file.
std::vector<std::vector<float>> CoreMLAudioAnalysis::windowLogits(sk::inference::InferenceModel& model,
                                                                  const std::vector<sk::inference::Tensor>& windows)
{
    // Refused before inference, so that averaged cannot turn an absence of windows into an empty
    // logit vector that would then be ranked.
    if (windows.empty()) {
        throw CoreError::invalidState("CoreMLAudioAnalysis: no audio windows to classify.");
    }
    // All windows of a file in one run.
    const auto predictions = model.predict(inputName, windows);
    const std::string outputName = SoundClassificationModel::outputFeatureName(model);

    std::vector<std::vector<float>> vectors;
    vectors.reserve(predictions.size());
    for (const auto& prediction : predictions) {
        auto vector = logitVector(prediction, outputName);
        // The first window sets the length: after a vector of 10, one of 9 throws. averaged
        // indexes each vector by the first one's length, so a shorter one let through here would
        // be read past its end.
        if (!vectors.empty() && vector.size() != vectors.front().size()) {
            throw CoreError::invalidState("CoreMLAudioAnalysis: window logit count " + std::to_string(vector.size())
                                          + " != " + std::to_string(vectors.front().size())
                                          + " — model output shape is not stable.");
        }
        vectors.push_back(std::move(vector));
    }
    return vectors;
}

std::vector<float> CoreMLAudioAnalysis::meanLogits(sk::inference::InferenceModel& model,
                                                   const std::vector<sk::inference::Tensor>& windows)
{
    return averaged(windowLogits(model, windows));
}

std::vector<float> CoreMLAudioAnalysis::logitVector(const sk::inference::Prediction& prediction,
                                                    const std::string& outputName)
{
    const std::vector<float>* values = prediction.output(outputName);
    if (values == nullptr) {
        throw CoreError::invalidState("CoreMLAudioAnalysis: model output '" + outputName
                                      + "' missing or not a MultiArray.");
    }
    // A single NaN or infinity would spread through the sum in averaged to the file's mean, and
    // NaN also breaks the ordering that ranking sorts by.
    if (!std::all_of(values->begin(), values->end(), [](float value) { return std::isfinite(value); })) {
        throw CoreError::invalidState(
            "CoreMLAudioAnalysis: model returned non-finite logits for a window — refusing to classify.");
    }
    return *values;
}

// Averages raw scores, before any softmax or prior correction: {1, 3} and {3, 5} sum to {4, 8} and
// give {2, 4}. Each vector must be at least as long as the first, which windowLogits ensures for
// its own result.
std::vector<float> CoreMLAudioAnalysis::averaged(const std::vector<std::vector<float>>& windowLogits)
{
    if (windowLogits.empty()) {
        return {};
    }
    std::vector<float> mean(windowLogits.front().size(), 0.0F);
    for (const auto& vector : windowLogits) {
        for (std::size_t i = 0; i < mean.size(); ++i) {
            mean[i] += vector[i];
        }
    }
    const auto count = static_cast<float>(windowLogits.size());
    for (float& value : mean) {
        value /= count;
    }
    return mean;
}

} // namespace quenda
