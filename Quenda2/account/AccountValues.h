#pragma once

// The plain values that pass between the backend queries and the account manager: the signed-in
// user's profile, what the program keeps of a backend session, the remote web sign-in button, the
// failures of backend calls and the outcome of restoring the stored sign-in.

#include <SystemKit/coding/Codec.h>
#include <SystemKit/errors/UserFacingError.h>
#include <SystemKit/time/Date.h>

#include <QUrl>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// The signed-in user as the account manager publishes it; identified by `id`.
struct UserProfile {
    std::string id;
    std::string email;
    std::optional<std::string> name;

    bool operator==(const UserProfile&) const = default;
};

// What the program keeps of one signed-in backend session; in memory only, never coded.
struct BackendUserSession {
    std::string userId; // upper-case UUID text, 8-4-4-4-12
    std::string email;  // empty when the backend user has none
    std::optional<std::string> name;
    std::string accessToken;
    std::optional<sk::Date> accountCreatedAt;
    std::optional<std::string> authProvider;
    std::vector<std::string> authProviders;
    std::optional<bool> emailVerified;
    std::optional<sk::Date> lastSignInAt;

    bool operator==(const BackendUserSession&) const = default;
};

// The remote web sign-in button, with the application's name already in its address.
struct WebLoginButton {
    QUrl url;
    bool isActive = false;

    bool operator==(const WebLoginButton&) const = default;
};

// The failure of a backend call. It has no sentence of its own: the account manager turns it into
// the sign-in error the user reads. `what()` names the case, for logs.
class BackendAuthError : public std::exception {
public:
    enum class Case {
        weakPassword,
        invalidCredentials,
        network,
        emailTaken,
        invalidCode,
        rateLimited,
        // The backend answered that it failed itself (HTTP 500 and the like), or with what no
        // client can read: no verdict on what was sent.
        serverFailure,
        unknown
    };

    static BackendAuthError weakPassword(std::string text)
    {
        return BackendAuthError(Case::weakPassword, std::move(text));
    }
    static BackendAuthError invalidCredentials() { return BackendAuthError(Case::invalidCredentials); }
    static BackendAuthError network() { return BackendAuthError(Case::network); }
    static BackendAuthError emailTaken() { return BackendAuthError(Case::emailTaken); }
    static BackendAuthError invalidCode() { return BackendAuthError(Case::invalidCode); }
    static BackendAuthError rateLimited() { return BackendAuthError(Case::rateLimited); }
    static BackendAuthError serverFailure() { return BackendAuthError(Case::serverFailure); }
    static BackendAuthError unknown() { return BackendAuthError(Case::unknown); }

    Case kind() const { return kind_; }
    // The backend's message of `weakPassword`; empty otherwise.
    const std::string& text() const { return text_; }
    const char* what() const noexcept override;

private:
    explicit BackendAuthError(Case kind, std::string text = {}) : kind_(kind), text_(std::move(text)) {}

    Case kind_;
    std::string text_;
};

// A sign-out whose stored sign-in the keyring would not remove. The program no longer uses it: it
// is not restored at a later launch.
class StoredLoginNotRemovedError : public sk::UserFacingError {
public:
    StoredLoginNotRemovedError();
};

// The outcome of restoring the stored sign-in at launch.
class SessionRestore {
public:
    enum class Case { live, unreachable, signedOut, recoveryPending };

    // The stored sign-in is current (still valid, or refreshed with the backend).
    static SessionRestore live(BackendUserSession session) { return SessionRestore(Case::live, std::move(session)); }
    // No verdict could be had; the session still stored here, which may have expired.
    static SessionRestore unreachable(BackendUserSession session)
    {
        return SessionRestore(Case::unreachable, std::move(session));
    }
    static SessionRestore signedOut() { return SessionRestore(Case::signedOut, std::nullopt); }
    // The stored session came from a password-reset link and no new password was saved with it:
    // the reset goes on, nobody is signed in.
    static SessionRestore recoveryPending(BackendUserSession session)
    {
        return SessionRestore(Case::recoveryPending, std::move(session));
    }

    Case kind() const { return kind_; }
    // Set for `live`, `unreachable` and `recoveryPending`.
    const std::optional<BackendUserSession>& session() const { return session_; }

    bool operator==(const SessionRestore&) const = default;

private:
    SessionRestore(Case kind, std::optional<BackendUserSession> session) : kind_(kind), session_(std::move(session)) {}

    Case kind_;
    std::optional<BackendUserSession> session_;
};

// The profile a session describes: its user id, e-mail and name.
UserProfile profileFrom(const BackendUserSession& session);

} // namespace quenda

// {"id", "email", "name"}: the name only when present; a null or missing name reads as absent.
template <> struct sk::coding::Codec<quenda::UserProfile> {
    static constexpr std::string_view typeName = "UserProfile";
    static Value encode(const quenda::UserProfile& profile);
    static quenda::UserProfile decode(const Decoder& decoder);
};

template <> struct std::hash<quenda::UserProfile> {
    std::size_t operator()(const quenda::UserProfile& profile) const { return std::hash<std::string>{}(profile.id); }
};
