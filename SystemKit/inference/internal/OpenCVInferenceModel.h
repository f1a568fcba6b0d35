#pragma once

// The one runtime of our models: OpenCV's DNN module reading ONNX, run on the CPU.

#include <SystemKit/inference/InferenceModel.h>
#include <SystemKit/inference/internal/OnnxDeclarations.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sk::inference::internal {

class OpenCVInferenceModel final : public InferenceModel {
public:
    // Throws InferenceError naming `file` when OpenCV cannot build a network from the bytes.
    OpenCVInferenceModel(const std::filesystem::path& file, std::string_view bytes, OnnxDeclarations declarations);
    ~OpenCVInferenceModel() override;

    const std::vector<TensorDescription>& inputs() const override { return declarations_.inputs; }
    const std::vector<TensorDescription>& outputs() const override { return declarations_.outputs; }

    std::vector<Prediction> predict(const std::string& inputName, const std::vector<Tensor>& batch) override;

private:
    struct Network;

    std::filesystem::path file_;
    OnnxDeclarations declarations_;
    std::mutex mutex_; // an OpenCV network runs one forward pass at a time
    std::unique_ptr<Network> network_;
};

// The runtime lives in the inference module, opened on the first model's load: its file name and
// its one entry, which makes an OpenCVInferenceModel (the caller owns it) or throws as its
// constructor does. Both names are the program's, given by its build (SystemKit/CMakeLists.txt).
extern const char* const inferenceModuleName;
extern const char* const inferenceModuleEntry;
using InferenceModuleEntry = InferenceModel* (*)(const std::filesystem::path& file, std::string_view bytes,
                                                 OnnxDeclarations&& declarations);

} // namespace sk::inference::internal
