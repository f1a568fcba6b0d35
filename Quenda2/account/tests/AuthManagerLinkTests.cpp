/*
 * Feeds links to AuthManager as a browser would return them after a web sign-in, and tests the
 * parser that splits a link into parts. A case builds its own AuthManagerWorld, scripts the
 * backend's answer to the token exchange, opens the waiting window with beginWebSignIn and runs
 * handleSignInLink to its end. The outcome is read from the return value, the signed-in state, the
 * recorded backend calls and the general log. Time comes from the world's virtual clock, so the
 * edges of the window can be hit to the second.
 */
#include "AuthManagerWorld.h"

#include <Quenda2/account/internal/LinkParts.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

struct SignInLinkCase {
    const char* name;
    const char* link;
    bool signsIn;
    // The token the backend must receive, after percent-decoding; none means that no exchange may
    // take place.
    std::optional<std::string> exchangedToken;
    // The complete general log for the link, in order, so an extra line fails the case as well.
    std::vector<std::string> lines;
};

TEST(AuthManagerLinkTests, signInLinksAreReadAsWrittenWhileAWebSignInIsPending)
{
    // Scheme and host must match letter for letter, and the first token item must have a value.
    // Logged lengths count the decoded token: a%2Bb becomes a+b and logs 3. A link without a query
    // logs "none", while a bare question mark logs an empty list of keys, so the parser has to
    // keep the two apart.
    const std::vector<SignInLinkCase> cases{
        {"a sign-in link",
         "quenda2://signin?token=r3fr35h",
         true,
         "r3fr35h",
         {"signin-link: accepted, exchanging refresh token (length 7)",
          "signin-link: completeWebLogin OK — signed in"}},
        {"the first of two tokens",
         "quenda2://signin?token=first&token=second",
         true,
         "first",
         {"signin-link: accepted, exchanging refresh token (length 5)",
          "signin-link: completeWebLogin OK — signed in"}},
        {"a percent-escaped token",
         "quenda2://signin?state=x&token=a%2Bb",
         true,
         "a+b",
         {"signin-link: accepted, exchanging refresh token (length 3)",
          "signin-link: completeWebLogin OK — signed in"}},
        {"scheme in capitals",
         "QUENDA2://signin?token=abc",
         false,
         std::nullopt,
         {"signin-link: rejected — not a signin link (scheme=QUENDA2 host=signin)"}},
        {"host in capitals",
         "quenda2://SignIn?token=abc",
         false,
         std::nullopt,
         {"signin-link: rejected — not a signin link (scheme=quenda2 host=SignIn)"}},
        {"the recovery link",
         "quenda2://reset-password?code=abc",
         false,
         std::nullopt,
         {"signin-link: rejected — not a signin link (scheme=quenda2 host=reset-password)"}},
        {"no scheme or host",
         "signin?token=abc",
         false,
         std::nullopt,
         {"signin-link: rejected — not a signin link (scheme=nil host=nil)"}},
        {"no query at all",
         "quenda2://signin",
         false,
         std::nullopt,
         {"signin-link: rejected — no `token` query item (query keys: none)"}},
        {"an empty query",
         "quenda2://signin?",
         false,
         std::nullopt,
         {"signin-link: rejected — no `token` query item (query keys: )"}},
        {"other items only",
         "quenda2://signin?code=1&state=2",
         false,
         std::nullopt,
         {"signin-link: rejected — no `token` query item (query keys: code,state)"}},
        {"an empty token",
         "quenda2://signin?token=",
         false,
         std::nullopt,
         {"signin-link: rejected — no `token` query item (query keys: token)"}},
        {"a token without value",
         "quenda2://signin?token",
         false,
         std::nullopt,
         {"signin-link: rejected — no `token` query item (query keys: token)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, because an accepted link closes the window and leaves the
        // manager signed in.
        AuthManagerWorld world;
        // The answer is scripted for the rejected links too, so one that slipped through would
        // sign in and be noticed.
        world.backend.exchangeScript.answer(sampleSession());
        world.manager->beginWebSignIn();
        // Cleared after the window is opened, so that only lines caused by the link are compared.
        world.log.sink().clear();

        EXPECT_EQ(runTask(world.manager->handleSignInLink(QString::fromUtf8(c.link))), c.signsIn);

        EXPECT_EQ(world.generalLines(), c.lines);
        EXPECT_EQ(world.manager->isSignedIn(), c.signsIn);
        EXPECT_EQ(world.backend.calls["exchangeRefreshToken"], c.exchangedToken ? 1 : 0);
        if (c.exchangedToken) {
            EXPECT_EQ(world.backend.lastArguments, std::vector<std::string>{*c.exchangedToken});
        }
    }
}

TEST(AuthManagerLinkTests, aSignInLinkWithoutAPendingWebSignInIsIgnored)
{
    struct Case {
        const char* name;
        std::optional<std::chrono::seconds> pressedAgo; // none: never pressed
    };
    // 601 s is one second past the window, the nearest whole second at which a link must be
    // ignored.
    for (const auto& c : {Case{"never started", std::nullopt}, Case{"started 601 s ago", std::chrono::seconds(601)}}) {
        SCOPED_TRACE(c.name);
        AuthManagerWorld world;
        world.backend.exchangeScript.answer(sampleSession());
        if (c.pressedAgo) {
            world.manager->beginWebSignIn();
            world.time.advance(*c.pressedAgo);
        }
        world.log.sink().clear();

        EXPECT_FALSE(runTask(world.manager->handleSignInLink(QStringLiteral("quenda2://signin?token=attacker"))));

        EXPECT_FALSE(world.manager->isSignedIn());
        // The pending check comes before the exchange: the backend would have answered with a
        // session, yet it is not asked.
        EXPECT_EQ(world.backend.calls["exchangeRefreshToken"], 0);
        EXPECT_EQ(world.generalLines(),
                  std::vector<std::string>{
                      "signin-link: ignored — no web sign-in started in this app is pending (token length 8)"});
    }
}

TEST(AuthManagerLinkTests, theWindowIsTenMinutesAndASuccessfulLinkClosesIt)
{
    AuthManagerWorld world;
    world.backend.exchangeScript.answer(sampleSession());
    world.manager->beginWebSignIn();
    // Exactly 600 s still counts as pending; together with the 601 s case above this fixes the
    // edge of the window on both sides.
    world.time.advance(std::chrono::seconds(600));
    EXPECT_TRUE(world.manager->isWebSignInPending());

    EXPECT_TRUE(runTask(world.manager->handleSignInLink(QStringLiteral("quenda2://signin?token=abc"))));

    EXPECT_FALSE(world.manager->isWebSignInPending());
    // This link is well formed and no time has passed since the first, so it fails only because
    // the first success closed the window. The exchange count therefore stays at 1.
    EXPECT_FALSE(runTask(world.manager->handleSignInLink(QStringLiteral("quenda2://signin?token=again"))));
    EXPECT_EQ(world.backend.calls["exchangeRefreshToken"], 1);
}

TEST(AuthManagerLinkTests, aRefusedExchangeLogsAndKeepsTheWindowOpen)
{
    AuthManagerWorld world;
    world.backend.exchangeScript.fail(BackendAuthError::network());
    world.manager->beginWebSignIn();
    world.log.sink().clear();

    EXPECT_FALSE(runTask(world.manager->handleSignInLink(QStringLiteral("quenda2://signin?token=abc"))));

    EXPECT_EQ(world.generalLines().back(), "signin-link: completeWebLogin FAILED → network");
    EXPECT_FALSE(world.manager->isSignedIn());
    // A failed exchange must not use up the window, or the user would have to start the web
    // sign-in again after a network error.
    EXPECT_TRUE(world.manager->isWebSignInPending());
}

TEST(AuthManagerLinkTests, aWebSignInOfANewAccountReportsAGoogleSignUp)
{
    struct Case {
        const char* name;
        std::optional<double> createdSecondsAgo;
        bool reported;
    };
    // An account counts as new up to and including 600 s of age. Without a creation time its age
    // is unknown, and no sign-up is reported.
    for (const auto& c : {Case{"600 s old", 600.0, true}, Case{"601 s old", 601.0, false},
                          Case{"no creation time", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        AuthManagerWorld world;
        BackendUserSession session = sampleSession();
        // Counted back from the world's own clock, so the age is exact and does not depend on how
        // long the test runs.
        session.accountCreatedAt = c.createdSecondsAgo
                                       ? std::optional<sk::Date>(world.time.now().addingSeconds(-*c.createdSecondsAgo))
                                       : std::nullopt;
        world.backend.exchangeScript.answer(session);
        world.manager->beginWebSignIn();

        // Stops the case if the sign-in fails, since the empty list of reports would then satisfy
        // the two unreported cases for the wrong reason.
        ASSERT_TRUE(runTask(world.manager->handleSignInLink(QStringLiteral("quenda2://signin?token=abc"))));

        std::vector<std::string> methods;
        for (const auto& call : world.callsOf("capture")) {
            if (call.name == "signup_completed") {
                methods.push_back(*call.properties.find("method")->as<std::string>());
            }
        }
        EXPECT_EQ(methods, c.reported ? std::vector<std::string>{"google"} : std::vector<std::string>{});
    }
}

TEST(AuthManagerLinkTests, linkPartsKeepTheLettersAndTheQueryAsWritten)
{
    // User, port, path and fragment are present to show that they stay out of the host and the
    // items. Letters keep their case, items keep their order, %20x is decoded to a space and x,
    // and b without an equals sign has no value rather than an empty one.
    const auto parts = account::parseLink(QStringLiteral("Quenda2://user@SignIn:80/path?a=1&b&c=%20x#frag"));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, QStringLiteral("Quenda2"));
    EXPECT_EQ(parts->host, QStringLiteral("SignIn"));
    ASSERT_TRUE(parts->queryItems);
    const std::vector<std::pair<QString, std::optional<QString>>> expected{{QStringLiteral("a"), QStringLiteral("1")},
                                                                           {QStringLiteral("b"), std::nullopt},
                                                                           {QStringLiteral("c"), QStringLiteral(" x")}};
    EXPECT_EQ(*parts->queryItems, expected);
    // %zz is no valid escape, so the whole link is refused instead of yielding a token with the
    // raw text in it.
    EXPECT_FALSE(account::parseLink(QStringLiteral("quenda2://signin?token=%zz")));
    EXPECT_FALSE(account::parseLink(QString()));
}

} // namespace
} // namespace quenda::test
