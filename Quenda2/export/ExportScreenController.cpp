/*
 * Drives the export screen: it reads the session, switches between the prints and the print
 * settings, and hands the selected prints to the queue. The controller takes its data from the
 * model through its host and passes the model's signals on to QML and the bottom bar. The queue,
 * the tour, the recent sessions and the app's screens are reached through the host's services,
 * which are checked before use because they may be unset. setHost must come before appear, which
 * starts the load; without a host the screen counts as failed. ExportScreenPreview supplies a host
 * with staged data and records the calls.
 */
#include <Quenda2/export/ExportScreenController.h>

#include <Quenda2/platform/AppLog.h>

#include <SystemKit/text/Text.h>

#include <QStringList>

#include <cmath>
#include <utility>

namespace quenda::exportscreens {

namespace {

QString exportHostCount(std::int64_t count)
{
    return QString::fromStdString(sk::text::formatInteger(static_cast<std::int64_t>(count)));
}

// Sorts out frames with a NaN, an infinite value or a negative size. They need their own path
// because a comparison with NaN is false, so a tolerance test would take such a frame for
// unchanged.
bool exportHostUsableFrame(const QRectF& frame)
{
    return std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width())
           && std::isfinite(frame.height()) && frame.width() >= 0 && frame.height() >= 0;
}

bool exportHostExactlyEqual(const QRectF& a, const QRectF& b)
{
    // QRectF's own == is fuzzy; an unusable pair counts as the same only when it is identical.
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Once the sizes match, walking `updated` is enough: if each of its keys is also in `current`, the
// key sets are the same. The tolerance holds for x, y, width and height separately, and reaching
// it is not yet a difference: with 0.5, a shift of 0.5 is ignored and one of 0.75 counts.
template <class Key>
bool exportHostFramesDiffer(const std::map<Key, QRectF>& current, const std::map<Key, QRectF>& updated,
                            double tolerance)
{
    if (current.size() != updated.size()) {
        return true;
    }
    for (const auto& [key, frame] : updated) {
        const auto found = current.find(key);
        if (found == current.end()) {
            return true;
        }
        const QRectF& old = found->second;
        // The tolerance applies when both frames are usable. If either isn't, the pair must match
        // exactly.
        if (exportHostUsableFrame(frame) && exportHostUsableFrame(old)) {
            if (std::abs(frame.x() - old.x()) > tolerance || std::abs(frame.y() - old.y()) > tolerance
                || std::abs(frame.width() - old.width()) > tolerance
                || std::abs(frame.height() - old.height()) > tolerance) {
                return true;
            }
        } else if (!exportHostExactlyEqual(frame, old)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Turns a stored or passed page number into a page without a blind cast: 0 and 1 are known, 2 or
// -1 gives nothing.
std::optional<ExportScreens> exportScreensFromRawValue(int rawValue)
{
    switch (rawValue) {
    case 0:
        return ExportScreens::prints;
    case 1:
        return ExportScreens::printSettings;
    default:
        return std::nullopt;
    }
}

bool namedFramesDiffer(const std::map<QString, QRectF>& current, const std::map<QString, QRectF>& updated,
                       double tolerance)
{
    return exportHostFramesDiffer(current, updated, tolerance);
}

bool onboardingAnchorFramesDiffer(const std::map<ui::OnboardingAnchorID, QRectF>& current,
                                  const std::map<ui::OnboardingAnchorID, QRectF>& updated, double tolerance)
{
    return exportHostFramesDiffer(current, updated, tolerance);
}

// --- ExportScreenHost ---

ExportScreenHost::ExportScreenHost(ProToolsExportSessionViewModel& model, Services services, QObject* parent)
    : QObject(parent)
    , model_(&model)
    , services_(std::move(services))
{
}

int ExportScreenHost::subScreen() const
{
    // The page has one owner. With the service set it lives outside the host and ownSubScreen_ is
    // not looked at.
    return services_.subScreen ? services_.subScreen() : ownSubScreen_;
}

void ExportScreenHost::setSubScreen(int page)
{
    // This branch emits nothing. The owner of the page has to see to it that subScreenChanged is
    // emitted, as the controller updates its page and bar on that signal.
    if (services_.setSubScreen) {
        services_.setSubScreen(page);
        return;
    }
    if (page == ownSubScreen_) {
        return;
    }
    ownSubScreen_ = page;
    emit subScreenChanged();
}

// --- ExportScreenController ---

ExportScreenController::ExportScreenController(QObject* parent)
    : QObject(parent)
    , bottomBar_(new ui::BottomNavigationBarModel(this))
{
    // The bar is a child of the controller and is deleted with it, which is why its callbacks may
    // capture `this`.
    bottomBar_->setMaxPages(2);
    bottomBar_->setFinalActionLabel(QStringLiteral("Print"));
    bottomBar_->setSecondaryActionLabel(QStringLiteral("Add to Queue"));
    bottomBar_->setShowsPageIndicator(true);
    bottomBar_->setShowsNavigationButton(true);
    // Page 0 names its button after the page it leads to; page 1 is the last and has no label.
    bottomBar_->setPageActionLabel([](int page) -> std::optional<QString> {
        return page == 0 ? std::optional<QString>(QStringLiteral("Print settings")) : std::nullopt;
    });
    bottomBar_->setOnClick([this](int page) { showSubScreen(page); });
    bottomBar_->setOnFinalAction([this] { requestPrint(); });
    bottomBar_->setOnSecondaryAction([this] { addToQueue(); });
    // There is no host yet, so this first refresh leaves both print actions disabled.
    refreshBar();
}

ExportScreenController::~ExportScreenController()
{
    // The load of this appearance ends with it; the model's own read runs on and lands in the model.
    loadTask_.cancel();
}

// Swaps the host and announces again what is read through it. It doesn't start a load: appear() or
// retryLoad() does.
void ExportScreenController::setHost(ExportScreenHost* host)
{
    if (host == host_) {
        return;
    }
    // Without this, a former host could still move the page and refresh the bar of the new one.
    QObject::disconnect(hostSubScreen_);
    host_ = host;
    if (host_) {
        hostSubScreen_ = connect(host_, &ExportScreenHost::subScreenChanged, this, [this] {
            emit subScreenChanged();
            refreshBar();
        });
    }
    // The model's connections and the remembered editor and print state are renewed before the
    // signals go out, so a slot that reacts to them finds the controller already on the new model.
    connectModel();
    emit hostChanged();
    emit phaseChanged();
    emit subScreenChanged();
    emit noticesChanged();
    emit editorPresentedChanged();
    emit transitionChanged();
    refreshBar();
}

ProToolsExportSessionViewModel* ExportScreenController::modelObject() const
{
    return host_ ? host_->modelObject() : nullptr;
}

void ExportScreenController::connectModel()
{
    for (const QMetaObject::Connection& connection : modelConnections_) {
        QObject::disconnect(connection);
    }
    modelConnections_.clear();
    ProToolsExportSessionViewModel* model = modelObject();
    if (!model) {
        return;
    }
    // These are the starting points for the tour's comparisons. An editor that is already open, or
    // a print made earlier, must not count as a change when the next signal arrives.
    lastEditorPresented_ = model->isEditorPresented();
    lastCreatedPrint_ = model->lastCreatedPrintID();
    using M = ProToolsExportSessionViewModel;
    // Captured by value in the connections below, so they keep working after this function
    // returns.
    const auto barAndNotices = [this] {
        refreshBar();
        emit noticesChanged();
    };
    modelConnections_.push_back(connect(model, &M::phaseChanged, this, [this, barAndNotices] {
        emit phaseChanged();
        barAndNotices();
    }));
    // Everything the commit problem and the notices read.
    for (auto signal : {&M::printsChanged, &M::selectedPrintIDsChanged, &M::settingsChanged, &M::routesChanged,
                        &M::routesLoadingChanged, &M::sessionTracksChanged, &M::loadedSessionChanged,
                        &M::openSessionChanged, &M::proToolsReadNoticeChanged, &M::routingReadNoticeChanged}) {
        modelConnections_.push_back(connect(model, signal, this, barAndNotices));
    }
    modelConnections_.push_back(connect(model, &M::isEditorPresentedChanged, this, [this] {
        emit editorPresentedChanged();
        onEditorPresentedChanged();
    }));
    modelConnections_.push_back(
        connect(model, &M::lastCreatedPrintIDChanged, this, [this] { onLastCreatedPrintChanged(); }));
}

// --- The load ---

bool ExportScreenController::isLoading() const
{
    const ProToolsExportSessionViewModel* model = modelObject();
    if (!model) {
        return false;
    }
    // Idle counts as loading, so the screen shows the loading text before the first load has
    // begun. Without a model the answer is no, since startLoad would start nothing to wait for.
    const auto kind = model->phase().kind;
    return kind == ExportSessionPhase::Kind::idle || kind == ExportSessionPhase::Kind::loadingSession;
}

bool ExportScreenController::isFailed() const
{
    const ProToolsExportSessionViewModel* model = modelObject();
    // A missing model is a failure as well; failureMessage() has its own text for that case.
    return !model || model->phase().kind == ExportSessionPhase::Kind::failed;
}

bool ExportScreenController::isReady() const
{
    const ProToolsExportSessionViewModel* model = modelObject();
    return model && model->phase().kind == ExportSessionPhase::Kind::ready;
}

QString ExportScreenController::loadingText() const
{
    const ProToolsExportSessionViewModel* model = modelObject();
    if (model && model->openSession()) {
        return QStringLiteral("Reading \u201C") + QString::fromStdString(model->openSession()->name)
               + QStringLiteral("\u201D from Pro Tools\u2026");
    }
    return QStringLiteral("Reading the session from Pro Tools\u2026");
}

QString ExportScreenController::failureMessage() const
{
    const ProToolsExportSessionViewModel* model = modelObject();
    if (!model) {
        return QStringLiteral("Export isn\u2019t configured.");
    }
    return model->phase().kind == ExportSessionPhase::Kind::failed ? QString::fromStdString(model->phase().message)
                                                                   : QString();
}

void ExportScreenController::appear()
{
    startLoad();
}

// Takes the same path as appear(), so a retry configures the model again and doesn't just repeat
// the read.
void ExportScreenController::retryLoad()
{
    startLoad();
}

void ExportScreenController::startLoad()
{
    if (!modelObject()) {
        return;
    }
    // One load per controller: a load still running is cancelled before its handle is replaced.
    loadTask_.cancel();
    loadTask_ = sk::TaskHandle<void>::start(
        this, [self = QPointer<ExportScreenController>(this)](std::stop_token stop) -> QCoro::Task<void> {
            // The controller may be gone, or this load replaced, by the time the task runs, so
            // both are checked before `self` is used. The stop token isn't handed on to
            // configureAndLoad.
            if (!self || stop.stop_requested()) {
                co_return;
            }
            co_await self->configureAndLoad();
        });
}

QCoro::Task<void> ExportScreenController::configureAndLoad()
{
    const QPointer<ProToolsExportSessionViewModel> model = modelObject();
    if (!model || !host_) {
        co_return;
    }
    // Each appearance hands the model a new sink, replacing the previous one.
    const ExportScreenHost::Services& services = host_->services();
    // Configured before the load, so that the read runs with the new dependencies.
    if (services.dependencies) {
        model->configure(services.dependencies());
    }
    // A host can put its own load in place of the model's; the preview uses this to read nothing.
    if (services.load) {
        co_await services.load(*model);
    } else {
        co_await model->loadSession();
    }
}

// --- Pages ---

int ExportScreenController::subScreen() const
{
    return host_ ? host_->subScreen() : static_cast<int>(ExportScreens::prints);
}

bool ExportScreenController::subScreenTransitionFades() const
{
    // An active tour block asks for the fade just as reduced motion does.
    return reduceMotion_ || tourHasActiveBlock();
}

void ExportScreenController::setReduceMotion(bool on)
{
    if (on == reduceMotion_) {
        return;
    }
    reduceMotion_ = on;
    emit transitionChanged();
}

void ExportScreenController::setBottomBarHeight(double height)
{
    if (height == bottomBarHeight_) {
        return;
    }
    bottomBarHeight_ = height;
    emit bottomInsetChanged();
}

double ExportScreenController::bottomInset() const
{
    // The setter keeps the height as reported and the limits are applied here: 56 stays 56, while
    // -4, NaN and infinity give 0.
    return std::isfinite(bottomBarHeight_) ? std::max(0.0, bottomBarHeight_) : 0.0;
}

void ExportScreenController::showSubScreen(int page)
{
    if (!host_) {
        return;
    }
    // Page 1 is the print settings, and any other number leads to the prints. Nothing is emitted
    // here: the change comes back through the host's subScreenChanged, which setHost connected.
    const ExportScreens target = page == 1 ? ExportScreens::printSettings : ExportScreens::prints;
    host_->setSubScreen(static_cast<int>(target));
}

// --- Notices ---

QString ExportScreenController::proToolsReadNotice() const
{
    const ProToolsExportSessionViewModel* model = modelObject();
    return model && model->proToolsReadNotice() ? QString::fromStdString(*model->proToolsReadNotice()) : QString();
}

QString ExportScreenController::sessionSwitchNotice() const
{
    const ProToolsExportSessionViewModel* model = modelObject();
    if (!model || !showsPrintSettings()) {
        return {};
    }
    const std::optional<std::string> notice = model->sessionSwitchNotice();
    return notice ? QString::fromStdString(*notice) : QString();
}

QStringList ExportScreenController::notices() const
{
    QStringList lines;
    // No notices while loading or after a failure, when the screen has a text of its own. The
    // order is fixed: the session read, then the routing read, then the session switch.
    if (!isReady()) {
        return lines;
    }
    if (const QString read = proToolsReadNotice(); !read.isEmpty()) {
        lines.push_back(read);
    }
    if (const ProToolsExportSessionViewModel* model = modelObject(); model && model->routingReadNotice()) {
        lines.push_back(QString::fromStdString(*model->routingReadNotice()));
    }
    if (const QString switched = sessionSwitchNotice(); !switched.isEmpty()) {
        lines.push_back(switched);
    }
    return lines;
}

void ExportScreenController::setHandOffProblem(std::optional<QString> problem)
{
    if (problem == handOffProblem_) {
        return;
    }
    handOffProblem_ = std::move(problem);
    emit handOffProblemChanged();
}

void ExportScreenController::dismissHandOffProblem()
{
    setHandOffProblem(std::nullopt);
}

// --- The bar ---

std::optional<QString> ExportScreenController::selectionStatus() const
{
    const ProToolsExportSessionViewModel* model = modelObject();
    const std::size_t count = model ? model->selectedPrintIDs().size() : 0;
    // No selection gives no status, and refreshBar then resets the bar's text. One print on the
    // first page reads "1 print selected"; three on the settings page read "3 prints to print".
    if (count == 0) {
        return std::nullopt;
    }
    return exportHostCount(static_cast<std::int64_t>(count)) + QStringLiteral(" print")
           + (count == 1 ? QString() : QStringLiteral("s"))
           + (showsPrintSettings() ? QStringLiteral(" to print") : QStringLiteral(" selected"));
}

void ExportScreenController::refreshBar()
{
    const ProToolsExportSessionViewModel* model = modelObject();
    // Printing and queueing are blocked together, by a missing model or by a commit problem. The
    // signals joined in connectModel bring the bar back here when that answer may have changed.
    const bool blocked = !model || model->commitProblem().has_value();
    bottomBar_->setCurrentPage(subScreen() == 1 ? 1 : 0);
    bottomBar_->setFinalActionDisabled(blocked);
    bottomBar_->setSecondaryDisabled(blocked);
    if (const std::optional<QString> status = selectionStatus()) {
        bottomBar_->setStatusText(*status);
    } else {
        bottomBar_->resetStatusText();
    }
}

// --- Print ---

std::int64_t ExportScreenController::pendingRunCount() const
{
    // Counts the print being asked for along with the queued jobs. With 2 queued this gives 3: the
    // message takes the 1 off again and says "2 jobs already in the queue.", while the button says
    // "Process all (3)". Without the service the queue counts as empty.
    const std::int64_t queued = host_ && host_->services().queuedCount ? host_->services().queuedCount() : 0;
    return queued + 1;
}

QString ExportScreenController::confirmationMessage() const
{
    const std::int64_t queued = pendingRunCount() - 1;
    return exportHostCount(queued) + QStringLiteral(" job") + (queued == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" already in the queue.");
}

QString ExportScreenController::processAllLabel() const
{
    return QStringLiteral("Process all (") + exportHostCount(pendingRunCount()) + u')';
}

void ExportScreenController::requestPrint()
{
    // With an empty queue the count is 1 and printing starts at once. One queued job makes it 2,
    // and the user is asked first.
    if (pendingRunCount() < 2) {
        startPrint(false);
        return;
    }
    isConfirmingPrint_ = true;
    emit confirmationChanged();
}

void ExportScreenController::closeConfirmation()
{
    if (!isConfirmingPrint_) {
        return;
    }
    isConfirmingPrint_ = false;
    emit confirmationChanged();
}

void ExportScreenController::confirmPrintThisOnly()
{
    // Closed before the print starts, because startPrint may move on to another screen.
    closeConfirmation();
    startPrint(false);
}

void ExportScreenController::confirmProcessAll()
{
    closeConfirmation();
    startPrint(true);
}

void ExportScreenController::cancelConfirmation()
{
    closeConfirmation();
}

QString ExportScreenController::noJobReason() const
{
    // The most specific reason comes first: a commit problem, then a model without dependencies,
    // then a general text for a job that couldn't be made.
    const ProToolsExportSessionViewModel* model = modelObject();
    if (model) {
        if (const std::optional<std::string> problem = model->commitProblem()) {
            return QString::fromStdString(*problem);
        }
        if (!model->deps()) {
            return QStringLiteral("Nothing was printed: export isn\u2019t set up yet. Leave and reopen Export to "
                                  "read the session again.");
        }
    }
    return QStringLiteral("Nothing was printed: no job could be made from the selected prints and the print "
                          "settings.");
}

// Makes the job, hands it to the commit sink, and leaves for the processing screen if a hand-off
// took place. Otherwise the screen stays and shows why. With processAll, the job made here just
// shows that one can be made, and the model's own runNow() does the handing over.
void ExportScreenController::startPrint(bool processAll)
{
    ProToolsExportSessionViewModel* model = modelObject();
    const std::size_t selected = model ? model->selectedPrintIDs().size() : 0;
    AppLog::general().notice(
        "Export: print started (processAll: ", sk::log::pub(std::string(processAll ? "true" : "false")),
        ", selected: ", sk::log::pub(static_cast<std::int64_t>(selected)), ")");
    bool handedOver = false;
    if (model && model->deps()) {
        // The job is made here, as the model would make it, so that the screen knows whether one
        // went to the queue.
        std::optional<ProToolsExportSessionViewModel::JobHandOff> job = model->makeJobPayload();
        const ExportCommitSink& sink = model->deps()->commit;
        if (job) {
            if (processAll) {
                // Worked out before runNow(), as that call may replace the sink. Either closure
                // will do; with neither set, nothing is handed over and the user gets a reason.
                handedOver = static_cast<bool>(sink.runAll) || static_cast<bool>(sink.runNow);
                if (handedOver) {
                    model->runNow();
                }
            } else if (sink.runNow) {
                // A copy: the closure may configure the model anew, which replaces the sink.
                const ExportCommitSink::Handler handler = sink.runNow;
                // The job's parts are moved out, so `job` must not be used after this call.
                handler(std::move(job->payload), std::move(job->title), std::move(job->subtitle));
                handedOver = true;
            }
        }
    }
    if (!handedOver) {
        setHandOffProblem(noJobReason());
        return;
    }
    // Clears a problem left by an earlier attempt, so that it isn't still showing when the user
    // comes back.
    setHandOffProblem(std::nullopt);
    recordRecentSession();
    // The screen change comes last, after the session is recorded, and nothing here uses the
    // controller once it is made.
    if (host_ && host_->services().setScreen) {
        host_->services().setScreen(AppState::processing);
    }
}

void ExportScreenController::addToQueue()
{
    ProToolsExportSessionViewModel* model = modelObject();
    if (!model) {
        return;
    }
    const std::optional<std::string> title = model->enqueue();
    // No title means that nothing was queued: the screen stays as it is, with no new problem text
    // and no recent session recorded.
    if (!title) {
        return;
    }
    setHandOffProblem(std::nullopt);
    recordRecentSession();
    if (!host_) {
        return;
    }
    const ExportTourHooks& tour = host_->services().tour;
    // This path ends on the dashboard, so a tour that waits for the processing screen has its
    // block completed here instead.
    if (tourHasActiveBlock() && tourGate() == ExportTourGate::navigatedToProcessing && tour.completeBlock) {
        tour.completeBlock();
    }
    if (host_->services().showQueued) {
        host_->services().showQueued(QStringLiteral("Added \u201C") + QString::fromStdString(*title)
                                     + QStringLiteral("\u201D to the queue"));
    }
    if (host_->services().setScreen) {
        host_->services().setScreen(AppState::dashboard);
    }
}

void ExportScreenController::recordRecentSession()
{
    const ProToolsExportSessionViewModel* model = modelObject();
    if (!model || !host_ || !host_->services().recordRecent) {
        return;
    }
    // The model follows the session manager's current session in openSession.
    const std::optional<ptk::SessionInfo>& current = model->openSession();
    // Reached after a successful hand-off. With no session open there is nothing to record.
    if (!current) {
        return;
    }
    host_->services().recordRecent(*current, AppState::export_,
                                   static_cast<std::uint64_t>(model->sessionTracks().size()));
}

// --- The print editor and the tour ---

bool ExportScreenController::isEditorPresented() const
{
    const ProToolsExportSessionViewModel* model = modelObject();
    return model && model->isEditorPresented();
}

void ExportScreenController::setEditorPresented(bool presented)
{
    ProToolsExportSessionViewModel* model = modelObject();
    // Leaving here on an equal value keeps a two-way binding from going round. For a real change,
    // editorPresentedChanged follows from the model's signal, not from this method.
    if (!model || model->isEditorPresented() == presented) {
        return;
    }
    model->setIsEditorPresented(presented);
}

QVariantMap ExportScreenController::editorAnchorMap() const
{
    QVariantMap map;
    for (const auto& [id, frame] : editorAnchors_) {
        // Keys are the anchors' raw names, the same form that reportEditorAnchors reads back.
        map.insert(QString::fromUtf8(ui::rawValue(id).data(), static_cast<qsizetype>(ui::rawValue(id).size())), frame);
    }
    return map;
}

void ExportScreenController::reportEditorAnchors(const QVariantMap& frames)
{
    std::map<ui::OnboardingAnchorID, QRectF> parsed;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        const std::optional<ui::OnboardingAnchorID> id = ui::onboardingAnchorID(it.key().toStdString());
        // Names that are no known anchor are dropped. A known name whose value isn't a rectangle
        // still gets an entry, an empty rectangle at the origin.
        if (id) {
            parsed[*id] = it.value().toRectF();
        }
    }
    reportEditorAnchors(parsed);
}

void ExportScreenController::reportEditorAnchors(const std::map<ui::OnboardingAnchorID, QRectF>& frames)
{
    // Compares with the stored frames, not with the previous report, so small moves add up. With a
    // tolerance of 1, a move of 0.75 is ignored, and a second one makes 1.5 and is taken.
    if (!onboardingAnchorFramesDiffer(editorAnchors_, frames, anchorTolerance)) {
        return;
    }
    // Replaces the whole map, so an anchor missing from the report is gone afterwards.
    editorAnchors_ = frames;
    emit editorAnchorsChanged();
}

bool ExportScreenController::tourHasActiveBlock() const
{
    // True implies that there is a host, which is why the tour code uses host_ unchecked after
    // asking this.
    return host_ && host_->services().tour.hasActiveBlock && host_->services().tour.hasActiveBlock();
}

ExportTourGate ExportScreenController::tourGate() const
{
    return host_ && host_->services().tour.currentGate ? host_->services().tour.currentGate() : ExportTourGate::other;
}

void ExportScreenController::onEditorPresentedChanged()
{
    const ProToolsExportSessionViewModel* model = modelObject();
    if (!model) {
        return;
    }
    const bool presented = model->isEditorPresented();
    if (presented == lastEditorPresented_) {
        return;
    }
    // Remembered before the tour is asked about, so that a tour starting later compares with the
    // editor's real state.
    lastEditorPresented_ = presented;
    if (!tourHasActiveBlock()) {
        return;
    }
    const ExportTourHooks& tour = host_->services().tour;
    // Opening moves the tour on if that is what it waits for. Closing sends it back to the editor
    // step unless the model names a created print; that case belongs to onLastCreatedPrintChanged.
    if (presented) {
        if (tourGate() == ExportTourGate::printEditorOpened && tour.advanceStep) {
            tour.advanceStep();
        }
    } else if (!model->lastCreatedPrintID() && tour.returnToPrintEditorStep) {
        tour.returnToPrintEditorStep();
    }
}

void ExportScreenController::onLastCreatedPrintChanged()
{
    const ProToolsExportSessionViewModel* model = modelObject();
    if (!model) {
        return;
    }
    const std::optional<QUuid> created = model->lastCreatedPrintID();
    // Counts a step to a new id. From none to A is a change, A to A and A to none are not, and
    // from none to A again counts once more because the cleared value was remembered.
    const bool changedToAnID = created && created != lastCreatedPrint_;
    lastCreatedPrint_ = created;
    if (!changedToAnID || !tourHasActiveBlock()) {
        return;
    }
    const ExportTourHooks& tour = host_->services().tour;
    if (tourGate() == ExportTourGate::printCreated && tour.advanceStep) {
        tour.advanceStep();
    }
}

// --- ExportScreenPreview ---

ExportScreenPreview::ExportScreenPreview(QObject* parent)
    : QObject(parent)
    , model_(std::make_unique<ProToolsExportSessionViewModel>())
{
    ExportScreenHost::Services services;
    services.queuedCount = [this] { return static_cast<std::int64_t>(queuedCount_); };
    services.setScreen = [this](AppState screen) {
        record(QStringLiteral("screen ")
               + (screen == AppState::processing ? QStringLiteral("processing") : QStringLiteral("dashboard")));
    };
    services.showQueued = [this](const QString& text) { record(QStringLiteral("toast ") + text); };
    // Loads nothing, so that a read from Pro Tools can't overwrite the staged data and phase.
    services.load = [](ProToolsExportSessionViewModel&) -> QCoro::Task<void> { co_return; };
    host_ = new ExportScreenHost(*model_, std::move(services), this);
    connect(host_, &ExportScreenHost::subScreenChanged, this, &ExportScreenPreview::changed);

    ProToolsExportSessionViewModel::Dependencies deps;
    // Builds the three sink closures from one body. They note the call with title and subtitle and
    // raise the queue count, so a second print in the preview brings up the confirmation.
    const auto recorder = [this](QString closure) {
        return [this, closure](ExportJobPayload, std::string title, std::string subtitle) {
            record(closure + u' ' + QString::fromStdString(title) + u' ' + QString::fromStdString(subtitle));
            ++queuedCount_;
        };
    };
    deps.commit.runNow = recorder(QStringLiteral("runNow"));
    deps.commit.runAll = recorder(QStringLiteral("runAll"));
    deps.commit.enqueue = recorder(QStringLiteral("enqueue"));
    deps.runningProToolsVersion = [] { return std::optional<std::string>("2026.12.0"); };
    model_->configure(std::move(deps));
    restage();
}

// Members are destroyed before QObject deletes its children. Left to that, the host would outlive
// the model it points at.
ExportScreenPreview::~ExportScreenPreview()
{
    // The host goes first: it points at the model.
    delete host_;
    host_ = nullptr;
}

void ExportScreenPreview::record(QString call)
{
    calls_.push_back(std::move(call));
    emit callsChanged();
}

// Rebuilds the model's whole content from the staged fields, so the setters can be called in any
// order.
void ExportScreenPreview::restage()
{
    std::vector<Print> prints;
    std::set<QUuid> selected;
    const char* names[] = {"Full Mix", "Drums", "Vocals", "Bass", "Keys", "Guitars"};
    for (int i = 0; i < printCount_; ++i) {
        Print print;
        print.index = i;
        // The first six prints have names of their own; from then on they are numbered, so i = 6
        // gives "Print 7".
        print.name = i < 6 ? names[i] : "Print " + std::to_string(i + 1);
        // Selects from the front. With 4 prints, a count of 2 selects the first two and a count of
        // 9 selects all four.
        if (i < selectedCount_) {
            selected.insert(print.id);
        }
        prints.push_back(print);
    }
    model_->setSessionPrints(prints);
    model_->setPrints(prints);
    model_->setSelectedPrintIDs(selected);
    const ptk::SessionInfo loaded{sessionName_.toStdString(),
                                  std::filesystem::path("/Sessions/" + sessionName_.toStdString() + ".ptx"), 48000, 24};
    model_->setLoadedSession(loaded);
    // A second session name makes the open session differ from the loaded one, which stages the
    // switch from one to the other.
    if (switchedToSession_.isEmpty()) {
        model_->setOpenSession(loaded);
    } else {
        model_->setOpenSession(ptk::SessionInfo{
            switchedToSession_.toStdString(),
            std::filesystem::path("/Sessions/" + switchedToSession_.toStdString() + ".ptx"), 48000, 24});
    }
    model_->setProToolsReadNotice(
        readProblem_ ? std::optional<std::string>("Quenda couldn\u2019t read this session from Pro Tools, so no "
                                                  "tracks or markers are shown. Check that Pro Tools is running, "
                                                  "then refresh.")
                     : std::nullopt);
    // Set after the data, so that whoever reacts to the phase finds the prints and sessions in
    // place. A stage other than "loading" or "failed" counts as ready.
    if (stage_ == u"loading") {
        model_->setPhase(ExportSessionPhase::loadingSession());
    } else if (stage_ == u"failed") {
        model_->setPhase(ExportSessionPhase::failed("Export isn\u2019t configured."));
    } else {
        model_->setPhase(ExportSessionPhase::ready());
    }
    emit changed();
}

void ExportScreenPreview::setStage(const QString& stage)
{
    stage_ = stage;
    restage();
}

void ExportScreenPreview::setPrintCount(int count)
{
    printCount_ = std::max(0, count);
    restage();
}

void ExportScreenPreview::setSelectedCount(int count)
{
    selectedCount_ = std::max(0, count);
    restage();
}

void ExportScreenPreview::setQueuedCount(int count)
{
    // No restaging is needed, as the queue length isn't part of the model: the queuedCount service
    // reads this field when asked.
    queuedCount_ = std::max(0, count);
    emit changed();
}

void ExportScreenPreview::setSessionName(const QString& name)
{
    sessionName_ = name;
    restage();
}

void ExportScreenPreview::setSwitchedToSession(const QString& name)
{
    switchedToSession_ = name;
    restage();
}

void ExportScreenPreview::setReadProblem(bool problem)
{
    readProblem_ = problem;
    restage();
}

bool ExportScreenPreview::editorOpen() const
{
    return model_->isEditorPresented();
}

void ExportScreenPreview::setEditorOpen(bool open)
{
    if (open == model_->isEditorPresented()) {
        return;
    }
    if (open) {
        // Opens through the model's own start of a new print instead of just raising the flag,
        // while closing does no more than lower it.
        model_->beginCreatePrint();
    } else {
        model_->setIsEditorPresented(false);
    }
    emit changed();
}

} // namespace quenda::exportscreens
