/*
 * Plays the account flows against two in-memory maps: signUp parks a password in pendingSignUps_,
 * verifyCode moves it to accounts_, and signIn compares with what accounts_ holds. Both ways in
 * end in completeSignIn, which sets the profile and then the flag, with a signal after each.
 * Failures are AuthError exceptions that reach the caller when it awaits the task.
 */
#include <Quenda2/account/MockAuthManager.h>

#include <SystemKit/text/Text.h>

#include <QUuid>

namespace quenda {

const QUrl MockAuthManager::webSignInURL(QStringLiteral("https://app.velto.ai/auth/google?appName=velto"));

MockAuthManager::MockAuthManager(std::uint64_t latencyNanos, sk::Sleeper& sleeper, QObject* parent)
    : AuthManaging(parent)
    , latencyNanos_(latencyNanos)
    , sleeper_(sleeper)
{
}

void MockAuthManager::addAccount(const std::string& email, std::string password)
{
    // std::move is only a cast here: the password is still whole when normalizedEmail checks it,
    // and moves in the assignment. Adding the same address again replaces its password.
    accounts_[normalizedEmail(email, password)] = std::move(password);
}

std::string MockAuthManager::normalizedEmail(const std::string& email, const std::string& password)
{
    const std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(email);
    if (trimmed.empty() || password.empty()) {
        throw AuthError(AuthError::Kind::userNotFound);
    }
    return sk::text::lowercased(trimmed);
}

QCoro::Task<void> MockAuthManager::wait()
{
    // A cancelled wait simply ends: the operation goes on.
    co_await sleeper_.sleep(std::chrono::nanoseconds(static_cast<std::int64_t>(latencyNanos_)));
}

void MockAuthManager::completeSignIn(const std::string& email)
{
    // The id is new at each sign-in, even for the same account, so nothing may rely on it to
    // recognise a user.
    profile_ =
        UserProfile{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(), email, std::nullopt};
    emit profileChanged();
    // Slots of isSignedInChanged already find the profile; slots of profileChanged still see the
    // old flag.
    isSignedIn_ = true;
    emit isSignedInChanged();
}

QCoro::Task<bool> MockAuthManager::signUp(std::string, std::string, std::string email, std::string password)
{
    // Checked before the wait, so empty input fails without the simulated delay.
    const std::string key = normalizedEmail(email, password);
    co_await wait();
    if (accounts_.contains(key)) {
        throw AuthError(AuthError::Kind::userExist);
    }
    // Signing up again before the code is confirmed replaces the waiting password.
    pendingSignUps_[key] = std::move(password);
    co_return false;
}

QCoro::Task<void> MockAuthManager::verifyCode(std::string email, std::string code)
{
    co_await wait();
    const std::string key = sk::text::lowercased(email);
    const auto pending = pendingSignUps_.find(key);
    // An address without a waiting sign-up and a wrong code give the same error. The entry stays,
    // so another code can be tried.
    if (pending == pendingSignUps_.end() || code != acceptedCode) {
        throw AuthError(AuthError::Kind::invalidCode);
    }
    // Copied before the erase, which invalidates the iterator.
    accounts_[key] = pending->second;
    pendingSignUps_.erase(pending);
    completeSignIn(key);
}

QCoro::Task<void> MockAuthManager::resendVerificationCode(std::string)
{
    co_await wait();
}

QCoro::Task<void> MockAuthManager::signIn(std::string email, std::string password)
{
    const std::string key = normalizedEmail(email, password);
    co_await wait();
    const auto account = accounts_.find(key);
    if (account == accounts_.end() || account->second != password) {
        throw AuthError(AuthError::Kind::wrongPassword);
    }
    completeSignIn(key);
}

QCoro::Task<std::optional<QUrl>> MockAuthManager::webLoginButton()
{
    co_return webSignInURL;
}

QCoro::Task<void> MockAuthManager::signOut()
{
    co_await wait();
    // Only the session ends: accounts_ keeps its entries, so the user can sign in again.
    profile_.reset();
    emit profileChanged();
    isSignedIn_ = false;
    emit isSignedInChanged();
}

QCoro::Task<void> MockAuthManager::requestPasswordReset(std::string email)
{
    // The fixed text fills the password half of the check, so only an empty e-mail can throw.
    static_cast<void>(normalizedEmail(email, "placeholder"));
    co_await wait();
}

QCoro::Task<void> MockAuthManager::updatePassword(std::string newPassword)
{
    if (newPassword.empty()) {
        throw AuthError(AuthError::Kind::unknown);
    }
    co_await wait();
    // The flag follows the profile: without one, the user stays signed out.
    isSignedIn_ = profile_.has_value();
    emit isSignedInChanged();
}

} // namespace quenda
