// The authentication operations of SupabaseClient; the transport, the error bodies and the
// table read are in SupabaseClient.cpp.
#include <Quenda2/account/backend/SupabaseClient.h>

#include <Quenda2/account/backend/ClientErrors.h>
#include <Quenda2/account/internal/AccountLog.h>

#include <QUrlQuery>

namespace quenda::backend {

using sk::coding::Object;
using sk::coding::Value;

namespace {

Object withSecurityMeta(Object body)
{
    body.append("gotrue_meta_security", Value(Object()));
    return body;
}

// Query items of a link, from its query and from a fragment written as a query.
QUrlQuery linkParameters(const QUrl& link)
{
    QUrlQuery parameters(link.query(QUrl::FullyEncoded));
    const QUrlQuery fragment(link.fragment(QUrl::FullyEncoded));
    for (const auto& [name, value] : fragment.queryItems(QUrl::FullyEncoded)) {
        if (!parameters.hasQueryItem(name)) {
            parameters.addQueryItem(name, value);
        }
    }
    return parameters;
}

std::string decodedItem(const QUrlQuery& query, const QString& name)
{
    return query.queryItemValue(name, QUrl::FullyDecoded).toStdString();
}

QList<std::pair<QString, QString>> grantQuery(const char* grant)
{
    QList<std::pair<QString, QString>> query;
    query.append({QString::fromUtf8("grant_type"), QString::fromUtf8(grant)});
    return query;
}

bool isExpiredAccessToken(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AuthApiError& error) {
        return error.code() == "bad_jwt" && (error.status() == 401 || error.status() == 403);
    } catch (...) {
        return false;
    }
}

bool isGatewayRefusal(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AuthApiError& error) {
        return !error.code() && (error.status() == 401 || error.status() == 403);
    } catch (...) {
        return false;
    }
}

bool isIgnorableSignOutAnswer(const std::exception_ptr& failure)
{
    // The backend no longer knows the session: there is nothing left to end.
    try {
        std::rethrow_exception(failure);
    } catch (const AuthSessionMissingError&) {
        return true;
    } catch (const AuthApiError& error) {
        return error.status() == 401 || error.status() == 403 || error.status() == 404;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<AuthSession> SupabaseClient::signInWithPassword(std::string email, std::string password)
{
    Object body;
    body.append("email", email);
    body.append("password", password);
    const QUrl url = endpoint(QString::fromUtf8("/auth/v1/token"), grantQuery("password"));
    AuthSession session =
        co_await requireSessionAnswer(authCall("POST", url, withSecurityMeta(std::move(body)), std::nullopt));
    co_await endRecovery();
    co_return session;
}

QCoro::Task<SupabaseClient::SignUpResult> SupabaseClient::signUp(std::string email, std::string password,
                                                                 Object metadata)
{
    const QString challenge = co_await storePkceVerifier({});
    Object body;
    body.append("email", email);
    body.append("password", password);
    body.append("data", Value(std::move(metadata)));
    body.append("code_challenge", challenge.toStdString());
    body.append("code_challenge_method", "s256");
    const Value answer = co_await authCall("POST", endpoint(QString::fromUtf8("/auth/v1/signup")),
                                           withSecurityMeta(std::move(body)), std::nullopt);
    co_await endRecovery();
    SignUpResult result;
    try {
        result.session = sessionFromBody(answer, now());
        result.user = result.session ? result.session->user : userFromValue(answer);
    } catch (const MalformedAnswerError& failure) {
        throw AuthUnexpectedAnswerError(200, failure.what());
    }
    if (result.session) {
        co_await save(*result.session);
    }
    co_return result;
}

QCoro::Task<std::optional<AuthSession>> SupabaseClient::verifyEmailCode(std::string email, std::string code,
                                                                        std::string type)
{
    Object body;
    body.append("type", type);
    body.append("email", email);
    body.append("token", code);
    const Value answer = co_await authCall("POST", endpoint(QString::fromUtf8("/auth/v1/verify")),
                                           withSecurityMeta(std::move(body)), std::nullopt);
    std::optional<AuthSession> session;
    try {
        session = sessionFromBody(answer, now());
    } catch (const MalformedAnswerError& failure) {
        throw AuthUnexpectedAnswerError(200, failure.what());
    }
    if (session) {
        co_await save(*session);
        co_await endRecovery();
    }
    co_return session;
}

QCoro::Task<void> SupabaseClient::resendSignUpCode(std::string email)
{
    Object body;
    body.append("type", "signup");
    body.append("email", email);
    co_await authCall("POST", endpoint(QString::fromUtf8("/auth/v1/resend")), withSecurityMeta(std::move(body)),
                      std::nullopt);
}

QCoro::Task<AuthSession> SupabaseClient::performRefresh(std::string refreshToken, bool isStored)
{
    Object body;
    body.append("refresh_token", refreshToken);
    try {
        const QUrl url = endpoint(QString::fromUtf8("/auth/v1/token"), grantQuery("refresh_token"));
        co_return co_await requireSessionAnswer(authCall("POST", url, std::move(body), std::nullopt));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (isGatewayRefusal(failure)) {
            account::backendLog().error("Auth: the backend's gateway refused the refresh without an error code "
                                        "(a wrong or rotated project key?); the stored sign-in is kept");
        }
        if (!isStored || !isRefusedRefresh(failure)) {
            throw;
        }
    }
    // The backend refused the stored session for good: it cannot be used again. It goes only
    // while it is still the one refused: a sign-out and a new sign-in meanwhile stored another.
    // Should the store keep it, the backend refuses it again next time.
    try {
        const std::optional<AuthSession> current = co_await storedSession();
        if (current && current->refreshToken == refreshToken) {
            co_await removeStoredSession();
        }
    } catch (const std::exception&) {
    }
    throw AuthSessionMissingError();
}

QCoro::Task<AuthSession> SupabaseClient::refreshSession(std::string refreshToken)
{
    AuthSession session = co_await performRefresh(std::move(refreshToken), false);
    co_await endRecovery();
    co_return session;
}

QCoro::Task<void> SupabaseClient::endRecovery()
{
    try {
        co_await options_.storage->remove(recoveryItemKey());
    } catch (const SessionStorageError& failure) {
        account::backendLog().error("Auth: the password-reset mark stays in the store (", sk::log::pub(failure.what()),
                                    ")");
    }
}

QCoro::Task<bool> SupabaseClient::isRecoveryPending()
{
    co_return (co_await options_.storage->read(recoveryItemKey())).has_value();
}

QCoro::Task<AuthSession> SupabaseClient::refreshStored(std::string refreshToken)
{
    // Refresh tokens are single-use: callers that need the stored session refreshed at the same
    // time share one exchange.
    if (!refreshInFlight_ || refreshInFlight_->refreshToken != refreshToken || refreshInFlight_->task.isFinished()) {
        auto task =
            sk::TaskHandle<AuthSession>::start([this, token = refreshToken, alive = std::weak_ptr<bool>(alive_)](
                                                   std::stop_token) -> QCoro::Task<AuthSession> {
                if (alive.expired()) {
                    throw AuthSessionMissingError();
                }
                co_return co_await performRefresh(token, true);
            });
        refreshInFlight_ = RefreshInFlight{refreshToken, task};
    }
    const sk::TaskHandle<AuthSession> task = refreshInFlight_->task;
    co_return co_await task.value();
}

QCoro::Task<AuthSession> SupabaseClient::currentSession()
{
    const std::optional<AuthSession> stored = co_await storedSession();
    if (!stored) {
        throw AuthSessionMissingError();
    }
    if (!stored->expiresWithin(now(), expiryMarginSeconds)) {
        co_return *stored;
    }
    co_return co_await refreshStored(stored->refreshToken);
}

QCoro::Task<void> SupabaseClient::resetPasswordForEmail(std::string email, QUrl redirectTo)
{
    const QString challenge = co_await storePkceVerifier(QString::fromUtf8("PASSWORD_RECOVERY"));
    Object body;
    body.append("email", email);
    body.append("code_challenge", challenge.toStdString());
    body.append("code_challenge_method", "s256");
    QList<std::pair<QString, QString>> query;
    query.append({QString::fromUtf8("redirect_to"), redirectTo.toString(QUrl::FullyEncoded)});
    const QUrl url = endpoint(QString::fromUtf8("/auth/v1/recover"), query);
    co_await authCall("POST", url, withSecurityMeta(std::move(body)), std::nullopt);
}

QCoro::Task<AuthSession> SupabaseClient::sessionFromLink(QUrl link)
{
    const QUrlQuery parameters = linkParameters(link);
    if (parameters.hasQueryItem(QString::fromUtf8("error")) || parameters.hasQueryItem(QString::fromUtf8("error_code"))
        || parameters.hasQueryItem(QString::fromUtf8("error_description"))) {
        std::string description = decodedItem(parameters, QString::fromUtf8("error_description"));
        throw AuthInvalidLinkError(description.empty() ? decodedItem(parameters, QString::fromUtf8("error"))
                                                       : description);
    }
    const std::string code = decodedItem(parameters, QString::fromUtf8("code"));
    if (code.empty()) {
        // Tokens written into a link are not taken: only a code this machine can redeem is.
        throw AuthInvalidLinkError("the link carries no authorisation code");
    }
    const QString verifierKey = options_.storageKey + QString::fromUtf8("-code-verifier");
    const std::optional<QByteArray> stored = co_await options_.storage->read(verifierKey);
    if (!stored || stored->isEmpty()) {
        throw AuthInvalidLinkError("no sign-in e-mail was requested from this machine");
    }
    const QList<QByteArray> parts = stored->split('/');
    const QByteArray verifier = parts.front();
    const bool isRecovery = parts.size() > 1 && parts.at(1) == "PASSWORD_RECOVERY";
    Object body;
    body.append("auth_code", code);
    body.append("code_verifier", verifier.toStdString());
    const QUrl url = endpoint(QString::fromUtf8("/auth/v1/token"), grantQuery("pkce"));
    // The verifier stays until a code is redeemed with it: any program or page can open a link
    // with a code of its own, which must not use up the one the mailed link needs.
    const AuthSession session = co_await requireSessionAnswer(authCall("POST", url, std::move(body), std::nullopt));
    try {
        co_await options_.storage->remove(verifierKey);
    } catch (const SessionStorageError& failure) {
        // Spent at the backend already: a second exchange with it is refused there.
        account::backendLog().error("Auth: the used code verifier stays in the store (", sk::log::pub(failure.what()),
                                    ")");
    }
    if (isRecovery) {
        // Until a new password is saved, this session lets the user do that and nothing else: a
        // later launch brings back the reset, not a sign-in.
        co_await options_.storage->write(recoveryItemKey(), QByteArrayLiteral("1"));
    } else {
        co_await endRecovery();
    }
    co_return session;
}

QCoro::Task<AuthUser> SupabaseClient::updatePassword(std::string password)
{
    AuthSession session = co_await currentSession();
    Object body;
    body.append("password", password);
    const QUrl url = endpoint(QString::fromUtf8("/auth/v1/user"));
    std::optional<Value> answer;
    std::exception_ptr failure;
    try {
        answer = co_await authCall("PUT", url, body, session.accessToken);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!isExpiredAccessToken(failure)) {
            std::rethrow_exception(failure);
        }
        // The backend no longer takes the access token although its time has not run out here:
        // the refresh token may still be good.
        session = co_await refreshStored(session.refreshToken);
        answer = co_await authCall("PUT", url, std::move(body), session.accessToken);
    }
    try {
        session.user = userFromValue(*answer);
    } catch (const MalformedAnswerError& error) {
        throw AuthUnexpectedAnswerError(200, error.what());
    }
    co_await save(session);
    co_await endRecovery();
    co_return session.user;
}

QCoro::Task<void> SupabaseClient::signOut()
{
    std::optional<AuthSession> stored = co_await storedSession();
    if (!stored) {
        co_await endRecovery();
        co_await removeStoredSession();
        co_return;
    }
    QList<std::pair<QString, QString>> query;
    query.append({QString::fromUtf8("scope"), QString::fromUtf8("global")});
    const QUrl url = endpoint(QString::fromUtf8("/auth/v1/logout"), query);
    std::exception_ptr failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        failure = nullptr;
        try {
            // (No co_await inside a conditional expression: GCC 12 destroys its result twice.)
            std::string accessToken = stored->accessToken;
            if (attempt > 0 || stored->expiresWithin(now(), expiryMarginSeconds)) {
                const AuthSession refreshed = co_await refreshStored(stored->refreshToken);
                accessToken = refreshed.accessToken;
            }
            co_await authCall("POST", url, std::nullopt, accessToken);
        } catch (...) {
            failure = std::current_exception();
        }
        // An access token the backend expired early is renewed once, so that the sessions really end.
        if (!failure || attempt > 0 || !isExpiredAccessToken(failure)) {
            break;
        }
    }
    if (failure && isIgnorableSignOutAnswer(failure)) {
        failure = nullptr;
    }
    // Signed out on this machine whatever the backend said: the stored session goes either way.
    co_await endRecovery();
    co_await removeStoredSession();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace quenda::backend
