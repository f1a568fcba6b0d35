/*
 * Puts the export screens' view model behind the interface the main window calls, converting
 * string types and relaying signals on the way. Setup runs one way: the container's services and a
 * commit sink are gathered first, then the constructor hands them to the model it creates. After
 * that, calls go to the model, which holds the state, and its signals come back out under the
 * interface's names.
 */
#include <Quenda2/content/ExportWorkflowModel.h>

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/queue/QueueManager.h>

#include <QUuid>

namespace quenda::content {

ExportWorkflowModel::ExportWorkflowModel(ProToolsExportSessionViewModel::Dependencies dependencies, QObject* parent)
    : ExportSessionModel(parent)
    , model_(std::make_unique<ProToolsExportSessionViewModel>())
{
    // Configured before the connections below, so a signal sent during configuration is not
    // relayed.
    model_->configure(std::move(dependencies));
    connect(model_.get(), &ProToolsExportSessionViewModel::openSessionChanged, this,
            &ExportSessionModel::openSessionChanged);
    connect(model_.get(), &ProToolsExportSessionViewModel::routesLoadingChanged, this,
            &ExportSessionModel::routesLoadingChanged);
    connect(model_.get(), &ProToolsExportSessionViewModel::presetErrorChanged, this,
            &ExportSessionModel::presetErrorChanged);
    connect(model_.get(), &ProToolsExportSessionViewModel::selectedPrintIDsChanged, this,
            &ExportSessionModel::printSelectionChanged);
}

// Each closure holds the queue by reference, so the queue must outlive the sink and whatever model
// receives it.
ExportCommitSink ExportWorkflowModel::commitSink(QueueManager& queue)
{
    ExportCommitSink sink;
    sink.runNow = [&queue](ExportJobPayload payload, std::string title, std::string subtitle) {
        // The id is made first because both calls need it: with jobs A and B already queued, the
        // subset passed to start holds only the new id.
        const QUuid id = QUuid::createUuid();
        queue.enqueue(QueueJobKind::export_(std::move(payload)), std::move(title), std::move(subtitle), id);
        queue.start(QueueManager::Subset(std::set<QUuid>{id}));
    };
    sink.runAll = [&queue](ExportJobPayload payload, std::string title, std::string subtitle) {
        queue.enqueue(QueueJobKind::export_(std::move(payload)), std::move(title), std::move(subtitle),
                      QUuid::createUuid());
        queue.start();
    };
    sink.enqueue = [&queue](ExportJobPayload payload, std::string title, std::string subtitle) {
        queue.enqueue(QueueJobKind::export_(std::move(payload)), std::move(title), std::move(subtitle),
                      QUuid::createUuid());
    };
    return sink;
}

// The result holds addresses of the container's services, so the container must outlive the model
// configured with them.
ProToolsExportSessionViewModel::Dependencies ExportWorkflowModel::dependencies(AppContainer& container)
{
    ProToolsExportSessionViewModel::Dependencies deps;
    deps.sessionManager = &container.sessionManager();
    deps.settings = &container.settingsManager();
    deps.printLibrary = &container.printLibraryManager();
    deps.commit = commitSink(container.queueManager());
    deps.routeDiscovery = &container.proToolsRouteDiscovery();
    deps.ptsl = &container.ptslClient();
    deps.naming = &container.trackNamingService();
    deps.windowOps = &container.proToolsWindowOps();
    deps.defaults = &container.userDefaults();
    return deps;
}

QCoro::Task<> ExportWorkflowModel::refreshTracks()
{
    co_await model_->rereadTracks();
}

QCoro::Task<> ExportWorkflowModel::refreshIO()
{
    co_await model_->rereadRouting();
}

std::optional<QString> ExportWorkflowModel::presetError() const
{
    // No error stays no error, but an empty string still counts as one being present.
    const std::optional<std::string>& error = model_->presetError();
    return error ? std::optional<QString>(QString::fromStdString(*error)) : std::nullopt;
}

void ExportWorkflowModel::setPresetError(std::optional<QString> error)
{
    model_->setPresetError(error ? std::optional<std::string>(error->toStdString()) : std::nullopt);
}

void ExportWorkflowModel::clearPrintSelection()
{
    // The anchor is separate state in the model, so it takes its own call to clear it.
    model_->setSelectedPrintIDs({});
    model_->setPrintsAnchor(std::nullopt);
}

void ExportWorkflowModel::deleteSelectedPrints()
{
    // Works on a copy, so the ids to remove stay fixed even if the model's selection changes
    // during removal.
    const std::set<QUuid> selected = model_->selectedPrintIDs();
    model_->removePrints(selected);
}

} // namespace quenda::content
