/*
 * Stands in for the backend by answering each operation from a script that the test fills
 * beforehand. Every override packs its arguments into strings and passes them with its script to
 * one shared helper. That helper records the call, picks the answer, waits at the gate if there is
 * one, and then returns the value or throws the failure. Calls are recorded before the gate, so a
 * test can see that a held call has started.
 */
#pragma once

// A backend gateway whose every answer the test scripts: a value or a failure per operation, and
// optionally a gate that holds the answer until the test opens it. Calls are counted by name.

#include <Quenda2/account/SupabaseRepository.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace quenda::test {

class ScriptedSupabaseRepository final : public SupabaseRepository {
public:
    // With answers A and B queued, three calls give A, B, B. Values and failures share the queue,
    // so a failure followed by a success scripts a retry.
    template <class T> struct Script {
        // Answers taken in order; the last one repeats. Empty: the default value.
        std::deque<std::variant<T, std::exception_ptr>> answers;
        std::shared_ptr<sk::AsyncLatch> gate; // when set, answers wait for it

        void answer(T value) { answers.emplace_back(std::move(value)); }
        // The exception is stored as type E, so pass the exact type that the code under test
        // catches.
        template <class E> void fail(E error) { answers.emplace_back(std::make_exception_ptr(std::move(error))); }
    };
    // Takes the place of void, which a variant cannot hold. It is default constructible, so an
    // unscripted void operation simply succeeds.
    struct Nothing {};

    Script<BackendUserSession> signInScript, verifyScript, exchangeScript, linkScript;
    // Unscripted, a sign-up answers with an empty optional, that is, without a session.
    Script<std::optional<BackendUserSession>> signUpScript;
    Script<Nothing> resendScript, signOutScript, resetScript, updatePasswordScript;
    Script<std::optional<WebLoginButton>> loginButtonScript;
    // Starts with one answer already queued. A further answer() goes behind it, so the first
    // restore still reports signed out unless the queue is cleared first.
    Script<SessionRestore> restoreScript{{SessionRestore::signedOut()}, nullptr};

    // Keyed by the method name and counted at the start of a call, so failed and still gated calls
    // are included.
    std::map<std::string, int> calls;
    // Holds the arguments of the latest call of any operation, in parameter order. A call without
    // arguments leaves it empty.
    std::vector<std::string> lastArguments;

    QCoro::Task<BackendUserSession> signIn(std::string email, std::string password) override
    {
        co_return co_await take(signInScript, "signIn", argumentList(email, password));
    }
    QCoro::Task<std::optional<BackendUserSession>> signUp(std::string email, std::string password,
                                                          std::string firstName, std::string lastName) override
    {
        co_return co_await take(signUpScript, "signUp", argumentList(email, password, firstName, lastName));
    }
    QCoro::Task<BackendUserSession> verifyOTP(std::string email, std::string code) override
    {
        co_return co_await take(verifyScript, "verifyOTP", argumentList(email, code));
    }
    QCoro::Task<void> resendOTP(std::string email) override
    {
        co_await take(resendScript, "resendOTP", argumentList(email));
    }
    QCoro::Task<std::optional<WebLoginButton>> loginButton() override
    {
        co_return co_await take(loginButtonScript, "loginButton", argumentList());
    }
    QCoro::Task<BackendUserSession> exchangeRefreshToken(std::string refreshToken) override
    {
        co_return co_await take(exchangeScript, "exchangeRefreshToken", argumentList(refreshToken));
    }
    QCoro::Task<void> signOut() override { co_await take(signOutScript, "signOut", argumentList()); }
    QCoro::Task<SessionRestore> restoreSession() override
    {
        co_return co_await take(restoreScript, "restoreSession", argumentList());
    }
    QCoro::Task<void> resetPassword(std::string email, QUrl redirectTo) override
    {
        co_await take(resetScript, "resetPassword", argumentList(email, redirectTo.toString().toStdString()));
    }
    QCoro::Task<BackendUserSession> sessionFromLink(QUrl link) override
    {
        co_return co_await take(linkScript, "sessionFromLink", argumentList(link.toString().toStdString()));
    }
    QCoro::Task<void> updatePassword(std::string newPassword) override
    {
        co_await take(updatePasswordScript, "updatePassword", argumentList(newPassword));
    }

private:
    template <class... Texts> static std::vector<std::string> argumentList(const Texts&... texts)
    {
        return std::vector<std::string>{std::string(texts)...};
    }

    // Used when a script's queue is empty. A type without a default constructor is taken to be
    // SessionRestore, so a new script type of that sort needs its own branch here.
    template <class T> static std::variant<T, std::exception_ptr> fallbackAnswer()
    {
        if constexpr (std::is_default_constructible_v<T>) {
            return T{};
        } else {
            return SessionRestore::signedOut();
        }
    }

    template <class T> QCoro::Task<T> take(Script<T>& script, const char* name, std::vector<std::string> arguments)
    {
        ++calls[name];
        lastArguments = std::move(arguments);
        // The answer is copied out before the gate. Overlapping calls therefore get their answers
        // in the order they were made, and changes to the script during the wait do not affect a
        // call already held.
        std::variant<T, std::exception_ptr> next =
            script.answers.empty() ? fallbackAnswer<T>() : script.answers.front();
        // The last answer stays in the queue, which is what makes it repeat.
        if (script.answers.size() > 1) {
            script.answers.pop_front();
        }
        // The local copy keeps the latch alive during the wait, even if the test resets or
        // replaces the script's gate meanwhile.
        if (const auto gate = script.gate) {
            co_await gate->wait();
        }
        // Failures also wait for the gate, so a test can hold an operation in flight and then let
        // it fail.
        if (const auto* failure = std::get_if<std::exception_ptr>(&next)) {
            std::rethrow_exception(*failure);
        }
        co_return std::get<T>(std::move(next));
    }
};

// A session as the gateway makes them: every field set that a test may look at.
inline BackendUserSession sampleSession(std::string userId = "0B1E7D5C-3F2A-4C55-9E11-2B7F6A8D9C01",
                                        std::string email = "ana@example.com")
{
    BackendUserSession session;
    session.userId = std::move(userId);
    session.email = std::move(email);
    session.name = "Ana Lima";
    session.accessToken = "access-token-abc";
    session.accountCreatedAt = sk::Date{800000000};
    session.authProvider = "email";
    session.authProviders = {"email"};
    session.emailVerified = true;
    // Lies 100 after accountCreatedAt, so a check that mixes up the two dates fails.
    session.lastSignInAt = sk::Date{800000100};
    return session;
}

} // namespace quenda::test
