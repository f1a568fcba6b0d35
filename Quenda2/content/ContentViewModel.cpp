/*
 * Holds the main window's current screen and carries out the moves between dashboard, organize,
 * import, export and the processing queue. The constructor builds the audio engine, the session
 * loader and the import and export models from a bundle of services, many of them optional, and
 * connects their signals. Screen changes end in setCurrentState, which stores the screen, emits
 * the signals and then informs the tour, analytics and the window sizer. The public moves differ
 * in what comes first: navigate prepares the new screen, presentScreen also tears down the session
 * being left, and setScreen tears down without preparing. Reopened queue jobs prepare their
 * screen, show it, then load into the same engine and models.
 */
#include <Quenda2/content/ContentPrintShortcuts.h>
#include <Quenda2/content/ContentViewModel.h>

#include <Quenda2/content/ExportWorkflowModel.h>

#include <Quenda2/account/AuthManager.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/dashboard/DashboardViewModel.h>
#include <Quenda2/editsession/EditorPreferences.h>
#include <Quenda2/import/ImportScreenPageProduction.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>
#include <Quenda2/notifications/InAppNotificationStore.h>
#include <Quenda2/queue/QueueManager.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/session/RecentsManager.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/SettingsManager.h>

#include <analytics/capture/Analytics.h>

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/audio/StreamingMixPlayer.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/text/Text.h>

#include <QDesktopServices>
#include <QTimer>

namespace quenda::content {

namespace {

// The fallback for a Services without makeEngine; the constructor calls it once and the view model
// owns the result.
std::unique_ptr<ve::MultiTrackEngine> makeContentEngine()
{
    // 65536-frame chunks with RMS, the default mixer, base bins of 256, three decodes at a time.
    return std::make_unique<ve::MultiTrackEngine>(std::make_shared<ve::ExtAudioFileLoader>(65536, true),
                                                  std::make_shared<ve::StreamingMixPlayer>(), 256, 3);
}

// A zero-delay timer runs the step when control is back in the event loop. Because the timer is
// bound to context, a step still waiting when context is destroyed is dropped instead of running
// against a dead object.
ContentWindowSizer::Post contentNextTurnPost(QObject* context)
{
    return [context](std::function<void()> step) { QTimer::singleShot(0, context, std::move(step)); };
}

} // namespace

// The callbacks capture the container, queue and session manager by reference, so the container
// must outlive the Services and the view model that keeps them. Designated initialisers have to
// follow the declaration order of the members. Members not named here, such as tour, makeEngine,
// makeResumer and openURL, keep their defaults and the view model falls back by itself.
ContentViewModel::Services ContentViewModel::Services::from(AppContainer& container)
{
    QueueManager& queue = container.queueManager();
    SessionManager& sessions = container.sessionManager();
    return Services{
        .queue = queue,
        .enqueue = [&queue](QueueJobKind kind, std::string title, std::string subtitle,
                            QUuid id) { queue.enqueue(std::move(kind), std::move(title), std::move(subtitle), id); },
        .startJobs = [&queue](std::set<QUuid> ids) { queue.start(QueueManager::Subset(std::move(ids))); },
        .removeUnlessRunning = [&queue](const QUuid& id) { queue.removeUnlessRunning(id); },
        .markReopened = [&queue](const QUuid& id) { queue.markReopened(id); },
        .sessionManager = &sessions,
        .sessionIsOpen = [&sessions] { return sessions.currentSession().has_value(); },
        .resetAnalysis =
            [&container] {
                // Called by leaveSessionScreens once the engine has been emptied, so analysis of
                // the old tracks is dropped together with them.
                container.recognitionManager().reset();
                container.stereoContentService().reset();
            },
        .notifications = &container.inAppNotifications(),
        .account = &container.authManager(),
        .defaults = container.userDefaults(),
        .audioNormalize = [&container] { return container.settingsManager().importDefaults().audioNormalize; },
        .makeExportModel =
            [&container] {
                return std::unique_ptr<ExportSessionModel>(
                    std::make_unique<ExportWorkflowModel>(ExportWorkflowModel::dependencies(container)));
            },
        .makeImportDestination =
            [&container, &sessions](ProToolsImportSessionViewModel& model, ImportDestinationStep::TracksSource tracks) {
                // The categories are handed over as a callback, so they are read from the settings
                // when asked for and not frozen when the page is built.
                return std::make_unique<ImportDestinationPage>(
                    model, std::make_unique<SessionManagerOpening>(sessions), container.proToolsRouteDiscovery(),
                    std::move(tracks),
                    [&container] { return container.settingsManager().importDefaults().categories; });
            },
        .makeImportPage =
            [&container, &sessions](ProToolsImportSessionViewModel& model, ImportDestinationPage& destination,
                                    ve::MultiTrackEngine& engine, HomeViewModel& loader) {
                return importscreen::makeProductionImportPage(model, destination, engine, loader, container, sessions);
            },
        .exportDependencies = [&container] { return ExportWorkflowModel::dependencies(container); },
        .recordRecent =
            [&container](const ptk::SessionInfo& session, AppState operation, std::uint64_t tracks) {
                container.recentsManager().record(session, operation, tracks);
            },
        .sessionLoadInputs =
            [&container](ve::MultiTrackEngine& engine) { return SessionLoadInputs::from(container, engine); },
        .makeDashboard =
            [&container](HomeViewModel& loader, ve::MultiTrackEngine& engine, std::function<void(AppState)> navigate,
                         std::function<void(const ImportFilesRowLoad::Outcome&)> showLeftOut) {
                auto dashboard =
                    std::make_unique<dashboard::DashboardViewModel>(dashboard::DashboardServices::production(
                        container, loader, engine, std::move(navigate), std::move(showLeftOut)));
                // The return below leaves only a QObject pointer, so wiring that needs the
                // concrete dashboard type has to happen before it.
                dashboard->observe(container.sessionManager(), container.recentsManager());
                return std::unique_ptr<QObject>(std::move(dashboard));
            },
        .makePrintShortcuts =
            [&container](ProToolsExportSessionViewModel& exportModel) {
                return std::make_unique<ContentPrintShortcuts>(
                    ContentPrintShortcuts::Services::production(container, exportModel));
            },
        .organize = organizePassSources(container),
    };
}

// The build order matters: the engine and loader come before the page, resumer and dashboard that
// take references to them, and the export model comes before its screen host. Signals are
// connected once these objects exist.
ContentViewModel::ContentViewModel(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , sizer_(services_.window, services_.post ? services_.post : contentNextTurnPost(this),
             [this] { return reduceMotion_; })
    , homeExit_(new ui::HomeExit(this))
    , importLeftOut_(new importscreen::ImportLeftOutNoteModel(this))
{
    // From here on tour_ is never null: it points to the supplied tour or to an owned one that
    // ignores everything. The other methods therefore call it without a check.
    if (services_.tour) {
        tour_ = services_.tour;
    } else {
        ownTour_ = std::make_unique<NoContentTour>();
        tour_ = ownTour_.get();
    }
    engine_ = services_.makeEngine ? services_.makeEngine() : makeContentEngine();
    exportModel_ = services_.makeExportModel
                       ? services_.makeExportModel()
                       : std::make_unique<PlaceholderExportSessionModel>([this] { return sessionIsOpen(); });
    if (services_.makeImportModel) {
        importModel_ = services_.makeImportModel();
    } else {
        auto model = std::make_unique<ProToolsImportSessionViewModel>(services_.defaults);
        // The model reads the tracks through a callback, so it gets the engine's list as it is at
        // the moment of the call. A model supplied by makeImportModel does not get this hook here.
        model->setEditorTracks([this] { return engine_->tracks(); });
        importModel_ = std::move(model);
    }
    // A model without an import screen returns null, and that decides the rest: no destination is
    // made, then no import page, and the routing connections are skipped. Later code must keep
    // checking importPage_ for this reason.
    ProToolsImportSessionViewModel* importScreenModel = importModel_->importScreenModel();
    if (importScreenModel && services_.makeImportDestination) {
        importDestination_ = services_.makeImportDestination(*importScreenModel, [this] { return engine_->tracks(); });
    }
    sessionLoader_ = std::make_unique<HomeViewModel>();
    if (importDestination_ && services_.makeImportPage) {
        importPage_ = services_.makeImportPage(*importScreenModel, *importDestination_, *engine_, *sessionLoader_);
    }
    if (importPage_) {
        connect(importPage_.get(), &importscreen::ImportScreenPage::leaveWithoutSource, this,
                &ContentViewModel::requestGoHome);
        // The tour counts a route picker opened and an output picked on the routing step.
        const auto noteRouting = [this] { tour_->noteRoutingInteraction(); };
        importscreen::ImportRoutingViewModel& routing = importPage_->routingModel();
        connect(&routing, &importscreen::ImportRoutingViewModel::routePickerOpened, this, noteRouting);
        connect(&routing, &importscreen::ImportRoutingViewModel::outputPicked, this, noteRouting);
    }
    // With neither makeResumer nor sessionLoadInputs, resumer_ stays null. Reopening an organize
    // or import job then shows its screen but loads nothing and leaves the job in the queue.
    if (services_.makeResumer) {
        resumer_ = services_.makeResumer(*sessionLoader_, *engine_, *importModel_);
    } else if (services_.sessionLoadInputs) {
        resumer_ = std::make_unique<QueueJobResumer>(
            *sessionLoader_, [this] { return services_.sessionLoadInputs(*engine_); }, *importModel_);
    }
    if (services_.makeDashboard) {
        dashboard_ = services_.makeDashboard(
            *sessionLoader_, *engine_, [this](AppState screen) { navigate(screen); },
            [this](const ImportFilesRowLoad::Outcome& outcome) { importLeftOut_->present(outcome); });
    }
    // The starting value that onSessionPresenceChanged compares with. It is read before that
    // signal is connected, so a first notification that changes nothing does not count as a
    // session opening or closing.
    lastSessionIsOpen_ = sessionIsOpen();
    // Must run before the connections below, which use exportScreen_ as a receiver.
    makeExportScreenHost();
    makeOrganizePass();

    connect(&sizer_, &ContentWindowSizer::layoutWidthChanged, this, [this](bool animated) {
        // Stored before the signals go out, so a slot that asks whether the new width is animated
        // gets the answer for this change.
        layoutWidthAnimated_ = animated;
        emit layoutWidthChanged();
        emit minimumContentSizeChanged();
    });
    // screenTransitionFades depends on whether the tour has an active block, so a tour change may
    // also change the transition.
    connect(tour_, &ContentTour::changed, this, [this] {
        emit tourChanged();
        emit transitionChanged();
    });
    connect(exportModel_.get(), &ExportSessionModel::presetErrorChanged, this, &ContentViewModel::presetErrorChanged);
    connect(this, &ContentViewModel::exportSubScreenChanged, exportScreen_,
            &exportscreens::ExportScreenHost::noteSubScreenChanged);
    connect(engine_.get(), &ve::MultiTrackEngine::tracksChanged, this, [this] {
        refreshHomeExit();
        emit tracksChanged();
    });
    connect(&services_.queue, &QueueManaging::completionSummaryChanged, this,
            &ContentViewModel::onCompletionSummaryChanged);
    if (services_.sessionManager) {
        // A connection by name is matched at run time. Renaming the signal or the slot still
        // compiles and then fails with nothing but a warning, so both names must be kept in step
        // by hand.
        connect(services_.sessionManager, SIGNAL(currentSessionChanged()), this, SLOT(onSessionPresenceChanged()));
    }
    connect(&services_.defaults, &sk::UserDefaults::changed, this, &ContentViewModel::onDefaultsChanged);
    if (services_.account) {
        // Connected only when there is an account, which is what lets the slot use
        // services_.account without a null check.
        connect(services_.account, &AuthManaging::recoveryLinkNoticeChanged, this,
                &ContentViewModel::onRecoveryLinkNoticeChanged);
    }
    // Leaving through the home exit goes by way of requestGoHome, so a tour on screen is asked
    // first.
    homeExit_->setLeave([this] { requestGoHome(); });
    // No screen change has happened yet, so the exit's first values have to be set by hand.
    refreshHomeExit();
}

ContentViewModel::~ContentViewModel()
{
    // A load in flight holds the engine weakly; it stops here rather than after the engine goes.
    sessionLoader_->cancelLoad();
}

void ContentViewModel::makeExportScreenHost()
{
    ProToolsExportSessionViewModel* model = exportModel_->exportScreenModel();
    if (!model) {
        // An export model without a screen model of its own still needs one for the host. The
        // member keeps this substitute alive after the method returns.
        ownExportScreenModel_ = std::make_unique<ProToolsExportSessionViewModel>();
        model = ownExportScreenModel_.get();
    }
    exportscreens::ExportScreenHost::Services services;
    services.dependencies = services_.exportDependencies;
    services.queuedCount = [this] { return services_.queue.queuedCount(); };
    services.subScreen = [this] { return exportSubScreen_; };
    services.setSubScreen = [this](int page) { setExportSubScreen(page); };
    // Goes through setScreen, not setCurrentState, so an export that sends the user to the queue
    // also forgets any screen remembered for the way back.
    services.setScreen = [this](AppState screen) { setScreen(screen); };
    services.showQueued = [this](const QString& text) { showCommitMessage(text); };
    services.recordRecent = services_.recordRecent;
    services.tour.hasActiveBlock = [this] { return tour_->hasActiveBlock(); };
    services.tour.advanceStep = [this] { tour_->advanceStep(); };
    exportScreen_ = new exportscreens::ExportScreenHost(*model, std::move(services), this);
    if (services_.makePrintShortcuts) {
        // Built here but not yet active: appeared registers the shortcuts and disappeared takes
        // them away again.
        printShortcuts_ = services_.makePrintShortcuts(*model);
    }
}

// --- State ---

bool ContentViewModel::screenTransitionFades() const
{
    return reduceMotion_ || tour_->hasActiveBlock();
}

void ContentViewModel::setImportSubScreen(int page)
{
    if (page == importSubScreen_) {
        return;
    }
    // Taken before the page is written and compared afterwards, so editorPageShownChanged goes out
    // only when the answer flips. setCurrentState uses the same pattern, because the screen counts
    // as well as the page.
    const bool editorShown = showsEditorPage();
    importSubScreen_ = page;
    emit importSubScreenChanged();
    if (showsEditorPage() != editorShown) {
        emit editorPageShownChanged();
    }
    // Judged by the screen that is current now. When prepareScreen goes back to the editor page
    // the state has not changed yet, so it is the screen being left that decides whether the tour
    // hears of it.
    if (isSessionScreen(currentState_)) {
        tour_->noteImportPane(static_cast<ImportScreens::Value>(page));
    }
}

void ContentViewModel::setExportSubScreen(int page)
{
    if (page == exportSubScreen_) {
        return;
    }
    exportSubScreen_ = page;
    emit exportSubScreenChanged();
    if (currentState_ == AppState::export_) {
        tour_->noteExportPane(static_cast<ExportScreens::Value>(page));
    }
}

void ContentViewModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == reduceMotion_) {
        return;
    }
    reduceMotion_ = reduceMotion;
    emit transitionChanged();
}

bool ContentViewModel::sessionIsOpen() const
{
    // Without the callback the session counts as closed.
    return services_.sessionIsOpen && services_.sessionIsOpen();
}

QObject* ContentViewModel::notificationsObject() const
{
    return services_.notifications;
}

int ContentViewModel::trackCount() const
{
    return static_cast<int>(engine_->tracks().size());
}

QStringList ContentViewModel::trackNames() const
{
    QStringList names;
    for (const ve::Track& track : engine_->tracks()) {
        names.push_back(QString::fromStdString(track.name));
    }
    return names;
}

bool ContentViewModel::homeExitNeedsConfirmation() const
{
    // Asks for confirmation only where there is work to lose: a session screen with three tracks
    // needs it, the same screen with none does not.
    return isSessionScreen(currentState_) && !engine_->tracks().empty();
}

void ContentViewModel::refreshHomeExit()
{
    // Reads the current screen and the engine's tracks, so it must be called after either has
    // changed: setCurrentState calls it once the new screen is stored, and the tracksChanged
    // connection covers the rest.
    homeExit_->setOffered(currentState_ != AppState::dashboard);
    homeExit_->setNeedsConfirmation(homeExitNeedsConfirmation());
    homeExit_->setItemCount(static_cast<qint64>(engine_->tracks().size()));
}

// --- The moves between screens ---

void ContentViewModel::prepareScreen(AppState screen)
{
    // Runs while the old screen is still current; callers follow it with setCurrentState.
    // setScreen, returnFromQueue and writeScreenFromQueue skip it on purpose of keeping what the
    // target screen already holds.
    switch (screen) {
    case AppState::export_:
        exportModel_->enterExportScreen();
        exportModel_->syncSessionPrints();
        break;
    case AppState::organize:
    case AppState::import_:
        // The engine is reset before the import model, which can read the engine's tracks through
        // the callback set in the constructor and so sees the state after the reset. The grid and
        // snap preferences are written after the reset too, for the new pass.
        engine_->reset();
        applyEditorPreferences();
        // The reset places the tracks by the settings' folder choice: it reads them as they are now.
        if (auto* screenModel = importModel_->importScreenModel();
            screenModel != nullptr && services_.organize.importDefaults) {
            screenModel->setMoveIntoMatchingFolders(services_.organize.importDefaults().moveIntoMatchingFolders);
        }
        importModel_->resetForNewSession();
        // The one settings page serves both roads; organising works on the loaded session, so
        // its page asks for no destination.
        if (importPage_) {
            importPage_->setIsImport(screen == AppState::import_);
        }
        setImportSubScreen(ImportScreens::Editor);
        organizePass_->reset(screen);
        // A new pass: what an earlier drop left out is no longer this page's to say.
        importLeftOut_->clear();
        break;
    case AppState::dashboard:
    case AppState::processing:
        break;
    }
}

// Asking for the current screen returns at once: no signal, no analytics view and no tour note.
// Otherwise the new screen and the animation flag are stored before the first signal, so slots
// read the new values, and screenDidChange runs last.
void ContentViewModel::setCurrentState(AppState screen, bool animated)
{
    if (screen == currentState_) {
        return;
    }
    const bool editorShown = showsEditorPage();
    currentState_ = screen;
    screenChangeAnimated_ = animated;
    refreshHomeExit();
    emit currentScreenChanged();
    if (showsEditorPage() != editorShown) {
        emit editorPageShownChanged();
    }
    emit minimumContentSizeChanged();
    screenDidChange(screen);
}

// The state is already the new one here. On entering export, a page other than Prints is therefore
// put back to Prints with a note to the tour, while a page already on Prints changes nothing.
// Finished jobs leave the queue at the same moment.
void ContentViewModel::screenDidChange(AppState screen)
{
    tour_->noteNavigation(screen);
    recordScreenView(screen);
    sizer_.screenDidChange(screen, sessionIsOpen());
    if (screen == AppState::export_) {
        setExportSubScreen(ExportScreens::Prints);
        exportModel_->clearPrintSelection();
        services_.queue.clearFinished();
    }
}

// Called for each screen change and also from appeared, since the first screen is shown without a
// change. A recordScreen callback replaces the analytics call and does not add to it.
void ContentViewModel::recordScreenView(AppState screen)
{
    const std::string name(analyticsScreenName(screen));
    if (services_.recordScreen) {
        services_.recordScreen(name);
    } else {
        analytics::Analytics::screen(name);
    }
}

// Does not compare with the current screen first: navigating to import while on import starts a
// new pass, although setCurrentState then returns early and emits nothing.
void ContentViewModel::navigate(AppState screen)
{
    prepareScreen(screen);
    setCurrentState(screen, true);
}

void ContentViewModel::presentScreen(AppState screen)
{
    if (screen == currentState_) {
        return;
    }
    // The old session is torn down before the new screen is prepared. In the other order, the
    // teardown would wipe what prepareScreen had just set up.
    leaveSessionScreens(currentState_, screen);
    prepareScreen(screen);
    setCurrentState(screen, true);
}

void ContentViewModel::setScreen(AppState screen)
{
    if (screen == AppState::processing) {
        // Given here so that the tour hears of the queue even when it is already the current
        // screen, a case in which setCurrentState returns without a note.
        tour_->noteNavigation(AppState::processing);
        // Arriving this way leaves no screen to return to. openQueue, which does remember one,
        // therefore calls setCurrentState directly.
        if (queueReturn_) {
            queueReturn_.reset();
            emit queueReturnChanged();
        }
    }
    leaveSessionScreens(currentState_, screen);
    setCurrentState(screen, true);
}

void ContentViewModel::writeScreenFromQueue(int screen, bool animated)
{
    // Neither tears down nor prepares, so the engine and the import pass stay as they are.
    setCurrentState(ContentScreen::state(screen), animated);
}

void ContentViewModel::leaveSessionScreens(AppState from, AppState to)
{
    // Acts only when the move goes from a session screen to one that is not. A move between two
    // session screens keeps the loader, the engine and the analysis.
    if (!isSessionScreen(from) || isSessionScreen(to)) {
        return;
    }
    // The load is cancelled first, so it is told to stop before the engine it fills is emptied.
    // Playback is stopped before the tracks go.
    sessionLoader_->cancelLoad();
    engine_->stop();
    engine_->reset();
    importLeftOut_->clear();
    if (services_.resetAnalysis) {
        services_.resetAnalysis();
    }
}

void ContentViewModel::returnFromQueue()
{
    if (!queueReturn_) {
        return;
    }
    const AppState remembered = *queueReturn_;
    // setCurrentState is used instead of navigate because preparing the screen would reset the
    // engine and the pass the user is coming back to. The remembered screen is cleared afterwards,
    // so slots of the screen change still find it set.
    setCurrentState(remembered, true);
    queueReturn_.reset();
    emit queueReturnChanged();
}

void ContentViewModel::openQueue()
{
    if (currentState_ == AppState::processing) {
        return;
    }
    const bool remembers =
        currentState_ == AppState::organize || currentState_ == AppState::export_ || currentState_ == AppState::import_;
    // From the dashboard nothing is remembered and an older value is cleared, so returnFromQueue
    // then does nothing. Example: opening the queue from export stores export_, and returning
    // shows export again.
    queueReturn_ = remembers ? std::optional<AppState>(currentState_) : std::nullopt;
    emit queueReturnChanged();
    if (tour_->isOnScreen()) {
        // The tour may run the action much later. The guarded pointer turns null if the view model
        // is destroyed in between, and the action then does nothing.
        const QPointer<ContentViewModel> self(this);
        tour_->requestFlowBreak(TourFlowBreak{QStringLiteral("Open the Queue"), [self] {
                                                  if (self) {
                                                      self->setCurrentState(AppState::processing, true);
                                                  }
                                              }});
        return;
    }
    // Leaves the session loaded: setScreen would run leaveSessionScreens and drop the screen just
    // remembered.
    setCurrentState(AppState::processing, true);
}

void ContentViewModel::requestGoHome()
{
    if (tour_->isOnScreen()) {
        const QPointer<ContentViewModel> self(this);
        tour_->requestFlowBreak(TourFlowBreak{QStringLiteral("Go Home"), [self] {
                                                  if (self) {
                                                      self->goHome();
                                                  }
                                              }});
        return;
    }
    goHome();
}

void ContentViewModel::goHome()
{
    // A session screen has to go through setScreen, which cancels the load and empties the engine.
    // From the export or the queue there is nothing more to do than change the state.
    if (isSessionScreen(currentState_)) {
        setScreen(AppState::dashboard);
    } else {
        setCurrentState(AppState::dashboard, true);
    }
}

void ContentViewModel::openSettings()
{
    const auto open = [this] {
        if (services_.openSettingsWindow) {
            services_.openSettingsWindow();
        }
    };
    if (!tour_->isOnScreen()) {
        open();
        return;
    }
    // The order of the cases matters while the tour is on screen. A step that waits for Settings
    // is advanced and this method opens nothing itself; a step that names a section opens the
    // window and the tour goes on; in the remaining case the tour is asked first.
    if (tour_->currentStepOpensSettings()) {
        tour_->advanceStep();
        return;
    }
    if (tour_->currentStepNamesSettingsSection()) {
        open();
        return;
    }
    tour_->requestFlowBreak(TourFlowBreak{QStringLiteral("Open Settings"), open});
}

// --- Jobs ---

void ContentViewModel::enqueueImport(ImportJobPayload payload, std::string title, std::string subtitle)
{
    // The job is added but not started; runImportNow is the variant that starts it as well.
    const QUuid id = QUuid::createUuid();
    services_.enqueue(QueueJobKind::importJob(std::move(payload)), std::move(title), std::move(subtitle), id);
}

void ContentViewModel::runImportNow(ImportJobPayload payload, std::string title, std::string subtitle)
{
    // The id is made before the job is added, so startJobs can name this one job and leave the
    // others waiting.
    const QUuid id = QUuid::createUuid();
    services_.enqueue(QueueJobKind::importJob(std::move(payload)), std::move(title), std::move(subtitle), id);
    services_.startJobs({id});
}

void ContentViewModel::resumeQueuedJob(const QString& jobID)
{
    const QUuid id = QUuid::fromString(jobID);
    for (const QueueJob& job : services_.queue.jobs()) {
        if (job.id == id) {
            // Passes a copy, because resuming can change the queue's list: entering export clears
            // finished jobs, and a resumed job may be removed. For the same reason the loop ends
            // right after. An id that matches no job does nothing.
            resumeJob(QueueJob(job));
            return;
        }
    }
}

void ContentViewModel::resumeJob(const QueueJob& job)
{
    const std::optional<QueueJobResumption> resumption = QueueJobResumption::make(job);
    // A job that yields no resumption is left alone, before any screen has changed.
    if (!resumption) {
        return;
    }
    // The order is fixed: preparing clears the engine and the import model, the screen is shown
    // without animation, and only then does startResume fill them. Preparing later would wipe the
    // restored pass.
    prepareScreen(resumption->screen);
    setCurrentState(resumption->screen, false);
    startResume(job, *resumption);
}

void ContentViewModel::startResume(const QueueJob& job, const QueueJobResumption& resumption)
{
    const QPointer<ContentViewModel> self(this);
    switch (resumption.screen) {
    case AppState::organize: {
        if (!resumption.sessionToOpen || !resumer_) {
            return;
        }
        // The load goes on after this call returns, so job and resumption are captured by value;
        // the resumption is a local of resumeJob and would be gone. The view model is held by the
        // guarded pointer for the same reason.
        sessionLoader_->runLoad([self, job, resumption](std::stop_token stop) -> QCoro::Task<void> {
            if (!self) {
                co_return;
            }
            const bool resumed =
                co_await self->resumer_->resumeOrganize(*resumption.sessionToOpen, job, resumption, stop);
            // During the wait the view model may have been destroyed or the load cancelled, for
            // instance by going to the dashboard. In those cases, or when resuming fails,
            // resumeFinished is not called and the job stays in the queue.
            if (resumed && self && !stop.stop_requested()) {
                self->resumeFinished(resumption, job.id);
            }
        });
        return;
    }
    case AppState::import_: {
        if (!resumer_) {
            return;
        }
        sessionLoader_->runLoad([self, job, resumption](std::stop_token stop) -> QCoro::Task<void> {
            if (!self) {
                co_return;
            }
            const bool resumed = co_await self->resumer_->resumeImport(resumption, stop);
            if (resumed && self && !stop.stop_requested()) {
                self->resumeFinished(resumption, job.id);
            }
        });
        return;
    }
    case AppState::export_: {
        // Export needs no load, so it is restored and settled within this call, without the loader
        // or a resumer.
        if (resumption.exportData) {
            exportModel_->restoreExportData(*resumption.exportData);
        }
        // A failed export's record says what it made and why it stopped: it stays, marked as
        // reopened as a failed import is.
        const auto status = services_.queue.statuses().find(job.id);
        if (status != services_.queue.statuses().end() && status->second.is<QueueJobStatus::Failed>()) {
            if (services_.markReopened) {
                services_.markReopened(job.id);
            }
            return;
        }
        services_.removeUnlessRunning(job.id);
        return;
    }
    case AppState::dashboard:
    case AppState::processing:
        return;
    }
}

void ContentViewModel::resumeFinished(const QueueJobResumption& resumption, const QUuid& jobID)
{
    if (resumption.screen == AppState::import_) {
        // A restored import opens on its session settings instead of the editor page that
        // prepareScreen selected.
        setImportSubScreen(ImportScreens::SessionSettings);
        const std::vector<std::string> leftOut = resumer_ ? resumer_->filesLeftOut() : std::vector<std::string>{};
        const std::vector<std::string> found =
            resumer_ ? resumer_->tracksFoundInSession() : std::vector<std::string>{};
        const std::vector<std::string> notLookedFor =
            resumer_ ? resumer_->filesNotLookedFor() : std::vector<std::string>{};
        if (const std::optional<std::string> note = resumedImportNote(resumption, leftOut, found, notLookedFor)) {
            showCommitMessage(QString::fromStdString(*note));
        }
        // A failed import's record says what it left in its session: it stays, marked as reopened
        // so that its row no longer reads as waiting to be dealt with. So does a job whose files
        // could not be looked for: they are in no pass yet.
        const auto status = services_.queue.statuses().find(jobID);
        const bool failed = status != services_.queue.statuses().end() && status->second.is<QueueJobStatus::Failed>();
        // A failed job stays and is marked as reopened. A job that did not fail but has one file
        // not looked for stays unmarked. A job that did not fail and has no such file falls
        // through and is removed.
        if (failed || !notLookedFor.empty()) {
            if (failed && services_.markReopened) {
                services_.markReopened(jobID);
            }
            return;
        }
    }
    services_.removeUnlessRunning(jobID);
}

// Builds one sentence for the tracks already present, then one for each missing file and each
// unchecked file. Example: imported Kick and Snare plus found Bass gives "Already in the session,
// left out of this import: Kick, Snare, Bass." With all four lists empty there is no note, and the
// caller shows no message.
std::optional<std::string> ContentViewModel::resumedImportNote(const QueueJobResumption& resumption,
                                                               const std::vector<std::string>& filesLeftOut,
                                                               const std::vector<std::string>& tracksFoundInSession,
                                                               const std::vector<std::string>& filesNotLookedFor)
{
    std::vector<std::string> sentences;
    if (!resumption.importedTracks.empty() || !tracksFoundInSession.empty()) {
        std::vector<std::string> names;
        for (const Instrument& track : resumption.importedTracks) {
            names.push_back(track.name);
        }
        names.insert(names.end(), tracksFoundInSession.begin(), tracksFoundInSession.end());
        sentences.push_back("Already in the session, left out of this import: " + sk::text::joined(names, ", ")
                            + ".");
    }
    for (const std::string& file : filesLeftOut) {
        sentences.push_back("\u201C" + file + "\u201D could not be prepared again: its file is gone, so it is not in "
                            "this import.");
    }
    for (const std::string& file : filesNotLookedFor) {
        sentences.push_back("\u201C" + file + "\u201D may already be in the session, which could not be read to "
                            "check, so it is not in this import: reopen the job to check again.");
    }
    if (sentences.empty()) {
        return std::nullopt;
    }
    return sk::text::joined(sentences, " ");
}

// --- Toast, alert, links ---

void ContentViewModel::showCommitMessage(const QString& text)
{
    // A new text replaces the one on show, and the signal goes out even when the text is the same,
    // so a repeated event is announced again.
    commitMessage_ = text;
    emit commitMessageChanged();
}

void ContentViewModel::dismissCommitMessage()
{
    commitMessage_.reset();
    emit commitMessageChanged();
}

QString ContentViewModel::unusableRecoveryLinkMessage()
{
    return QStringLiteral("That password reset link can't be used. It may have expired or already been used.");
}

void ContentViewModel::onRecoveryLinkNoticeChanged()
{
    // The sign-in screens tell an unusable reset link where a new one is asked for; while the
    // content is on screen they are not shown, so the link's failure is told here, each time.
    if (appeared_ && !services_.account->recoveryLinkNotice().isEmpty()) {
        showCommitMessage(unusableRecoveryLinkMessage());
    }
}

void ContentViewModel::dismissPresetAlert()
{
    // Cleared in the export model, which owns the error; its presetErrorChanged signal is passed
    // on by this class.
    exportModel_->setPresetError(std::nullopt);
}

bool ContentViewModel::isOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // Web links with a host are the only ones accepted: a mailto or file link fails on its scheme,
    // and http with no host fails as well.
    return url.isValid() && !url.host().isEmpty() && (scheme == u"https" || scheme == u"http");
}

void ContentViewModel::openNotificationLink(const QUrl& url)
{
    // The popup goes away even when the link is then refused, so a click always closes it.
    if (services_.notifications) {
        services_.notifications->dismissPopup();
    }
    if (!isOpenableLink(url)) {
        return;
    }
    if (services_.openURL) {
        services_.openURL(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

// --- Window and lifecycle ---

void ContentViewModel::updateLayoutWidth(double width)
{
    sizer_.updateLayoutWidth(width, currentState_);
}

void ContentViewModel::appeared()
{
    // Repeated calls do nothing until disappeared has run; after that the whole setup runs again,
    // screen view included.
    if (appeared_) {
        return;
    }
    appeared_ = true;
    sizer_.prepareWindowOnAppear(currentState_);
    recordScreenView(currentState_);
    // onDefaultsChanged skips these settings while the content is not on screen, so they are read
    // afresh here to catch up with changes made in the meantime.
    applyOutputDevice();
    applyNormalizationTargets();
    applyAutoTempoDetection();
    if (printShortcuts_) {
        printShortcuts_->registerPrintShortcuts();
    }
}

void ContentViewModel::disappeared()
{
    appeared_ = false;
    if (printShortcuts_) {
        printShortcuts_->unregister();
    }
}

void ContentViewModel::onSessionPresenceChanged()
{
    const bool open = sessionIsOpen();
    // Sent even when a session was open before and still is, because it may be a different one.
    // Example: switching from one open session to another reaches these two lines, then returns,
    // since the presence stays true.
    emit exportModel_->openSessionChanged();
    organizePass_->refresh();
    if (open == lastSessionIsOpen_) {
        return;
    }
    lastSessionIsOpen_ = open;
    emit sessionPresenceChanged();
    sizer_.sessionPresenceChanged(currentState_, open);
}

void ContentViewModel::onDefaultsChanged(const QString& key)
{
    // Handled before the appeared_ check, so the window size follows the variant even while the
    // content is not on screen.
    if (key.toStdString() == appVariantDefaultsKey) {
        sizer_.adjustForVariantChange();
    }
    if (!appeared_) {
        return;
    }
    // Any write may have changed the import defaults' normalisation.
    applyNormalizationTargets();
    if (key.toStdString() == previewOutputDeviceKey) {
        applyOutputDevice();
    }
    if (key.toStdString() == autoDetectBPMKey) {
        applyAutoTempoDetection();
    }
    if (key.toStdString() == printShortcutsKey && printShortcuts_) {
        printShortcuts_->registerPrintShortcuts();
    }
}

void ContentViewModel::onCompletionSummaryChanged()
{
    // The signal also fires when the summary is cleared; a run counts as ended only while there is
    // a summary.
    if (services_.queue.completionSummary()) {
        tour_->noteQueueFinished();
    }
}

void ContentViewModel::applyEditorPreferences()
{
    const sk::UserDefaults& defaults = services_.defaults;
    // The same rule the settings' grid-mode choice is read by everywhere: exactly "seconds".
    const std::string mode = defaults.string(defaultGridModeKey).value_or("bpm");
    engine_->setGridMode(editsession::EditorPreferences::startsOnSecondsGrid(mode)
                             ? ve::MultiTrackEngine::GridMode::seconds
                             : ve::MultiTrackEngine::GridMode::musical);
    engine_->assignSnapInterval(defaults.real(defaultSecondsGridKey).value_or(defaultSecondsGrid));
    engine_->setIsSnapEnabled(defaults.boolean(snapEnabledKey).value_or(true));
}

void ContentViewModel::applyOutputDevice()
{
    const std::string uid = services_.defaults.string(previewOutputDeviceKey).value_or("");
    // An empty id is turned into nullopt, so the engine is not handed an empty device name.
    engine_->setOutputDevice(uid.empty() ? std::nullopt : std::optional<std::string>(uid));
}

void ContentViewModel::applyNormalizationTargets()
{
    // The waveform follows the target only if both switches are on. With normalisation on, a
    // target of -14 and waveform scaling off, the engine gets -14 for the sound and nullopt for
    // the waveform; with normalisation off, both are nullopt whatever the second switch says.
    const AudioNormalize normalize = services_.audioNormalize ? services_.audioNormalize() : AudioNormalize{};
    engine_->setNormalizeTargetDBFS(normalize.isEnabled ? std::optional<float>(normalize.targetDBFS) : std::nullopt);
    engine_->setWaveformScaleTargetDBFS(
        normalize.isEnabled && normalize.scalesWaveform ? std::optional<float>(normalize.targetDBFS) : std::nullopt);
}

void ContentViewModel::applyAutoTempoDetection()
{
    // Detection is on until the user's setting says otherwise.
    engine_->setIsAutoTempoDetectionEnabled(services_.defaults.boolean(autoDetectBPMKey).value_or(true));
}

} // namespace quenda::content
