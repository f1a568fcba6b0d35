/*
 * Builds sign-in errors whose user-facing sentence is fixed at construction, and defines when two
 * of them count as the same. The sentence comes from messageFor, except for limited requests that
 * bring their own. Equality and hash look at the case and the weak-password text, never at the
 * sentence.
 */
#include <Quenda2/model/AuthError.h>

#include <Quenda2/model/internal/Hashing.h>

#include <SystemKit/text/Text.h>

namespace quenda {

AuthError::AuthError(Kind kind) : AuthError(kind, std::string()) {}

// The base class is initialized before the members, so messageFor reads the text before it is
// moved into text_.
AuthError::AuthError(Kind kind, std::string text)
    : sk::UserFacingError(messageFor(kind, text))
    , kind_(kind)
    , text_(std::move(text))
{
}

AuthError AuthError::weakPassword(std::string text)
{
    return AuthError(Kind::weakPassword, std::move(text));
}

// Takes a finished sentence and bypasses messageFor, for cases where the kind alone does not
// determine the wording.
AuthError::AuthError(Kind kind, std::string text, std::string message)
    : sk::UserFacingError(std::move(message))
    , kind_(kind)
    , text_(std::move(text))
{
}

AuthError AuthError::rateLimited(LimitedRequest request)
{
    switch (request) {
    case LimitedRequest::codeRequest:
        // Leaves the switch for the plain error below, whose sentence speaks of requesting another
        // code.
        break;
    case LimitedRequest::signIn:
        return AuthError(Kind::rateLimited, std::string(),
                         "Too many sign-in attempts. Please wait a moment, then try again.");
    case LimitedRequest::signUp:
        return AuthError(Kind::rateLimited, std::string(),
                         "Too many sign-up attempts. Please wait a moment, then try again.");
    case LimitedRequest::passwordUpdate:
        return AuthError(Kind::rateLimited, std::string(),
                         "Too many attempts to set a new password. Please wait a moment, then try again.");
    }
    return AuthError(Kind::rateLimited);
}

std::string AuthError::messageFor(Kind kind, const std::string& text)
{
    switch (kind) {
    case Kind::userNotFound:
        return "No account found with this email. Check the address or register below.";
    case Kind::wrongPassword:
        return "Incorrect password. Try again.";
    case Kind::userExist:
        return "An account with this email already exists. Sign in instead.";
    case Kind::invalidCredentials:
        return "Incorrect email or password. Please try again.";
    case Kind::network:
        return "Can't reach the server. Check your connection and try again.";
    case Kind::weakPassword:
        // The given explanation is shown as it is; the stock sentence appears only when there is
        // none.
        return text.empty() ? "That password is too weak." : text;
    case Kind::invalidCode:
        return "That code isn't right or has expired. Check the email and try again.";
    case Kind::rateLimited:
        return "Please wait a moment before requesting another code.";
    case Kind::unknown:
        break;
    }
    return "Something went wrong. Check your connection and try again.";
}

// Two rateLimited errors are equal even if one speaks of signing in and the other of signing up;
// compare message() to tell them apart.
bool AuthError::operator==(const AuthError& other) const
{
    return kind_ == other.kind_ && (kind_ != Kind::weakPassword || sk::text::equalCanonical(text_, other.text_));
}

} // namespace quenda

// Must follow operator==: the text is hashed only where it is compared, and by canonical form, so
// that equal errors get equal hashes.
std::size_t std::hash<quenda::AuthError>::operator()(const quenda::AuthError& error) const
{
    std::size_t seed = 0;
    quenda::internal::combineHash(seed, static_cast<std::size_t>(error.kind()));
    if (error.kind() == quenda::AuthError::Kind::weakPassword) {
        quenda::internal::combineHash(seed, sk::text::hashCanonical(error.text()));
    }
    return seed;
}
