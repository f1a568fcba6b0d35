#pragma once

// Stand-ins for the main window's content in previews, the gallery and tests: a queue held in
// memory that records what is asked of it, a mix player that plays nothing, and ContentViewPreview,
// which builds a ContentViewModel over them (with in-memory defaults, no session, no tour, the
// session-settings page over the import previews' stand-ins) on the screen and page it is given.

#include <Quenda2/content/ContentViewModel.h>
#include <Quenda2/queue/HeldQueue.h>

#include <vEditorEngine/audio/MultiTrackPlaying.h>

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda::content {

class PreviewContentQueue : public HeldQueue {
    Q_OBJECT

public:
    using HeldQueue::HeldQueue;

    std::int64_t queuedCount() const override { return static_cast<std::int64_t>(jobs_.size()); }
    void removeJob(const QUuid& id) override;
    void removeJobs(const std::set<QUuid>& ids) override;
    void clearFinished() override { ++clearFinishedCount; }
    void dismissCompletionSummary() override { publishSummary(std::nullopt); }

    // The operations the content calls beyond QueueManaging, as QueueManager does them here:
    // enqueue appends a queued job; start records the subset (and runs nothing) unless the queue
    // is processing; removeUnlessRunning spares the running job.
    void enqueue(QueueJobKind kind, std::string title, std::string subtitle, QUuid id);
    void startJobs(std::set<QUuid> ids);
    void removeUnlessRunning(const QUuid& id);

    // Also which job runs (the one removeUnlessRunning spares).
    void publishProcessing(bool processing, std::optional<QUuid> runningJob = std::nullopt);

    std::vector<std::set<QUuid>> startedSubsets;
    std::vector<QUuid> removalRequests;
    int clearFinishedCount = 0;

private:
    std::optional<QUuid> runningJob_;
};

// Whether a session is open, as the test or preview sets it, told through the signal the
// session manager has.
class PreviewContentSession : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    bool open = false;
    void publish(bool isOpen)
    {
        open = isOpen;
        emit currentSessionChanged();
    }

signals:
    void currentSessionChanged();
};

// Plays nothing; remembers what it was told.
class SilentMixPlayer final : public ve::MultiTrackPlaying {
public:
    bool isPlaying() const override { return playing; }
    double currentTime() const override { return 0; }
    void setTracks(const std::vector<ve::Track>&) override {}
    void setGains(const ve::TrackGains&) override {}
    void play() override { playing = true; }
    void pause() override { playing = false; }
    void stop() override
    {
        playing = false;
        ++stops;
    }
    void seek(double) override {}
    void setOutputDevice(const std::optional<std::string>& uid) override { outputDevice = uid; }

    bool playing = false;
    int stops = 0;
    std::optional<std::optional<std::string>> outputDevice;
};

class ContentViewPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::content::ContentViewModel* viewModel READ viewModel CONSTANT)
    // A ContentScreen value: the screen the preview is taken to (through the moves a user makes).
    Q_PROPERTY(int screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(int importSubScreen READ importSubScreen WRITE setImportSubScreen NOTIFY screenChanged)
    Q_PROPERTY(QStringList trackNames READ trackNames WRITE setTrackNames NOTIFY screenChanged)
    Q_PROPERTY(QStringList jobTitles READ jobTitles WRITE setJobTitles NOTIFY screenChanged)
    Q_PROPERTY(QString commitMessage READ commitMessage WRITE setCommitMessage NOTIFY screenChanged)

public:
    explicit ContentViewPreview(QObject* parent = nullptr);
    // The same content with a tour that hears of its screens and pages, as the main window's does.
    explicit ContentViewPreview(ContentTour* tour, QObject* parent = nullptr);
    ~ContentViewPreview() override;

    ContentViewModel* viewModel() const { return viewModel_.get(); }
    PreviewContentQueue& queue() const { return *queue_; }
    int screen() const { return viewModel_->currentScreenValue(); }
    void setScreen(int screen);
    int importSubScreen() const { return viewModel_->importSubScreen(); }
    void setImportSubScreen(int page) { viewModel_->setImportSubScreen(page); }
    QStringList trackNames() const { return viewModel_->trackNames(); }
    void setTrackNames(const QStringList& names);
    QStringList jobTitles() const;
    void setJobTitles(const QStringList& titles);
    QString commitMessage() const { return viewModel_->commitMessage(); }
    void setCommitMessage(const QString& message);
    // Gallery stand-in: the import page's note of a drop that left three files out and held more
    // than the load's limit, its list open or not.
    Q_INVOKABLE void previewLeftOutFiles(bool expanded);

signals:
    void screenChanged();

private:
    std::unique_ptr<sk::UserDefaults> defaults_;
    std::unique_ptr<PreviewContentQueue> queue_;
    std::unique_ptr<ContentViewModel> viewModel_;
};

} // namespace quenda::content
