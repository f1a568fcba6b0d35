#pragma once

// A trained model in an ONNX file, run on the CPU. What the file declares of its inputs and
// outputs (names, element types, shapes) is read from the graph itself; predictions take a batch
// of input tensors and give every declared output of every item as 32-bit floats.

#include <SystemKit/inference/Tensor.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sk::inference {

// Loading or running a model failed; the text says what and, for a file, which.
class InferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One declared input or output. A dimension the graph leaves open (a named or missing one, such
// as the batch size) is -1.
struct TensorDescription {
    std::string name;
    ElementType elementType = ElementType::undefined;
    std::vector<std::int64_t> shape;

    bool operator==(const TensorDescription&) const = default;
};

// One item's outputs, by output name: the output's elements in order, as floats.
struct Prediction {
    std::map<std::string, std::vector<float>> outputs;

    const std::vector<float>* output(const std::string& name) const; // null when absent
};

class InferenceModel {
public:
    // Throws std::filesystem::filesystem_error when the file cannot be read, InferenceError when
    // it is not a model the runtime can load.
    static std::shared_ptr<InferenceModel> load(const std::filesystem::path& file);

    virtual ~InferenceModel() = default;

    // In the graph's declared order; inputs fed by the graph's own initializers are not inputs.
    virtual const std::vector<TensorDescription>& inputs() const = 0;
    virtual const std::vector<TensorDescription>& outputs() const = 0;

    // Runs the whole batch at once through the input `inputName`: every tensor holds one item
    // (shape [1, ...], all of one shape), float32 or float16 (widened to float32 before the run,
    // so the model sees exactly the half-precision values). One prediction per item, in order,
    // holding every declared output. Throws InferenceError. One caller at a time.
    virtual std::vector<Prediction> predict(const std::string& inputName, const std::vector<Tensor>& batch) = 0;
};

} // namespace sk::inference
