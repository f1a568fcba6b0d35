// The rules the account screens share: the e-mail pattern, characters as the user sees them, the
// sentence of a failure, and the flow's screen names and order.
#include <Quenda2/signin/SignInRules.h>

#include <Quenda2/account/AppConfig.h>
#include <Quenda2/model/AuthError.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quenda::signin {
namespace {

// Feeds fixed tables of inputs to free functions and compares the answers with literal values; no
// flow, account manager or event loop takes part. The e-mail pattern has two overloads, for
// `std::string` and `QString`, and the e-mail tests put the same text through both so that they
// cannot drift apart. `failureSentence` takes an `exception_ptr`, the form in which a failure
// leaves a request. The tests share no state and can run in any order.
TEST(SignInRulesTests, theEmailPatternMatchesTheWholeTextAsTyped)
{
    // The two long rows mark the edge of the last label: 64 letters pass and 65 do not. With 12
    // bytes before them the texts are 76 and 77 bytes, far below the limit on the whole address,
    // so it is the label's own limit that refuses the second.
    const struct {
        std::string text;
        bool matches;
    } cases[] = {
        {"ada@example.com", true},
        {"A.d_a%+-9@Ex-ample.co.uk", true},
        {"ada@example..com", true}, // two dots in a row after the "@" still pass
        {"ada@-example.com", true}, // as does a domain that begins with a hyphen
        {"ada@example.c", false},   // one letter after the last dot
        {"ada@example." + std::string(64, 'a'), true},
        {"ada@example." + std::string(65, 'a'), false},
        {"ada@example.c0m", false},
        {"adaexample.com", false},
        {"ada@@example.com", false},
        {"ada@exa@mple.com", false},
        {"ada@examplecom", false},
        {" ada@example.com", false},
        {"ada@example.com ", false},
        {"ada lovelace@example.com", false},
        {"ada@example.com\n", false},
        {"adé@example.com", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesEmailPattern(c.text), c.matches) << c.text;
        EXPECT_EQ(matchesEmailPattern(QString::fromStdString(c.text)), c.matches) << c.text;
    }
}

TEST(SignInRulesTests, anAddressLongerThan320BytesIsRefusedAndAPastedNovelDoesNotCrash)
{
    const std::string domain = "@example.com";
    // "@example.com" is 12 bytes, so with a limit of 320 the name is 308 letters and the whole is
    // exactly 320. One more "a" in front makes 321, the first length refused.
    const std::string longest = std::string(maximumEmailLength - domain.size(), 'a') + domain;
    EXPECT_TRUE(matchesEmailPattern(longest));
    EXPECT_TRUE(matchesEmailPattern(QString::fromStdString(longest)));
    EXPECT_FALSE(matchesEmailPattern("a" + longest));
    EXPECT_FALSE(matchesEmailPattern(QString::fromStdString("a" + longest)));
    // Long enough to overflow the stack of a matcher that recurses per character.
    for (const std::string& pasted : {std::string(200000, 'a') + domain, "ada@" + std::string(200000, 'b') + ".com",
                                      "ada@example." + std::string(200000, 'c')}) {
        // The first text would fit the pattern but for its 200,012 bytes, so the length limit has
        // to refuse it. Reaching the next iteration at all is the other half of the check.
        EXPECT_FALSE(matchesEmailPattern(pasted));
        EXPECT_FALSE(matchesEmailPattern(QString::fromStdString(pasted)));
    }
}

TEST(SignInRulesTests, charactersAreCountedAsTheUserSeesThem)
{
    EXPECT_EQ(characterCount(QStringLiteral("abc")), 3u);
    // Five code points, ten UTF-16 units, three characters: a face, a thumb joined with its skin
    // tone, and two regional letters that make one flag. `QString::size()` would say 10.
    EXPECT_EQ(characterCount(QString::fromUtf8("\U0001F600\U0001F44D\U0001F3FD\U0001F1EB\U0001F1F7")), 3u);
    // A letter and a combining accent are two code points but one character.
    EXPECT_EQ(characterCount(QString::fromUtf8("e\u0301")), 1u);
}

TEST(SignInRulesTests, aFailureShowsItsOwnSentenceOrTheUnknownOne)
{
    // Taken from `AuthError` itself, so the last two rows check which sentence is chosen and not
    // how it is worded.
    const std::string unknown = AuthError(AuthError::Kind::unknown).message();
    // The rows go from the app's own error types to a plain `std::exception` and then to an `int`.
    // The last has no `what()`, and a handler that caught only `std::exception` would let it
    // escape.
    const struct {
        std::exception_ptr failure;
        std::string sentence;
    } cases[] = {
        {std::make_exception_ptr(AuthError(AuthError::Kind::invalidCredentials)),
         "Incorrect email or password. Please try again."},
        {std::make_exception_ptr(AuthError::weakPassword("")), "That password is too weak."},
        {std::make_exception_ptr(MissingSecretError("SUPABASE_URL")),
         "Missing required secret 'SUPABASE_URL'. Provide it via the environment or the bundled Secrets.plist."},
        {std::make_exception_ptr(std::runtime_error("socket closed")), unknown},
        {std::make_exception_ptr(42), unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureSentence(c.failure).toStdString(), c.sentence);
    }
}

TEST(SignInRulesTests, screenNamesAndOrder)
{
    EXPECT_EQ(analyticsScreenName(AuthScreen::signin), "login");
    EXPECT_EQ(analyticsScreenName(AuthScreen::signup), "signup");
    EXPECT_EQ(analyticsScreenName(AuthScreen::verifyEmail), "verify_code");
    EXPECT_EQ(analyticsScreenName(AuthScreen::forgotPassword), "forgot_password");
    // Only the relative order is pinned: sign-up, then sign-in, then the two screens that share a
    // place. The flow's direction agrees with it: going from sign-in to the forgotten password is
    // forward, and to sign-up backward.
    EXPECT_LT(screenOrder(AuthScreen::signup), screenOrder(AuthScreen::signin));
    EXPECT_LT(screenOrder(AuthScreen::signin), screenOrder(AuthScreen::verifyEmail));
    EXPECT_EQ(screenOrder(AuthScreen::verifyEmail), screenOrder(AuthScreen::forgotPassword));
}

} // namespace
} // namespace quenda::signin
