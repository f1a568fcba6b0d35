#pragma once

// What the recognition manager's tests stand on: a small vocabulary whose names file under known
// categories, an analysis service whose calls answer as the test scripts them and can be held
// until the test lets them go, a gate that holds the file-name stage on its thread, and the
// manager's published values as a caller observes them.

#include <Quenda2/model/AudioClassification.h>
#include <Quenda2/recognition/AudioAnalysisService.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/TrackNamingService.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/logging/Logger.h>

#include <VeltoRenameKit/classifier/VeltoClassifier.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <Quenda2/tests/support/EventLoopWait.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::test {

// Kick → DRUMS, Bass → BASS, Click → OTHERS, Solo → INFO, Choir → CHOIR (a category the model
// has no label for); any other word is no instrument at all.
inline constexpr std::string_view recognitionVocabulary = R"({
  "version": 1,
  "instruments": [
    {"category": "DRUMS", "instrument": "Kick", "keep": "kick"},
    {"category": "BASS", "instrument": "Bass", "keep": "bass"},
    {"category": "OTHERS", "instrument": "Click", "keep": "click"},
    {"category": "INFO", "instrument": "Solo", "keep": "solo", "wholeWord": true},
    {"category": "CHOIR", "instrument": "Choir", "keep": "choir"}
  ],
  "generalInfo": []
})";

inline vrk::KnowledgeBase recognitionKnowledgeBase()
{
    const std::string_view json = recognitionVocabulary;
    return vrk::KnowledgeBase::fromData(std::vector<std::uint8_t>(json.begin(), json.end()));
}

// The shipped vocabulary, read without the compiled cache.
inline vrk::KnowledgeBase shippedKnowledgeBase()
{
    return vrk::KnowledgeBase::fromData(vrk::readWholeFile(":/VeltoRenameKit/knowledge_base.json"));
}

// Holds the file-name stage on its thread: once armed, the first name that reaches the
// classifier's resolver (a name with no instrument word) waits there until release().
class NameStageGate {
public:
    void arm()
    {
        const std::lock_guard lock(mutex_);
        armed_ = true;
    }
    bool isHolding() const
    {
        const std::lock_guard lock(mutex_);
        return holding_;
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // On the name stage's thread.
    void pass()
    {
        std::unique_lock lock(mutex_);
        if (!armed_ || released_) {
            return;
        }
        holding_ = true;
        sk::postToMain([] {}); // wakes the test waiting on the main thread
        changed_.wait(lock, [&] { return released_; });
        holding_ = false;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool holding_ = false;
    bool released_ = false;
};

// A model verdict as the analysis service makes it: no naming category, instruments or name.
inline AudioClassification modelVerdict(const std::string& label, double confidence, bool isConfident)
{
    AudioClassification verdict;
    verdict.label = label;
    verdict.confidence = confidence;
    verdict.candidates = {Candidate{label, confidence}, Candidate{"sfx", (1.0 - confidence) / 2}};
    verdict.isConfident = isConfident;
    return verdict;
}

// Answers by the file's last path component: a scripted verdict or failure, else `fallback`.
// A held call waits until the test releases it, then answers.
class FakeAudioAnalysis final : public AudioAnalysisService {
public:
    AudioClassification fallback = modelVerdict("keys", 0.999, true);
    std::map<std::string, AudioClassification> verdicts;
    std::map<std::string, std::exception_ptr> failures;

    void hold(const std::string& fileName) { gates_[fileName] = std::make_shared<sk::AsyncLatch>(); }
    void release(const std::string& fileName) { gates_.at(fileName)->open(); }
    bool isHolding(const std::string& fileName) const { return holding_ == fileName; }
    // The files asked about, in order.
    const std::vector<std::string>& calls() const { return calls_; }

    QCoro::Task<AudioClassification> classify(sk::FileURL file) override
    {
        const std::string name = file.path().filename().string();
        calls_.push_back(name);
        if (const auto gate = gates_.find(name); gate != gates_.end()) {
            const std::shared_ptr<sk::AsyncLatch> latch = gate->second;
            holding_ = name;
            auto opened = latch->wait();
            co_await std::move(opened);
            holding_.reset();
        }
        if (const auto failure = failures.find(name); failure != failures.end()) {
            std::rethrow_exception(failure->second);
        }
        const auto verdict = verdicts.find(name);
        // A copy: QCoro moves from a non-const lvalue that is co_returned.
        AudioClassification answer = verdict != verdicts.end() ? verdict->second : fallback;
        co_return answer;
    }

private:
    std::map<std::string, std::shared_ptr<sk::AsyncLatch>> gates_;
    std::optional<std::string> holding_;
    std::vector<std::string> calls_;
};

// What an observer of the four published values sees: each notification in order, with the
// value it announced.
struct PublishedChanges {
    explicit PublishedChanges(RecognitionManager& manager)
    {
        QObject::connect(&manager, &RecognitionManager::resultsChanged, [this, &manager] {
            order.push_back("results");
            resultCounts.push_back(manager.results().size());
        });
        QObject::connect(&manager, &RecognitionManager::inProgressChanged, [this, &manager] {
            order.push_back("inProgress");
            pendingCounts.push_back(manager.inProgress().size());
        });
        QObject::connect(&manager, &RecognitionManager::batchTotalChanged, [this, &manager] {
            order.push_back("batchTotal");
            totals.push_back(manager.batchTotal());
        });
        QObject::connect(&manager, &RecognitionManager::batchCompletedChanged, [this, &manager] {
            order.push_back("batchCompleted");
            completed.push_back(manager.batchCompleted());
        });
    }

    std::vector<std::string> order;
    std::vector<std::size_t> resultCounts;
    std::vector<std::size_t> pendingCounts;
    std::vector<qint64> totals;
    std::vector<qint64> completed;
};

// One manager over the small vocabulary (whose resolver passes the name-stage gate) and the
// fake analysis; files live under "/imports".
class RecognitionManagerWorld {
public:
    enum class Vocabulary { small, shipped, none };

    explicit RecognitionManagerWorld(Vocabulary vocabulary = Vocabulary::small)
    {
        std::shared_ptr<const vrk::VeltoClassifier> classifier;
        const auto resolver = [gate = gate](const vrk::ResolutionContext&) -> std::optional<vrk::ModelGuess> {
            gate->pass();
            return std::nullopt;
        };
        if (vocabulary == Vocabulary::small) {
            classifier = std::make_shared<const vrk::VeltoClassifier>(recognitionKnowledgeBase(), resolver);
        } else if (vocabulary == Vocabulary::shipped) {
            classifier = std::make_shared<const vrk::VeltoClassifier>(shippedKnowledgeBase(), resolver);
        }
        naming = std::make_shared<TrackNamingService>(classifier);
        manager = std::make_unique<RecognitionManager>(analysis, naming, [this] {
            ++predicateCalls;
            return usesModel;
        });
    }
    ~RecognitionManagerWorld() { gate->release(); }

    static sk::FileURL file(const std::string& name) { return sk::FileURL("/imports/" + name); }
    static std::vector<sk::FileURL> files(const std::vector<std::string>& names)
    {
        std::vector<sk::FileURL> urls;
        for (const std::string& name : names) {
            urls.push_back(file(name));
        }
        return urls;
    }

    // The manager's lines in the "audio" category.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> found;
        for (const std::string& line : capture.lines("com.velto.Quenda2", "audio")) {
            if (line.starts_with("Recognition")) {
                found.push_back(line);
            }
        }
        return found;
    }

    sk::log::ScopedCapture capture;
    std::shared_ptr<NameStageGate> gate = std::make_shared<NameStageGate>();
    std::shared_ptr<FakeAudioAnalysis> analysis = std::make_shared<FakeAudioAnalysis>();
    std::shared_ptr<TrackNamingService> naming;
    bool usesModel = true;
    int predicateCalls = 0;
    std::unique_ptr<RecognitionManager> manager;
};

} // namespace quenda::test
