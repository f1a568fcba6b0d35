/*
 * Answers the account requests with fixed results and without suspending, so a gallery screen
 * never waits for a backend.
 */
#include <Quenda2/signin/SignInPreviews.h>

#include <Quenda2/account/MockAuthManager.h>

namespace quenda::signin {

SignInPreviewManager::SignInPreviewManager(QObject* parent) : AuthManaging(parent) {}

QCoro::Task<bool> SignInPreviewManager::signUp(std::string, std::string, std::string, std::string)
{
    // False takes the sign-up model down its "code sent" path, to the verification screen.
    co_return false;
}

QCoro::Task<void> SignInPreviewManager::verifyCode(std::string, std::string)
{
    co_return;
}

QCoro::Task<void> SignInPreviewManager::resendVerificationCode(std::string)
{
    co_return;
}

QCoro::Task<void> SignInPreviewManager::signIn(std::string, std::string)
{
    co_return;
}

QCoro::Task<std::optional<QUrl>> SignInPreviewManager::webLoginButton()
{
    // Read at the call: a later change shows once a screen asks again.
    co_return offersWebSignIn_ ? std::optional<QUrl>(MockAuthManager::webSignInURL) : std::nullopt;
}

QCoro::Task<void> SignInPreviewManager::signOut()
{
    co_return;
}

QCoro::Task<void> SignInPreviewManager::requestPasswordReset(std::string)
{
    co_return;
}

QCoro::Task<void> SignInPreviewManager::updatePassword(std::string)
{
    co_return;
}

} // namespace quenda::signin
