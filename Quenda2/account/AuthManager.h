#pragma once

// The one owner of the user's account state. It signs the user up, in and out through the
// backend queries, publishes the result for the screens and the root scene, and turns every
// backend failure into AuthError. At launch it restores the stored sign-in; when the backend
// cannot be reached it keeps the user signed in on the stored login, marked unverified, and
// retries in the background (10, 30, 60, 120, then every 300 seconds) until the backend confirms
// or refuses it. Main thread; built once by the service container.
//
// The analytics side of the account (identity, sign-up and session-start events, the hand-off
// file) is in AccountAnalytics.cpp; the two links in AuthManagerLinks.cpp.

#include <Quenda2/account/AuthManaging.h>
#include <Quenda2/account/SupabaseRepository.h>

#include <analytics/events/AnalyticsEvent.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/errors/UserFacingError.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>

namespace sk {
class UserDefaults;
}

namespace quenda {

class ConnectivityMonitor;

// A sign-out that ended the session on this machine but could not tell the backend, so the
// user's sessions elsewhere stay valid until they expire.
class SignOutNotSentError : public sk::UserFacingError {
public:
    explicit SignOutNotSentError(BackendAuthError backendError);
    const BackendAuthError& backendError() const { return backendError_; }

private:
    BackendAuthError backendError_;
};

class AuthManager final : public AuthManaging {
    Q_OBJECT
    Q_PROPERTY(bool isSessionUnverified READ isSessionUnverified NOTIFY isSessionUnverifiedChanged)
public:
    // How long after the web sign-in button was pressed its sign-in link is accepted.
    static constexpr std::chrono::seconds webSignInWindow{600};
    // An account this young when the web sign-in completes was made by it.
    static constexpr double newAccountSeconds = 600;
    static constexpr const char* passwordResetRedirect = "quenda2://reset-password";
    // The notice of a password-reset link that could not be used.
    static const QString unusableRecoveryLinkNotice;

    struct Services {
        SupabaseRepository& supabase;
        // The standard user defaults (the analytics flags and the reported sign-ups).
        sk::UserDefaults& defaults;
        // The folder of the analytics hand-off file.
        std::filesystem::path analyticsHandoffFolder;
        sk::Clock& clock = sk::systemClock();
        sk::Sleeper& sleeper = sk::systemSleeper();
    };

    explicit AuthManager(Services services, QObject* parent = nullptr);
    ~AuthManager() override;

    // --- Published state ---
    const std::optional<UserProfile>& profile() const override { return profile_; }
    bool isSignedIn() const override { return isSignedIn_; }
    bool isSessionUnverified() const { return isSessionUnverified_; }
    // The background retry of the stored login; empty when none runs.
    const sk::TaskHandle<void>& revalidation() const { return revalidation_; }
    const std::optional<BackendUserSession>& accountSession() const { return accountSession_; }
    SupabaseRepository& supabase() const { return services_.supabase; }

    // --- The screens' operations ---
    QCoro::Task<bool> signUp(std::string firstName, std::string lastName, std::string email,
                             std::string password) override;
    QCoro::Task<void> verifyCode(std::string email, std::string code) override;
    QCoro::Task<void> resendVerificationCode(std::string email) override;
    QCoro::Task<void> signIn(std::string email, std::string password) override;
    QCoro::Task<std::optional<QUrl>> webLoginButton() override;
    void beginWebSignIn() override;
    // A sign-out the backend could not be told of still signs out here, then fails with
    // SignOutNotSentError; one whose stored sign-in the keyring kept, with StoredLoginNotRemovedError.
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> requestPasswordReset(std::string email) override;
    QCoro::Task<void> updatePassword(std::string newPassword) override;

    // --- The root scene's operations; none fails ---
    // The launch checks before the restore have passed: the stored sign-in is read ahead.
    void prepareRestoreAtLaunch() { services_.supabase.prepareRestore(); }
    QCoro::Task<bool> restoreAtLaunch();
    // `link` is the text of the opened address: scheme and host are compared as written.
    QCoro::Task<bool> handleSignInLink(QString link);
    QCoro::Task<bool> handleRecoveryLink(QString link);
    QCoro::Task<bool> revalidateStoredLogin();
    // Whenever `monitor` turns online while the login is unverified, revalidates at once (beside
    // the loop). The monitor must outlive the manager or be disconnected first.
    void followConnectivity(ConnectivityMonitor& monitor);

    // Whether a web sign-in started by the button is still waiting for its link.
    bool isWebSignInPending() const;
    // A password-reset link (in this run or the last) gave a profile, and no new password has
    // signed the user in yet: the reset sheet belongs on screen.
    bool isRecoveryPending() const { return profile_.has_value() && !isSignedIn_; }

    friend bool operator==(const AuthManager& a, const AuthManager& b)
    {
        return a.profile_ == b.profile_ && a.isSignedIn_ == b.isSignedIn_;
    }

signals:
    void isSessionUnverifiedChanged();

private:
    void setProfile(std::optional<UserProfile> profile);
    void setSignedIn(bool signedIn);
    void setSessionUnverified(bool unverified);
    void adopt(const BackendUserSession& session);
    void clearLocalSession();
    void startRevalidation();
    void stopRevalidation();
    // `request` is what the operation asked of the backend: a refusal as one of too many names it,
    // and a sign-in maps the failures of no known case as wrong credentials.
    static AuthError mapBackendError(const std::exception_ptr& failure, AuthError::LimitedRequest request);

    // AccountAnalytics.cpp
    void updateAnalyticsIdentity();
    void reportSignup(analytics::AnalyticsEvent::SignupMethod method);
    void recordSessionStart();
    void resetAnalyticsIdentity();

    Services services_;
    std::optional<UserProfile> profile_;
    bool isSignedIn_ = false;
    bool isSessionUnverified_ = false;
    sk::TaskHandle<void> revalidation_;
    std::uint64_t revalidationGeneration_ = 0;
    std::optional<BackendUserSession> accountSession_;
    std::optional<sk::MonotonicInstant> webSignInDeadline_;
};

} // namespace quenda
