#pragma once

// Which instrument each audio file of an import or an open session holds: the file's name read by
// the track-name classifier first, the instrument model only for names that settle nothing. Files
// come in batches; the verdicts, the pending files and the progress are published for the screens.

#include <Quenda2/model/AudioClassification.h>

#include <SystemKit/files/FileURL.h>
#include <SystemKit/files/FileURLOrder.h>

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vrk {
class VeltoClassifier;
}

namespace quenda {

class AudioAnalysisService;
class TrackNamingService;

using RecognitionResults = std::map<sk::FileURL, AudioClassification, sk::FileURLOrder>;
using RecognitionFileSet = std::set<sk::FileURL, sk::FileURLOrder>;

// Main thread, its destruction included. A batch still running when a reset comes (or the
// manager goes) stores nothing more; it is fenced by `generation`, never cancelled.
class RecognitionManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(quenda::RecognitionResults results READ results WRITE setResults NOTIFY resultsChanged)
    Q_PROPERTY(quenda::RecognitionFileSet inProgress READ inProgress NOTIFY inProgressChanged)
    Q_PROPERTY(qint64 batchTotal READ batchTotal NOTIFY batchTotalChanged)
    Q_PROPERTY(qint64 batchCompleted READ batchCompleted NOTIFY batchCompletedChanged)

public:
    // `usesRecognitionModel` is asked once per batch, on the main thread.
    RecognitionManager(std::shared_ptr<AudioAnalysisService> audioAnalysis, std::shared_ptr<TrackNamingService> naming,
                       std::function<bool()> usesRecognitionModel, QObject* parent = nullptr);
    ~RecognitionManager() override;

    // The verdict of every file classified since the last reset.
    const RecognitionResults& results() const { return results_; }
    // Files admitted by a batch whose verdict is not stored yet.
    const RecognitionFileSet& inProgress() const { return inProgress_; }
    // Files admitted, and verdicts stored, since a batch last started while nothing was pending.
    qint64 batchTotal() const { return batchTotal_; }
    qint64 batchCompleted() const { return batchCompleted_; }
    std::uint64_t generation() const { return generation_; }

    const std::shared_ptr<AudioAnalysisService>& audioAnalysis() const { return audioAnalysis_; }
    const std::shared_ptr<TrackNamingService>& naming() const { return naming_; }

    // Verdicts carried over by callers (the files a stereo merge made from classified ones).
    void setResults(RecognitionResults results);
    void insertResult(const sk::FileURL& file, AudioClassification verdict);

    // The stored verdict of `file`; none when there is no file or no verdict.
    std::optional<AudioClassification> classification(const std::optional<sk::FileURL>& file) const;
    std::optional<AudioClassification> entry(const std::optional<sk::FileURL>& file) const
    {
        return classification(file);
    }

    // Classifies the files that have no verdict and are not pending, in order, and stores one
    // verdict per file. Never throws; batches may overlap and share the counters.
    QCoro::Task<void> classifyBatch(std::vector<sk::FileURL> files);

    // Adds 1 to the generation, then empties the verdicts and the pending files and zeroes both
    // counters, in that order.
    void reset();

signals:
    void resultsChanged();
    void inProgressChanged();
    void batchTotalChanged();
    void batchCompletedChanged();

private:
    void setBatchTotal(qint64 value);
    void setBatchCompleted(qint64 value);
    // Stores `verdict`, then marks the file done: no longer pending, one more completed.
    void complete(const sk::FileURL& file, AudioClassification verdict);
    void markCompleted(const sk::FileURL& file);

    RecognitionResults results_;
    RecognitionFileSet inProgress_;
    qint64 batchTotal_ = 0;
    qint64 batchCompleted_ = 0;
    std::uint64_t generation_ = 0;
    std::shared_ptr<AudioAnalysisService> audioAnalysis_;
    std::shared_ptr<TrackNamingService> naming_;
    std::function<bool()> usesRecognitionModel_;
};

// The verdict of a file's name alone, from the classifier's primary category: confident when the
// category names one of the model's labels, else unclassified. No classifier reads nothing.
AudioClassification fileNameVerdict(const vrk::VeltoClassifier* classifier, const std::string& stem);

} // namespace quenda

Q_DECLARE_METATYPE(quenda::RecognitionResults)
Q_DECLARE_METATYPE(quenda::RecognitionFileSet)
