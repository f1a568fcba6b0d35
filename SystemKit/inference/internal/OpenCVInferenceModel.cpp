/*
 * Runs an ONNX network through OpenCV's DNN module on the CPU. The constructor imports the bytes
 * and records the name of each declared output; predict() checks the batch, stacks it into one
 * blob, runs a forward pass under the mutex and cuts each result into one vector per item. The
 * declared outputs, the recorded names and the results share one order, and predict() pairs them
 * by index. An OpenCV exception from the import or the forward pass is rethrown as an
 * InferenceError that names the model.
 */
#include <SystemKit/inference/internal/OpenCVInferenceModel.h>

#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

namespace sk::inference::internal {

// Defined here rather than in the header, so that including the header brings in no OpenCV types.
struct OpenCVInferenceModel::Network {
    cv::dnn::Net net;
    // The declared outputs' names; OpenCV's importer ends every graph output in a layer of that
    // name, so they are what a forward pass asks for.
    std::vector<cv::String> outputNames;
};

namespace {

std::string shapeText(const std::vector<std::int64_t>& shape)
{
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(shape[i]);
    }
    return text + "]";
}

// The batch blob's dimensions: the items' own shape [1, rest...] with N in front of the rest.
std::vector<int> blobDimensions(const std::vector<Tensor>& batch, const std::string& prefix)
{
    // Needs a non-empty batch, which predict() has checked. Example: 8 items of shape [1, 3, 224,
    // 224] give the dimensions {8, 3, 224, 224}.
    const std::vector<std::int64_t>& itemShape = batch.front().shape();
    if (itemShape.size() < 2 || itemShape.front() != 1) {
        throw InferenceError(prefix + "an item of shape " + shapeText(itemShape)
                             + " is not one item; items have the shape [1, ...].");
    }
    if (batch.size() > static_cast<std::size_t>(INT_MAX)) {
        throw InferenceError(prefix + "a batch of " + std::to_string(batch.size()) + " items is too large.");
    }
    std::vector<int> dimensions{static_cast<int>(batch.size())};
    for (std::size_t i = 1; i < itemShape.size(); ++i) {
        // OpenCV takes dimensions as int, so a larger value would be cut by the cast below.
        // Negative ones cannot occur, since the Tensor constructor refuses them.
        if (itemShape[i] > INT_MAX) {
            throw InferenceError(prefix + "an item of shape " + shapeText(itemShape) + " is too large.");
        }
        dimensions.push_back(static_cast<int>(itemShape[i]));
    }
    for (const Tensor& item : batch) {
        // stacked() treats whatever is not float32 as float16, and halves() is empty for other
        // types, so such an item would leave its part of the blob unwritten.
        if (item.elementType() != ElementType::float32 && item.elementType() != ElementType::float16) {
            throw InferenceError(prefix + "an item of element type "
                                 + std::to_string(static_cast<int>(item.elementType()))
                                 + " is neither float32 nor float16.");
        }
        // The blob is sized from the first item alone; equal shapes are what make the copies in
        // stacked() fill it exactly, without running past its end.
        if (item.shape() != itemShape) {
            throw InferenceError(prefix + "the batch mixes items of shapes " + shapeText(itemShape) + " and "
                                 + shapeText(item.shape()) + ".");
        }
    }
    return dimensions;
}

// Every item's elements one after the other, as float32; half-precision items are widened, so
// the network computes on exactly their rounded values.
cv::Mat stacked(const std::vector<Tensor>& batch, const std::vector<int>& dimensions)
{
    // The matrix starts uninitialised, and the loop has to write each element. `out` moves on by
    // one item per pass, so the items lie in batch order.
    cv::Mat blob(static_cast<int>(dimensions.size()), dimensions.data(), CV_32F);
    float* out = blob.ptr<float>();
    for (const Tensor& item : batch) {
        if (item.elementType() == ElementType::float32) {
            out = std::copy(item.floats().begin(), item.floats().end(), out);
        } else {
            out = std::transform(item.halves().begin(), item.halves().end(), out, floatFromHalf);
        }
    }
    return blob;
}

// A failure reaches the caller as an InferenceError carrying OpenCV's message, so OpenCV's own
// report of it on the standard error would only say it twice. OPENCV_LOG_LEVEL still rules when set.
void quietOpenCVLogging()
{
    // The static's initializer runs once, even with several threads loading models, so a later
    // change of the variable has no effect. The log level it sets belongs to OpenCV as a whole,
    // not to one network.
    static const bool quiet = [] {
        if (std::getenv("OPENCV_LOG_LEVEL") == nullptr) {
            cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
        }
        return true;
    }();
    (void)quiet;
}

} // namespace

OpenCVInferenceModel::OpenCVInferenceModel(const std::filesystem::path& file, std::string_view bytes,
                                           OnnxDeclarations declarations)
    : file_(file)
    , declarations_(std::move(declarations))
    , network_(std::make_unique<Network>())
{
    const std::string prefix = "InferenceModel: the model file '" + file_.string() + "' cannot be loaded: ";
    quietOpenCVLogging();
    try {
        network_->net = cv::dnn::readNetFromONNX(bytes.data(), bytes.size());
        network_->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        network_->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    } catch (const cv::Exception& error) {
        // `err` is OpenCV's bare description; what() would add the source location and function
        // around it.
        throw InferenceError(prefix + error.err);
    }
    if (network_->net.empty()) {
        throw InferenceError(prefix + "it holds no network.");
    }
    for (const TensorDescription& output : declarations_.outputs) {
        // getLayerId() gives a negative number for an unknown name. Asking now makes a model with
        // an unreachable output fail on load rather than at its first prediction.
        if (network_->net.getLayerId(output.name) < 0) {
            throw InferenceError(prefix + "its output '" + output.name + "' is computed by no layer.");
        }
        network_->outputNames.push_back(output.name);
    }
}

// Defined where Network is complete, as the unique_ptr needs to delete it.
OpenCVInferenceModel::~OpenCVInferenceModel() = default;

std::vector<Prediction> OpenCVInferenceModel::predict(const std::string& inputName, const std::vector<Tensor>& batch)
{
    const std::string prefix = "InferenceModel: the model '" + file_.filename().string() + "' cannot predict: ";
    if (batch.empty()) {
        throw InferenceError(prefix + "the batch is empty.");
    }
    // The file's declarations decide, so a name that one of the graph's initializers feeds is
    // refused like an unknown one.
    const bool declared = std::any_of(declarations_.inputs.begin(), declarations_.inputs.end(),
                                      [&](const TensorDescription& input) { return input.name == inputName; });
    if (!declared) {
        throw InferenceError(prefix + "it has no input '" + inputName + "'.");
    }
    // Checking and stacking touch only the arguments, so they run before the lock is taken, and a
    // batch that fails here leaves the network as it was.
    const std::vector<int> dimensions = blobDimensions(batch, prefix);
    const cv::Mat blob = stacked(batch, dimensions);

    // The results share their storage with the network's own blobs, which the next forward pass
    // overwrites: they are copied out before the lock is let go.
    const std::lock_guard lock(mutex_);
    std::vector<cv::Mat> results;
    try {
        network_->net.setInput(blob, inputName);
        network_->net.forward(results, network_->outputNames);
    } catch (const cv::Exception& error) {
        throw InferenceError(prefix + error.err);
    }
    if (results.size() != network_->outputNames.size()) {
        throw InferenceError(prefix + "the runtime gave " + std::to_string(results.size()) + " of its "
                             + std::to_string(network_->outputNames.size()) + " outputs.");
    }
    std::vector<Prediction> predictions(batch.size());
    for (std::size_t k = 0; k < results.size(); ++k) {
        // This copies the matrix header only. The conversion or clone below gives `result` a
        // buffer of its own and leaves the network's data alone.
        cv::Mat result = results[k];
        if (result.depth() != CV_32F) {
            result.convertTo(result, CV_32F);
        }
        // The span below reads the elements as one unbroken run, which a matrix with gaps between
        // its rows does not offer.
        if (!result.isContinuous()) {
            result = result.clone();
        }
        const std::string& name = declarations_.outputs[k].name;
        // With the first dimension equal to the batch size, the division below leaves no
        // remainder, and each run of perItem elements belongs to one item.
        if (result.dims < 1 || result.size[0] != static_cast<int>(batch.size())) {
            throw InferenceError(prefix + "its output '" + name + "' does not give one row per item.");
        }
        // Example: 8 items and a result of shape [8, 10] hold 80 elements, so perItem is 10 and
        // item 3 takes elements 30 to 39.
        const std::size_t perItem = result.total() / batch.size();
        const std::span<const float> values(result.ptr<float>(), result.total());
        for (std::size_t item = 0; item < batch.size(); ++item) {
            const auto begin = values.begin() + static_cast<std::ptrdiff_t>(item * perItem);
            predictions[item].outputs[name].assign(begin, begin + static_cast<std::ptrdiff_t>(perItem));
        }
    }
    return predictions;
}

} // namespace sk::inference::internal
