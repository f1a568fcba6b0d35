#pragma once

// A model that declares what a test says and answers every batch through a function of the
// test, recording the batches it was given.

#include <SystemKit/inference/InferenceModel.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

class FakeInferenceModel : public sk::inference::InferenceModel {
public:
    using Answer = std::function<std::vector<sk::inference::Prediction>(const std::vector<sk::inference::Tensor>&)>;

    struct Call {
        std::string inputName;
        std::vector<sk::inference::Tensor> batch;
    };

    FakeInferenceModel(std::vector<sk::inference::TensorDescription> inputs,
                       std::vector<sk::inference::TensorDescription> outputs, Answer answer = {})
        : inputs_(std::move(inputs))
        , outputs_(std::move(outputs))
        , answer_(std::move(answer))
    {
    }

    const std::vector<sk::inference::TensorDescription>& inputs() const override { return inputs_; }
    const std::vector<sk::inference::TensorDescription>& outputs() const override { return outputs_; }

    std::vector<sk::inference::Prediction> predict(const std::string& inputName,
                                                   const std::vector<sk::inference::Tensor>& batch) override
    {
        calls.push_back({inputName, batch});
        return answer_ ? answer_(batch) : std::vector<sk::inference::Prediction>(batch.size());
    }

    std::vector<Call> calls;

private:
    std::vector<sk::inference::TensorDescription> inputs_;
    std::vector<sk::inference::TensorDescription> outputs_;
    Answer answer_;
};

// One output of the given name and shape, float32.
inline sk::inference::TensorDescription output(std::string name, std::vector<std::int64_t> shape = {-1, 10})
{
    return {std::move(name), sk::inference::ElementType::float32, std::move(shape)};
}

// The input "waveform" of the given element type.
inline sk::inference::TensorDescription
waveformInput(sk::inference::ElementType type = sk::inference::ElementType::float32)
{
    return {"waveform", type, {-1, 320000}};
}

// Every item answered with the same vectors, by output name.
inline FakeInferenceModel::Answer constantAnswer(std::map<std::string, std::vector<float>> outputs)
{
    return [outputs = std::move(outputs)](const std::vector<sk::inference::Tensor>& batch) {
        return std::vector<sk::inference::Prediction>(batch.size(), sk::inference::Prediction{outputs});
    };
}

} // namespace quenda::test
