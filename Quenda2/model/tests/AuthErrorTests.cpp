/*
 * Pins the sentences an AuthError shows and the rules by which two errors count as equal. The two
 * do not run in parallel: a weak password's text affects both the message and equality, while the
 * request behind a rate limit affects the message alone. Hashing has to follow equality, which the
 * set at the end relies on.
 */
#include <Quenda2/model/AuthError.h>

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using quenda::AuthError;
using Kind = AuthError::Kind;
using Limited = AuthError::LimitedRequest;

TEST(AuthError, EachCaseShowsItsMessage)
{
    // A weak password shows its own text if it has one; with empty text or none it falls back to
    // the general sentence. A rate limit made without a request reads the same as one for a code
    // request, while the other requests have sentences of their own.
    const struct {
        AuthError error;
        const char* message;
    } cases[] = {
        {AuthError(Kind::userNotFound), "No account found with this email. Check the address or register below."},
        {AuthError(Kind::wrongPassword), "Incorrect password. Try again."},
        {AuthError(Kind::userExist), "An account with this email already exists. Sign in instead."},
        {AuthError(Kind::invalidCredentials), "Incorrect email or password. Please try again."},
        {AuthError(Kind::network), "Can't reach the server. Check your connection and try again."},
        {AuthError::weakPassword(""), "That password is too weak."},
        {AuthError(Kind::weakPassword), "That password is too weak."},
        {AuthError::weakPassword("Use at least 8 characters."), "Use at least 8 characters."},
        {AuthError(Kind::invalidCode), "That code isn't right or has expired. Check the email and try again."},
        {AuthError(Kind::rateLimited), "Please wait a moment before requesting another code."},
        {AuthError::rateLimited(Limited::codeRequest), "Please wait a moment before requesting another code."},
        {AuthError::rateLimited(Limited::signIn), "Too many sign-in attempts. Please wait a moment, then try again."},
        {AuthError::rateLimited(Limited::signUp), "Too many sign-up attempts. Please wait a moment, then try again."},
        {AuthError::rateLimited(Limited::passwordUpdate),
         "Too many attempts to set a new password. Please wait a moment, then try again."},
        {AuthError(Kind::unknown), "Something went wrong. Check your connection and try again."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.message(), c.message);
    }
}

TEST(AuthError, EqualityAndHashingUseTheCaseAndTheWeakPasswordText)
{
    EXPECT_EQ(AuthError(Kind::network), AuthError(Kind::network));
    EXPECT_NE(AuthError(Kind::network), AuthError(Kind::unknown));
    // Errors that differ only in the request are equal, so their hashes must agree too; otherwise
    // an unordered set could hold both.
    for (const Limited request : {Limited::codeRequest, Limited::signIn, Limited::signUp, Limited::passwordUpdate}) {
        EXPECT_EQ(AuthError::rateLimited(request), AuthError(Kind::rateLimited));
        EXPECT_EQ(std::hash<AuthError>{}(AuthError::rateLimited(request)),
                  std::hash<AuthError>{}(AuthError(Kind::rateLimited)));
    }
    // The same word with é as one code point and as e followed by a combining accent; the texts
    // compare by canonical equivalence, not by bytes.
    EXPECT_EQ(AuthError::weakPassword("Caf\u00e9"), AuthError::weakPassword("Cafe\u0301"));
    EXPECT_NE(AuthError::weakPassword("a"), AuthError::weakPassword("b"));
    // Empty text must not make the error equal to one of another kind.
    EXPECT_NE(AuthError::weakPassword(""), AuthError(Kind::wrongPassword));

    // Five errors go in and two repeat an earlier one, which leaves network, "a" and "b".
    const std::unordered_set<AuthError> set{AuthError(Kind::network), AuthError(Kind::network),
                                            AuthError::weakPassword("a"), AuthError::weakPassword("a"),
                                            AuthError::weakPassword("b")};
    EXPECT_EQ(set.size(), 3u);
}

} // namespace
