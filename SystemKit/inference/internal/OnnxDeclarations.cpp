#include <SystemKit/inference/internal/OnnxDeclarations.h>

#include <SystemKit/inference/internal/onnx_declarations.pb.h>

#include <limits>
#include <set>
#include <string>

namespace sk::inference::internal {

namespace {

TensorDescription description(const onnx::ValueInfoProto& value)
{
    TensorDescription result;
    result.name = value.name();
    if (!value.type().has_tensor_type()) {
        return result; // a sequence, map or the like: no element type, no shape
    }
    const onnx::TypeProto::Tensor& tensor = value.type().tensor_type();
    // Numbers this build does not name are kept, so a caller can still tell which type it refused.
    result.elementType = static_cast<ElementType>(tensor.elem_type());
    for (const onnx::TensorShapeProto::Dimension& dimension : tensor.shape().dim()) {
        result.shape.push_back(dimension.has_dim_value() ? dimension.dim_value() : -1);
    }
    return result;
}

} // namespace

std::optional<OnnxDeclarations> readOnnxDeclarations(std::string_view bytes)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt; // beyond what one protobuf message can hold
    }
    onnx::ModelProto model;
    if (!model.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) || !model.has_graph()) {
        return std::nullopt;
    }
    const onnx::GraphProto& graph = model.graph();
    std::set<std::string> weights;
    for (const onnx::TensorProto& initializer : graph.initializer()) {
        weights.insert(initializer.name());
    }
    OnnxDeclarations result;
    for (const onnx::ValueInfoProto& input : graph.input()) {
        if (!weights.contains(input.name())) {
            result.inputs.push_back(description(input));
        }
    }
    for (const onnx::ValueInfoProto& output : graph.output()) {
        result.outputs.push_back(description(output));
    }
    return result;
}

} // namespace sk::inference::internal
