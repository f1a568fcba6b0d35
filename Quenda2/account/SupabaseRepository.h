#pragma once

// The backend operations of the account: the one gateway through which the account manager
// reaches the hosted backend. Its one implementation is SupabaseQueries; tests use fakes. All
// operations run on the main thread; failures are BackendAuthError unless stated.

#include <Quenda2/account/AccountValues.h>

#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace quenda {

class SupabaseRepository {
public:
    virtual ~SupabaseRepository() = default;

    virtual QCoro::Task<BackendUserSession> signIn(std::string email, std::string password) = 0;
    // None when the backend e-mailed a code that verifyOTP must confirm.
    virtual QCoro::Task<std::optional<BackendUserSession>> signUp(std::string email, std::string password,
                                                                  std::string firstName, std::string lastName) = 0;
    virtual QCoro::Task<BackendUserSession> verifyOTP(std::string email, std::string code) = 0;
    virtual QCoro::Task<void> resendOTP(std::string email) = 0;
    // Never fails: every failure gives no button.
    virtual QCoro::Task<std::optional<WebLoginButton>> loginButton() = 0;
    virtual QCoro::Task<BackendUserSession> exchangeRefreshToken(std::string refreshToken) = 0;
    // The stored session is removed on this machine whether or not the backend could be told; a
    // failure says the backend was not told.
    virtual QCoro::Task<void> signOut() = 0;
    // Never fails: every failure becomes a SessionRestore.
    virtual QCoro::Task<SessionRestore> restoreSession() = 0;
    // The launch is about to restore: a repository starts now what restoreSession() will wait for
    // (reading the stored session from a store that is slow to answer).
    virtual void prepareRestore() {}
    virtual QCoro::Task<void> resetPassword(std::string email, QUrl redirectTo) = 0;
    virtual QCoro::Task<BackendUserSession> sessionFromLink(QUrl link) = 0;
    virtual QCoro::Task<void> updatePassword(std::string newPassword) = 0;
};

} // namespace quenda
