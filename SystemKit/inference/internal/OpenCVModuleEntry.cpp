// The inference module's entry: the one symbol the program looks up in it, under the name the
// program's build gives.
#include <SystemKit/inference/internal/OpenCVInferenceModel.h>

extern "C" sk::inference::InferenceModel* SYSTEMKIT_INFERENCE_MODULE_ENTRY_FUNCTION(
    const std::filesystem::path& file, std::string_view bytes, sk::inference::internal::OnnxDeclarations&& declarations)
{
    return new sk::inference::internal::OpenCVInferenceModel(file, bytes, std::move(declarations));
}
