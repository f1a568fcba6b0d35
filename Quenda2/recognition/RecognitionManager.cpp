/*
 * Gives audio files an instrument verdict in two stages: first from the file name, then, if the
 * model is switched on, from the audio of those whose name settled nothing. classifyBatch drives
 * both as a coroutine and stores each verdict in a results map shared by all batches, along with
 * the set of files in progress and two progress counters. Each change to this state emits its
 * signal. A generation number ties a batch to the state it started from: reset raises it, and a
 * batch that finds it changed after a wait drops its remaining verdicts.
 */
#include <Quenda2/recognition/RecognitionManager.h>

#include <Quenda2/automation/JobRunExit.h>
#include <Quenda2/platform/AudioLog.h>
#include <Quenda2/recognition/AudioAnalysisService.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/TrackNamingService.h>

#include <SystemKit/concurrency/ThreadedJobs.h>

#include <VeltoRenameKit/classifier/VeltoClassifier.h>

#include <QPointer>

#include <cmath>
#include <exception>
#include <utility>

namespace quenda {

namespace {

using sk::log::pub;

const std::string unclassifiedLabel = "unclassified";

std::string lastPathComponent(const sk::FileURL& file)
{
    return file.path().filename().string();
}

// The last path component without its extension; a name that is all extension (".wav") stays.
std::string stemOf(const sk::FileURL& file)
{
    // Just the last extension goes: "Kick.01.wav" gives "Kick.01".
    return file.path().filename().stem().string();
}

// The verdict for a name that settles nothing. isConfident false is what sends the file on to the
// model in classifyBatch; the instruments are kept because merged copies them into the model's
// verdict.
AudioClassification unclassified(std::vector<std::string> instruments, const std::string& stem)
{
    AudioClassification verdict;
    verdict.label = unclassifiedLabel;
    verdict.confidence = 0.0;
    verdict.instruments = std::move(instruments);
    verdict.fileName = stem;
    verdict.isConfident = false;
    return verdict;
}

// The model's verdict, keeping what the name told of the instruments and the file's name.
AudioClassification merged(AudioClassification model, const AudioClassification& byName)
{
    model.instruments = byName.instruments;
    model.fileName = byName.fileName;
    return model;
}

// The confidence as a whole percentage, cut toward zero.
std::int64_t percent(double confidence)
{
    // 0.987 becomes 98.7 and shows as 98. A NaN or infinite confidence gives 0, since converting
    // such a value to an integer is undefined.
    const double scaled = std::trunc(confidence * 100.0);
    return std::isfinite(scaled) ? static_cast<std::int64_t>(scaled) : 0;
}

} // namespace

// Judges by name alone and is all or nothing: a category word that namingCategory knows gives
// confidence 1.0 and a single candidate, anything else an unclassified verdict. "GUITARS", for
// example, becomes the label "guitar", with the original word kept in namingCategory. A null
// classifier is allowed and leaves the name unread, so no instruments are reported either.
AudioClassification fileNameVerdict(const vrk::VeltoClassifier* classifier, const std::string& stem)
{
    if (classifier == nullptr) {
        return unclassified({}, stem);
    }
    vrk::RenameResult result = classifier->classify(stem, vrk::ProcessingLevel::classify);
    const std::optional<std::string> category = result.primaryCategory();
    if (!category || *category == "OTHERS" || *category == "INFO") {
        return unclassified(std::move(result.instruments), stem);
    }
    // The classifier may know categories that the model has no label for; those count as
    // unmatched, but the instruments found in the name survive.
    const std::optional<std::string> label = CoreMLAudioAnalysis::namingCategory(*category);
    if (!label) {
        return unclassified(std::move(result.instruments), stem);
    }
    AudioClassification verdict;
    verdict.label = *label;
    verdict.confidence = 1.0;
    verdict.candidates = {Candidate{*label, 1.0}};
    verdict.namingCategory = *category;
    verdict.instruments = std::move(result.instruments);
    verdict.fileName = stem;
    verdict.isConfident = true;
    return verdict;
}

RecognitionManager::RecognitionManager(std::shared_ptr<AudioAnalysisService> audioAnalysis,
                                       std::shared_ptr<TrackNamingService> naming,
                                       std::function<bool()> usesRecognitionModel, QObject* parent)
    : QObject(parent)
    , audioAnalysis_(std::move(audioAnalysis))
    , naming_(std::move(naming))
    , usesRecognitionModel_(std::move(usesRecognitionModel))
{
    // Registered so that Qt can carry these types through queued connections and QVariant.
    qRegisterMetaType<RecognitionResults>();
    qRegisterMetaType<RecognitionFileSet>();
}

RecognitionManager::~RecognitionManager() = default;

// Replaces the whole map but leaves the generation alone, so a running batch goes on adding its
// verdicts to the new results.
void RecognitionManager::setResults(RecognitionResults results)
{
    results_ = std::move(results);
    emit resultsChanged();
}

void RecognitionManager::insertResult(const sk::FileURL& file, AudioClassification verdict)
{
    results_.insert_or_assign(file, std::move(verdict));
    emit resultsChanged();
}

// None means no verdict is stored for the file, which differs from a stored "unclassified" one.
// The verdict is returned as a copy, so it stays valid when the map changes.
std::optional<AudioClassification> RecognitionManager::classification(const std::optional<sk::FileURL>& file) const
{
    if (!file) {
        return std::nullopt;
    }
    const auto found = results_.find(*file);
    if (found == results_.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Does not interrupt a running batch. Raising the generation makes that batch stop at its next
// check after a wait, so it can neither refill the cleared map nor push the zeroed counters up.
void RecognitionManager::reset()
{
    ++generation_;
    results_.clear();
    emit resultsChanged();
    inProgress_.clear();
    emit inProgressChanged();
    setBatchTotal(0);
    setBatchCompleted(0);
}

void RecognitionManager::setBatchTotal(qint64 value)
{
    batchTotal_ = value;
    emit batchTotalChanged();
}

void RecognitionManager::setBatchCompleted(qint64 value)
{
    batchCompleted_ = value;
    emit batchCompletedChanged();
}

// The result is stored before the file leaves the in-progress set. In the opposite order,
// listeners to inProgressChanged would see a file that is neither pending nor classified, and
// classifyBatch would admit it again.
void RecognitionManager::complete(const sk::FileURL& file, AudioClassification verdict)
{
    insertResult(file, std::move(verdict));
    markCompleted(file);
}

void RecognitionManager::markCompleted(const sk::FileURL& file)
{
    inProgress_.erase(file);
    emit inProgressChanged();
    setBatchCompleted(batchCompleted_ + 1);
}

// Takes the list by value because the coroutine outlives the caller's statement. Members are used
// freely up to the first co_await; after each wait the manager may be gone or reset, so self and
// the generation are checked before they are touched again.
QCoro::Task<void> RecognitionManager::classifyBatch(std::vector<sk::FileURL> files)
{
    std::vector<sk::FileURL> admitted;
    for (const sk::FileURL& file : files) {
        // A stored verdict blocks a file even when it is "unclassified"; only removing the entry,
        // as reset does, lets it be classified again.
        if (!results_.contains(file) && !inProgress_.contains(file)) {
            admitted.push_back(file);
        }
    }
    if (admitted.empty()) {
        co_return;
    }
    const std::uint64_t batchGeneration = generation_;
    const auto count = static_cast<qint64>(admitted.size());

    // Counters restart only when nothing is running; otherwise batches add up. With 3 files under
    // way and 1 done, a second batch of 2 makes the total 5 and leaves the completed count at 1.
    if (inProgress_.empty()) {
        setBatchTotal(0);
        setBatchCompleted(0);
    }
    setBatchTotal(batchTotal_ + count);
    audioLogger().info("Recognition: classifying ", pub(count), " file(s)");
    inProgress_.insert(admitted.begin(), admitted.end());
    emit inProgressChanged();
    // Read once, so switching the setting midway does not split a batch between two rules.
    const bool withModel = usesRecognitionModel_();

    std::vector<std::string> stems;
    stems.reserve(admitted.size());
    for (const sk::FileURL& file : admitted) {
        stems.push_back(stemOf(file));
    }

    // The names are read on a thread of their own, one batch's names one after another; the
    // classifier never changes, so sharing it with the main thread is safe.
    std::shared_ptr<const vrk::VeltoClassifier> classifier = naming_ ? naming_->classifier() : nullptr;
    // Captures only its own stems and a shared classifier, never this, so it can finish on its
    // thread after the manager is destroyed. It yields exactly one verdict per stem, failures
    // included, which is why verdicts[i] belongs to admitted[i] below.
    std::function<std::vector<AudioClassification>()> readNames = [classifier, stems = std::move(stems)] {
        std::vector<AudioClassification> verdicts;
        verdicts.reserve(stems.size());
        for (const std::string& stem : stems) {
            try {
                verdicts.push_back(fileNameVerdict(classifier.get(), stem));
            } catch (...) {
                // The classifier does not fail on names; should it ever, the model still gets the file.
                verdicts.push_back(unclassified({}, stem));
            }
        }
        return verdicts;
    };
    // Held here, so that a batch outliving the manager still has a service to finish its call.
    const std::shared_ptr<AudioAnalysisService> analysis = audioAnalysis_;
    // Becomes null when the manager is destroyed, and so must be tested before the generation is
    // read through it.
    const QPointer<RecognitionManager> self(this);

    auto naming = sk::runOnThreads<std::vector<AudioClassification>>({std::move(readNames)}, 1, "recognition-names");
    std::vector<std::vector<AudioClassification>> finished = co_await std::move(naming);
    // One job was submitted, so its verdicts are the first and only entry.
    std::vector<AudioClassification> verdicts = std::move(finished.front());

    if (!self || self->generation_ != batchGeneration) {
        audioLogger().info("Recognition (naming): batch superseded by reset \u2014 dropping ",
                           pub(static_cast<std::int64_t>(verdicts.size())), " verdict(s)");
        co_return;
    }

    if (!withModel) {
        std::int64_t confident = 0;
        for (std::size_t i = 0; i < admitted.size(); ++i) {
            confident += verdicts[i].isConfident ? 1 : 0;
            complete(admitted[i], std::move(verdicts[i]));
        }
        audioLogger().info("Recognition (naming): ", pub(static_cast<std::int64_t>(admitted.size())),
                           " file(s) classified, ", pub(confident), " confident");
        co_return;
    }

    for (std::size_t i = 0; i < admitted.size(); ++i) {
        const sk::FileURL& file = admitted[i];
        const std::string name = lastPathComponent(file);
        AudioClassification& byName = verdicts[i];
        if (byName.isConfident) {
            // Copied first, because the verdict is moved into the map before the log line is
            // written.
            const std::string label = byName.label;
            complete(file, std::move(byName));
            audioLogger().info("Recognition: ", pub(name), " \u2192 ", pub(label), " 100% [filename]");
            continue;
        }

        std::optional<AudioClassification> byModel;
        // A failure is held here instead of leaving the coroutine, so one unreadable file does not
        // end the batch for those after it.
        std::exception_ptr failure;
        try {
            auto classifying = analysis->classify(file);
            byModel = co_await std::move(classifying);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            audioLogger().error("Recognition failed for ", pub(name), ": ", pub(jobrun::describeFailure(failure)));
        }
        // Repeated for each file, as every model call is another wait in which a reset can happen.
        // The check comes after the failure is logged, which needs only locals.
        if (!self || self->generation_ != batchGeneration) {
            audioLogger().info("Recognition: batch superseded by reset at ", pub(name),
                               " \u2014 remaining verdicts dropped");
            co_return;
        }
        if (byModel) {
            // Label, percentage and source are taken before merged moves the model's verdict away;
            // source points at string literals and is unaffected by the move.
            const std::string label = byModel->label;
            const std::int64_t shown = percent(byModel->confidence);
            const char* source =
                byModel->isConfident ? "model (filename unmatched)" : "model unclassified (filename unmatched)";
            insertResult(file, merged(std::move(*byModel), byName));
            audioLogger().info("Recognition: ", pub(name), " \u2192 ", pub(label), " ", pub(shown), "% [", pub(source),
                               "]");
        } else {
            // When the model call failed, the file keeps its unclassified name verdict, with the
            // instruments read from the name. It still counts as completed, so progress reaches
            // the total.
            insertResult(file, std::move(byName));
        }
        markCompleted(file);
    }
}

} // namespace quenda
