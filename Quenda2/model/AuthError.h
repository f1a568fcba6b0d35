#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <cstddef>
#include <string>

namespace quenda {

// A failure of the sign-in flow; the user reads `message()`.
class AuthError : public sk::UserFacingError {
public:
    enum class Kind {
        userNotFound,
        wrongPassword,
        userExist,
        invalidCredentials,
        network,
        weakPassword,
        invalidCode,
        rateLimited,
        unknown,
    };

    // What the backend turned away as one of too many. A request about a code (a new code, a
    // reset e-mail, the code checked on the verification screen) reads as the plain rateLimited
    // case; every other request is named in its sentence, as no code was asked for.
    enum class LimitedRequest {
        codeRequest,
        signIn,
        signUp,
        passwordUpdate,
    };

    explicit AuthError(Kind kind);
    static AuthError weakPassword(std::string text);
    // The rateLimited case, with the sentence of the request that was limited.
    static AuthError rateLimited(LimitedRequest request);

    Kind kind() const { return kind_; }
    // The backend's explanation of a weak password; empty for every other case.
    const std::string& text() const { return text_; }

    // Case, and for weakPassword the text (by canonical equivalence).
    bool operator==(const AuthError& other) const;

private:
    AuthError(Kind kind, std::string text);
    AuthError(Kind kind, std::string text, std::string message);
    static std::string messageFor(Kind kind, const std::string& text);

    Kind kind_;
    std::string text_;
};

} // namespace quenda

template <> struct std::hash<quenda::AuthError> {
    std::size_t operator()(const quenda::AuthError& error) const;
};
