// The prints list's preview: its controller, the rows' tracks and preview panels, the space bar
// and the notice of a restore that could not reach Pro Tools.

#include <Quenda2/export/PrintsListViewModel.h>

#include <QMetaObject>

namespace quenda::exportscreens {

void PrintsListViewModel::makePreview()
{
    for (const QMetaObject::Connection& connection : previewConnections_) {
        disconnect(connection);
    }
    previewConnections_.clear();
    // A controller belongs to one export model: another model gets a new one, and the old one
    // stops its preview as it goes.
    delete preview_;
    preview_ = nullptr;
    rowPanels_.clear();
    if (model_) {
        preview_ = new PrintPreviewController(model_, *clock_, *sleeper_, this);
        using C = PrintPreviewController;
        for (auto signal :
             {&C::activePrintIDChanged, &C::panelPrintIDChanged, &C::phaseChanged, &C::isPlayingChanged}) {
            previewConnections_.push_back(
                connect(preview_, signal, this, &PrintsListViewModel::schedulePreviewObservation));
        }
        previewConnections_.push_back(
            connect(preview_, &C::pendingRestoreChanged, this, [this] { emit bannersChanged(); }));
    }
    emit previewChanged();
    emit spaceCommandChanged();
}

PrintsListViewModel::RowPanels& PrintsListViewModel::panelsFor(const QUuid& id)
{
    auto found = rowPanels_.find(id);
    if (found == rowPanels_.end()) {
        // A new row starts with both panels folded; the bar then follows later changes.
        RowPanels panels;
        panels.panelShown = PrintRowPreviewState::of(preview_, id).isPanelShown;
        found = rowPanels_.emplace(id, panels).first;
    }
    return found->second;
}

void PrintsListViewModel::schedulePreviewObservation()
{
    // One operation of the controller publishes several values in a row: the rows look at the
    // outcome once, after it, not at the steps between.
    if (previewObservationQueued_) {
        return;
    }
    previewObservationQueued_ = true;
    QMetaObject::invokeMethod(this, &PrintsListViewModel::observePreview, Qt::QueuedConnection);
}

void PrintsListViewModel::observePreview()
{
    previewObservationQueued_ = false;
    if (model_) {
        for (const Print& print : model_->prints()) {
            RowPanels& panels = panelsFor(print.id);
            const bool shown = PrintRowPreviewState::of(preview_, print.id).isPanelShown;
            if (shown != panels.panelShown) {
                panels.panelShown = shown;
                panels.waveformShown = shown;
            }
        }
    }
    rebuildRows();
}

void PrintsListViewModel::togglePreview(const QString& printID)
{
    const Print* listed = printWithID(printID);
    if (!listed || !preview_) {
        return;
    }
    const Print print = *listed;
    if (preview_->activePrintID() != print.id) {
        panelsFor(print.id).tracksExpanded = false;
        rebuildRows();
    }
    preview_->toggle(print);
}

void PrintsListViewModel::toggleTracks(const QString& printID)
{
    const Print* print = printWithID(printID);
    if (!print || print->tracks.empty()) {
        return;
    }
    const QUuid id = print->id;
    RowPanels& panels = panelsFor(id);
    panels.tracksExpanded = !panels.tracksExpanded;
    const bool expanded = panels.tracksExpanded;
    rebuildRows();
    if (expanded && preview_) {
        preview_->closePanel(id);
    }
}

void PrintsListViewModel::closePreviewBar(const QString& printID)
{
    const Print* print = printWithID(printID);
    if (!print || !preview_) {
        return;
    }
    const QUuid id = print->id;
    panelsFor(id).waveformShown = false;
    rebuildRows();
    if (reduceMotion_) {
        preview_->closePanel(id);
        return;
    }
    // Not cancelled by a later request: each close request closes the panel it asked for.
    sk::TaskHandle<void>::start(this,
                                [self = QPointer<PrintsListViewModel>(this), &sleeper = *sleeper_,
                                 id](std::stop_token stop) -> QCoro::Task<void> {
                                    const sk::SleepResult waited = co_await sleeper.sleep(closePanelDelay, stop);
                                    if (waited == sk::SleepResult::elapsed && self && self->preview_) {
                                        self->preview_->closePanel(id);
                                    }
                                });
}

PrintsListSpaceCommand PrintsListViewModel::spaceCommand() const
{
    if (!preview_) {
        return PrintsListSpaceCommand::none;
    }
    if (preview_->isPlaying()) {
        return PrintsListSpaceCommand::pausePreview;
    }
    if (!isEditorPresented() && !singleSelectedPrintID().isEmpty()) {
        return PrintsListSpaceCommand::previewSelectedPrint;
    }
    if (preview_->isPaused() && !isEditorPresented()) {
        return PrintsListSpaceCommand::resumePreview;
    }
    return PrintsListSpaceCommand::none;
}

QString PrintsListViewModel::spaceCommandTitle() const
{
    switch (spaceCommand()) {
    case PrintsListSpaceCommand::pausePreview:
        return QStringLiteral("Pause Preview");
    case PrintsListSpaceCommand::previewSelectedPrint:
        return QStringLiteral("Preview Selected Print");
    case PrintsListSpaceCommand::resumePreview:
        return QStringLiteral("Resume Preview");
    case PrintsListSpaceCommand::none:
        break;
    }
    return {};
}

void PrintsListViewModel::performSpaceCommand()
{
    switch (spaceCommand()) {
    case PrintsListSpaceCommand::pausePreview:
        preview_->pause();
        break;
    case PrintsListSpaceCommand::previewSelectedPrint:
        if (const Print* print = printWithID(singleSelectedPrintID())) {
            const Print copy = *print;
            preview_->toggle(copy);
        }
        break;
    case PrintsListSpaceCommand::resumePreview:
        // Only while still paused when the key is pressed.
        if (preview_->isPaused()) {
            preview_->resume();
        }
        break;
    case PrintsListSpaceCommand::none:
        break;
    }
}

QStringList PrintsListViewModel::previewRestoreMessages() const
{
    if (!preview_ || !preview_->sessionMayHoldPreviewChanges()) {
        return {};
    }
    return {preview_->pendingRestoreNotice()};
}

} // namespace quenda::exportscreens
