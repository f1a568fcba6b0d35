#pragma once

// The on-device instrument model and the engine that runs it: loaded once, proved to react to
// its input, then run on the windows of one audio file at a time on a worker of its own.

#include <SystemKit/concurrency/Actor.h>
#include <SystemKit/files/FileURL.h>
#include <SystemKit/inference/InferenceModel.h>
#include <SystemKit/inference/Tensor.h>

#include <QCoro/QCoroTask>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

namespace extraction {
class Workspace;
}

// What kind of scores the loaded model gives, which decides how its audio is prepared and how
// its scores are read.
enum class ModelOutputKind {
    native,      // an output "qns3_logits": ten logits, no band limit, no low-frequency measure
    classLogits, // any other model: band-limited audio, low frequencies measured
    tagScores,   // a wide tagging model (last output dimension above 100): low frequencies measured
};

// The model file and what its declarations say.
namespace SoundClassificationModel {

inline constexpr const char* resourceName = "quenda_model_recognize";
inline constexpr const char* fileName = "quenda_model_recognize.onnx";

// Where the program keeps its models: share/quenda/models in the nearest folder above the
// program that holds the model (the install prefix, or the build tree), else
// "<datadir>/quenda/models" of the configured install.
std::filesystem::path modelsFolder();
// modelsFolder() / fileName.
std::filesystem::path defaultModelFile();

// The model in `file`. A missing file is CoreError notImplemented "Recognition model
// 'quenda_model_recognize.onnx' is not installed — add it to <folder> to enable classification";
// load errors pass through unchanged.
std::shared_ptr<sk::inference::InferenceModel> load(const std::filesystem::path& file);
// The element type of the input "waveform"; float32 when the model does not say.
sk::inference::ElementType inputDataType(const sk::inference::InferenceModel& model);
ModelOutputKind outputKind(const sk::inference::InferenceModel& model);
// The output to read: "qns3_logits", "probs", "logits" or "var_1750", else the first output name
// in string order, else "logits".
std::string outputFeatureName(const sk::inference::InferenceModel& model);
// A sine and white noise must give different logits; throws CoreError otherwise (and passes on
// the errors of packing and inference).
void selfCheck(sk::inference::InferenceModel& model);

} // namespace SoundClassificationModel

// Main thread for its calls; the model work runs on its own worker, one request at a time, in
// the order of the calls. Lives as long as the program's services.
class RecognitionEngine {
public:
    struct Output {
        std::vector<float> logits;                                   // the mean of the window logits
        std::optional<std::vector<std::vector<float>>> windowLogits; // a short clip's windows only
        ModelOutputKind kind = ModelOutputKind::classLogits;
        bool isLowFrequencyHeavy = false;

        bool operator==(const Output&) const = default;
    };

    explicit RecognitionEngine(std::filesystem::path modelFile = SoundClassificationModel::defaultModelFile());
    virtual ~RecognitionEngine();
    RecognitionEngine(const RecognitionEngine&) = delete;
    RecognitionEngine& operator=(const RecognitionEngine&) = delete;

    // The loaded, self-checked model; also the start-up warm-up, whose caller ignores errors.
    virtual QCoro::Task<std::shared_ptr<sk::inference::InferenceModel>> loadModel();
    virtual QCoro::Task<Output> classify(sk::FileURL file);

    const std::filesystem::path& modelFile() const { return modelFile_; }

protected:
    // For stand-ins that override both calls: no worker thread.
    struct NoWorker {};
    explicit RecognitionEngine(NoWorker);

private:
    // The worker's side of the two calls.
    std::shared_ptr<sk::inference::InferenceModel> loadModelNow();
    Output classifyNow(const sk::FileURL& file);

    std::filesystem::path modelFile_;
    // Touched only on the worker.
    std::shared_ptr<sk::inference::InferenceModel> model_;
    std::optional<std::string> selfCheckFailure_;
    std::unique_ptr<extraction::Workspace> workspace_; // the extraction's buffers, kept from file to file
    std::unique_ptr<sk::Actor> worker_;
};

} // namespace quenda
