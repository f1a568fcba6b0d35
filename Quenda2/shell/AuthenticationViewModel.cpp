/*
 * Moves the main window from launch to signed-in content through one state, which enterState()
 * writes while it starts and stops the work tied to each screen. start() subscribes to sign-in and
 * connectivity changes and begins the launch checks, whose coroutine ends by entering a gate, the
 * sign-in screens or the main content. Links that arrive before then are queued, and enterState()
 * releases them once it reaches a state past the gates. Asynchronous work runs in task handles
 * that hold the view model through a QPointer and test it again after an await before using it.
 */
#include <Quenda2/shell/AuthenticationViewModel.h>

#include <Quenda2/shell/AccessibilityGateModel.h>
#include <Quenda2/shell/ProToolsAutoLaunchModel.h>
#include <Quenda2/shell/RelocationGateModel.h>

#include <Quenda2/account/AuthManager.h>
#include <Quenda2/account/ConnectivityMonitor.h>
#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/PermissionsService.h>

#include <SystemKit/workspace/BundleInfo.h>

#include <QFile>

#include <variant>

namespace quenda::shell {

using sk::log::pub;

// Each lambda captures the manager by reference, so copying the operations is cheap but does not
// extend the manager's life.
AuthenticationViewModel::AuthOperations AuthenticationViewModel::AuthOperations::of(AuthManager& manager)
{
    AuthOperations operations;
    operations.prepareRestoreAtLaunch = [&manager] { manager.prepareRestoreAtLaunch(); };
    operations.restoreAtLaunch = [&manager] { return manager.restoreAtLaunch(); };
    operations.handleSignInLink = [&manager](QString link) { return manager.handleSignInLink(std::move(link)); };
    operations.handleRecoveryLink = [&manager](QString link) { return manager.handleRecoveryLink(std::move(link)); };
    operations.revalidateStoredLogin = [&manager] { return manager.revalidateStoredLogin(); };
    operations.isSessionUnverified = [&manager] { return manager.isSessionUnverified(); };
    operations.isRecoveryPending = [&manager] { return manager.isRecoveryPending(); };
    return operations;
}

QString AuthenticationViewModel::subjectName(const sk::BundleInfo& info)
{
    const sk::InfoValue value = info.value("CFBundleName");
    // A value of another type makes get_if return null, and the fixed name below is used instead
    // of an exception being thrown.
    if (const auto* name = std::get_if<std::string>(&value)) {
        return QString::fromStdString(*name);
    }
    return QStringLiteral("Quenda");
}

AuthenticationViewModel::AuthenticationViewModel(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // Built from services_, not from the parameter, which has already been moved from.
    autoLaunch_ = new ProToolsAutoLaunchModel(services_.defaults, services_.detection, this);
    connect(&services_.authManager, &AuthManaging::profileChanged, this, &AuthenticationViewModel::profileChanged);
}

AuthenticationViewModel::~AuthenticationViewModel()
{
    // The launch may be suspended in the restore; its checks after the await make it return
    // without touching the destroyed object.
    launchTask_.cancel();
}

QString AuthenticationViewModel::authStateName() const
{
    const std::string_view name = textForm(authState_);
    // The length is passed along because a string_view does not promise a terminating null.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

AuthenticationViewModel::WindowSizeClass AuthenticationViewModel::windowSizeClass() const
{
    return authState_ == AuthState::authenticated ? dashboard : login;
}

QObject* AuthenticationViewModel::authManagerObject() const
{
    return &services_.authManager;
}

QString AuthenticationViewModel::checkingText() const
{
    return tr("Checking your session…");
}

QString AuthenticationViewModel::userName() const
{
    const auto& profile = services_.authManager.profile();
    // Both a missing profile and a profile without a name give an empty string.
    return profile && profile->name ? QString::fromStdString(*profile->name) : QString();
}

QString AuthenticationViewModel::userEmail() const
{
    const auto& profile = services_.authManager.profile();
    return profile ? QString::fromStdString(profile->email) : QString();
}

QString AuthenticationViewModel::signOutLabel() const
{
    return tr("Sign Out");
}

namespace {
// A file of the sign-in screens' module, whose screens the root scene shows without naming them.
QUrl rootSceneSignInFile(const QString& name)
{
    // QFile takes the ":/" form and QUrl the "qrc:/" form of one path:
    // ":/qt/qml/Quenda/SignIn/SignInFlowView.qml" is tested, then returned as
    // "qrc:/qt/qml/Quenda/SignIn/SignInFlowView.qml". An empty URL tells the scene that the module
    // lacks the file.
    const QString resource = QStringLiteral(":/qt/qml/Quenda/SignIn/") + name;
    return QFile::exists(resource) ? QUrl(QStringLiteral("qrc") + resource) : QUrl();
}
} // namespace

QUrl AuthenticationViewModel::signInFlowSource() const
{
    return rootSceneSignInFile(QStringLiteral("SignInFlowView.qml"));
}

QUrl AuthenticationViewModel::resetPasswordSource() const
{
    return rootSceneSignInFile(QStringLiteral("ResetPasswordView.qml"));
}

void AuthenticationViewModel::start()
{
    // A second pass would connect the handlers again, and every later change would then be handled
    // twice.
    if (started_) {
        return;
    }
    started_ = true;
    connect(&services_.authManager, &AuthManaging::isSignedInChanged, this,
            [this] { observeSignIn(services_.authManager.isSignedIn()); });
    connect(&services_.connectivity, &ConnectivityMonitor::isOnlineChanged, this,
            &AuthenticationViewModel::observeConnectivity);
    // Both subscriptions hear the current value first.
    observeSignIn(services_.authManager.isSignedIn());
    observeConnectivity(services_.connectivity.isOnline());
    // enterState() is public, so the state may already have moved on; the launch checks belong to
    // the checking state alone.
    if (authState_ == AuthState::checking) {
        startLaunch();
        prepareRestore();
    }
}

void AuthenticationViewModel::prepareRestore()
{
    // The same checks as the launch's before its restore, without their logs and states; the
    // launch runs them again at its turn. Only once both pass is the stored sign-in read.
    const bool translocated = services_.isTranslocated && services_.isTranslocated();
    if (!translocated && services_.permissions.isTrusted() && services_.auth.prepareRestoreAtLaunch) {
        services_.auth.prepareRestoreAtLaunch();
    }
}

void AuthenticationViewModel::startLaunch()
{
    // Checking can be entered again after the Accessibility gate, so an earlier launch is stopped
    // before its handle is replaced.
    launchTask_.cancel();
    launchTask_ = sk::TaskHandle<void>::start(this, [self = QPointer(this)](std::stop_token stop) -> QCoro::Task<void> {
        if (self && !stop.stop_requested()) {
            co_await self->launch(stop);
        }
    });
}

QCoro::Task<void> AuthenticationViewModel::launch(std::stop_token stop)
{
    // The task lives as long as the checking screen: leaving `checking` (or the view model's
    // end) stops it, and the stop is checked after the one await.
    const auto& log = AppLog::general();
    log.info("launch: bundle=", pub(services_.bundlePath));
    // Relocation comes before the permission: with both missing, the user sees the relocation gate
    // first. Entering a gate also cancels this very task, which is why nothing but the return
    // follows.
    if (services_.isTranslocated && services_.isTranslocated()) {
        log.error("launch: running translocated — gating on relocation");
        enterState(AuthState::needsRelocation);
        co_return;
    }
    if (!services_.permissions.isTrusted()) {
        enterState(AuthState::needsAccessibility);
        co_return;
    }
    QPointer<AuthenticationViewModel> self(this);
    // A copy: the operation's captures must outlive the await even if this view model does not.
    const auto restoreAtLaunch = services_.auth.restoreAtLaunch;
    const bool restored = restoreAtLaunch ? co_await restoreAtLaunch() : false;
    // A stop here means that something else left the checking state during the restore, so the
    // late result must not move the window again.
    if (!self || stop.stop_requested()) {
        co_return;
    }
    if (restored) {
        completeSignIn();
    } else {
        // This cancels the running task as it leaves checking, so the recovery test below must not
        // depend on the stop token. A failed restore with a recovery pending thus ends signed out
        // with the reset flag set.
        enterState(AuthState::unauthenticated);
        if (services_.auth.isRecoveryPending && services_.auth.isRecoveryPending()) {
            setResettingPassword(true);
        }
    }
}

void AuthenticationViewModel::enterState(AuthState state)
{
    const AuthState previous = authState_;
    if (state == previous) {
        return;
    }
    recordAnalytics(state);
    // Taken before authState_ changes, because windowSizeClass() is computed from it. Going from
    // authenticated to unauthenticated turns dashboard into login and emits the signal; going from
    // checking to unauthenticated is login both times and emits nothing.
    const WindowSizeClass previousSize = windowSizeClass();
    // Set before authStateChanged is emitted, since that signal also announces this property. It
    // is true for authenticated to unauthenticated and false for checking to unauthenticated.
    loginArrivesFromDashboard_ = state != AuthState::authenticated && previous == AuthState::authenticated;
    authState_ = state;

    // The checking screen's task ends with the screen; the main content's auto-launch likewise.
    if (previous == AuthState::checking) {
        launchTask_.cancel();
    }
    if (previous == AuthState::authenticated) {
        autoLaunch_->mainContentDisappeared();
    }
    // A gate's model is there before its screen is shown and goes only after its screen went.
    prepareGateModel(state);
    emit authStateChanged();
    if (windowSizeClass() != previousSize) {
        emit windowSizeClassChanged();
    }
    releaseGateModel(previous);

    if (state == AuthState::checking) {
        startLaunch();
    } else if (state == AuthState::authenticated) {
        autoLaunch_->mainContentAppeared();
    }
    // Reads the member and not the parameter, because a handler of the signals above may have
    // entered another state. Links must stay queued if that state is a gate.
    if (!isLaunchGate(authState_)) {
        releaseHeldLinks();
    }
}

void AuthenticationViewModel::recordAnalytics(AuthState state)
{
    const LaunchGateAnalytics& hooks = services_.analytics;
    const auto screen = [&hooks](const char* name) {
        // The screen hook may be unset, so it is tested before the call.
        if (hooks.screen) {
            hooks.screen(name);
        }
    };
    switch (state) {
    case AuthState::checking:
        screen("checking");
        break;
    case AuthState::needsRelocation:
        screen("relocation_gate");
        hooks.reportBlocked(analytics::BlockReason::relocationRequired);
        break;
    case AuthState::needsAccessibility:
        screen("accessibility_gate");
        hooks.reportBlocked(analytics::BlockReason::accessibilityDenied);
        break;
    // The sign-in screens and the main content record nothing here.
    case AuthState::authenticated:
    case AuthState::unauthenticated:
        break;
    }
}

void AuthenticationViewModel::prepareGateModel(AuthState state)
{
    if (state == AuthState::needsAccessibility) {
        // A new gate each time it is shown: it asks for the permission once per gate.
        accessibilityGate_ =
            new AccessibilityGateModel(services_.permissions, services_.sleeper, services_.subject, this);
        // A grant goes back to checking instead of straight to sign-in, so the whole launch runs
        // again, relocation check included.
        connect(accessibilityGate_, &AccessibilityGateModel::granted, this,
                [this] { enterState(AuthState::checking); });
        emit accessibilityGateChanged();
    }
    // Unlike the Accessibility gate, this model is made once and kept: releaseGateModel() leaves
    // it alone, and the view model deletes it as its parent.
    if (state == AuthState::needsRelocation && !relocationGate_) {
        relocationGate_ = new RelocationGateModel(services_.bundlePath, services_.terminate, this);
        emit relocationGateChanged();
    }
}

void AuthenticationViewModel::releaseGateModel(AuthState previous)
{
    if (previous == AuthState::needsAccessibility && accessibilityGate_) {
        accessibilityGate_->disappeared();
        // The release can run inside the gate's own granted signal, through enterState(); deleting
        // the sender at once would pull it from under its emission.
        accessibilityGate_->deleteLater();
        // The QPointer would clear itself only when the deferred deletion happens, so it is
        // cleared by hand for listeners to read null on the signal below.
        accessibilityGate_ = nullptr;
        emit accessibilityGateChanged();
    }
}

// One sign-in can arrive here twice, for example from the manager's signal and then from the link
// that caused it. The second enterState() does nothing, while the installation check starts again.
void AuthenticationViewModel::completeSignIn()
{
    enterState(AuthState::authenticated);
    postAuthenticationTask_ =
        sk::TaskHandle<void>::start(this, [self = QPointer(this)](std::stop_token) -> QCoro::Task<void> {
            if (!self) {
                co_return;
            }
            DAWDetectionService& detection = self->services_.detection;
            const bool installed = co_await detection.isInstalled();
            // The view model may have gone during the await, and the analytics hooks are its
            // members, so it is tested first.
            if (self && !installed) {
                self->services_.analytics.reportBlocked(analytics::BlockReason::ptMissing);
            }
        });
}

void AuthenticationViewModel::signInCompleted()
{
    completeSignIn();
}

void AuthenticationViewModel::finishPasswordReset()
{
    // The flag is cleared before the state changes, so handlers of authStateChanged do not find a
    // reset still under way.
    setResettingPassword(false);
    completeSignIn();
}

void AuthenticationViewModel::signOut()
{
    signOutTask_ = sk::TaskHandle<void>::start(this, [self = QPointer(this)](std::stop_token) -> QCoro::Task<void> {
        if (!self) {
            co_return;
        }
        AuthManaging& manager = self->services_.authManager;
        // A failure is only logged and the state is not touched here; the window moves when
        // isSignedInChanged reaches observeSignIn().
        try {
            // The manager publishes the signed-out state, which moves the window to the sign-in.
            co_await manager.signOut();
        } catch (const std::exception& error) {
            AppLog::general().error("auth: sign-out failed: ", pub(error.what()));
        }
    });
}

void AuthenticationViewModel::openURL(const QUrl& url)
{
    const QString scheme = url.scheme().isEmpty() ? QStringLiteral("nil") : url.scheme();
    const QString host = url.host().isEmpty() ? QStringLiteral("nil") : url.host();
    AppLog::general().info("deeplink: onOpenURL ", pub(scheme), "://", pub(host), " in state ",
                           pub(textForm(authState_)));
    if (isLaunchGate(authState_)) {
        AppLog::general().info("deeplink: held until the launch checks pass");
        heldLinks_.push_back(url);
        return;
    }
    actOnLink(url);
}

void AuthenticationViewModel::releaseHeldLinks()
{
    // The queue is emptied before any link is acted on, so a nested call can neither replay a link
    // nor change the vector being walked.
    std::vector<QUrl> links;
    links.swap(heldLinks_);
    for (const QUrl& url : links) {
        actOnLink(url);
    }
}

void AuthenticationViewModel::actOnLink(const QUrl& url)
{
    // The text is made in the capture because the reference may point into the local vector of
    // releaseHeldLinks(), which can be gone while the task still runs. Full encoding keeps the
    // percent escapes for the handlers to parse.
    linkTask_ = sk::TaskHandle<void>::start(
        this, [self = QPointer(this), link = url.toString(QUrl::FullyEncoded)](std::stop_token) -> QCoro::Task<void> {
            if (!self) {
                co_return;
            }
            // Copies: the operations' captures must outlive the awaits even if the view model does not.
            const auto signInLink = self->services_.auth.handleSignInLink;
            const auto recovery = self->services_.auth.handleRecoveryLink;
            // Sign-in is tried first, and recovery sees the link only when that answers false. A
            // recovery link therefore gives false, then true, and sets the reset flag without
            // changing the state.
            const bool signedIn = signInLink ? co_await signInLink(link) : false;
            if (!self) {
                co_return;
            }
            if (signedIn) {
                AppLog::general().info("deeplink: sign-in OK → dashboard");
                self->completeSignIn();
                co_return;
            }
            const bool recovered = recovery ? co_await recovery(link) : false;
            if (!self) {
                co_return;
            }
            if (recovered) {
                self->setResettingPassword(true);
                co_return;
            }
            AppLog::general().error("deeplink: NOT handled (neither sign-in nor recovery)");
        });
}

void AuthenticationViewModel::setResettingPassword(bool value)
{
    if (isResettingPassword_ == value) {
        return;
    }
    isResettingPassword_ = value;
    emit isResettingPasswordChanged();
}

void AuthenticationViewModel::observeSignIn(bool signedIn)
{
    AppLog::general().info("auth: isSignedIn=", pub(signedIn), " while state=", pub(textForm(authState_)));
    // Only the two states past the gates react. A sign-in reported during checking matches neither
    // branch and is left to launch(), so it cannot skip the gates.
    if (signedIn && authState_ == AuthState::unauthenticated) {
        completeSignIn();
    } else if (!signedIn && authState_ == AuthState::authenticated) {
        enterState(AuthState::unauthenticated);
    }
}

void AuthenticationViewModel::observeConnectivity(bool online)
{
    // Going offline, or coming online with a session already verified, needs no work.
    if (!online || !services_.auth.isSessionUnverified || !services_.auth.isSessionUnverified()) {
        return;
    }
    revalidationTask_ =
        sk::TaskHandle<void>::start(this, [self = QPointer(this)](std::stop_token) -> QCoro::Task<void> {
            if (!self || !self->services_.auth.revalidateStoredLogin) {
                co_return;
            }
            const auto revalidate = self->services_.auth.revalidateStoredLogin;
            // The answer is dropped because the window follows the manager: a sign-out published
            // during revalidation arrives through observeSignIn().
            static_cast<void>(co_await revalidate());
        });
}

} // namespace quenda::shell
