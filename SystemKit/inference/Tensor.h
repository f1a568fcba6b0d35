#pragma once

// A dense, contiguous array of numbers with a shape and an element type, as a model's inputs
// and outputs are declared. Only 32-bit and 16-bit floats are ever filled by the program; other
// element types can be described (and made, zero-filled) so that a caller can refuse them by
// their declared number.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sk::inference {

// The element types by the numbers ONNX declares them with (TensorProto.DataType).
enum class ElementType : int {
    undefined = 0,
    float32 = 1,
    uint8 = 2,
    int8 = 3,
    uint16 = 4,
    int16 = 5,
    int32 = 6,
    int64 = 7,
    string = 8,
    boolean = 9,
    float16 = 10,
    float64 = 11,
    uint32 = 12,
    uint64 = 13,
    bfloat16 = 16,
};

// Bytes per element; 0 for types with no fixed width (undefined, string, unknown numbers).
std::size_t elementSize(ElementType type);

// IEEE 754 binary16, rounded to nearest even; overflow gives infinity, NaN stays NaN.
std::uint16_t halfFromFloat(float value);
float floatFromHalf(std::uint16_t half);
void halvesFromFloats(std::span<const float> from, std::span<std::uint16_t> to); // equal sizes

class Tensor {
public:
    Tensor() = default;
    // Zero-filled. Throws std::bad_alloc when the storage cannot be had, std::invalid_argument
    // for a negative dimension or an element type of no fixed width.
    Tensor(std::vector<std::int64_t> shape, ElementType type);

    ElementType elementType() const { return type_; }
    const std::vector<std::int64_t>& shape() const { return shape_; }
    std::int64_t count() const { return count_; }

    // Views of the storage; empty when the element type is not the one asked for.
    std::span<float> floats();
    std::span<const float> floats() const;
    std::span<std::uint16_t> halves();
    std::span<const std::uint16_t> halves() const;

    // Element i widened to a float: float32 and float16 only (0 for every other type).
    float value(std::int64_t index) const;

private:
    std::vector<std::int64_t> shape_{};
    ElementType type_ = ElementType::float32;
    std::int64_t count_ = 0;
    std::vector<std::byte> storage_{};
};

} // namespace sk::inference
