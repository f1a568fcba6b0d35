#include <Quenda2/shell/AuthenticationViewPreview.h>

#include <Quenda2/account/AuthManaging.h>
#include <Quenda2/account/ConnectivityMonitor.h>
#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/platform/PermissionsService.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/Sleeper.h>

namespace quenda::shell {

namespace preview {

// The answer is a plain field that setState clears for needsAccessibility. Asking for access
// changes nothing, so the refusal stays in place however often the screen's button is pressed.
class Permissions final : public PermissionsService {
public:
    bool trusted = true;
    bool isTrusted() const override { return trusted; }
    void requestAccess() override {}
    bool openSystemSettings() override { return false; }
};

// Pro Tools counts as installed and running, while launching or activating it does nothing, so no
// real process is touched.
class Detection final : public DAWDetectionService {
public:
    QCoro::Task<bool> isProToolsRunning() override { co_return true; }
    QCoro::Task<void> autoLaunch() override { co_return; }
    QCoro::Task<void> activate() override { co_return; }
    QCoro::Task<bool> isInstalled() override { co_return true; }
};

// A signed-in user who stays signed in.
class Account final : public AuthManaging {
public:
    // profile() returns a reference, so the value has to live in the object. It is filled even
    // while signedIn is false.
    std::optional<UserProfile> user{UserProfile{"preview", "alex.morgan@example.com", "Alex Morgan"}};
    const std::optional<UserProfile>& profile() const override { return user; }
    bool isSignedIn() const override { return signedIn; }
    QCoro::Task<bool> signUp(std::string, std::string, std::string, std::string) override { co_return false; }
    QCoro::Task<void> verifyCode(std::string, std::string) override { co_return; }
    QCoro::Task<void> resendVerificationCode(std::string) override { co_return; }
    QCoro::Task<void> signIn(std::string, std::string) override { co_return; }
    QCoro::Task<std::optional<QUrl>> webLoginButton() override { co_return std::nullopt; }
    void beginWebSignIn() override {}
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<void> requestPasswordReset(std::string) override { co_return; }
    QCoro::Task<void> updatePassword(std::string) override { co_return; }
    // Set by setState just before it completes the sign-in; signOut leaves it unchanged.
    bool signedIn = false;
};

struct Services {
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    Permissions permissions;
    Detection detection;
    Account account;
    ConnectivityMonitor connectivity{ConnectivityMonitor::Source::manual};
    // The stored sign-in is asked about until the preview goes.
    sk::AsyncLatch restoreAnswer;
    bool translocated = false;
    // Whether the recovery link is taken (the password-reset sheet).
    bool acceptsRecoveryLink = false;
};

} // namespace preview

AuthenticationViewPreview::AuthenticationViewPreview(QObject* parent)
    : QObject(parent)
    , services_(std::make_unique<preview::Services>())
{
    // The lambdas below capture this reference. It stays valid because the Services object is on
    // the heap and services_ is not given another one.
    preview::Services& s = *services_;
    AuthenticationViewModel::AuthOperations auth;
    // Nothing here opens the latch, so the restore stays suspended instead of answering, which is
    // what keeps "checking" on screen.
    auth.restoreAtLaunch = [&s]() -> QCoro::Task<bool> {
        co_await s.restoreAnswer.wait();
        co_return false;
    };
    auth.handleSignInLink = [](QString) -> QCoro::Task<bool> { co_return false; };
    auth.handleRecoveryLink = [&s](QString) -> QCoro::Task<bool> { co_return s.acceptsRecoveryLink; };
    auth.revalidateStoredLogin = []() -> QCoro::Task<bool> { co_return true; };
    auth.isSessionUnverified = [] { return false; };
    // Stored before the view model is built, so that the auto-launch question counts as already
    // declined; the autoLaunchPrompt state removes the value again.
    s.defaults->setString(std::string(ProToolsAutoLaunchModel::preferenceKey),
                          std::string(ProToolsAutoLaunchModel::disabled));
    // isTranslocated is handed over as a function, so a change that setState makes later is seen
    // at the next call.
    viewModel_ = std::make_unique<AuthenticationViewModel>(AuthenticationViewModel::Services{
        .authManager = s.account,
        .auth = std::move(auth),
        .permissions = s.permissions,
        .connectivity = s.connectivity,
        .analytics = {},
        .detection = s.detection,
        .defaults = *s.defaults,
        .sleeper = sk::systemSleeper(),
        .isTranslocated = [&s] { return s.translocated; },
        .bundlePath = QStringLiteral("/private/var/folders/7k/AppTranslocation/5F2C1E0A-9B7D-4C3E/d/Quenda.app"),
        .subject = QStringLiteral("Quenda"),
        .terminate = [] {},
    });
}

AuthenticationViewPreview::~AuthenticationViewPreview()
{
    // The view model goes while the services it refers to still exist. Reverse member order gives
    // the same result today, but this line keeps it if the members are ever rearranged.
    viewModel_.reset();
}

// A name that matches no branch is still stored and announced, but the view model is not moved.
void AuthenticationViewPreview::setState(const QString& state)
{
    if (state == state_) {
        return;
    }
    state_ = state;
    preview::Services& s = *services_;
    if (state == QStringLiteral("needsRelocation")) {
        s.translocated = true;
        viewModel_->enterState(AuthState::needsRelocation);
    } else if (state == QStringLiteral("needsAccessibility")) {
        s.permissions.trusted = false;
        viewModel_->enterState(AuthState::needsAccessibility);
    } else if (state == QStringLiteral("resettingPassword")) {
        // Set before the link is opened, because the link's handler reads it for its answer. The
        // sign-in screens are entered first so that the sheet has them beneath it.
        s.acceptsRecoveryLink = true;
        viewModel_->enterState(AuthState::unauthenticated);
        viewModel_->openURL(QUrl(QStringLiteral("quenda2://reset-password")));
    } else if (state == QStringLiteral("authenticated") || state == QStringLiteral("autoLaunchPrompt")) {
        // Both names share the sign-in path. The prompt differs only in having no stored answer,
        // and that must be so before completeSignIn runs.
        if (state == QStringLiteral("autoLaunchPrompt")) {
            s.defaults->remove(ProToolsAutoLaunchModel::preferenceKey);
        }
        s.account.signedIn = true;
        viewModel_->completeSignIn();
    }
    emit stateChanged();
}

} // namespace quenda::shell
