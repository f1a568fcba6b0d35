// The recognition engine: one worker thread owns the model, so a load with its self-check and a
// whole classification (decode, windowing, inference) each run to completion before the next
// request starts, in the order the requests were made.

#include <Quenda2/recognition/RecognitionEngine.h>

#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/WaveformFeatureExtractor.h>
#include <Quenda2/recognition/internal/ExtractionWorkspace.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/AudioLog.h>

#include <SystemKit/logging/Signposter.h>

#include <exception>
#include <utility>

namespace quenda {

namespace {

// The text a stored self-check failure keeps: a CoreError with its case's prefix, any other
// error as it reads.
std::string descriptionOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CoreError& error) {
        return error.description();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an unknown error";
    }
}

} // namespace

RecognitionEngine::RecognitionEngine(std::filesystem::path modelFile)
    : modelFile_(std::move(modelFile))
    , worker_(std::make_unique<sk::Actor>("recognition"))
{
}

RecognitionEngine::RecognitionEngine(NoWorker) {}

// The worker finishes every queued request before it goes, while the model is still here.
RecognitionEngine::~RecognitionEngine()
{
    worker_.reset();
}

QCoro::Task<std::shared_ptr<sk::inference::InferenceModel>> RecognitionEngine::loadModel()
{
    return worker_->run([this] { return loadModelNow(); });
}

QCoro::Task<RecognitionEngine::Output> RecognitionEngine::classify(sk::FileURL file)
{
    return worker_->run([this, file = std::move(file)] { return classifyNow(file); });
}

std::shared_ptr<sk::inference::InferenceModel> RecognitionEngine::loadModelNow()
{
    if (model_) {
        return model_;
    }
    if (selfCheckFailure_) {
        throw CoreError::invalidState(*selfCheckFailure_);
    }
    const sk::log::Signposter signposter(audioLogger());
    auto interval = signposter.beginInterval("Load model");
    // A missing or unreadable file is not remembered: the next request tries again.
    auto model = SoundClassificationModel::load(modelFile_);
    try {
        SoundClassificationModel::selfCheck(*model);
    } catch (...) {
        selfCheckFailure_ = descriptionOf(std::current_exception());
        throw;
    }
    model_ = std::move(model);
    return model_;
}

RecognitionEngine::Output RecognitionEngine::classifyNow(const sk::FileURL& file)
{
    const auto model = loadModelNow();
    const auto dataType = SoundClassificationModel::inputDataType(*model);
    const auto kind = SoundClassificationModel::outputKind(*model);
    const sk::log::Signposter signposter(audioLogger());

    if (!workspace_) {
        workspace_ = std::make_unique<extraction::Workspace>();
    }
    WaveformFeatureExtractor::Windows windows;
    {
        auto interval = signposter.beginInterval("Decode & window");
        windows = WaveformFeatureExtractor::windows(file, dataType, kind == ModelOutputKind::classLogits,
                                                    kind != ModelOutputKind::native, *workspace_);
    }

    Output output;
    output.kind = kind;
    output.isLowFrequencyHeavy = windows.isLowFrequencyHeavy;
    auto interval = signposter.beginInterval("Inference");
    if (windows.isShortClip) {
        auto perWindow = CoreMLAudioAnalysis::windowLogits(*model, windows.windows);
        output.logits = CoreMLAudioAnalysis::averaged(perWindow);
        output.windowLogits = std::move(perWindow);
    } else {
        output.logits = CoreMLAudioAnalysis::meanLogits(*model, windows.windows);
    }
    // The next file's windows are packed into these.
    workspace_->giveBack(std::move(windows.windows));
    return output;
}

} // namespace quenda
