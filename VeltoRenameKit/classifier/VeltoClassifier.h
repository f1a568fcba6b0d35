#pragma once

// The classifier's entry: reads instrument categories, instruments and keywords out of a track or
// file name, with a confidence, and at the higher levels a cleaned and a proposed name. Built once
// and never changed, so one instance serves every caller on any thread.

#include <VeltoRenameKit/classifier/ProcessingLevel.h>
#include <VeltoRenameKit/classifier/RenameResult.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>
#include <VeltoRenameKit/pipeline/Pipeline.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vrk {

// What a host's model is told about a name that holds no instrument word.
struct ResolutionContext {
    std::string cleanedName;                      // the stripped name, upper-cased
    std::vector<std::string> candidateCategories; // no defined order
    std::vector<std::string> generalInfoKeywords; // in hit order
};

struct ModelGuess {
    // The confidence is clamped to [0, 1]; a value that is not a number counts as 1.
    ModelGuess(std::string category, std::string instrument, double confidence);

    std::string category;
    std::string instrument;
    double confidence;
};

// Called from the classifying threads, so it must be safe to call from several at once.
using ModelResolver = std::function<std::optional<ModelGuess>(const ResolutionContext&)>;

class VeltoClassifier {
public:
    // The shipped vocabulary (KnowledgeBase::bundled and its errors), with no resolver unless given.
    static VeltoClassifier bundled(ModelResolver modelResolver = {}, const KnowledgeBase::Locations& locations = {});

    explicit VeltoClassifier(KnowledgeBase knowledgeBase, ModelResolver modelResolver = {});

    const KnowledgeBase& knowledgeBase() const { return *knowledgeBase_; }
    const Pipeline& pipeline() const { return pipeline_; }

    // Does not fail: a name with no hit gives empty lists.
    RenameResult classify(const std::string& name, ProcessingLevel level) const;
    // One result per name, in order; from 64 names on, spread over the global thread pool.
    std::vector<RenameResult> classifyBatch(const std::vector<std::string>& names, ProcessingLevel level) const;

private:
    std::shared_ptr<const KnowledgeBase> knowledgeBase_;
    Pipeline pipeline_;
    ModelResolver modelResolver_;
};

} // namespace vrk
