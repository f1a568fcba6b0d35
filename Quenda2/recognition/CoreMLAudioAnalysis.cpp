// The audio analysis service: the engine's logits for a file turned into a verdict by the rules
// of the loaded model's kind, then corrected towards bass for low-frequency-heavy audio and
// held back for labels the model is not trusted with, for short clips whose windows disagree and,
// for the shipped model's ten classes, for audio too unlike what the model was fitted on.

#include <Quenda2/recognition/CoreMLAudioAnalysis.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <utility>

namespace quenda {

namespace {

constexpr double nativeThreshold = 0.9;
constexpr double classLogitsThreshold = 0.6;
constexpr double tagScoresThreshold = 0.1;

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Labels whose verdicts are never acted on, by model kind.
const std::vector<std::string>& untrustedLabels(ModelOutputKind kind)
{
    static const std::vector<std::string> sfxOnly{"sfx"};
    static const std::vector<std::string> classLogits{"synth", "sfx", "woodwinds", "brass"};
    return kind == ModelOutputKind::classLogits ? classLogits : sfxOnly;
}

// Labels that low-frequency-heavy audio turns into bass.
const std::vector<std::string>& bassLookalikes()
{
    static const std::vector<std::string> labels{"guitar", "synth", "keys"};
    return labels;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> positions(static_cast<std::size_t>(last - first + 1));
    std::iota(positions.begin(), positions.end(), first);
    return positions;
}

std::vector<int> joined(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> positions;
    for (const auto& part : parts) {
        positions.insert(positions.end(), part.begin(), part.end());
    }
    return positions;
}

// Each group's score: the largest of its positions inside the vector, 0 when none is.
std::vector<float> groupScores(const std::vector<float>& scores, const CoreMLAudioAnalysis::Groups& groups)
{
    std::vector<float> result;
    result.reserve(groups.size());
    for (const auto& group : groups) {
        bool any = false;
        float best = 0;
        for (int position : group) {
            if (position >= 0 && static_cast<std::size_t>(position) < scores.size()) {
                const float score = scores[static_cast<std::size_t>(position)];
                best = any ? std::max(best, score) : score;
                any = true;
            }
        }
        result.push_back(best);
    }
    return result;
}

// Candidates in position order, sorted by confidence (stable, so ties keep position order),
// and the verdict of the top one.
AudioClassification ranked(const std::vector<float>& confidences, const std::vector<std::string>& labels,
                           double threshold)
{
    AudioClassification result;
    result.candidates.reserve(confidences.size());
    for (std::size_t i = 0; i < confidences.size(); ++i) {
        result.candidates.push_back(
            {i < labels.size() ? labels[i] : "class_" + std::to_string(i), static_cast<double>(confidences[i])});
    }
    std::stable_sort(result.candidates.begin(), result.candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.confidence > b.confidence; });
    if (result.candidates.empty()) {
        result.label = "unknown";
        result.confidence = 0;
    } else {
        result.label = result.candidates.front().label;
        result.confidence = result.candidates.front().confidence;
    }
    result.isConfident = result.confidence >= threshold;
    return result;
}

// The first position of the largest value; none for an empty vector.
std::optional<std::size_t> topPosition(const std::vector<float>& values)
{
    if (values.empty()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::max_element(values.begin(), values.end()) - values.begin());
}

} // namespace

const std::vector<std::string>& CoreMLAudioAnalysis::defaultLabels()
{
    static const std::vector<std::string> labels{"bass", "brass",   "drums", "guitar", "keys",
                                                 "sfx",  "strings", "synth", "vocal",  "woodwinds"};
    return labels;
}

CoreMLAudioAnalysis::CoreMLAudioAnalysis(std::shared_ptr<AudioMetadataReader> reader, double confidenceThreshold,
                                         std::vector<std::string> labels, std::shared_ptr<RecognitionEngine> engine)
    : reader_(std::move(reader))
    , confidenceThreshold_(confidenceThreshold)
    , labels_(std::move(labels))
    , engine_(std::move(engine))
{
}

QCoro::Task<AudioClassification> CoreMLAudioAnalysis::classify(sk::FileURL file)
{
    auto classification = engine_->classify(std::move(file));
    const RecognitionEngine::Output output = co_await classification;
    co_return verdict(output);
}

AudioClassification CoreMLAudioAnalysis::verdict(const RecognitionEngine::Output& output) const
{
    AudioClassification result;
    switch (output.kind) {
    case ModelOutputKind::native:
        result = rankedCandidates(output.logits, labels_, nativeThreshold);
        break;
    case ModelOutputKind::classLogits:
        result = rankedCandidates(output.logits.size() == 10 ? priorCorrected(output.logits) : output.logits, labels_,
                                  classLogitsThreshold);
        break;
    case ModelOutputKind::tagScores:
        result = rankedGroupCandidates(output.logits, tagGroups(), labels_, tagScoresThreshold);
        break;
    }
    if (output.isLowFrequencyHeavy && contains(bassLookalikes(), result.label)) {
        const auto bass = std::find(labels_.begin(), labels_.end(), "bass");
        if (bass != labels_.end()) {
            result = relabeled(result, *bass);
        }
    }
    if (contains(untrustedLabels(output.kind), result.label)) {
        result.isConfident = false;
    }
    if (output.windowLogits && !windowsAgree(*output.windowLogits, output.kind)) {
        result.isConfident = false;
    }
    // The softmax says which class is likeliest, not whether the audio resembles any of them:
    // a timbre the model never met gives a confident softmax over low logits. The floors are
    // fitted to the shipped model's logits, so they apply to its ten classes only.
    if (result.isConfident && output.kind == ModelOutputKind::native && output.logits.size() == labels_.size()
        && labels_ == defaultLabels()) {
        const std::optional<double> floor = energyFloor(result.label);
        if (floor && energy(output.logits) < *floor) {
            result.isConfident = false;
        }
    }
    return result;
}

double CoreMLAudioAnalysis::energy(const std::vector<float>& logits)
{
    if (logits.empty()) {
        return -std::numeric_limits<double>::infinity();
    }
    const double largest = *std::max_element(logits.begin(), logits.end());
    double sum = 0;
    for (float logit : logits) {
        sum += std::exp(static_cast<double>(logit) - largest);
    }
    return largest + std::log(sum);
}

std::optional<double> CoreMLAudioAnalysis::energyFloor(const std::string& label)
{
    // Fitted on clips the model never heard (tools/model/abstain.py): a synthesis family it was
    // not fitted on, and a training font judged by the file made without it; each class's lowest
    // energy at which its verdicts there stay precise. A label missing here had no wrong verdict
    // to hold back, or (sfx) is never acted on anyway.
    static const std::map<std::string, double> floors{
        {"bass", 2.0661},     {"brass", 0.6014},    {"drums", 2.3273},    {"guitar", 3.5649},
        {"keys", 0.0510},     {"strings", 1.6733},  {"synth", 1.0207},    {"vocal", 2.0947},
        {"woodwinds", 1.5554},
    };
    const auto found = floors.find(label);
    if (found == floors.end()) {
        return std::nullopt;
    }
    return found->second;
}

const std::vector<float>& CoreMLAudioAnalysis::classPriors()
{
    static const std::vector<float> priors{0.7202066F, 3.292812F,  0.51058227F, 0.5630791F, 0.8109049F,
                                           2.7519805F, 1.3793594F, 2.3226542F,  0.9059634F, 1.3938411F};
    return priors;
}

const CoreMLAudioAnalysis::Groups& CoreMLAudioAnalysis::tagGroups()
{
    static const Groups groups{
        {142, 194},                                                // bass
        range(185, 188),                                           // brass
        joined({range(161, 172), {174, 177}, range(179, 183)}),    // drums
        joined({{139, 140, 141, 143, 144, 145}, range(147, 151)}), // guitar
        joined({range(152, 157), {160}}),                          // keys
        {504, 459, 426, 436, 513, 514, 515, 520, 521, 285},        // sfx
        joined({range(189, 193), {199}}),                          // strings
        {158, 159},                                                // synth
        joined({{27, 28}, range(32, 36), {254}}),                  // vocal
        joined({range(195, 198), {210}}),                          // woodwinds
    };
    return groups;
}

std::vector<float> CoreMLAudioAnalysis::softmax(const std::vector<float>& scores)
{
    if (scores.empty()) {
        return {};
    }
    const float largest = *std::max_element(scores.begin(), scores.end());
    std::vector<float> weights;
    weights.reserve(scores.size());
    float sum = 0;
    for (float score : scores) {
        weights.push_back(std::exp(score - largest));
        sum += weights.back();
    }
    for (float& weight : weights) {
        weight = sum > 0 ? weight / sum : 0.0F;
    }
    return weights;
}

AudioClassification CoreMLAudioAnalysis::rankedCandidates(const std::vector<float>& scores,
                                                          const std::vector<std::string>& labels, double threshold)
{
    return ranked(softmax(scores), labels, threshold);
}

AudioClassification CoreMLAudioAnalysis::rankedGroupCandidates(const std::vector<float>& scores, const Groups& groups,
                                                               const std::vector<std::string>& labels, double threshold)
{
    return ranked(groupScores(scores, groups), labels, threshold);
}

std::vector<float> CoreMLAudioAnalysis::priorCorrected(const std::vector<float>& logits)
{
    std::vector<float> corrected = logits;
    const auto& priors = classPriors();
    for (std::size_t i = 0; i < std::min(corrected.size(), priors.size()); ++i) {
        if (priors[i] > 0) {
            corrected[i] -= std::log(priors[i]);
        }
    }
    return corrected;
}

AudioClassification CoreMLAudioAnalysis::relabeled(const AudioClassification& result, const std::string& label)
{
    AudioClassification changed;
    changed.label = label;
    changed.confidence = result.confidence;
    changed.candidates.push_back({label, result.confidence});
    for (const auto& candidate : result.candidates) {
        if (candidate.label != label) {
            changed.candidates.push_back(candidate);
        }
    }
    changed.namingCategory = result.namingCategory;
    changed.instruments = result.instruments;
    changed.isConfident = result.isConfident;
    return changed;
}

bool CoreMLAudioAnalysis::windowsAgree(const std::vector<std::vector<float>>& windowLogits, ModelOutputKind kind)
{
    if (windowLogits.size() < 2) {
        return true;
    }
    const auto top = [kind](const std::vector<float>& logits) {
        switch (kind) {
        case ModelOutputKind::native:
            return topPosition(logits);
        case ModelOutputKind::classLogits:
            return topPosition(logits.size() == 10 ? priorCorrected(logits) : logits);
        case ModelOutputKind::tagScores:
            return topPosition(groupScores(logits, tagGroups()));
        }
        return topPosition(logits);
    };
    const auto first = top(windowLogits.front());
    return std::all_of(windowLogits.begin() + 1, windowLogits.end(),
                       [&](const auto& logits) { return top(logits) == first; });
}

} // namespace quenda
