/*
 * Builds the objects behind the main window and wires them to the container's services, to each
 * other and to the link inbox. makeRootScene creates the onboarding runtime and the content window
 * first, because the content model and the tour objects keep pointers into them, then the
 * authentication model that receives links. The result owns these four; the tour's helper objects
 * belong to the onboarding state instead. startLaunchChecks is a separate step, so that the caller
 * decides when the checks begin.
 */
#include "RootScene.h"

#include "LinkInbox.h"

#include <Quenda2/account/AuthManager.h>
#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/content/ContentViewModel.h>
#include <Quenda2/onboarding/OnboardingFileReveal.h>
#include <Quenda2/onboarding/OnboardingFinaleModel.h>
#include <Quenda2/onboarding/OnboardingHubModel.h>
#include <Quenda2/onboarding/OnboardingMainWindowHooks.h>
#include <Quenda2/onboarding/OnboardingResources.h>
#include <Quenda2/onboarding/OnboardingRuntime.h>
#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/shell/AppMenus.h>
#include <Quenda2/shell/AuthenticationViewModel.h>
#include <Quenda2/shell/LaunchGateAnalytics.h>
#include <Quenda2/shell/MainContentWindow.h>
#include <Quenda2/shell/MainWindow.h>
#include <Quenda2/shell/ProToolsAutoLaunchModel.h>

#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/workspace/BundleInfo.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QtDebug>

#include <exception>

namespace quenda::app {

namespace {

using onboarding::OnboardingRuntime;

std::unique_ptr<OnboardingRuntime> makeOnboarding(AppContainer& container)
{
    OnboardingRuntime::Services services;
    services.defaults = &container.userDefaults();
    services.sleeper = &container.sleeper();
    services.clock = &container.clock();
    services.storageBase = OnboardingRuntime::storageBaseFromEnvironment();
    // Looked up at each call, since the scene is built before the engine loads the window and
    // there is none to capture yet.
    services.mainWindow = [] { return shell::MainWindow::current(); };
    // The demo materials have checked that the path is a regular session file inside their folder;
    // it is opened in the Pro Tools the workspace knows, never handed to the desktop.
    services.openSession = [&sessions = container.sessionManager()](const std::filesystem::path& session) {
        // The hook is a plain call while opening a session is a coroutine, so the work runs in a
        // task of its own with its own copy of the path. The handle is not kept and no one awaits
        // the result, so a failure has to end here, as a warning in the log.
        sk::TaskHandle<void>::start([&sessions, session](std::stop_token stop) -> QCoro::Task<void> {
            try {
                co_await sessions.openSession(session, stop);
            } catch (const std::exception& error) {
                qWarning("The demo session did not open: %s", error.what());
            }
        });
    };
    return std::make_unique<OnboardingRuntime>(std::move(services));
}

// The callbacks hold references to the container's services and ask them when called, so the tour
// sees a Pro Tools or a session that appears after this set was built. The container must
// therefore outlive the tour.
onboarding::OnboardingProToolsServices proToolsServices(AppContainer& container, OnboardingRuntime& runtime)
{
    onboarding::OnboardingProToolsServices services;
    services.useDemoMaterials(runtime.demoMaterials());
    services.sleeper = &container.sleeper();
    DAWDetectionService& detection = container.dawDetection();
    SessionManager& sessions = container.sessionManager();
    services.isProToolsRunning = [&detection] { return detection.isProToolsRunning(); };
    services.autoLaunch = [&detection] { return detection.autoLaunch(); };
    services.refreshSession = [&sessions] { return sessions.refresh(); };
    services.currentSessionName = [&sessions]() -> std::optional<std::string> {
        // No open session gives nullopt rather than an empty name, which keeps it apart from a
        // session whose name is empty.
        if (const auto& session = sessions.currentSession()) {
            return session->name;
        }
        return std::nullopt;
    };
    return services;
}

void raiseMainWindow()
{
    // The window is found by its object name, so "main" must match the name set on the window
    // itself. Without a match nothing happens. Raising changes the stacking order; activation is a
    // separate request for the keyboard focus.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("main")) {
            window->raise();
            window->requestActivate();
        }
    }
}

// The objects the main window's tour layer finds as the tour's children (OnboardingMainWindowTour):
// the overlays' context, the window hooks and the finale greeting the signed-in user.
void addTourObjects(AppContainer& container, OnboardingRuntime& runtime, content::ContentViewModel& content,
                    shell::MainContentWindow& window)
{
    // The state is the parent of the context, the hooks, the hub and the finale made below. They
    // are deleted with it, which is why plain new is enough and no pointer to them is stored.
    onboarding::OnboardingState& state = runtime.state();
    auto* context = new onboarding::OnboardingTourContext(
        &state, proToolsServices(container, runtime),
        [](const std::vector<std::filesystem::path>& files) {
            onboarding::openDemoAudioFolder(
                files, [](const std::filesystem::path& folder) { return sk::Workspace::shared().openFolder(folder); });
        },
        &state);
    QObject::connect(&runtime.demoMaterials(), &onboarding::DemoMaterials::stateChanged, context,
                     &onboarding::OnboardingTourContext::demoMaterialsChanged);
    // The hooks live as long as the tour state, and at shutdown the content window is destroyed
    // before the onboarding runtime. The guarded pointer turns null then, so a late settings
    // request does nothing instead of reaching a deleted window.
    QPointer<shell::MainContentWindow> settings(&window);
    auto* hooks = new onboarding::OnboardingMainWindowHooks(
        state,
        onboarding::OnboardingWindowPorts::of(
            content,
            [settings] {
                if (settings) {
                    settings->requestSettings();
                }
            },
            raiseMainWindow),
        container.sleeper(), &state);

    // The hub plays its walkthrough in the floating presenter, on the hub clip when it is there.
    if (onboarding::OnboardingHubPresenting* presenter = runtime.hubPresenter()) {
        // Made only when there is a presenter, as the model takes it by reference. Whether the
        // clip file is there is looked up when the model asks, not here.
        new onboarding::OnboardingHubModel(
            state, *presenter, container.sleeper(),
            [] { return onboarding::presenterClipFile("onb-hub").has_value(); }, &state);
    }

    auto* finale = new onboarding::OnboardingFinaleModel(&state);
    finale->setState(&state);
    AuthManager& auth = container.authManager();
    // Runs once now, for a profile already present, and again on each profileChanged, which alone
    // would miss that first one. Without a profile the finale gets nullopt, so the name and email
    // of a user who signed out do not stay behind.
    const auto greet = [finale, &auth] {
        const auto& profile = auth.profile();
        finale->setProfile(profile ? std::optional<onboarding::FinaleProfile>(
                                         onboarding::FinaleProfile{profile->name, profile->email})
                                   : std::nullopt);
    };
    greet();
    QObject::connect(&auth, &AuthManaging::profileChanged, finale, greet);

    // "Replay Onboarding…" shows the dashboard first and the hub a moment later; a reset of the
    // stored completion goes to the tour itself.
    QObject::connect(shell::AppNotificationCenter::shared(), &shell::AppNotificationCenter::posted, hooks,
                     [hooks, &runtime](const QString& name) {
                         // The runtime gets every other posted name, not just the reset.
                         if (name == QLatin1String(onboarding::showOnboardingNotification)) {
                             hooks->replayTour();
                         } else {
                             runtime.handleNotification(name);
                         }
                     });
}

} // namespace

RootScene makeRootScene(AppContainer& container, LinkInbox& inbox)
{
    using shell::AuthenticationViewModel;
    auto onboarding = makeOnboarding(container);
    auto contentWindow = std::make_unique<shell::MainContentWindow>();
    auto services = content::ContentViewModel::Services::from(container);
    // Both callbacks keep a raw pointer to the window, and the tour below is a raw pointer into
    // the runtime. Moving the owning pointers into the result leaves the objects where they are,
    // so these stay valid; the content model must be destroyed before the window and the runtime,
    // as main does.
    services.window = [window = contentWindow.get()] { return window->ifShown(); };
    services.openSettingsWindow = [window = contentWindow.get()] { window->requestSettings(); };
    services.tour = &onboarding->state();
    auto content = std::make_unique<content::ContentViewModel>(std::move(services));
    addTourObjects(container, *onboarding, *content, *contentWindow);

    // The terminate callback only ends the event loop, so exec() returns and the orderly teardown
    // in main still runs.
    auto scene = std::make_unique<AuthenticationViewModel>(AuthenticationViewModel::Services{
        .authManager = container.authManager(),
        .auth = AuthenticationViewModel::AuthOperations::of(container.authManager()),
        .permissions = container.permissions(),
        .connectivity = container.connectivity(),
        .analytics = shell::LaunchGateAnalytics::standard(container.userDefaults()),
        .detection = container.dawDetection(),
        .defaults = container.userDefaults(),
        .sleeper = container.sleeper(),
        .bundlePath = QCoreApplication::applicationFilePath(),
        .subject = AuthenticationViewModel::subjectName(sk::mainBundleInfo()),
        .terminate = [] { QCoreApplication::quit(); },
    });
    // A signal is not kept for later listeners: a link delivered before this connection would be
    // lost. That is why main delivers its own link only after the scene is built.
    QObject::connect(&inbox, &LinkInbox::openURL, scene.get(), &AuthenticationViewModel::openURL);
    // The presenter does not cover the question whether to open Pro Tools by itself.
    shell::ProToolsAutoLaunchModel* autoLaunch = scene->autoLaunch();
    OnboardingRuntime* runtime = onboarding.get();
    // Set once by hand because the signal reports only changes: a question already being asked at
    // this point would otherwise not hold the presenter back.
    runtime->holdPresenter(autoLaunch->isAsking());
    QObject::connect(autoLaunch, &shell::ProToolsAutoLaunchModel::isAskingChanged, runtime,
                     [runtime, autoLaunch] { runtime->holdPresenter(autoLaunch->isAsking()); });
    return RootScene{std::move(onboarding), std::move(contentWindow), std::move(content), std::move(scene)};
}

void startLaunchChecks(RootScene& scene)
{
    // The scene holds this model under a more general type, hence the cast. With an empty pointer
    // or an object of another class it yields null and no checks start.
    if (auto* authentication = qobject_cast<shell::AuthenticationViewModel*>(scene.authentication.get())) {
        authentication->start();
    }
}

} // namespace quenda::app
