#include <Quenda2/container/AppContainer.h>

#include <Quenda2/account/AuthManager.h>
#include <Quenda2/account/backend/KeychainSessionStorage.h>
#include <Quenda2/account/backend/SupabaseClient.h>
#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/automation/accessibility/ProToolsHostTracker.h>
#include <Quenda2/automation/export/ProToolsBounceDialogDriver.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>
#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>
#include <Quenda2/automation/templates/TemplateFileService.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/notifications/HTTPInAppNotificationsService.h>
#include <Quenda2/notifications/InAppNotificationStore.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/CrashCapture.h>
#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/account/InstallMarker.h>
#include <Quenda2/platform/LogDrain.h>
#include <Quenda2/platform/LogFileSink.h>
#include <Quenda2/platform/PermissionsService.h>
#include <Quenda2/platform/SparkleUpdater.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/queue/QueueManager.h>
#include <Quenda2/queue/SessionQueueJobRunner.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/PTSLSessionProbe.h>
#include <Quenda2/session/PrintLibraryManager.h>
#include <Quenda2/session/PrintLibraryStore.h>
#include <Quenda2/queue/QueueStore.h>
#include <Quenda2/session/RecentSessionsStore.h>
#include <Quenda2/session/RecentsManager.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/SettingsManager.h>
#include <Quenda2/automation/templates/ProToolsTemplateCatalog.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/session/PTSLSessionInfoRepository.h>
#include <VeltoProToolsKit/session/PTSLSessionWatcher.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QWindow>


#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;

// A whole port number from the environment, else the default.
int appContainerPortSetting(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    const auto port = sk::text::parseInt(text);
    if (!port || *port < 1 || *port > 65535) {
        AppLog::general().error("start-up: ignoring ", pub(name), "=", pub(text), " (not a port number)");
        return fallback;
    }
    return static_cast<int>(*port);
}

std::string appContainerTextSetting(const char* name)
{
    const char* text = std::getenv(name);
    return text == nullptr ? std::string() : std::string(text);
}

// Opens `shown` once the windows the start shows have drawn their first frame: they are made on
// the event loop's first turn, and a window draws its first frame as its exposure is handled. At
// once when that turn finds no window waiting to be exposed, and after a second at the latest.
class AppContainerFirstFrames final : public QObject {
public:
    AppContainerFirstFrames()
    {
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, this, [this] { shown.open(); });
        QTimer::singleShot(0, this, [this] { watchWindows(); });
    }

    sk::AsyncLatch shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()
            && std::erase(pending_, watched) > 0 && pending_.empty()) {
            shown.open(); // its waiters go on once this exposure has been handled
        }
        return false;
    }

private:
    void watchWindows()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (window->isVisible() && !window->isExposed()) {
                    pending_.push_back(window);
                    window->installEventFilter(this);
                }
            }
        }
        if (pending_.empty()) {
            shown.open();
        } else {
            deadline_.start(std::chrono::seconds(1));
        }
    }

    QTimer deadline_;
    std::vector<QObject*> pending_;
};

} // namespace

const ptk::RegistrationIdentity AppContainer::registrationIdentity{"Velto!", "Quenda 2"};

AppContainer::Dependencies AppContainer::Dependencies::standard()
{
    Dependencies dependencies;
    static const std::unique_ptr<sk::UserDefaults> standardDefaults = sk::UserDefaults::openStandard();
    dependencies.defaults = standardDefaults.get();
    dependencies.workspace = &sk::Workspace::shared();
    dependencies.clock = &sk::systemClock();
    dependencies.sleeper = &sk::systemSleeper();
    dependencies.ptslPort = appContainerPortSetting("QUENDA_PTSL_PORT", ptk::PTSLEndpoint::port);
    dependencies.webOrigin = appContainerTextSetting("QUENDA_WEB_ORIGIN");
    dependencies.backend = SupabaseQueries::Environment::standard();
    return dependencies;
}

namespace {

std::function<AppContainer::Dependencies()>& appContainerSharedDependencies()
{
    static std::function<AppContainer::Dependencies()> make = [] { return AppContainer::Dependencies::standard(); };
    return make;
}

} // namespace

void AppContainer::setSharedDependenciesForTesting(std::function<Dependencies()> make)
{
    appContainerSharedDependencies() = std::move(make);
}

AppContainer& AppContainer::shared()
{
    sk::requireMainThread("quenda::AppContainer::shared");
    // Never destroyed: the services live until the process ends.
    static AppContainer* const instance = new AppContainer(appContainerSharedDependencies()());
    return *instance;
}

AppContainer::AppContainer(Dependencies dependencies) : dependencies_(std::move(dependencies))
{
    fillInStandardDependencies();
    makeAnalysis();
    makePTSLClients();
    makeAutomation();
    makeSessionServices();
    makeWorkServices();
    makeNotifications();
    runStartUpActions();
}

void AppContainer::fillInStandardDependencies()
{
    auto& d = dependencies_;
    if (d.defaults == nullptr) {
        d.defaults = Dependencies::standard().defaults;
    }
    if (d.workspace == nullptr) {
        d.workspace = &sk::Workspace::shared();
    }
    if (d.clock == nullptr) {
        d.clock = &sk::systemClock();
    }
    if (d.sleeper == nullptr) {
        d.sleeper = &sk::systemSleeper();
    }
}

std::filesystem::path AppContainer::logsFolder() const
{
    return dependencies_.logsDirectory.empty() ? SystemInfo::logsDirectory() : dependencies_.logsDirectory;
}

std::filesystem::path AppContainer::storesFolder() const
{
    return dependencies_.storesDirectory.empty() ? SystemInfo::storesDirectory() : dependencies_.storesDirectory;
}

std::filesystem::path AppContainer::supportFolder() const
{
    return dependencies_.applicationSupportDirectory.empty() ? SystemInfo::applicationSupportDirectory()
                                                             : dependencies_.applicationSupportDirectory;
}

std::unique_ptr<ptk::GRPCPTSLClient> AppContainer::makeClient() const
{
    return std::make_unique<ptk::GRPCPTSLClient>(dependencies_.ptslHost, dependencies_.ptslPort, transport_,
                                                 std::string(), headerVersion_, registrationIdentity,
                                                 *dependencies_.sleeper);
}

void AppContainer::makeAnalysis()
{
    auto& d = dependencies_;
    sk::Workspace& workspace = *dependencies_.workspace;
    // 1-2. Pro Tools' detection and the Accessibility permission.
    dawDetection_ = std::make_unique<MacDAWDetection>(workspace);
    permissions_ = std::make_unique<AXPermissions>();

    // 3. The audio analysis over a recognition engine with no model loaded yet.
    auto engine = std::make_shared<RecognitionEngine>(
        d.recognitionModelFile.empty() ? SoundClassificationModel::defaultModelFile() : d.recognitionModelFile);
    audioAnalysis_ = std::make_shared<CoreMLAudioAnalysis>(AudioMetadataReader::make(), 0.6,
                                                           CoreMLAudioAnalysis::defaultLabels(), engine);

    // 4. The model warm-up: loads on the engine's own worker; its result and failure are dropped.
    // At utility priority: the load maps and binds the inference runtime's libraries while it holds
    // the dynamic loader, which the start's windows need for their plugins and drivers, so it waits
    // for their first frames (the windows are made on the event loop's first turn).
    // The warm-up holds the engine only while it queues the load: a stopped warm-up's frame is
    // left waiting for the load's answer, and held there the engine would outlive the container
    // with its worker still loading, on through the program's exit. Without a holder, the
    // engine goes with the analysis, waiting for the load to end.
    modelWarmUp_ = sk::TaskHandle<void>::start(
        [weakEngine = std::weak_ptr<RecognitionEngine>(engine)](std::stop_token stop) -> QCoro::Task<void> {
            try {
                {
                    const auto firstFrames = std::make_unique<AppContainerFirstFrames>();
                    co_await firstFrames->shown.wait(stop);
                }
                std::optional<QCoro::Task<std::shared_ptr<sk::inference::InferenceModel>>> load;
                if (const auto engine = weakEngine.lock()) {
                    load.emplace(engine->loadModel());
                }
                if (load) {
                    (void)co_await std::move(*load);
                }
            } catch (...) {
            }
        });
}

void AppContainer::makePTSLClients()
{
    auto& d = dependencies_;
    sk::Workspace& workspace = *dependencies_.workspace;
    sk::Sleeper& sleeper = *dependencies_.sleeper;
    // 5-6. The backend repository (its client is built on first use) and the updater.
    supabase_ = std::make_unique<SupabaseQueries>(d.backend);
    updater_ = &SparkleUpdater::shared();

    // 7-8. One transport, and the request-header version from the running Pro Tools' version.
    transport_ = d.makeTransport ? d.makeTransport(d.ptslHost, d.ptslPort)
                                 : std::make_shared<ptk::GRPCChannelPTSLTransport>(d.ptslHost, d.ptslPort);
    std::optional<std::string> proToolsVersion;
    if (d.runningProToolsVersion) {
        proToolsVersion = d.runningProToolsVersion();
    } else if (const auto running = SystemInfo::runningProTools(workspace)) {
        proToolsVersion = SystemInfo::lsappinfoBundleVersion(running->pid, workspace);
    }
    headerVersion_ = ptk::PTSLHeaderVersion::selectFor(proToolsVersion);
    AppLog::ptsl().info("PTSL header selected before registration for Pro Tools ",
                        pub(proToolsVersion.value_or("not running")), ": ", pub(std::to_string(headerVersion_.major)),
                        "/", pub(std::to_string(headerVersion_.minor.value_or(0))), "/",
                        pub(std::to_string(headerVersion_.revision.value_or(0))));

    // 9-12. The main client, the automator, the watcher's client and watcher, the automation's client.
    mainClient_ = makeClient();
    uiAutomator_ = std::make_unique<AXUIAutomator>();
    watcherClient_ = makeClient();
    sessionWatcher_ =
        std::make_unique<ptk::PTSLSessionWatcher>(*watcherClient_, *dawDetection_, 1.0, workspace, sleeper);
    automationClient_ = makeClient();

    // 13. Every Accessibility call of the process is bounded by 2 seconds; the result is ignored.
    (void)sk::ax::setSystemWideMessagingTimeout(std::chrono::seconds(2));
}

void AppContainer::makeAutomation()
{
    auto& d = dependencies_;
    sk::UserDefaults& defaults = *dependencies_.defaults;
    sk::Workspace& workspace = *dependencies_.workspace;
    sk::Clock& clock = *dependencies_.clock;
    sk::Sleeper& sleeper = *dependencies_.sleeper;
    const std::filesystem::path logs = logsFolder();
    const std::filesystem::path support = supportFolder();
    // 14-19. Window operations, routing, route discovery, the template reader, the bounce driver
    // and the automation over them.
    proToolsWindowOps_ = std::make_unique<ProToolsWindowOps>(sleeper, workspace, &defaults);
    proToolsRouting_ =
        std::make_unique<ProToolsRouting>(*proToolsWindowOps_, automationClient_.get(), sleeper, workspace);
    proToolsRouteDiscovery_ = std::make_unique<ProToolsRouteDiscovery>(*proToolsWindowOps_, sleeper, clock, workspace);
    readerStaging_ = std::make_unique<ProToolsTemplateStaging>(d.templatesRoot, clock);
    templateReader_ = std::make_unique<ProToolsTemplateReader>(*mainClient_, *proToolsRouteDiscovery_, *dawDetection_,
                                                               LocalTemplateFileService::shared(), *readerStaging_,
                                                               support, 90000, 500, sleeper, workspace);
    bounceDialogDriver_ = std::make_shared<ProToolsBounceDialogDriver>(*uiAutomator_, sleeper, workspace);
    dawAutomation_ =
        ProToolsAutomation::makeShared(*automationClient_, *uiAutomator_, *proToolsRouting_, *proToolsRouteDiscovery_,
                                       *proToolsWindowOps_, defaults, sleeper, workspace, clock, bounceDialogDriver_);

    // 20-22. The session queries, the template catalogue and the log files.
    sessionInfoRepository_ = std::make_unique<ptk::PTSLSessionInfoRepository>(*mainClient_, registrationIdentity);
    sessionTemplates_ = std::make_unique<ProToolsTemplateCatalog>(d.templatesRoot);
    LogDrain::Environment drainEnvironment;
    drainEnvironment.logsFolder = [logs] { return logs; };
    drainEnvironment.clock = &clock;
    drainEnvironment.sleeper = &sleeper;
    diagnostics_ = std::make_unique<LogFileSink>(LogDrain::make(std::move(drainEnvironment)));
}

void AppContainer::makeSessionServices()
{
    auto& d = dependencies_;
    sk::UserDefaults& defaults = *dependencies_.defaults;
    sk::Workspace& workspace = *dependencies_.workspace;
    sk::Clock& clock = *dependencies_.clock;
    sk::Sleeper& sleeper = *dependencies_.sleeper;
    const std::filesystem::path logs = logsFolder();
    const std::filesystem::path stores = storesFolder();
    // 23-25. The account, connectivity, and the host tracker over the four clients.
    authManager_ = std::make_unique<AuthManager>(AuthManager::Services{.supabase = *supabase_,
                                                                       .defaults = defaults,
                                                                       .analyticsHandoffFolder = stores,
                                                                       .clock = clock,
                                                                       .sleeper = sleeper});
    connectivity_ = std::make_unique<ConnectivityMonitor>(d.connectivitySource);
    probeClient_ = makeClient();
    proToolsHostTracker_ = std::make_unique<ProToolsHostTracker>(ptslClients(), workspace);

    // 26-28. The session probe, the session manager's own staging, and the session manager.
    sessionProbe_ = std::make_shared<PTSLSessionProbe>(*probeClient_);
    managerStaging_ = std::make_unique<ProToolsTemplateStaging>(d.templatesRoot, clock);
    sessionManager_ = std::make_unique<SessionManager>(SessionManager::Services{
        .automation = *dawAutomation_,
        .sessionInfoRepository = *sessionInfoRepository_,
        .watcher = *sessionWatcher_,
        .templateStaging = *managerStaging_,
        .probe = sessionProbe_,
        .clock = clock,
        .sleeper = sleeper,
        .workspace = workspace,
        .ptslHost = d.ptslHost,
        .ptslPort = static_cast<std::uint16_t>(d.ptslPort),
        .logsDirectory = logs,
    });
}

void AppContainer::makeWorkServices()
{
    sk::UserDefaults& defaults = *dependencies_.defaults;
    sk::Workspace& workspace = *dependencies_.workspace;
    sk::Clock& clock = *dependencies_.clock;
    sk::Sleeper& sleeper = *dependencies_.sleeper;
    const std::filesystem::path logs = logsFolder();
    const std::filesystem::path stores = storesFolder();
    const std::filesystem::path support = supportFolder();
    // 29-32. Settings, track naming, recognition and stereo content.
    settingsManager_ = std::make_unique<SettingsManager>(
        defaults, SettingsManager::Environment{.applicationSupportDirectory = support,
                                               .bakedContent = SettingsManager::Environment::standard().bakedContent});
    trackNamingService_ = std::make_shared<TrackNamingService>();
    recognitionManager_ =
        std::make_unique<RecognitionManager>(audioAnalysis_, trackNamingService_, [] { return true; });
    stereoContentService_ = std::make_unique<StereoContentService>(*settingsManager_);

    // 33-37. One persister for the recents, the print library and the queue.
    persister_ = std::make_shared<BackgroundPersister>();
    recentsManager_ = std::make_unique<RecentsManager>(std::make_shared<RecentSessionsStore>(stores / "recents.vbin"),
                                                       persister_, clock);
    printLibraryManager_ =
        std::make_unique<PrintLibraryManager>(std::make_shared<PrintLibraryStore>(stores / "prints.vbin"), persister_);
    jobRunner_ = std::make_shared<SessionQueueJobRunner>(
        *sessionManager_,
        SessionQueueJobRunner::Services{
            .workspace = workspace,
            .clock = clock,
            .sleeper = sleeper,
            .logsDirectory = logs,
            .ptslClients = {mainClient_.get(), watcherClient_.get(), automationClient_.get(), probeClient_.get()},
            .windowOps = {proToolsWindowOps_.get()}});
    queueManager_ = std::make_unique<QueueManager>(
        QueueManager::Services{.runner = jobRunner_,
                               .store = std::make_shared<QueueStore>(stores / "queue.vbin"),
                               .persister = persister_,
                               .automation = *dawAutomation_,
                               .defaults = defaults,
                               .workspace = workspace,
                               .clock = clock});
}

void AppContainer::makeNotifications()
{
    auto& d = dependencies_;
    sk::UserDefaults& defaults = *dependencies_.defaults;
    sk::Clock& clock = *dependencies_.clock;
    // 38-39. The in-app notifications over HTTP, with the backend session's access token.
    QNetworkAccessManager* network = d.network;
    if (network == nullptr) {
        ownNetwork_ = std::make_unique<QNetworkAccessManager>();
        network = ownNetwork_.get();
    }
    notificationsService_ = std::make_shared<HTTPInAppNotificationsService>(
        d.webOrigin, std::string(HTTPInAppNotificationsService::listPath),
        std::string(HTTPInAppNotificationsService::latestPath), *network);
    SupabaseQueries* queries = supabase_.get();
    auto accessToken = [queries, alive = std::weak_ptr<int>(alive_)]() -> QCoro::Task<std::optional<std::string>> {
        if (alive.expired()) {
            co_return std::nullopt;
        }
        try {
            backend::SupabaseClient* client = co_await queries->client();
            if (alive.expired() || client == nullptr) {
                co_return std::nullopt;
            }
            const backend::AuthSession session = co_await client->currentSession();
            co_return session.accessToken;
        } catch (...) {
            co_return std::nullopt;
        }
    };
    inAppNotifications_ = std::make_unique<InAppNotificationStore>(notificationsService_, accessToken, defaults, clock);
}

AppContainer::~AppContainer()
{
    // The token provider's tasks hold the container weakly; none reaches the backend after this.
    alive_.reset();
    // Session queries in flight outlive the probe's client, which goes with the container.
    sessionProbe_->cancel();
}

void AppContainer::runStartUpActions()
{
    // 1. The working folders of merges and conversions left by runs that have ended; another
    // instance that still runs keeps its own. Failures ignored.
    SystemInfo::removeEndedInstanceTemporaryDirectories();

    // 2. The day files.
    diagnostics_->start();

    // 3. Crash capture, once per process (a second install does nothing).
    const std::filesystem::path logs =
        dependencies_.logsDirectory.empty() ? SystemInfo::logsDirectory() : dependencies_.logsDirectory;
    if (dependencies_.installCrashCapture) {
        dependencies_.installCrashCapture();
    } else {
        CrashCapture::install(logs);
    }

    // 4. How the previous run ended, and this run marked as running.
    diagnostics_->reportPreviousRun(logs, static_cast<std::int32_t>(::getpid()));

    // 5. The hang watchdog.
    if (dependencies_.startHangSentinel) {
        dependencies_.startHangSentinel();
    } else {
        HangSentinel::start();
    }

    // 6. Analytics, told whether onboarding has been completed.
    const bool onboardingCompleted = dependencies_.defaults->boolean(onboardingCompletedKey).value_or(false);
    if (dependencies_.startAnalytics) {
        dependencies_.startAnalytics(onboardingCompleted, analyticsEnvironmentProvider());
    } else {
        startStandardAnalytics(onboardingCompleted, analyticsEnvironmentProvider());
    }

    // 7-8. Pro Tools' launches re-arm the clients; the open session is watched.
    proToolsHostTracker_->start();
    sessionManager_->startWatching();
}

AnalyticsEnvironmentProvider AppContainer::analyticsEnvironmentProvider() const
{
    PermissionsService* permissions = permissions_.get();
    ptk::GRPCPTSLClient* main = mainClient_.get();
    sk::Workspace* workspace = dependencies_.workspace;
    std::weak_ptr<int> alive = alive_;
    return makeAnalyticsEnvironmentProvider(
        [permissions, alive] { return !alive.expired() && permissions->isTrusted(); },
        [workspace, alive]() -> std::optional<std::string> {
            if (alive.expired()) {
                return std::nullopt;
            }
            return SystemInfo::bundleShortVersion(*workspace, SystemInfo::proToolsBundleIdentifiers.front());
        },
        [main, alive]() -> std::optional<ptk::PTSLVersion> {
            if (alive.expired()) {
                return std::nullopt;
            }
            return main->hostVersion();
        });
}

void AppContainer::startStandardAnalytics(bool onboardingCompleted, AnalyticsEnvironmentProvider provider)
{
    installMarkerStore_ =
        std::make_unique<backend::KeychainSessionStorage>(QString::fromLatin1(InstallMarker::service));
    installMarker_ = std::make_unique<InstallMarker>(*installMarkerStore_);
    AnalyticsStartServices services{.defaults = *dependencies_.defaults, .installMarker = *installMarker_};
    analyticsStart_ = sk::TaskHandle<void>::start(
        [onboardingCompleted, provider = std::move(provider), services](std::stop_token) -> QCoro::Task<void> {
            co_await startAnalytics(onboardingCompleted, provider, services);
        });
}

AudioAnalysisService& AppContainer::audioAnalysis() const
{
    return *audioAnalysis_;
}

SupabaseRepository& AppContainer::supabase() const
{
    return *supabase_;
}

ptk::PTSLClient& AppContainer::ptslClient() const
{
    return *mainClient_;
}

UIAutomator& AppContainer::uiAutomator() const
{
    return *uiAutomator_;
}

DAWAutomation& AppContainer::dawAutomation() const
{
    return *dawAutomation_;
}

ptk::SessionInfoRepository& AppContainer::sessionInfoRepository() const
{
    return *sessionInfoRepository_;
}

DiagnosticsLogging& AppContainer::diagnostics() const
{
    return *diagnostics_;
}

SettingsManaging& AppContainer::settingsManager() const
{
    return *settingsManager_;
}

std::vector<ptk::GRPCPTSLClient*> AppContainer::ptslClients() const
{
    return {mainClient_.get(), watcherClient_.get(), automationClient_.get(), probeClient_.get()};
}

} // namespace quenda
