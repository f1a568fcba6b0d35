/*
 * Builds a complete main-window view model without the application's container, for showing its
 * screens with sample content. The view model runs over in-memory defaults and a queue that holds
 * jobs and records start and removal requests but runs nothing. The view model reaches the queue
 * through the callbacks given at construction, while the preview's setters drive the view model,
 * its engine or the queue directly. Setters that change the screen, tracks, jobs or toast end with
 * screenChanged(), after the new state is in place.
 */
#include <Quenda2/content/ContentViewPreview.h>

#include <Quenda2/import/ImportScreenPagePreview.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <algorithm>

namespace quenda::content {

void PreviewContentQueue::removeJob(const QUuid& id)
{
    removeJobs({id});
}

void PreviewContentQueue::removeJobs(const std::set<QUuid>& ids)
{
    // Ids the queue does not hold are ignored, and jobsChanged() is emitted even when nothing was
    // removed.
    std::erase_if(jobs_, [&ids](const QueueJob& job) { return ids.contains(job.id); });
    emit jobsChanged();
}

void PreviewContentQueue::enqueue(QueueJobKind kind, std::string title, std::string subtitle, QUuid id)
{
    QueueJob job;
    job.id = id;
    job.title = std::move(title);
    job.subtitle = std::move(subtitle);
    job.kind = std::move(kind);
    jobs_.push_back(std::move(job));
    // The default status goes in before either signal, so a listener to jobsChanged() already
    // finds an entry for the new job.
    statuses_[id] = QueueJobStatus{};
    emit jobsChanged();
    emit statusesChanged();
}

void PreviewContentQueue::startJobs(std::set<QUuid> ids)
{
    // A request made while processing is dropped without being recorded, so startedSubsets holds
    // only the accepted ones.
    if (processing_) {
        return;
    }
    startedSubsets.push_back(std::move(ids));
}

void PreviewContentQueue::removeUnlessRunning(const QUuid& id)
{
    // Recorded before the check, so a refused removal still shows among the requests. With no
    // running job the comparison is false and the job goes.
    removalRequests.push_back(id);
    if (runningJob_ == id) {
        return;
    }
    removeJob(id);
}

void PreviewContentQueue::markReopened(const QUuid& id)
{
    const auto found = statuses().find(id);
    const auto* failed = found == statuses().end() ? nullptr : found->second.as<QueueJobStatus::Failed>();
    // Only a failed job not yet marked goes on; an unknown id, another status or a second call
    // publishes nothing.
    if (failed == nullptr || failed->reopened) {
        return;
    }
    // The found status belongs to the held map, so the mark is made on a copy and the whole map is
    // published anew.
    QueueJobStatus::Failed marked = *failed;
    marked.reopened = true;
    auto statuses = this->statuses();
    statuses.insert_or_assign(id, QueueJobStatus{std::move(marked)});
    publishStatuses(std::move(statuses));
}

void PreviewContentQueue::publishProcessing(bool processing, std::optional<QUuid> runningJob)
{
    // Set before the base class publishes, so whatever reacts to the change already sees the
    // matching running job.
    runningJob_ = runningJob;
    HeldQueue::publishProcessing(processing);
}

ContentViewPreview::ContentViewPreview(QObject* parent) : ContentViewPreview(static_cast<ContentTour*>(nullptr), parent)
{
}

ContentViewPreview::ContentViewPreview(ContentTour* tour, QObject* parent)
    : QObject(parent)
    , defaults_(sk::UserDefaults::inMemory())
    , queue_(std::make_unique<PreviewContentQueue>())
{
    // The callbacks capture the queue object itself, which the preview owns and which must outlive
    // the view model.
    PreviewContentQueue& queue = *queue_;
    // The no-op recordScreen matters: left empty, screen views would go to the analytics facade.
    viewModel_ = std::make_unique<ContentViewModel>(ContentViewModel::Services{
        .queue = queue,
        .enqueue = [&queue](QueueJobKind kind, std::string title, std::string subtitle,
                            QUuid id) { queue.enqueue(std::move(kind), std::move(title), std::move(subtitle), id); },
        .startJobs = [&queue](std::set<QUuid> ids) { queue.startJobs(std::move(ids)); },
        .removeUnlessRunning = [&queue](const QUuid& id) { queue.removeUnlessRunning(id); },
        .markReopened = [&queue](const QUuid& id) { queue.markReopened(id); },
        .sessionIsOpen = [] { return false; },
        .defaults = *defaults_,
        .makeEngine =
            [] { return std::make_unique<ve::MultiTrackEngine>(nullptr, std::make_shared<SilentMixPlayer>(), 256, 1); },
        .makeImportDestination =
            [](ProToolsImportSessionViewModel& model, ImportDestinationStep::TracksSource tracks) {
                return importscreen::makePreviewDestinationPage(model, std::move(tracks));
            },
        .makeImportPage =
            [this](ProToolsImportSessionViewModel& model, ImportDestinationPage& destination,
                   ve::MultiTrackEngine& engine, HomeViewModel&) {
                // The tracks are read from the engine at each call, so the page follows later
                // setTrackNames() calls.
                return importscreen::makePreviewScreenPage(model, destination, *defaults_,
                                                           [&engine] { return engine.tracks(); });
            },
        .tour = tour,
        .recordScreen = [](const std::string&) {},
    });
}

ContentViewPreview::~ContentViewPreview() = default;

void ContentViewPreview::setScreen(int screen)
{
    const AppState state = ContentScreen::state(screen);
    // The queue screen takes the toolbar button's path; the others take the dashboard's, which
    // prepares the screen before showing it.
    if (state == AppState::processing) {
        viewModel_->openQueue();
    } else {
        viewModel_->navigate(state);
    }
    emit screenChanged();
}

void ContentViewPreview::setTrackNames(const QStringList& names)
{
    ve::TrackList tracks;
    for (const QString& name : names) {
        // The size is read before the track is added, so three names get 0, 1 and 2. Tracks have
        // fresh ids and no clips, and replace the engine's whole list.
        tracks.emplace_back(QUuid::createUuid(), name.toStdString(), std::vector<ve::TrackClip>{},
                            static_cast<std::int64_t>(tracks.size()), ve::TrackCategory{});
    }
    viewModel_->engine()->setTracks(std::move(tracks));
    emit screenChanged();
}

QStringList ContentViewPreview::jobTitles() const
{
    QStringList titles;
    for (const QueueJob& job : queue_->jobs()) {
        titles.push_back(QString::fromStdString(job.title));
    }
    return titles;
}

void ContentViewPreview::setJobTitles(const QStringList& titles)
{
    std::vector<QueueJob> jobs;
    for (const QString& title : titles) {
        QueueJob job;
        // Ids are new at each call, so setting the same titles again gives different jobs. No
        // status is written for them here.
        job.id = QUuid::createUuid();
        job.title = title.toStdString();
        jobs.push_back(std::move(job));
    }
    queue_->publishJobs(std::move(jobs));
    emit screenChanged();
}

void ContentViewPreview::previewLeftOutFiles(bool expanded)
{
    using Reason = ImportFilesRowLoad::LeftOutFile::Reason;
    ImportFilesRowLoad::Outcome outcome;
    // Three different reasons and the limit note together let one view show the varied wording.
    outcome.leftOut = {{"Gtr DI.wav", Reason::noPermission},
                       {"Room Mic.wav", Reason::noAudio},
                       {"Stems/Vox Comp.wav", Reason::unreadable}};
    outcome.limitNote = ImportFilesRowLoad::limitNote(ImportFilesRowLoad::defaultAudioFileLimit);
    viewModel_->importLeftOut()->present(outcome);
    viewModel_->importLeftOut()->setExpanded(expanded);
}

void ContentViewPreview::setCommitMessage(const QString& message)
{
    // An empty string stands for no toast, matching how the view model's commitMessage() reads
    // when none is set.
    if (message.isEmpty()) {
        viewModel_->dismissCommitMessage();
    } else {
        viewModel_->showCommitMessage(message);
    }
    emit screenChanged();
}

} // namespace quenda::content
