// The model file and what its declarations say: where the installed program keeps it, which
// input type and output it has, and the check that it reacts to its input at all.

#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/AudioLog.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#ifndef QUENDA_INSTALL_DATADIR
#error "QUENDA_INSTALL_DATADIR must name the installed data folder"
#endif

namespace quenda::SoundClassificationModel {

namespace fs = std::filesystem;
using sk::inference::ElementType;
using sk::inference::InferenceModel;

namespace {

constexpr const char* inputName = "waveform";
constexpr const char* nativeOutputName = "qns3_logits";
constexpr std::array<const char*, 4> preferredOutputNames{"qns3_logits", "probs", "logits", "var_1750"};

// A 440 Hz tone at half of full scale, in single precision throughout, so every run feeds the
// model the same samples.
std::vector<float> sine()
{
    constexpr float step = 0.08639379F;
    std::vector<float> samples(static_cast<std::size_t>(WaveformFeatureExtractor::windowLength));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5F * std::sin(static_cast<float>(i) * step);
    }
    return samples;
}

// Uniform white noise in [-0.5, 0.5) from a fixed-seed linear congruential generator.
std::vector<float> noise()
{
    std::uint32_t state = 0x12345678U;
    std::vector<float> samples(static_cast<std::size_t>(WaveformFeatureExtractor::windowLength));
    for (float& sample : samples) {
        state = 1664525U * state + 1013904223U;
        sample = static_cast<float>(state >> 8U) * 0x1p-24F - 0.5F;
    }
    return samples;
}

std::vector<float> meanLogitsOf(InferenceModel& model, const std::vector<float>& signal, ElementType type)
{
    std::vector<sk::inference::Tensor> windows;
    windows.push_back(
        WaveformFeatureExtractor::makeMultiArray(signal, 0, WaveformFeatureExtractor::windowLength, type));
    return CoreMLAudioAnalysis::meanLogits(model, windows);
}

} // namespace

fs::path modelsFolder()
{
    // The models sit in share/quenda/models beside the program's bin folder, both where it is
    // installed and in the build tree, so a relocated install or a program run from its build
    // finds its own model; the configured data folder otherwise.
    const fs::path relative = fs::path("share") / "quenda" / "models";
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        for (fs::path folder = executable.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
            if (fs::is_regular_file(folder / relative / fileName, error)) {
                return folder / relative;
            }
        }
    }
    return fs::path(QUENDA_INSTALL_DATADIR) / "quenda" / "models";
}

fs::path defaultModelFile()
{
    return modelsFolder() / fileName;
}

std::shared_ptr<InferenceModel> load(const fs::path& file)
{
    std::error_code error;
    if (fs::status(file, error).type() == fs::file_type::not_found) {
        throw CoreError::notImplemented(std::string("Recognition model '") + fileName
                                        + "' is not installed — add it to " + file.parent_path().string()
                                        + " to enable classification");
    }
    return InferenceModel::load(file);
}

ElementType inputDataType(const InferenceModel& model)
{
    for (const auto& input : model.inputs()) {
        if (input.name == inputName && input.elementType != ElementType::undefined) {
            return input.elementType;
        }
    }
    return ElementType::float32;
}

ModelOutputKind outputKind(const InferenceModel& model)
{
    const auto& outputs = model.outputs();
    const bool hasNative =
        std::any_of(outputs.begin(), outputs.end(), [](const auto& output) { return output.name == nativeOutputName; });
    if (hasNative) {
        return ModelOutputKind::native;
    }
    // The first declared output stands for the model's scores.
    if (outputs.empty() || outputs.front().shape.empty()) {
        return ModelOutputKind::classLogits;
    }
    return outputs.front().shape.back() > 100 ? ModelOutputKind::tagScores : ModelOutputKind::classLogits;
}

std::string outputFeatureName(const InferenceModel& model)
{
    const auto& outputs = model.outputs();
    for (const char* preferred : preferredOutputNames) {
        const bool present =
            std::any_of(outputs.begin(), outputs.end(), [&](const auto& output) { return output.name == preferred; });
        if (present) {
            return preferred;
        }
    }
    if (outputs.empty()) {
        return "logits";
    }
    return std::min_element(outputs.begin(), outputs.end(),
                            [](const auto& a, const auto& b) { return a.name < b.name; })
        ->name;
}

void selfCheck(InferenceModel& model)
{
    const ElementType type = inputDataType(model);
    const std::vector<float> a = meanLogitsOf(model, sine(), type);
    const std::vector<float> b = meanLogitsOf(model, noise(), type);
    if (a.empty() || a.size() != b.size()) {
        throw CoreError::invalidState(
            "SoundClassificationModel: self-check failed — logit count is not stable across inputs ("
            + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + ").");
    }
    float delta = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        delta = std::max(delta, std::fabs(a[i] - b[i]));
    }
    const std::string deltaText = sk::text::formatFloat(delta);
    if (!(delta > 0.0001F)) {
        throw CoreError::invalidState("SoundClassificationModel: self-check failed — a sine and white noise produced "
                                      "the same logits (max delta "
                                      + deltaText
                                      + "). The model is frozen on a constant output; classification is disabled "
                                        "rather than confidently mislabelling every file.");
    }
    audioLogger().info("Recognition self-check passed (sine vs noise max logit delta ", sk::log::pub(deltaText), ").");
}

} // namespace quenda::SoundClassificationModel
