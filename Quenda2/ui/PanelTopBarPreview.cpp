/*
 * Feeds a panel top bar with stand-alone data built from a few plain values. A setter stores its
 * value and calls publish(), which pushes the whole stored state into the queue, the export and
 * import models and the engine, then emits changed(). The objects handed out are created once and
 * refilled in place, so a view can keep its pointers while the values change.
 */
#include <Quenda2/ui/PanelTopBarPreview.h>

#include <Quenda2/queue/HeldQueue.h>

#include <algorithm>

namespace quenda::ui {

namespace {

using PreviewBarQueue = HeldQueue;

class PreviewBarExport final : public ExportRefreshSource {
public:
    bool hasOpenSession() const override { return open; }
    bool routesLoading() const override { return loading; }
    // Both refreshes finish at once without touching any state, so a click on the refresh button
    // runs its full sequence and leaves the preview as it was.
    QCoro::Task<> refreshTracks() override { co_return; }
    QCoro::Task<> refreshIO() override { co_return; }

    // Matches the initial openSession_, so the model already agrees with the preview before a
    // setter has run publish().
    bool open = true;
    bool loading = false;
};

class PreviewBarImport final : public ImportRoutingSource {
public:
    const std::set<QUuid>& routingSelection() const override { return selection; }
    // Announces every call, even when the set is the same as before; publish() relies on this as
    // its only notice of the selection.
    void setRoutingSelection(std::set<QUuid> next) override
    {
        selection = std::move(next);
        emit routingSelectionChanged();
    }
    void setRoutingAnchor(std::optional<QUuid>) override {}
    bool isDiscoveringRoutes() const override { return discovering; }
    const std::vector<RouteOutput>& routeChoices() const override { return routes; }
    void assignRouteToSelection(std::optional<RouteOutput>) override {}

    std::set<QUuid> selection;
    bool discovering = false;
    std::vector<RouteOutput> routes;
};

// An unmatched name, such as "none", gives no value, and publish() then leaves that job out of the
// status map. The match is exact, so "Queued" counts as unmatched too.
std::optional<QueueJobStatus> previewBarStatus(const QString& name)
{
    if (name == QLatin1String("queued")) {
        return QueueJobStatus::queued();
    }
    if (name == QLatin1String("running")) {
        return QueueJobStatus::running({});
    }
    if (name == QLatin1String("completed")) {
        return QueueJobStatus::completed(QueueJobOutcome{});
    }
    if (name == QLatin1String("failed")) {
        return QueueJobStatus::failed("Pro Tools quit while the job ran.");
    }
    if (name == QLatin1String("cancelled")) {
        return QueueJobStatus::cancelled();
    }
    return std::nullopt;
}

} // namespace

struct PanelTopBarPreview::Parts {
    PreviewBarQueue queue;
    PreviewBarExport exportModel;
    PreviewBarImport importModel;
};

PanelTopBarPreview::PanelTopBarPreview(QObject* parent)
    : QObject(parent)
    , parts_(std::make_unique<Parts>())
    , engine_(std::make_unique<ve::MultiTrackEngine>(nullptr, nullptr, 256, 1))
{
}

// Defined here because Parts is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
PanelTopBarPreview::~PanelTopBarPreview() = default;

// The pointer stays owned by parts_ and is valid only as long as this object lives; the same goes
// for the export and import sources.
QueueManaging* PanelTopBarPreview::queue() const
{
    return &parts_->queue;
}

ExportRefreshSource* PanelTopBarPreview::exportSource() const
{
    return &parts_->exportModel;
}

ImportRoutingSource* PanelTopBarPreview::importSource() const
{
    return &parts_->importModel;
}

void PanelTopBarPreview::setJobStatuses(const QStringList& statuses)
{
    jobStatuses_ = statuses;
    publish();
}

void PanelTopBarPreview::setProcessing(bool processing)
{
    processing_ = processing;
    publish();
}

void PanelTopBarPreview::setOpenSession(bool open)
{
    openSession_ = open;
    publish();
}

void PanelTopBarPreview::setRoutesLoading(bool loading)
{
    routesLoading_ = loading;
    publish();
}

void PanelTopBarPreview::setTrackCount(int count)
{
    // A negative count could never equal the engine's track count, so publish() would rebuild the
    // tracks on each call; -3 is stored as 0.
    trackCount_ = std::max(0, count);
    publish();
}

void PanelTopBarPreview::setSelectedCount(int count)
{
    // Only the lower bound is applied here. The upper one waits for publish(), so the selected
    // count may be set before the track count.
    selectedCount_ = std::max(0, count);
    publish();
}

void PanelTopBarPreview::setRouteNames(const QStringList& names)
{
    routeNames_ = names;
    publish();
}

void PanelTopBarPreview::setDiscoveringRoutes(bool discovering)
{
    discoveringRoutes_ = discovering;
    publish();
}

void PanelTopBarPreview::publish()
{
    PreviewBarQueue& queue = parts_->queue;
    std::vector<QueueJob> jobs;
    std::map<QUuid, QueueJobStatus> statuses;
    for (const QString& name : jobStatuses_) {
        QueueJob job;
        // Ids are new on each publish, so a job cannot be followed by id from one setter call to
        // the next.
        job.id = QUuid::createUuid();
        job.title = "Preview job";
        if (const auto status = previewBarStatus(name)) {
            // The status is filed under the id before the job is moved into the list.
            statuses.emplace(job.id, *status);
        }
        jobs.push_back(std::move(job));
    }
    queue.publishJobs(std::move(jobs));
    queue.publishStatuses(std::move(statuses));
    queue.publishProcessing(processing_);

    // Both fields are written before either signal goes out, so a listener to the first one
    // already reads the new pair.
    parts_->exportModel.open = openSession_;
    parts_->exportModel.loading = routesLoading_;
    emit parts_->exportModel.openSessionChanged();
    emit parts_->exportModel.routesLoadingChanged();

    // Tracks are rebuilt only when their number changes; otherwise they keep their ids, and a
    // change to the jobs, for example, leaves the same tracks selected.
    if (static_cast<int>(engine_->tracks().size()) != trackCount_) {
        ve::TrackList tracks;
        for (int i = 0; i < trackCount_; ++i) {
            tracks.emplace_back(QUuid::createUuid(), "Track " + std::to_string(i + 1), std::vector<ve::TrackClip>{}, i,
                                ve::TrackCategory{});
        }
        engine_->setTracks(std::move(tracks));
    }
    PreviewBarImport& importModel = parts_->importModel;
    importModel.routes.clear();
    for (const QString& name : routeNames_) {
        importModel.routes.push_back(RouteOutput{name.toStdString(), RouteOutputType::bus, std::nullopt});
    }
    importModel.discovering = discoveringRoutes_;
    std::set<QUuid> selection;
    const auto& tracks = engine_->tracks();
    // With 5 selected and 3 tracks the loop stops at 3, while selectedCount_ stays 5 and applies
    // again once there are more tracks.
    for (int i = 0; i < std::min<int>(selectedCount_, static_cast<int>(tracks.size())); ++i) {
        selection.insert(tracks[static_cast<std::size_t>(i)].id);
    }
    emit importModel.routeChoicesChanged();
    emit importModel.isDiscoveringRoutesChanged();
    importModel.setRoutingSelection(std::move(selection));
    emit changed();
}

} // namespace quenda::ui
