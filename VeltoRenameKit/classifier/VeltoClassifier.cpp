#include <VeltoRenameKit/classifier/VeltoClassifier.h>

#include <VeltoRenameKit/classifier/internal/ResultParts.h>
#include <VeltoRenameKit/pipeline/Confidence.h>
#include <VeltoRenameKit/pipeline/internal/TextBytes.h>
#include <VeltoRenameKit/tokenizer/NameTokenizer.h>

#include <SystemKit/text/Text.h>

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <set>

namespace vrk {

namespace {

// From this many names on, a batch is spread over the worker threads.
constexpr std::size_t parallelBatchSize = 64;

// What every participant of a parallel batch shares. Each runnable holds it, so a runnable that
// starts after the batch has returned still finds it alive (and no index left to take).
struct BatchState {
    const VeltoClassifier* classifier = nullptr;
    const std::vector<std::string>* names = nullptr;
    ProcessingLevel level = ProcessingLevel::classify;
    std::size_t count = 0;
    std::size_t chunk = 1;
    std::vector<RenameResult> results;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex failureMutex;
    std::exception_ptr failure;

    // Takes runs of indices until none is left; each result goes to its own slot. Runs, rather
    // than single indices, keep the participants from contending for the counters.
    void work()
    {
        for (std::size_t first = next.fetch_add(chunk); first < count; first = next.fetch_add(chunk)) {
            const std::size_t last = std::min(first + chunk, count);
            for (std::size_t i = first; i < last; ++i) {
                try {
                    results[i] = classifier->classify((*names)[i], level);
                } catch (...) {
                    const std::lock_guard lock(failureMutex);
                    if (!failure) {
                        failure = std::current_exception();
                    }
                }
            }
            if (done.fetch_add(last - first) + (last - first) == count) {
                done.notify_all();
            }
        }
    }
};

} // namespace

ModelGuess::ModelGuess(std::string category, std::string instrument, double confidence)
    : category(std::move(category))
    , instrument(std::move(instrument))
    , confidence(std::isnan(confidence) ? 1.0 : std::clamp(confidence, 0.0, 1.0))
{
}

VeltoClassifier VeltoClassifier::bundled(ModelResolver modelResolver, const KnowledgeBase::Locations& locations)
{
    return VeltoClassifier(KnowledgeBase::bundled(locations), std::move(modelResolver));
}

VeltoClassifier::VeltoClassifier(KnowledgeBase knowledgeBase, ModelResolver modelResolver)
    : knowledgeBase_(std::make_shared<const KnowledgeBase>(std::move(knowledgeBase)))
    , pipeline_(knowledgeBase_)
    , modelResolver_(std::move(modelResolver))
{
}

RenameResult VeltoClassifier::classify(const std::string& name, ProcessingLevel level) const
{
    const NormalizedName normalized = normalizeName(name);
    const Pipeline::Output output = pipeline_.run(normalized.stripped, normalized.normalized, level);
    // The scores go onto the hits first: the matches below take their confidence from them.
    const Confidence::Result confidence =
        Confidence::compute(output.instruments, output.generalInfo, output.normalized);

    RenameResult result;
    result.input = name;
    result.level = level;
    for (const HitRef& hit : output.instruments) {
        internal::addInstrumentHit(result, *hit);
    }
    result.confidence = confidence.confidence;
    result.categoryScores = confidence.categoryScores;
    result.isUncertain = output.instruments.size() != 1;

    if (output.instruments.empty() && modelResolver_) {
        ResolutionContext context;
        context.cleanedName = sk::text::uppercased(normalized.stripped);
        std::set<std::string> candidateCategories;
        for (const HitRef& hit : output.leftoverCategorizable) {
            if (hit->category) {
                candidateCategories.insert(*hit->category);
            }
        }
        context.candidateCategories.assign(candidateCategories.begin(), candidateCategories.end());
        for (const HitRef& hit : output.generalInfo) {
            context.generalInfoKeywords.push_back(hit->keyword);
        }
        if (std::optional<ModelGuess> guess = modelResolver_(context)) {
            const std::string category = sk::text::uppercased(guess->category);
            result.categories = {category};
            result.instruments = {guess->instrument};
            result.keywords.clear();
            result.categoryScores = {{category, 1.0}};
            result.confidence = guess->confidence;
            result.isUncertain = false;
        }
    }

    if (level != ProcessingLevel::classify) {
        for (const HitRef& hit : output.instruments) {
            result.matches.push_back(internal::instrumentMatch(*hit, output.normalized));
        }
        internal::stableSortSmall(result.matches, [](const InstrumentMatch& a, const InstrumentMatch& b) {
            return a.confidence > b.confidence;
        });
        result.cleanedName = output.cleanedName;
        if (level == ProcessingLevel::rename) {
            result.name = output.name;
        }
    }
    return result;
}

std::vector<RenameResult> VeltoClassifier::classifyBatch(const std::vector<std::string>& names,
                                                         ProcessingLevel level) const
{
    if (names.size() < parallelBatchSize) {
        std::vector<RenameResult> results;
        results.reserve(names.size());
        for (const std::string& name : names) {
            results.push_back(classify(name, level));
        }
        return results;
    }

    auto state = std::make_shared<BatchState>();
    state->classifier = this;
    state->names = &names;
    state->level = level;
    state->count = names.size();
    state->results.resize(names.size());

    // The calling thread works too, so the batch finishes even when every pool thread is busy,
    // or when the caller is itself one of them.
    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t participants = std::min<std::size_t>(std::max(pool->maxThreadCount(), 1), names.size());
    const std::size_t helpers = participants - 1;
    // About 64 runs per participant: few enough to keep the counters quiet, enough to even out
    // names that take longer than others.
    state->chunk = std::max<std::size_t>(1, names.size() / (participants * 64));
    for (std::size_t i = 0; i < helpers; ++i) {
        pool->start(QRunnable::create([state] { state->work(); }));
    }
    state->work();
    for (std::size_t done = state->done.load(); done < state->count; done = state->done.load()) {
        state->done.wait(done);
    }
    if (state->failure) {
        std::rethrow_exception(state->failure);
    }
    return std::move(state->results);
}

} // namespace vrk
