/*
 * Runs small ONNX models through InferenceModel and checks the declared tensors, batch results,
 * use from two threads and the errors for bad input and bad files. A test opens its model with
 * loaded(), builds input with waveform() from a function of the sample index, and takes a named
 * output from a prediction with only(). The model files must have been written beforehand by a
 * CTest fixture; if one is missing, loaded() records a failure and returns null, so the pointer is
 * checked before use. Outputs are compared for exact equality, without a tolerance.
 */
#include <SystemKit/inference/InferenceModel.h>

#include <TestSupport/TestModels.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sk::inference::ElementType;
using sk::inference::InferenceError;
using sk::inference::InferenceModel;
using sk::inference::Prediction;
using sk::inference::Tensor;
using sk::inference::TensorDescription;

// Ten times the constant below, so toneIn() has the seconds 0 to 9 to choose from.
constexpr std::int64_t samples = 320000;
constexpr std::int64_t second = 32000;

// Returns null after recording the failure, since the fatal ASSERT macros can be used only in
// functions that return void. Callers end their test with ASSERT_NE.
std::shared_ptr<InferenceModel> loaded(const char* fileName)
{
    const fs::path file = quenda::test::testModel(fileName);
    if (!fs::exists(file)) {
        ADD_FAILURE() << file << " is missing: the CTest fixture SystemKit.makeTestModels writes it";
        return nullptr;
    }
    return InferenceModel::load(file);
}

// One item of 320,000 samples.
Tensor waveform(const std::function<float(std::int64_t)>& sample, ElementType type = ElementType::float32)
{
    // The leading 1 is the item dimension. A batch is a list of such tensors, and predict()
    // refuses one without it.
    Tensor tensor({1, samples}, type);
    for (std::int64_t i = 0; i < samples; ++i) {
        // A tensor shows its elements only through the view of its own type and the other view is
        // empty, so the writing has to follow the type.
        if (type == ElementType::float16) {
            tensor.halves()[static_cast<std::size_t>(i)] = sk::inference::halfFromFloat(sample(i));
        } else {
            tensor.floats()[static_cast<std::size_t>(i)] = sample(i);
        }
    }
    return tensor;
}

float sine(std::int64_t i)
{
    // A step of 0.08639379 radians is 2π · 440 / 32000, a 440 Hz tone at 32,000 samples a second,
    // with peaks at ±0.5.
    return 0.5F * std::sin(static_cast<float>(i) * 0.08639379F);
}

// Noise that depends on the index alone, so building the same waveform twice gives identical
// samples and exact comparisons hold.
float noise(std::int64_t i)
{
    // The product is formed in 64 bits, where it cannot overflow for indices below 320,000, and
    // the cast keeps its low 32 bits. The unsigned arithmetic on the next line wraps by
    // definition.
    auto state = static_cast<std::uint32_t>(i * 2654435761U);
    state = state * 1664525U + 1013904223U;
    // The upper 24 bits fit a float's significand exactly; scaling puts them in [0, 1) and the
    // subtraction in [-0.5, 0.5). Index 0 gives 3960563 · 2^-24 - 0.5, about -0.264.
    return static_cast<float>(state >> 8) * 0x1p-24F - 0.5F;
}

// A tone sounding only in the second given.
std::function<float(std::int64_t)> toneIn(std::int64_t which)
{
    // Integer division turns the index into a second: toneIn(3) sounds from sample 96,000 to
    // 127,999 and is silent elsewhere.
    return [which](std::int64_t i) { return i / second == which ? sine(i) : 0.0F; };
}

// Returns a copy, so the values outlive a prediction that is only a temporary in the caller's
// expression. A missing output is recorded as a failure and read as an empty vector, which lets
// the test go on.
std::vector<float> only(const Prediction& prediction, const std::string& name)
{
    const std::vector<float>* values = prediction.output(name);
    EXPECT_NE(values, nullptr) << name;
    return values != nullptr ? *values : std::vector<float>{};
}

// Input name and shape are the same for all the models, so a case states only the input's element
// type.
struct Declared {
    const char* file;
    ElementType inputType;
    std::vector<TensorDescription> outputs;
};

TEST(InferenceModel, ReadsTheDeclaredInputAndOutputs)
{
    // The -1 is the batch dimension, which the graph leaves open; the description must report it
    // as it stands.
    const std::vector<Declared> cases{
        {"constant.onnx", ElementType::float32, {{"logits", ElementType::float32, {-1, 10}}}},
        {"nan.onnx", ElementType::float32, {{"logits", ElementType::float32, {-1, 10}}}},
        {"logits10.onnx", ElementType::float32, {{"logits", ElementType::float32, {-1, 10}}}},
        {"tags527.onnx", ElementType::float32, {{"scores", ElementType::float32, {-1, 527}}}},
        {"native.onnx",
         ElementType::float32,
         {{"embedding", ElementType::float32, {-1, 16}}, {"qns3_logits", ElementType::float32, {-1, 10}}}},
        {"float16.onnx", ElementType::float16, {{"logits", ElementType::float32, {-1, 10}}}},
    };
    for (const Declared& item : cases) {
        const auto model = loaded(item.file);
        ASSERT_NE(model, nullptr);
        const std::vector<TensorDescription> inputs{{"waveform", item.inputType, {-1, samples}}};
        EXPECT_EQ(model->inputs(), inputs) << item.file;
        EXPECT_EQ(model->outputs(), item.outputs) << item.file;
    }
}

TEST(InferenceModel, ABatchGivesEveryItemWhatItGetsAlone)
{
    // The items differ from one another, so with a model that reacts to its input, results
    // returned in the wrong order would show.
    const std::vector<Tensor> batch{waveform(toneIn(0)), waveform(toneIn(3)), waveform(sine), waveform(noise),
                                    waveform(toneIn(9))};
    for (const char* file : {"logits10.onnx", "tags527.onnx", "native.onnx", "constant.onnx"}) {
        const auto model = loaded(file);
        ASSERT_NE(model, nullptr);
        const std::vector<Prediction> together = model->predict("waveform", batch);
        ASSERT_EQ(together.size(), batch.size()) << file;
        for (std::size_t item = 0; item < batch.size(); ++item) {
            const std::vector<Prediction> alone = model->predict("waveform", {batch[item]});
            ASSERT_EQ(alone.size(), 1U);
            EXPECT_EQ(together[item].outputs, alone.front().outputs) << file << " item " << item;
            for (const TensorDescription& output : model->outputs()) {
                // The last dimension is the number of values for one item. Each prediction of
                // tags527.onnx therefore holds 527 scores, not the 5 · 527 of the whole batch.
                EXPECT_EQ(only(alone.front(), output.name).size(), static_cast<std::size_t>(output.shape.back()))
                    << file << " " << output.name;
            }
        }
    }
}

TEST(InferenceModel, TheTestModelsReactAsTheirTestsNeed)
{
    const std::vector<Tensor> inputs{waveform(sine), waveform(noise), waveform(toneIn(0))};

    const auto logits10 = loaded("logits10.onnx");
    ASSERT_NE(logits10, nullptr);
    const std::vector<Prediction> logits = logits10->predict("waveform", inputs);
    // The batch test depends on this: if a model gave the same answer to every waveform, mixed-up
    // items would go unnoticed there.
    EXPECT_NE(only(logits[0], "logits"), only(logits[1], "logits"));
    const std::vector<float> firstSecond = only(logits[2], "logits");
    // Has to come before the search: for an empty vector max_element returns end(), the distance
    // would be 0, and the check below would pass.
    ASSERT_EQ(firstSecond.size(), 10U);
    EXPECT_EQ(std::max_element(firstSecond.begin(), firstSecond.end()) - firstSecond.begin(), 0);

    const auto tags = loaded("tags527.onnx");
    ASSERT_NE(tags, nullptr);
    const std::vector<Prediction> scores = tags->predict("waveform", inputs);
    EXPECT_NE(only(scores[0], "scores"), only(scores[1], "scores"));

    const auto native = loaded("native.onnx");
    ASSERT_NE(native, nullptr);
    const std::vector<Prediction> nativeLogits = native->predict("waveform", inputs);
    EXPECT_NE(only(nativeLogits[0], "qns3_logits"), only(nativeLogits[1], "qns3_logits"));

    const auto constant = loaded("constant.onnx");
    ASSERT_NE(constant, nullptr);
    const std::vector<Prediction> frozen = constant->predict("waveform", inputs);
    EXPECT_EQ(only(frozen[0], "logits"), only(frozen[1], "logits"));
    EXPECT_EQ(only(frozen[0], "logits"), only(frozen[2], "logits"));
}

TEST(InferenceModel, ANaNComesBackAsAValue)
{
    const auto model = loaded("nan.onnx");
    ASSERT_NE(model, nullptr);
    const std::vector<Prediction> predictions = model->predict("waveform", {waveform(sine), waveform(noise)});
    for (const Prediction& prediction : predictions) {
        const std::vector<float> logits = only(prediction, "logits");
        ASSERT_EQ(logits.size(), 10U);
        // Exactly one of the ten values is NaN, so the other nine must come through as numbers.
        // isnan is needed because NaN does not compare equal to itself.
        EXPECT_EQ(std::count_if(logits.begin(), logits.end(), [](float value) { return std::isnan(value); }), 1);
    }
}

TEST(InferenceModel, AHalfPrecisionInputSeesTheRoundedSamples)
{
    const auto halfModel = loaded("float16.onnx");
    const auto floatModel = loaded("logits10.onnx");
    ASSERT_NE(halfModel, nullptr);
    ASSERT_NE(floatModel, nullptr);
    const auto rounded = [](std::int64_t i) {
        // Going to half precision and back leaves floats that a half can hold exactly, so
        // converting them again loses nothing.
        return sk::inference::floatFromHalf(sk::inference::halfFromFloat(noise(i) * 1.37F));
    };
    const Tensor halves = waveform([](std::int64_t i) { return noise(i) * 1.37F; }, ElementType::float16);
    const Tensor preRounded = waveform(rounded);

    const std::vector<float> fromHalves = only(halfModel->predict("waveform", {halves}).front(), "logits");
    // The half-precision model also takes a float32 tensor, and the result must be the same
    // whether the caller or predict() does the conversion.
    EXPECT_EQ(fromHalves, only(halfModel->predict("waveform", {preRounded}).front(), "logits"));
    // The full-precision model agrees exactly once it gets the rounded samples, so the rounding of
    // the input is the only difference between the two.
    EXPECT_EQ(fromHalves, only(floatModel->predict("waveform", {preRounded}).front(), "logits"));
}

TEST(InferenceModel, PredictsFromTwoThreadsOneAtATime)
{
    const auto model = loaded("logits10.onnx");
    ASSERT_NE(model, nullptr);
    const Tensor input = waveform(noise);
    // Computed before the threads start, as the reference for both.
    const std::vector<Prediction> expected = model->predict("waveform", {input});
    std::vector<std::vector<Prediction>> results(2);
    {
        // Each thread writes its own element of results, so the vector needs no lock. The end of
        // the block joins both threads, which makes the results ready to read.
        std::jthread first([&] { results[0] = model->predict("waveform", {input, input, input}); });
        std::jthread second([&] { results[1] = model->predict("waveform", {input}); });
    }
    ASSERT_EQ(results[0].size(), 3U);
    ASSERT_EQ(results[1].size(), 1U);
    EXPECT_EQ(results[0][2].outputs, expected.front().outputs);
    EXPECT_EQ(results[1][0].outputs, expected.front().outputs);
}

TEST(InferenceModel, RefusesABatchItCannotRun)
{
    const auto model = loaded("logits10.onnx");
    ASSERT_NE(model, nullptr);
    const Tensor good = waveform(sine);
    struct Case {
        const char* what;
        std::string input;
        std::vector<Tensor> batch;
    };
    // The items of a batch are run together, so they need one common shape: the half-length tensor
    // is well formed by itself and is refused for differing from its neighbour.
    const std::vector<Case> cases{
        {"empty batch", "waveform", {}},
        {"unknown input", "audio", {good}},
        {"mixed shapes", "waveform", {good, Tensor({1, samples / 2}, ElementType::float32)}},
        {"integer item", "waveform", {Tensor({1, samples}, ElementType::int32)}},
        {"no item dimension", "waveform", {Tensor({samples}, ElementType::float32)}},
        {"a length the graph cannot reshape", "waveform", {Tensor({1, 1000}, ElementType::float32)}},
    };
    for (const Case& item : cases) {
        EXPECT_THROW(model->predict(item.input, item.batch), InferenceError) << item.what;
    }
    EXPECT_EQ(model->predict("waveform", {good}).size(), 1U) << "still runs after the refusals";
}

TEST(InferenceModel, AFileThatCannotBeReadIsAFileSystemError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = folder.path().toStdString();
    // The second path is the folder itself, which exists but cannot be read as a file. Both must
    // arrive as filesystem_error carrying the path that was asked for.
    for (const fs::path& file : {root / "absent.onnx", root}) {
        try {
            InferenceModel::load(file);
            ADD_FAILURE() << file << " loaded";
        } catch (const fs::filesystem_error& error) {
            EXPECT_EQ(error.path1(), file);
        }
    }
}

TEST(InferenceModel, AFileThatIsNoModelIsAnInferenceErrorNamingIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = folder.path().toStdString();
    const fs::path source = quenda::test::testModel("logits10.onnx");
    // Checked first because the truncated case is cut from this file's bytes; from a missing file
    // it would be just another empty one.
    ASSERT_TRUE(fs::exists(source)) << "written by the CTest fixture SystemKit.makeTestModels";
    std::ifstream in(source, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const std::vector<std::pair<std::string, std::string>> cases{
        {"empty.onnx", ""},
        {"text.onnx", "this is not a model at all\n"},
        {"garbage.onnx", std::string("\x0a\xff\xff\xff\xff\x0f\x01\x02", 8)},
        {"truncated.onnx", model.substr(0, model.size() / 2)},
        {"graphless.onnx", std::string("\x08\x07", 2)}, // only an IR version
    };
    for (const auto& [name, bytes] : cases) {
        const fs::path file = root / name;
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // flushed and the file closed before load() reads it.
        std::ofstream(file, std::ios::binary) << bytes;
        try {
            InferenceModel::load(file);
            ADD_FAILURE() << name << " loaded";
        } catch (const InferenceError& error) {
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
    }
}

} // namespace
