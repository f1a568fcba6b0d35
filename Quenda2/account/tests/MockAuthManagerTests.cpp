/*
 * These tests drive the simulated account manager through sign-up, code check, sign-in, sign-out
 * and password calls, and look at its profile, accounts and pending sign-ups afterwards. Every
 * test builds its own clock and manager, so no state passes from one to the next. An operation
 * that waits goes through the world's runner, which moves the virtual clock until the task ends
 * and rethrows what it threw. An operation expected to finish without a wait goes through runTask,
 * which is not given the clock. Expected failures are turned into values, so a test can compare
 * the error kind directly.
 */
#include <Quenda2/account/MockAuthManager.h>

#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <functional>

namespace quenda::test {
namespace {

constexpr std::uint64_t simulatedLatency = 250'000'000; // 0.25 s of virtual time

// The manager is built with a reference to the clock, so the clock must stay declared first: it is
// then constructed before the manager and destroyed after it.
struct SimulatedWorld {
    sk::VirtualTime time;
    MockAuthManager manager{simulatedLatency, time};

    // Runs an operation that waits once, moving virtual time over the wait.
    template <class T> T run(QCoro::Task<T> task)
    {
        // Three states: an empty optional means the task is still running, otherwise the variant
        // holds its result or its exception. The runner and the driver coroutine share ownership,
        // so the slot lives as long as either needs it.
        auto state = std::make_shared<std::optional<std::variant<T, std::exception_ptr>>>();
        auto driver = [](QCoro::Task<T> inner,
                         std::shared_ptr<std::optional<std::variant<T, std::exception_ptr>>> out) -> QCoro::Task<void> {
            try {
                out->emplace(co_await std::move(inner));
            } catch (...) {
                // Nothing awaits the driver, so an exception leaving it would be lost. It is
                // stored here and rethrown to the caller below.
                out->emplace(std::current_exception());
            }
        }(std::move(task), state);
        // A task that finishes without sleeping skips the loop. Otherwise each pass jumps to the
        // next deadline, and the loop also ends when no sleeper is left, so a stuck task cannot
        // spin forever.
        while (!*state && time.advanceToNextDeadline()) {
        }
        time.runUntilIdle();
        EXPECT_TRUE(state->has_value()) << "the operation did not finish";
        if (const auto* failure = std::get_if<std::exception_ptr>(&**state)) {
            std::rethrow_exception(*failure);
        }
        return std::get<T>(std::move(**state));
    }
    void run(QCoro::Task<void> task)
    {
        // A variant cannot hold void, so the task is wrapped in one that returns a dummy bool. The
        // wrapped call picks the template above, not this overload, and exceptions still pass
        // through.
        run([](QCoro::Task<void> inner) -> QCoro::Task<bool> {
            co_await std::move(inner);
            co_return true;
        }(std::move(task)));
    }
};

// Returns the AuthError thrown, or nullopt when nothing was thrown, which then compares unequal to
// any expected error. Exceptions of other types are not caught and fail the test.
template <class F> std::optional<AuthError> failureOf(F&& operation)
{
    try {
        operation();
    } catch (const AuthError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(MockAuthManagerTests, aSignUpIsKeptUnderItsNormalisedAddressUntilTheCodeConfirmsIt)
{
    SimulatedWorld world;
    EXPECT_FALSE(world.run(world.manager.signUp("Ana", "Lima", "  Ana@Example.COM \n", "pw")));
    EXPECT_EQ(world.manager.pendingSignUps(), (std::map<std::string, std::string>{{"ana@example.com", "pw"}}));
    EXPECT_FALSE(world.manager.isSignedIn());

    EXPECT_EQ(failureOf([&] { world.run(world.manager.verifyCode(" ana@example.com", "708190")); }),
              AuthError(AuthError::Kind::invalidCode))
        << "blanks are not trimmed at verification";
    // Here the letter case is accepted and only the code is wrong. Neither failed attempt may drop
    // the pending sign-up, because the next call still confirms it.
    EXPECT_EQ(failureOf([&] { world.run(world.manager.verifyCode("ANA@example.com", "000000")); }),
              AuthError(AuthError::Kind::invalidCode));
    world.run(world.manager.verifyCode("ANA@example.com", "708190"));

    EXPECT_TRUE(world.manager.isSignedIn());
    EXPECT_EQ(world.manager.profile()->email, "ana@example.com");
    // The names given at sign-up do not reach the profile.
    EXPECT_EQ(world.manager.profile()->name, std::nullopt);
    EXPECT_TRUE(world.manager.pendingSignUps().empty());
    EXPECT_EQ(world.manager.accounts(), (std::map<std::string, std::string>{{"ana@example.com", "pw"}}));
    // Once confirmed, the address is taken whatever the password, unlike a pending one, which can
    // be signed up again.
    EXPECT_EQ(failureOf([&] { world.run(world.manager.signUp("A", "L", "ana@example.com", "other")); }),
              AuthError(AuthError::Kind::userExist));
}

TEST(MockAuthManagerTests, aSecondPendingSignUpReplacesThePassword)
{
    SimulatedWorld world;
    world.run(world.manager.signUp("", "", "bea@example.com", "first"));
    world.run(world.manager.signUp("", "", "bea@example.com", "second"));
    EXPECT_EQ(world.manager.pendingSignUps().at("bea@example.com"), "second");
}

TEST(MockAuthManagerTests, signInNeedsTheExactPasswordAndEverySignInMakesANewId)
{
    SimulatedWorld world;
    world.manager.addAccount("ana@example.com", "pw");
    // An unknown address and a wrong password give the same error kind, so the caller cannot tell
    // them apart.
    EXPECT_EQ(failureOf([&] { world.run(world.manager.signIn("nobody@example.com", "pw")); }),
              AuthError(AuthError::Kind::wrongPassword));
    EXPECT_EQ(failureOf([&] { world.run(world.manager.signIn("ana@example.com", "PW")); }),
              AuthError(AuthError::Kind::wrongPassword));

    world.run(world.manager.signIn(" ANA@example.com", "pw"));
    const std::string first = world.manager.profile()->id;
    world.run(world.manager.signOut());
    EXPECT_FALSE(world.manager.isSignedIn());
    EXPECT_EQ(world.manager.profile(), std::nullopt);
    world.run(world.manager.signIn("ana@example.com", "pw"));

    EXPECT_NE(world.manager.profile()->id, first);
    EXPECT_EQ(first.size(), 36u);
}

TEST(MockAuthManagerTests, anEmptyAddressOrPasswordFailsAtOnceWithoutWaiting)
{
    // Each entry is a callable rather than a ready task, because a task starts running when it is
    // created and needs the fresh manager made in the loop. The sign-up is wrapped in a coroutine
    // since its own task carries a value, while the table holds void tasks.
    const std::vector<std::pair<const char*, std::function<QCoro::Task<void>(MockAuthManager&)>>> cases{
        {"sign-in without password", [](MockAuthManager& m) { return m.signIn("ana@example.com", ""); }},
        {"sign-in with a blank address", [](MockAuthManager& m) { return m.signIn(" \n", "pw"); }},
        {"sign-up without password",
         [](MockAuthManager& m) -> QCoro::Task<void> { co_await m.signUp("A", "L", "ana@example.com", ""); }},
        {"password reset without address", [](MockAuthManager& m) { return m.requestPasswordReset(""); }},
    };
    for (const auto& [name, operation] : cases) {
        SCOPED_TRACE(name);
        sk::VirtualTime time;
        MockAuthManager manager(simulatedLatency, time);
        EXPECT_EQ(failureOf([&] { runTask(operation(manager)); }), AuthError(AuthError::Kind::userNotFound));
        // No sleeper on the clock shows that the check comes before the wait, not after it.
        EXPECT_EQ(time.pendingSleepCount(), 0u);
    }
}

TEST(MockAuthManagerTests, everyOtherOperationWaitsTheLatencyFirst)
{
    SimulatedWorld world;
    const auto start = world.time.monotonicNow();
    world.run(world.manager.resendVerificationCode("ana@example.com"));
    world.run(world.manager.requestPasswordReset("ana@example.com"));
    // Two operations in a row, each waiting 250,000,000 ns, add up to 500,000,000 ns. The address
    // has no account, yet both calls succeed.
    EXPECT_EQ(world.time.monotonicNow() - start, std::chrono::nanoseconds(2 * simulatedLatency));
    EXPECT_EQ(runTask(world.manager.webLoginButton()),
              QUrl(QStringLiteral("https://app.velto.ai/auth/google?appName=velto")));
    EXPECT_EQ(world.time.monotonicNow() - start, std::chrono::nanoseconds(2 * simulatedLatency)) << "no wait";
}

TEST(MockAuthManagerTests, updatePasswordSignsInOnlyWithAProfile)
{
    SimulatedWorld world;
    // An empty password is refused before any wait, and with the kind unknown rather than
    // userNotFound.
    EXPECT_EQ(failureOf([&] { runTask(world.manager.updatePassword("")); }), AuthError(AuthError::Kind::unknown));
    EXPECT_EQ(world.time.pendingSleepCount(), 0u);
    // With no profile present, the call completes without an error but leaves the manager signed
    // out.
    world.run(world.manager.updatePassword("new"));
    EXPECT_FALSE(world.manager.isSignedIn());
}

TEST(MockAuthManagerTests, twoOperationsStartedTogetherApplyInTheOrderTheirWaitsEnd)
{
    SimulatedWorld world;
    world.manager.addAccount("ana@example.com", "pw");
    bool signedInFirst = false;
    // The closure outlives the statement: the coroutine reads its captures after it first suspends.
    const auto signInThenNote = [&]() -> QCoro::Task<void> {
        co_await world.manager.signIn("ana@example.com", "pw");
        signedInFirst = true;
    };
    // Both tasks run up to their sleep as soon as they are created, so both share the deadline of
    // 250,000,000 ns and a single advance releases them. The order of these two lines decides the
    // result: sign-in is applied first, then sign-out clears it. Swapped, the manager would end up
    // signed in.
    auto signingIn = signInThenNote();
    auto signingOut = world.manager.signOut();
    world.time.advance(std::chrono::nanoseconds(simulatedLatency));
    world.time.runUntilIdle();
    EXPECT_TRUE(signedInFirst);
    EXPECT_FALSE(world.manager.isSignedIn()) << "the sign-out's wait ended second";
}

TEST(MockAuthManagerTests, simulatedManagersCompareBySignedInStateOnly)
{
    sk::VirtualTime time;
    MockAuthManager a(0, time);
    MockAuthManager b(1, time);
    a.addAccount("x@example.com", "pw");
    // The two differ in latency (0 and 1) and in accounts, but both are signed out, so they are
    // equal.
    EXPECT_TRUE(a == b);
}

} // namespace
} // namespace quenda::test
