/*
 * Runs the account operations as coroutines that await the backend and then write the outcome into
 * the shared profile, signed-in flag and unverified flag. A session gained by sign-in, sign-up,
 * code check or restore goes through adopt(); sign-out and a refused stored login go through
 * clearLocalSession(). Failures of the other screen requests pass through mapBackendError() before
 * any state changes. After a launch without the backend, a background loop and the connectivity
 * signal both call revalidateStoredLogin(), so that method checks the state again after its await,
 * and a generation counter tells one loop from the next.
 */
#include <Quenda2/account/AuthManager.h>

#include <Quenda2/account/AppConfig.h>

#include <Quenda2/account/ConnectivityMonitor.h>
#include <Quenda2/account/internal/AccountLog.h>

#include <QPointer>

namespace quenda {

using account::managerLog;

namespace {

// The argument counts the failures so far, so 0 gives the wait before the first retry. If each
// attempt failed instantly, they would fall 10, 40, 100, 220 and 520 seconds after the loop began.
std::chrono::seconds revalidationDelay(int failedAttempts)
{
    switch (failedAttempts) {
    case 0:
        return std::chrono::seconds(10);
    case 1:
        return std::chrono::seconds(30);
    case 2:
        return std::chrono::seconds(60);
    case 3:
        return std::chrono::seconds(120);
    default:
        return std::chrono::seconds(300);
    }
}

} // namespace

SignOutNotSentError::SignOutNotSentError(BackendAuthError backendError)
    : sk::UserFacingError("You're signed out on this computer, but the server couldn't be told, so your sign-in "
                          "may stay active on other devices until it expires.")
    , backendError_(std::move(backendError))
{
}

AuthManager::AuthManager(Services services, QObject* parent) : AuthManaging(parent), services_(std::move(services)) {}

AuthManager::~AuthManager()
{
    // A retry loop may still be asleep here. It holds only a weak pointer to the manager, and the
    // cancel asks it to end.
    revalidation_.cancel();
}

void AuthManager::setProfile(std::optional<UserProfile> profile)
{
    profile_ = std::move(profile);
    emit profileChanged();
}

void AuthManager::setSignedIn(bool signedIn)
{
    isSignedIn_ = signedIn;
    emit isSignedInChanged();
}

void AuthManager::setSessionUnverified(bool unverified)
{
    isSessionUnverified_ = unverified;
    emit isSessionUnverifiedChanged();
}

// The profile and the session are stored before isSignedInChanged goes out, so a directly
// connected observer can read both. The unverified flag is not touched here; the restore paths set
// it themselves.
void AuthManager::adopt(const BackendUserSession& session)
{
    setProfile(profileFrom(session));
    accountSession_ = session;
    setSignedIn(true);
    updateAnalyticsIdentity();
}

// Sorts the stored exception by rethrowing it and returns the error for the caller to throw. A
// MissingSecretError instead leaves this function as an exception, so the caller's own throw is
// never reached.
AuthError AuthManager::mapBackendError(const std::exception_ptr& failure, AuthError::LimitedRequest request)
{
    const bool isSignIn = request == AuthError::LimitedRequest::signIn;
    try {
        std::rethrow_exception(failure);
    } catch (const MissingSecretError&) {
        // The configuration's own sentence is the failure the screen shows.
        throw;
    } catch (const BackendAuthError& error) {
        switch (error.kind()) {
        case BackendAuthError::Case::weakPassword:
            return AuthError::weakPassword(error.text());
        case BackendAuthError::Case::invalidCredentials:
            return AuthError(AuthError::Kind::invalidCredentials);
        case BackendAuthError::Case::network:
            return AuthError(AuthError::Kind::network);
        case BackendAuthError::Case::emailTaken:
            return AuthError(AuthError::Kind::userExist);
        case BackendAuthError::Case::invalidCode:
            return AuthError(AuthError::Kind::invalidCode);
        case BackendAuthError::Case::rateLimited:
            return AuthError::rateLimited(request);
        case BackendAuthError::Case::serverFailure:
            // Not the user's credentials: the unknown case's sentence, at sign-in too.
            return AuthError(AuthError::Kind::unknown);
        // Leaves the switch for the fallback below, which foreign exception types reach too: a
        // std::runtime_error becomes invalidCredentials at sign-in and unknown for every other
        // request.
        case BackendAuthError::Case::unknown:
            break;
        }
    } catch (...) {
    }
    return isSignIn ? AuthError(AuthError::Kind::invalidCredentials) : AuthError(AuthError::Kind::unknown);
}

QCoro::Task<bool> AuthManager::signUp(std::string firstName, std::string lastName, std::string email,
                                      std::string password)
{
    // Declared outside the try block so that only the backend call is covered by the mapping;
    // whatever adopt() might throw is not reported as a backend failure.
    std::optional<BackendUserSession> session;
    try {
        session = co_await services_.supabase.signUp(std::move(email), std::move(password), std::move(firstName),
                                                     std::move(lastName));
    } catch (...) {
        throw mapBackendError(std::current_exception(), AuthError::LimitedRequest::signUp);
    }
    // No session means the address must be confirmed first. The state stays as it was, and the
    // sign-up is reported later by verifyCode(), not here.
    if (!session) {
        co_return false;
    }
    adopt(*session);
    reportSignup(analytics::AnalyticsEvent::SignupMethod::email);
    co_return true;
}

QCoro::Task<void> AuthManager::verifyCode(std::string email, std::string code)
{
    BackendUserSession session;
    try {
        session = co_await services_.supabase.verifyOTP(std::move(email), std::move(code));
    } catch (...) {
        throw mapBackendError(std::current_exception(), AuthError::LimitedRequest::codeRequest);
    }
    adopt(session);
    reportSignup(analytics::AnalyticsEvent::SignupMethod::email);
}

QCoro::Task<void> AuthManager::resendVerificationCode(std::string email)
{
    try {
        co_await services_.supabase.resendOTP(std::move(email));
    } catch (...) {
        throw mapBackendError(std::current_exception(), AuthError::LimitedRequest::codeRequest);
    }
}

QCoro::Task<void> AuthManager::signIn(std::string email, std::string password)
{
    BackendUserSession session;
    try {
        session = co_await services_.supabase.signIn(std::move(email), std::move(password));
    } catch (...) {
        throw mapBackendError(std::current_exception(), AuthError::LimitedRequest::signIn);
    }
    adopt(session);
}

QCoro::Task<std::optional<QUrl>> AuthManager::webLoginButton()
{
    const std::optional<WebLoginButton> button = co_await services_.supabase.loginButton();
    if (!button || !button->isActive) {
        co_return std::nullopt;
    }
    co_return button->url;
}

void AuthManager::beginWebSignIn()
{
    // A second press replaces the deadline: pressed at 0 and again at 300 seconds, the link is
    // accepted until 900. The monotonic clock keeps changes of the system time from stretching or
    // cutting the window.
    webSignInDeadline_ = services_.clock.monotonicNow() + webSignInWindow;
    managerLog().info("signin-link: web sign-in started, its link is accepted for ",
                      sk::log::pub(static_cast<std::int64_t>(webSignInWindow.count())), " seconds");
}

bool AuthManager::isWebSignInPending() const
{
    // The last instant still counts, so a link exactly 600 seconds after the press is accepted. An
    // expired deadline stays stored and simply compares as past; a completed web sign-in clears
    // it.
    return webSignInDeadline_ && services_.clock.monotonicNow() <= *webSignInDeadline_;
}

QCoro::Task<void> AuthManager::signOut()
{
    // The failure is kept rather than thrown at once, because the local clean-up must run first in
    // both outcomes.
    std::exception_ptr failure;
    try {
        co_await services_.supabase.signOut();
    } catch (...) {
        failure = std::current_exception();
    }
    // The stored session is gone on this machine either way, so the user is signed out here;
    // a failure only means the backend was not told.
    clearLocalSession();
    if (!failure) {
        co_return;
    }
    try {
        // Rethrown only to choose by type: a login left in the keyring goes on unchanged, while
        // other failures are wrapped in SignOutNotSentError with the backend's error, or an
        // unknown one, inside.
        std::rethrow_exception(failure);
    } catch (const StoredLoginNotRemovedError&) {
        managerLog().error("auth: signed out, but the keyring kept the stored login");
        throw;
    } catch (const BackendAuthError& error) {
        managerLog().error("auth: signed out on this machine, but the backend could not be told (",
                           sk::log::pub(error.what()), ")");
        throw SignOutNotSentError(error);
    } catch (...) {
        managerLog().error("auth: signed out on this machine, but the backend could not be told");
        throw SignOutNotSentError(BackendAuthError::unknown());
    }
}

QCoro::Task<void> AuthManager::requestPasswordReset(std::string email)
{
    try {
        co_await services_.supabase.resetPassword(std::move(email), QUrl(QString::fromLatin1(passwordResetRedirect)));
    } catch (...) {
        // A reset e-mail turned away as one too many is a code asked for too soon, as the
        // forgot-password screen tells it.
        throw mapBackendError(std::current_exception(), AuthError::LimitedRequest::codeRequest);
    }
    // Reached only when the request succeeded, so a failed one leaves an earlier notice standing.
    setRecoveryLinkNotice({});
}

QCoro::Task<void> AuthManager::updatePassword(std::string newPassword)
{
    try {
        co_await services_.supabase.updatePassword(std::move(newPassword));
    } catch (...) {
        throw mapBackendError(std::current_exception(), AuthError::LimitedRequest::passwordUpdate);
    }
    // This ends a pending reset: the recovery link stored a profile without signing in, and the
    // flag now turns true. Without a profile it becomes false.
    setSignedIn(profile_.has_value());
    updateAnalyticsIdentity();
}

void AuthManager::stopRevalidation()
{
    revalidation_.cancel();
    revalidation_ = {};
    // Makes the cancelled loop's release() miss. A loop started as generation 1 finds 2 after this
    // stop and 3 after the next start, so it cannot empty its successor's slot.
    ++revalidationGeneration_;
}

void AuthManager::clearLocalSession()
{
    stopRevalidation();
    setSessionUnverified(false);
    // The profile goes before the signed-in flag. In the reverse order, isSignedInChanged would go
    // out with a profile still present, and isRecoveryPending() would be true for observers.
    setProfile(std::nullopt);
    setSignedIn(false);
    accountSession_.reset();
    resetAnalyticsIdentity();
}

QCoro::Task<bool> AuthManager::restoreAtLaunch()
{
    const SessionRestore restore = co_await services_.supabase.restoreSession();
    switch (restore.kind()) {
    case SessionRestore::Case::live:
        setSessionUnverified(false);
        adopt(*restore.session());
        recordSessionStart();
        co_return true;
    case SessionRestore::Case::unreachable:
        managerLog().info("auth: backend unreachable at launch — signed in on the stored login, will retry");
        adopt(*restore.session());
        // Must be set before any retry runs, since revalidateStoredLogin() takes a clear flag as
        // settled and the loop would end at its first attempt.
        setSessionUnverified(true);
        startRevalidation();
        co_return true;
    case SessionRestore::Case::recoveryPending:
        // The reset the user left goes on: the profile is the reset's, and nobody is signed in.
        managerLog().info("auth: a password reset is pending from the last run");
        setProfile(profileFrom(*restore.session()));
        setSignedIn(false);
        co_return false;
    case SessionRestore::Case::signedOut:
        break;
    }
    setProfile(std::nullopt);
    setSignedIn(false);
    co_return false;
}

// The result means "settled", not "signed in": true ends the loop, even after a refusal that
// signed the user out, and false asks for another attempt.
QCoro::Task<bool> AuthManager::revalidateStoredLogin()
{
    if (!isSessionUnverified_ || !profile_) {
        co_return true;
    }
    // Copied, because the profile may be replaced or removed while the backend is awaited.
    const std::string rememberedId = profile_->id;
    const QPointer<AuthManager> self(this);
    const SessionRestore restore = co_await services_.supabase.restoreSession();
    // The pointer is tested first, as the manager may have been deleted during the await and the
    // other conditions read its members.
    if (!self || !isSessionUnverified_ || !profile_ || profile_->id != rememberedId) {
        co_return true; // another path has settled the state meanwhile
    }
    switch (restore.kind()) {
    case SessionRestore::Case::live:
        if (restore.session()->userId == rememberedId) {
            managerLog().info("auth: stored login refreshed after an offline launch");
            setSessionUnverified(false);
            // Also ends a loop still asleep when the connectivity signal led here. If the loop
            // itself made this call, its later release() finds a newer generation and does
            // nothing.
            stopRevalidation();
            adopt(*restore.session());
        }
        co_return true;
    case SessionRestore::Case::unreachable:
        co_return false;
    case SessionRestore::Case::recoveryPending:
        co_return true; // a reset link has settled the state meanwhile
    case SessionRestore::Case::signedOut:
        break;
    }
    managerLog().info("auth: the backend refused the stored login — signing out");
    clearLocalSession();
    co_return true;
}

void AuthManager::startRevalidation()
{
    // A non-empty handle means a loop already runs, which is why each finished or stopped loop has
    // to empty the slot.
    if (!revalidation_.isEmpty()) {
        return;
    }
    const std::uint64_t generation = ++revalidationGeneration_;
    const QPointer<AuthManager> weak(this);
    sk::Sleeper& sleeper = services_.sleeper;
    // Ends its own slot only while that slot is still this loop's.
    const auto release = [weak, generation] {
        if (weak && weak->revalidationGeneration_ == generation) {
            weak->revalidation_ = {};
        }
    };
    revalidation_ =
        sk::TaskHandle<void>::start(this, [weak, &sleeper, release](std::stop_token stop) -> QCoro::Task<void> {
            if (stop.stop_requested()) {
                release();
                co_return;
            }
            int failedAttempts = 0;
            co_await sleeper.sleep(revalidationDelay(failedAttempts), stop);
            while (true) {
                // No release() is needed here: stopRevalidation() has already emptied the slot, or
                // the manager is gone.
                if (stop.stop_requested() || !weak) {
                    co_return;
                }
                const bool settled = co_await weak->revalidateStoredLogin();
                if (settled || stop.stop_requested()) {
                    release();
                    co_return;
                }
                // Counted before the next wait, so the first failure is followed by 30 seconds,
                // not another 10.
                ++failedAttempts;
                co_await sleeper.sleep(revalidationDelay(failedAttempts), stop);
            }
        });
}

void AuthManager::followConnectivity(ConnectivityMonitor& monitor)
{
    connect(&monitor, &ConnectivityMonitor::isOnlineChanged, this, [this](bool online) {
        if (!online || !isSessionUnverified_) {
            return;
        }
        const QPointer<AuthManager> weak(this);
        // The result is dropped, as an unreachable backend is left to the loop. If both have a
        // restore under way, the first to settle clears the flag and the other stops at its check
        // after the await.
        sk::TaskHandle<void>::start(this, [weak](std::stop_token) -> QCoro::Task<void> {
            if (weak) {
                co_await weak->revalidateStoredLogin();
            }
        });
    });
}

} // namespace quenda
