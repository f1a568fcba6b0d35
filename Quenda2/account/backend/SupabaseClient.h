#pragma once

// Our client of the hosted account backend (a Supabase project): its authentication service
// (/auth/v1) and its table service (/rest/v1), spoken as their published API describes them.
// It keeps the current session in a SessionStorage under one key, refreshes it with the backend
// when it has expired or is about to, and removes it on sign-out. Links that the backend e-mails
// are completed with PKCE: the verifier stays in the store from the request to the link.
//
// Main thread. Failures: TransportError (no answer), the client errors of ClientErrors.h, and
// TableApiError for the table service.

#include <Quenda2/account/backend/AuthWire.h>
#include <Quenda2/account/backend/BackendHttp.h>
#include <Quenda2/account/backend/SessionStorage.h>

#include <SystemKit/coding/Value.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Clock.h>

#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace quenda::backend {

// The table service refused a read: its HTTP status, code ("PGRST116", a SQLSTATE) and message.
class TableApiError : public std::runtime_error {
public:
    TableApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message)
        , status_(status)
        , code_(std::move(code))
    {
    }
    int status() const { return status_; }
    const std::string& code() const { return code_; }

private:
    int status_;
    std::string code_;
};

class SupabaseClient {
public:
    // The keyring service under which the client keeps its items unless told otherwise.
    static const QString defaultKeychainService;
    // The item a client keeps its session under unless told otherwise: "sb-<first label of the
    // host>-auth-token".
    static QString defaultStorageKey(const QUrl& url);
    // A session this close to its expiry is refreshed before it is used.
    static constexpr double expiryMarginSeconds = 60;

    struct Options {
        QUrl url;
        std::string apiKey;
        std::shared_ptr<SessionStorage> storage;
        QString storageKey;
        sk::Clock* clock = &sk::systemClock();
        std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
    };

    // Throws InsecureBackendAddressError for plain HTTP to a host other than this machine.
    explicit SupabaseClient(Options options);
    SupabaseClient(const SupabaseClient&) = delete;
    SupabaseClient& operator=(const SupabaseClient&) = delete;

    struct SignUpResult {
        AuthUser user;
        std::optional<AuthSession> session; // none while the e-mail waits for confirmation
    };

    // --- Authentication ---
    QCoro::Task<AuthSession> signInWithPassword(std::string email, std::string password);
    // `metadata` becomes the new user's user metadata.
    QCoro::Task<SignUpResult> signUp(std::string email, std::string password, sk::coding::Object metadata);
    // An e-mailed one-time code of the given kind ("signup", ...).
    QCoro::Task<std::optional<AuthSession>> verifyEmailCode(std::string email, std::string code, std::string type);
    QCoro::Task<void> resendSignUpCode(std::string email);
    // A session from this refresh token; it replaces the stored one.
    QCoro::Task<AuthSession> refreshSession(std::string refreshToken);
    // The stored session while it is valid, else one refreshed with the backend. Throws
    // AuthSessionMissingError when nothing is stored; a refresh the backend refuses removes it.
    QCoro::Task<AuthSession> currentSession();
    // The stored session as it is, without the network.
    QCoro::Task<std::optional<AuthSession>> storedSession();
    QCoro::Task<void> resetPasswordForEmail(std::string email, QUrl redirectTo);
    // The session of a link that an e-mail of this client's led to (PKCE code exchange).
    QCoro::Task<AuthSession> sessionFromLink(QUrl link);
    // Changes the signed-in user's password; the stored session keeps the updated user.
    QCoro::Task<AuthUser> updatePassword(std::string password);
    // Ends every session of the user (scope global). The stored session is removed on this machine
    // whatever the backend answers; when the backend could not be told, the failure is thrown after.
    QCoro::Task<void> signOut();
    // Whether the stored session came from a password-reset link and no new password has been
    // saved with it since: it is no ordinary sign-in.
    QCoro::Task<bool> isRecoveryPending();

    // --- Tables ---
    // One row of `table` with the given columns, as an object; no row or several is a failure.
    QCoro::Task<sk::coding::Value> selectSingle(QString table, QString columns);

    const QUrl& url() const { return options_.url; }
    const QString& storageKey() const { return options_.storageKey; }
    SessionStorage& storage() const { return *options_.storage; }

private:
    QUrl endpoint(const QString& path, const QList<std::pair<QString, QString>>& query = {}) const;
    HttpHeaders authHeaders(const std::optional<std::string>& accessToken, bool hasBody) const;
    // POST/PUT of a JSON body to the auth service; the answer's JSON on 2xx, else the client error.
    QCoro::Task<sk::coding::Value> authCall(QByteArray method, QUrl url, std::optional<sk::coding::Object> body,
                                            std::optional<std::string> accessToken);
    QCoro::Task<AuthSession> requireSessionAnswer(QCoro::Task<sk::coding::Value> call);
    QCoro::Task<void> save(const AuthSession& session);
    QCoro::Task<void> removeStoredSession();
    // Refreshes the stored session once for all who ask at the same time.
    QCoro::Task<AuthSession> refreshStored(std::string refreshToken);
    QCoro::Task<AuthSession> performRefresh(std::string refreshToken, bool isStored);
    QCoro::Task<QString> storePkceVerifier(const QString& purpose);
    QString recoveryItemKey() const { return options_.storageKey + QString::fromUtf8("-recovery"); }
    // The stored session is an ordinary sign-in again (a new password, another sign-in, none).
    QCoro::Task<void> endRecovery();
    sk::Date now() const { return options_.clock->now(); }

    Options options_;
    HttpClient http_;
    struct RefreshInFlight {
        std::string refreshToken;
        sk::TaskHandle<AuthSession> task;
    };
    std::optional<RefreshInFlight> refreshInFlight_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// PKCE: a fresh verifier (112 lower-case hexadecimal characters from 56 random bytes) and its
// S256 challenge, base64url of SHA-256 without padding.
std::string makePkceVerifier();
std::string pkceChallenge(const std::string& verifier);

// Whether a failed refresh means the backend refused the session (as opposed to giving no
// verdict): an API answer with an error code from 400 to 499 other than 408 and 429, or a
// missing session.
bool isRefusedRefresh(const std::exception_ptr& failure);

} // namespace quenda::backend
