// The operations of SupabaseQueries; building the client and the mappings are in
// SupabaseQueries.cpp.
#include <Quenda2/account/SupabaseQueries.h>

#include <Quenda2/account/backend/ClientErrors.h>
#include <Quenda2/account/backend/SupabaseClient.h>
#include <Quenda2/account/internal/AccountLog.h>
#include <Quenda2/account/internal/FailureNames.h>

namespace quenda {

using account::backendLog;
using backend::SupabaseClient;
using sk::log::pub;

namespace {

void logBackendTokenExchangeFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const backend::AuthApiError& error) {
        backendLog().error("Google login token exchange failed: Supabase code=", pub(error.code().value_or("unknown")),
                           " HTTP=", pub(error.status()));
    } catch (const backend::AuthSessionMissingError&) {
        backendLog().error("Google login token exchange failed: Supabase session missing");
    } catch (const backend::AuthClientError& error) {
        backendLog().error("Google login token exchange failed: Supabase error type=", pub(error.typeName()));
    } catch (const backend::TransportError& error) {
        backendLog().error("Google login token exchange failed: URL error code=", pub(error.urlErrorCode()));
    } catch (...) {
        backendLog().error("Google login token exchange failed: error type=", pub(account::failureTypeName(failure)));
    }
}

bool isStoreFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const backend::SessionStorageError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<BackendUserSession> SupabaseQueries::signIn(std::string email, std::string password)
{
    std::exception_ptr failure;
    try {
        SupabaseClient* backend = co_await client();
        co_return userSession(co_await backend->signInWithPassword(std::move(email), std::move(password)));
    } catch (...) {
        failure = std::current_exception();
    }
    throw transportOr(failure, BackendAuthError::invalidCredentials());
}

QCoro::Task<std::optional<BackendUserSession>> SupabaseQueries::signUp(std::string email, std::string password,
                                                                       std::string firstName, std::string lastName)
{
    std::exception_ptr failure;
    try {
        SupabaseClient* backend = co_await client();
        sk::coding::Object metadata;
        metadata.append("first_name", std::move(firstName));
        metadata.append("last_name", std::move(lastName));
        const SupabaseClient::SignUpResult result =
            co_await backend->signUp(std::move(email), std::move(password), std::move(metadata));
        if (result.session) {
            co_return userSession(*result.session);
        }
        // A confirmed account answers with a stand-in user that has no identities and gets no
        // e-mail: waiting for a code would wait for ever.
        if (result.user.identityCount() == std::size_t{0}) {
            throw BackendAuthError::emailTaken();
        }
        co_return std::nullopt;
    } catch (const BackendAuthError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    throw classifyAuthError(failure, BackendAuthError::unknown());
}

QCoro::Task<BackendUserSession> SupabaseQueries::verifyOTP(std::string email, std::string code)
{
    std::exception_ptr failure;
    try {
        SupabaseClient* backend = co_await client();
        const auto session = co_await backend->verifyEmailCode(std::move(email), std::move(code), "signup");
        if (!session) {
            throw BackendAuthError::invalidCode();
        }
        co_return userSession(*session);
    } catch (const BackendAuthError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    throw classifyAuthError(failure, BackendAuthError::invalidCode());
}

QCoro::Task<void> SupabaseQueries::resendOTP(std::string email)
{
    std::exception_ptr failure;
    try {
        SupabaseClient* backend = co_await client();
        co_await backend->resendSignUpCode(std::move(email));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throw classifyAuthError(failure, BackendAuthError::unknown());
}

QCoro::Task<std::optional<WebLoginButton>> SupabaseQueries::loginButton()
{
    std::optional<UtilsRow> row;
    try {
        SupabaseClient* backend = co_await client();
        const sk::coding::Value value =
            co_await backend->selectSingle(QString::fromUtf8("utils"), QString::fromUtf8("dynamic_components"));
        row = sk::coding::decode<UtilsRow>(value);
    } catch (...) {
        co_return std::nullopt;
    }
    if (!row->dynamic_components.login_button) {
        co_return std::nullopt;
    }
    const LoginButtonJSON& button = *row->dynamic_components.login_button;
    QString address = QString::fromStdString(button.url);
    address.replace(QString::fromUtf8("{appname}"), QString::fromUtf8("quenda2"));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        co_return std::nullopt;
    }
    co_return WebLoginButton{url, button.is_active};
}

QCoro::Task<BackendUserSession> SupabaseQueries::exchangeRefreshToken(std::string refreshToken)
{
    std::exception_ptr failure;
    try {
        SupabaseClient* backend = co_await client();
        co_return userSession(co_await backend->refreshSession(std::move(refreshToken)));
    } catch (...) {
        failure = std::current_exception();
    }
    logBackendTokenExchangeFailure(failure);
    throw transportOr(failure, BackendAuthError::unknown());
}

QCoro::Task<void> SupabaseQueries::signOut()
{
    const std::optional<QByteArray> item = co_await storedItem();
    std::exception_ptr failure;
    try {
        SupabaseClient* backend = co_await client();
        co_await backend->signOut();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    bool kept = isStoreFailure(failure);
    if (isConfigurationFailure(failure)) {
        // The client was never built, so the session it would have stored is removed here.
        try {
            co_await storage().remove(QString::fromLatin1(storageKey));
        } catch (const backend::SessionStorageError&) {
            kept = true;
        }
    }
    if (kept) {
        // The next launch must not sign the user back in with what the store kept.
        backendLog().error("Auth: signed out, but the keyring kept the stored login");
        recordSignedOut(item);
        throw StoredLoginNotRemovedError();
    }
    throw transportOr(failure, BackendAuthError::unknown());
}

void SupabaseQueries::prepareRestore()
{
    const QString key = QString::fromLatin1(storageKey);
    storage().readAhead({key, key + QString::fromUtf8("-recovery")});
    if (!client_ && building_.isFinished()) {
        startBuildingClient();
        buildingPrepared_ = true;
    }
}

QCoro::Task<SessionRestore> SupabaseQueries::restoreSession()
{
    SessionRestore restore = co_await restoreFromStore();
    // What was read ahead for this restore is not kept: later reads ask the store again.
    storage().dropReadAhead();
    co_return restore;
}

QCoro::Task<SessionRestore> SupabaseQueries::restoreFromStore()
{
    if (co_await isSignedOutItem()) {
        co_return SessionRestore::signedOut();
    }
    std::exception_ptr failure;
    SupabaseClient* backend = nullptr;
    try {
        backend = co_await client();
        const BackendUserSession session = userSession(co_await backend->currentSession());
        if (co_await backend->isRecoveryPending()) {
            co_return SessionRestore::recoveryPending(session);
        }
        co_return SessionRestore::live(session);
    } catch (...) {
        failure = std::current_exception();
    }
    const RefreshVerdict verdict = refreshVerdict(failure);
    backendLog().info("Auth restore: refresh failed (", pub(toString(verdict)), ", ",
                      pub(account::failureTypeName(failure)), ")");
    if (verdict == RefreshVerdict::rejected) {
        co_return SessionRestore::signedOut();
    }
    std::optional<backend::AuthSession> stored;
    try {
        if (backend != nullptr) {
            stored = co_await backend->storedSession();
        } else if (const auto data = co_await storage().read(QString::fromLatin1(storageKey))) {
            stored = backend::sessionFromStoredForm(*data);
        }
    } catch (...) {
        stored.reset();
    }
    if (!stored) {
        co_return SessionRestore::signedOut();
    }
    bool recovery = false;
    try {
        recovery =
            (co_await storage().read(QString::fromLatin1(storageKey) + QString::fromUtf8("-recovery"))).has_value();
    } catch (...) {
        recovery = false;
    }
    if (recovery) {
        co_return SessionRestore::recoveryPending(userSession(*stored));
    }
    co_return SessionRestore::unreachable(userSession(*stored));
}

QCoro::Task<void> SupabaseQueries::resetPassword(std::string email, QUrl redirectTo)
{
    std::exception_ptr failure;
    try {
        SupabaseClient* backend = co_await client();
        co_await backend->resetPasswordForEmail(std::move(email), std::move(redirectTo));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throw transportOr(failure, BackendAuthError::unknown());
}

QCoro::Task<BackendUserSession> SupabaseQueries::sessionFromLink(QUrl link)
{
    std::exception_ptr failure;
    try {
        SupabaseClient* backend = co_await client();
        co_return userSession(co_await backend->sessionFromLink(std::move(link)));
    } catch (...) {
        failure = std::current_exception();
    }
    throw transportOr(failure, BackendAuthError::unknown());
}

QCoro::Task<void> SupabaseQueries::updatePassword(std::string newPassword)
{
    std::exception_ptr failure;
    try {
        SupabaseClient* backend = co_await client();
        co_await backend->updatePassword(std::move(newPassword));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    throw transportOr(failure, BackendAuthError::unknown());
}

} // namespace quenda
