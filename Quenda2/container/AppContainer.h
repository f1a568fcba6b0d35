#pragma once

// The one object that builds and owns every long-lived service of the application for the life
// of the process. Building it is also the start-up: once the last service exists it clears the
// temporary folders of instances that have ended, starts the log files, crash capture, the hang
// watchdog and analytics, and starts watching Pro Tools. It has no behaviour of its own beyond
// construction; the screens take the services they need from its accessors.

#include <Quenda2/account/ConnectivityMonitor.h>
#include <Quenda2/account/SupabaseQueries.h>
#include <Quenda2/account/AnalyticsStart.h>

#include <VeltoProToolsKit/client/PTSLVersion.h>
#include <VeltoProToolsKit/client/RegistrationIdentity.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace sk {
class Clock;
class Sleeper;
class UserDefaults;
class Workspace;
} // namespace sk

namespace ptk {
class GRPCPTSLClient;
class PTSLClient;
class PTSLSessionWatcher;
class PTSLTransport;
class SessionInfoRepository;
} // namespace ptk

namespace quenda {

class AuthManager;
class AXUIAutomator;
class BackgroundPersister;
class CoreMLAudioAnalysis;
class DAWAutomation;
class DAWDetectionService;
class DiagnosticsLogging;
class HTTPInAppNotificationsService;
class InAppNotificationStore;
class InstallMarker;
class LogFileSink;
class PermissionsService;
class PrintLibraryManager;
class ProToolsAutomation;
class ProToolsBounceDialogDriver;
class ProToolsHostTracker;
class ProToolsRouteDiscovery;
class ProToolsRouting;
class ProToolsTemplateStaging;
class ProToolsWindowOps;
class PTSLSessionProbe;
class QueueManager;
class RecentsManager;
class RecognitionManager;
class SessionManager;
class SessionQueueJobRunner;
class SessionTemplateCatalog;
class SessionTemplateReading;
class SettingsManager;
class SettingsManaging;
class StereoContentService;
class SupabaseRepository;
class TrackNamingService;
class UIAutomator;
class UpdaterService;
class AudioAnalysisService;

namespace backend {
class SessionStorage;
}

class AppContainer final : public QObject {
    Q_OBJECT

public:
    // What every client registers with Pro Tools as.
    static const ptk::RegistrationIdentity registrationIdentity;
    // The folders that ended instances left ("Quenda2-StereoMerge", "Quenda2-ImportTemp") are
    // removed before anything is started; a running instance's stay.
    static constexpr const char* onboardingCompletedKey = "onboarding.hasCompleted";

    // Everything the container reaches outside itself. The application takes standard(); tests
    // bring their own defaults, folders, endpoint, time and start-up actions.
    struct Dependencies {
        // The standard user defaults; must outlive the container.
        sk::UserDefaults* defaults = nullptr;
        sk::Workspace* workspace = nullptr;
        sk::Clock* clock = nullptr;
        sk::Sleeper* sleeper = nullptr;
        // Where Pro Tools' scripting service listens.
        std::string ptslHost = "127.0.0.1";
        int ptslPort = 31416;
        // The one PTSL transport to that endpoint. Empty: gRPC over the local network.
        std::function<std::shared_ptr<ptk::PTSLTransport>(const std::string& host, int port)> makeTransport;
        // The backend's web origin (scheme and host) that the in-app notifications are read from.
        std::string webOrigin;
        // Sends the notifications' requests; none: the container makes its own.
        QNetworkAccessManager* network = nullptr;
        // Empty: the program's own folders (SystemInfo).
        std::filesystem::path logsDirectory;
        std::filesystem::path storesDirectory;
        std::filesystem::path applicationSupportDirectory;
        // The session templates' folder; none: "Documents/Pro Tools/Session Templates".
        std::optional<std::filesystem::path> templatesRoot;
        // The recognition model that the warm-up loads.
        std::filesystem::path recognitionModelFile;
        // The backend client's keys and session storage.
        SupabaseQueries::Environment backend;
        ConnectivityMonitor::Source connectivitySource = ConnectivityMonitor::Source::system;
        // The version of the running Pro Tools, read once for the request header; none when no
        // Pro Tools runs or its version cannot be read. Empty: read through the workspace.
        std::function<std::optional<std::string>()> runningProToolsVersion;
        // The start-up actions that reach the whole process. Empty: the program's own.
        std::function<void()> installCrashCapture;
        std::function<void()> startHangSentinel;
        std::function<void(bool onboardingCompleted, AnalyticsEnvironmentProvider provider)> startAnalytics;

        // The application's: the process's standard defaults and workspace, real time, the
        // endpoint and web origin of the settings below, the keychain-backed backend.
        //   QUENDA_PTSL_PORT   the PTSL port (default 31416), for a simulated Pro Tools elsewhere
        //   QUENDA_WEB_ORIGIN  the backend's web origin for the in-app notifications
        static Dependencies standard();
    };

    // The one instance, built on the first access on the main thread and kept until the process
    // ends.
    static AppContainer& shared();
    // Tests only, before the first access: what the shared instance is built from.
    static void setSharedDependenciesForTesting(std::function<Dependencies()> make);

    explicit AppContainer(Dependencies dependencies);
    // Only tests destroy one. Session queries still in flight then stop calling the probe's
    // client, which goes with the container.
    ~AppContainer() override;
    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;

    // --- The services, in construction order ---
    DAWDetectionService& dawDetection() const { return *dawDetection_; }
    PermissionsService& permissions() const { return *permissions_; }
    AudioAnalysisService& audioAnalysis() const;
    SupabaseRepository& supabase() const;
    UpdaterService& updater() const { return *updater_; }
    ptk::PTSLClient& ptslClient() const;
    ProToolsHostTracker& proToolsHostTracker() const { return *proToolsHostTracker_; }
    UIAutomator& uiAutomator() const;
    DAWAutomation& dawAutomation() const;
    ptk::SessionInfoRepository& sessionInfoRepository() const;
    SessionTemplateCatalog& sessionTemplates() const { return *sessionTemplates_; }
    DiagnosticsLogging& diagnostics() const;
    ProToolsWindowOps& proToolsWindowOps() const { return *proToolsWindowOps_; }
    ProToolsRouting& proToolsRouting() const { return *proToolsRouting_; }
    ProToolsRouteDiscovery& proToolsRouteDiscovery() const { return *proToolsRouteDiscovery_; }
    SessionTemplateReading& templateReader() const { return *templateReader_; }
    AuthManager& authManager() const { return *authManager_; }
    ConnectivityMonitor& connectivity() const { return *connectivity_; }
    SessionManager& sessionManager() const { return *sessionManager_; }
    SettingsManaging& settingsManager() const;
    RecognitionManager& recognitionManager() const { return *recognitionManager_; }
    StereoContentService& stereoContentService() const { return *stereoContentService_; }
    RecentsManager& recentsManager() const { return *recentsManager_; }
    TrackNamingService& trackNamingService() const { return *trackNamingService_; }
    PrintLibraryManager& printLibraryManager() const { return *printLibraryManager_; }
    QueueManager& queueManager() const { return *queueManager_; }
    InAppNotificationStore& inAppNotifications() const { return *inAppNotifications_; }

    // --- What the container was built over ---
    sk::UserDefaults& userDefaults() const { return *dependencies_.defaults; }
    sk::Sleeper& sleeper() const { return *dependencies_.sleeper; }
    sk::Clock& clock() const { return *dependencies_.clock; }

    // --- What construction handed on, for those who check the wiring ---
    // The one transport all four clients share.
    const std::shared_ptr<ptk::PTSLTransport>& ptslTransport() const { return transport_; }
    // The four clients in the order main, watcher, automation, probe.
    std::vector<ptk::GRPCPTSLClient*> ptslClients() const;
    const ptk::PTSLHeaderVersion& initialHeaderVersion() const { return headerVersion_; }
    // The model warm-up (finished once the model is loaded or has failed to).
    const sk::TaskHandle<void>& modelWarmUp() const { return modelWarmUp_; }

private:
    // --- The services made, in this order, by the constructor ---
    // The default clock, sleeper, workspace and defaults where none was given.
    void fillInStandardDependencies();
    // Pro Tools' detection, the Accessibility permission, the audio analysis and its warm-up.
    void makeAnalysis();
    // The backend repository, the updater, the transport, the header version and the clients.
    void makePTSLClients();
    // Window operations, routing, discovery, templates, the bounce driver, the automation, the
    // session queries and the log files.
    void makeAutomation();
    // The account, connectivity, the host tracker, the session probe and the session manager.
    void makeSessionServices();
    // Settings, naming, recognition, stereo content, recents, the print library and the queue.
    void makeWorkServices();
    // The in-app notifications.
    void makeNotifications();
    std::filesystem::path logsFolder() const;
    std::filesystem::path storesFolder() const;
    std::filesystem::path supportFolder() const;
    std::unique_ptr<ptk::GRPCPTSLClient> makeClient() const;
    void runStartUpActions();
    AnalyticsEnvironmentProvider analyticsEnvironmentProvider() const;
    void startStandardAnalytics(bool onboardingCompleted, AnalyticsEnvironmentProvider provider);

    Dependencies dependencies_;
    // Held weakly by the callbacks handed to analytics and the notifications; gone first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(1);

    // Members in construction order, so that teardown runs in the reverse order.
    std::unique_ptr<DAWDetectionService> dawDetection_;
    std::unique_ptr<PermissionsService> permissions_;
    std::shared_ptr<CoreMLAudioAnalysis> audioAnalysis_;
    sk::TaskHandle<void> modelWarmUp_;
    std::unique_ptr<SupabaseQueries> supabase_;
    UpdaterService* updater_ = nullptr;
    std::shared_ptr<ptk::PTSLTransport> transport_;
    ptk::PTSLHeaderVersion headerVersion_;
    std::unique_ptr<ptk::GRPCPTSLClient> mainClient_;
    std::unique_ptr<AXUIAutomator> uiAutomator_;
    std::unique_ptr<ptk::GRPCPTSLClient> watcherClient_;
    std::unique_ptr<ptk::PTSLSessionWatcher> sessionWatcher_;
    std::unique_ptr<ptk::GRPCPTSLClient> automationClient_;
    std::unique_ptr<ProToolsWindowOps> proToolsWindowOps_;
    std::unique_ptr<ProToolsRouting> proToolsRouting_;
    std::unique_ptr<ProToolsRouteDiscovery> proToolsRouteDiscovery_;
    std::unique_ptr<ProToolsTemplateStaging> readerStaging_;
    std::unique_ptr<SessionTemplateReading> templateReader_;
    std::shared_ptr<ProToolsBounceDialogDriver> bounceDialogDriver_;
    std::shared_ptr<ProToolsAutomation> dawAutomation_;
    std::unique_ptr<ptk::SessionInfoRepository> sessionInfoRepository_;
    std::unique_ptr<SessionTemplateCatalog> sessionTemplates_;
    std::unique_ptr<LogFileSink> diagnostics_;
    std::unique_ptr<AuthManager> authManager_;
    std::unique_ptr<ConnectivityMonitor> connectivity_;
    std::unique_ptr<ptk::GRPCPTSLClient> probeClient_;
    std::unique_ptr<ProToolsHostTracker> proToolsHostTracker_;
    std::shared_ptr<PTSLSessionProbe> sessionProbe_;
    std::unique_ptr<ProToolsTemplateStaging> managerStaging_;
    std::unique_ptr<SessionManager> sessionManager_;
    std::unique_ptr<SettingsManager> settingsManager_;
    std::shared_ptr<TrackNamingService> trackNamingService_;
    std::unique_ptr<RecognitionManager> recognitionManager_;
    std::unique_ptr<StereoContentService> stereoContentService_;
    std::shared_ptr<BackgroundPersister> persister_;
    std::unique_ptr<RecentsManager> recentsManager_;
    std::unique_ptr<PrintLibraryManager> printLibraryManager_;
    std::shared_ptr<SessionQueueJobRunner> jobRunner_;
    std::unique_ptr<QueueManager> queueManager_;
    std::unique_ptr<QNetworkAccessManager> ownNetwork_;
    std::shared_ptr<HTTPInAppNotificationsService> notificationsService_;
    std::unique_ptr<InAppNotificationStore> inAppNotifications_;

    // The analytics start of the application: its install marker's store and the task.
    std::unique_ptr<backend::SessionStorage> installMarkerStore_;
    std::unique_ptr<InstallMarker> installMarker_;
    sk::TaskHandle<void> analyticsStart_;
};

} // namespace quenda
