/*
 * Gathers the models of the bar's buttons under one parent and decides which groups show. Sources
 * and the engine are not stored here: the setters pass them to the child models, and the getters
 * read them back from one of those. Whatever affects visibility ends in layoutChanged, on which
 * the computed flags are read again.
 */
#include <Quenda2/ui/PanelTopBar.h>

namespace quenda::ui {

PanelTopBarModel::PanelTopBarModel(QObject* parent)
    : QObject(parent)
    , queueButton_(new QueueToolbarButtonModel(this))
    , refreshButton_(new RefreshExportButtonModel(this))
    , selectionCounter_(new RoutingSelectionCounterModel(this))
    , selectAllButton_(new SelectAllRoutingButtonModel(this))
    , assignBusMenu_(new AssignBusMenuModel(this))
    , settingsButton_(new SettingsToolbarButtonModel(this))
{
    // The action is looked up at click time, so replacing it needs no new connection.
    connect(queueButton_, &QueueToolbarButtonModel::triggered, this, [this] {
        if (queueAction_) {
            queueAction_();
        }
    });
    connect(settingsButton_, &SettingsToolbarButtonModel::triggered, this, &PanelTopBarModel::settingsRequested);
    // showsSelectionCounter() depends on the counter's selection, so its changes have to be passed
    // on as layout changes.
    connect(selectionCounter_, &RoutingSelectionCounterModel::stateChanged, this, &PanelTopBarModel::layoutChanged);
}

void PanelTopBarModel::setQueue(QueueManaging* queue)
{
    if (queue == queue_) {
        return;
    }
    if (queue_) {
        // Drops the destroyed connection, so the end of a replaced queue no longer touches this
        // bar.
        disconnect(queue_, nullptr, this, nullptr);
    }
    queue_ = queue;
    if (queue_) {
        // The QPointer clears itself when the queue dies but signals nothing; this makes bindings
        // read showsQueueButton() again.
        connect(queue_, &QObject::destroyed, this, &PanelTopBarModel::layoutChanged);
    }
    queueButton_->setQueue(queue);
    emit queueChanged();
    emit layoutChanged();
}

void PanelTopBarModel::setQueueAction(std::function<void()> action)
{
    queueAction_ = std::move(action);
    // Clears any script function set earlier, so the property does not report an action that is no
    // longer in use.
    queueActionValue_ = QJSValue();
    emit queueActionChanged();
    emit layoutChanged();
}

void PanelTopBarModel::setQueueActionValue(const QJSValue& action)
{
    queueActionValue_ = action;
    // Undefined or any other non-callable value empties queueAction_, which hides the queue
    // button.
    if (action.isCallable()) {
        queueAction_ = [this] {
            QJSValue callable = queueActionValue_;
            callable.call();
        };
    } else {
        queueAction_ = nullptr;
    }
    emit queueActionChanged();
    emit layoutChanged();
}

void PanelTopBarModel::setIsViewingQueue(bool viewing)
{
    if (viewing == queueButton_->isViewingQueue()) {
        return;
    }
    queueButton_->setIsViewingQueue(viewing);
    emit isViewingQueueChanged();
}

void PanelTopBarModel::setShowsPrintsActions(bool shows)
{
    if (shows == showsPrintsActions_) {
        return;
    }
    showsPrintsActions_ = shows;
    emit layoutChanged();
}

void PanelTopBarModel::setShowsRoutingActions(bool shows)
{
    if (shows == showsRoutingActions_) {
        return;
    }
    showsRoutingActions_ = shows;
    emit layoutChanged();
}

void PanelTopBarModel::setExportSource(ExportRefreshSource* source)
{
    if (source == refreshButton_->source()) {
        return;
    }
    refreshButton_->setSource(source);
    emit exportSourceChanged();
}

void PanelTopBarModel::setImportSource(ImportRoutingSource* source)
{
    // The counter's source stands for all three routing models, so they must be changed together.
    if (source == selectionCounter_->source()) {
        return;
    }
    selectionCounter_->setSource(source);
    selectAllButton_->setSource(source);
    assignBusMenu_->setSource(source);
    emit importSourceChanged();
}

void PanelTopBarModel::setEngine(ve::MultiTrackEngine* engine)
{
    if (engine == selectAllButton_->engine()) {
        return;
    }
    selectAllButton_->setEngine(engine);
    emit engineChanged();
}

void PanelTopBarModel::setOnboardingOnScreen(bool onScreen)
{
    if (onScreen == onboardingOnScreen_) {
        return;
    }
    onboardingOnScreen_ = onScreen;
    emit layoutChanged();
}

bool PanelTopBarModel::showsQueueButton() const
{
    // The queue, the action and the tour flag each announce their changes through layoutChanged.
    return queue_ && queueAction_ && !onboardingOnScreen_;
}

bool PanelTopBarModel::showsSelectionCounter() const
{
    return showsRoutingActions_ && selectionCounter_->hasSelection();
}

} // namespace quenda::ui
