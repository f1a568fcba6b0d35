#pragma once

// The backend's session and user as they travel: read from answers, and kept in the session
// store in the same JSON form. Only what the program uses is read out; the user object is kept
// whole so that a stored session reads back as it was received.

#include <SystemKit/coding/Value.h>
#include <SystemKit/time/Date.h>

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenda::backend {

struct AuthUser {
    sk::coding::Object raw;
    std::string id;
    std::optional<std::string> email;
    std::optional<sk::Date> createdAt;
    std::optional<sk::Date> emailConfirmedAt;
    std::optional<sk::Date> lastSignInAt;

    // The members "user_metadata" and "app_metadata" when they are objects.
    const sk::coding::Object* userMetadata() const;
    const sk::coding::Object* appMetadata() const;
    // How many linked identities the answer lists; none when it lists none at all.
    std::optional<std::size_t> identityCount() const;
};

struct AuthSession {
    std::string accessToken;
    std::string refreshToken;
    std::string tokenType;
    std::int64_t expiresIn = 0;
    double expiresAt = 0; // Unix seconds
    AuthUser user;

    // Expired, or expiring within `marginSeconds` of `now`.
    bool expiresWithin(sk::Date now, double marginSeconds) const;
};

// A decoding failure of an answer that should have held a user or a session.
class MalformedAnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A user object: needs a text "id". Throws MalformedAnswerError.
AuthUser userFromValue(const sk::coding::Value& value);

// A body counts as a session only when it holds a non-empty access token, a non-empty refresh
// token and a non-zero lifetime; the user comes from "user", else from the body itself.
// "expires_at" missing is taken as `now` plus the lifetime. None when the body is no session;
// throws MalformedAnswerError for a session whose user does not read.
std::optional<AuthSession> sessionFromBody(const sk::coding::Value& body, sk::Date now);

// The stored form, and back (none for anything that does not read as a session).
QByteArray storedForm(const AuthSession& session);
std::optional<AuthSession> sessionFromStoredForm(const QByteArray& data);

// RFC 3339 ("2026-08-20T10:00:00.123456Z", any offset, fraction optional); none otherwise.
std::optional<sk::Date> parseTimestamp(std::string_view text);

// The member of `object` when it is a JSON string.
const std::string* stringMember(const sk::coding::Object& object, std::string_view key);

} // namespace quenda::backend
