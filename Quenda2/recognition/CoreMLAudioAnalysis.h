#pragma once

// The audio analysis service: the recognition engine's logits for a file turned into a labelled
// verdict by rules that depend on the kind of model loaded. Also the reading of a model's
// batched predictions into per-window logits, and the naming-category vocabulary.

#include <Quenda2/recognition/AudioAnalysisService.h>
#include <Quenda2/recognition/AudioFileDiscovery.h>
#include <Quenda2/recognition/RecognitionEngine.h>

#include <SystemKit/inference/InferenceModel.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// Main thread, its destruction included.
class CoreMLAudioAnalysis : public AudioAnalysisService {
public:
    // The class labels in the model's output order, as the program passes them.
    static const std::vector<std::string>& defaultLabels();

    CoreMLAudioAnalysis(std::shared_ptr<AudioMetadataReader> reader, double confidenceThreshold,
                        std::vector<std::string> labels, std::shared_ptr<RecognitionEngine> engine);

    QCoro::Task<AudioClassification> classify(sk::FileURL file) override;

    const std::shared_ptr<RecognitionEngine>& engine() const { return engine_; }
    double confidenceThreshold() const { return confidenceThreshold_; }
    const std::vector<std::string>& labels() const { return labels_; }

    // The verdict of the engine's output, by the kind's rules.
    AudioClassification verdict(const RecognitionEngine::Output& output) const;

    // --- The naming-category vocabulary ---
    // "DRUMS" and "PERCUSSION" → "drums", ... (any case); none for any other word.
    static std::optional<std::string> namingCategory(std::string_view categoryWord);

    // --- Reading a model's predictions ---
    // Throws CoreError "CoreMLAudioAnalysis: ..." and passes the model's errors on.
    static std::vector<std::vector<float>> windowLogits(sk::inference::InferenceModel& model,
                                                        const std::vector<sk::inference::Tensor>& windows);
    static std::vector<float> meanLogits(sk::inference::InferenceModel& model,
                                         const std::vector<sk::inference::Tensor>& windows);
    static std::vector<float> logitVector(const sk::inference::Prediction& prediction, const std::string& outputName);
    // Position by position over the first vector's length: the sum in window order divided by
    // the number of windows (at least one).
    static std::vector<float> averaged(const std::vector<std::vector<float>>& windowLogits);

    // --- Ranking steps ---
    using Groups = std::vector<std::vector<int>>;
    static const std::vector<float>& classPriors();
    static const Groups& tagGroups();
    static std::vector<float> softmax(const std::vector<float>& scores);
    static AudioClassification rankedCandidates(const std::vector<float>& scores,
                                                const std::vector<std::string>& labels, double threshold);
    static AudioClassification rankedGroupCandidates(const std::vector<float>& scores, const Groups& groups,
                                                     const std::vector<std::string>& labels, double threshold);
    static std::vector<float> priorCorrected(const std::vector<float>& logits);
    static AudioClassification relabeled(const AudioClassification& result, const std::string& label);
    static bool windowsAgree(const std::vector<std::vector<float>>& windowLogits, ModelOutputKind kind);
    // log Σ exp of the logits: low for audio unlike anything the model was fitted on.
    static double energy(const std::vector<float>& logits);
    // The lowest energy a native verdict of this label is acted on at; none for no floor.
    static std::optional<double> energyFloor(const std::string& label);

private:
    std::shared_ptr<AudioMetadataReader> reader_;
    double confidenceThreshold_;
    std::vector<std::string> labels_;
    std::shared_ptr<RecognitionEngine> engine_;
};

} // namespace quenda
