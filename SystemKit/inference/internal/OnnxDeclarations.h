#pragma once

// What an ONNX model file declares of its graph's inputs and outputs. OpenCV's importer keeps
// neither the declared element types nor the outputs' shapes, so they are read from the file.

#include <SystemKit/inference/InferenceModel.h>

#include <optional>
#include <string_view>
#include <vector>

namespace sk::inference::internal {

struct OnnxDeclarations {
    std::vector<TensorDescription> inputs; // without the ones an initializer feeds
    std::vector<TensorDescription> outputs;
};

// Nothing when the bytes are not an ONNX model with a graph.
std::optional<OnnxDeclarations> readOnnxDeclarations(std::string_view bytes);

} // namespace sk::inference::internal
