#pragma once

// What the sign-in screens' tests share: an account manager whose answers the test scripts and
// holds open, a recording link opener, virtual time, the flow over them, and the analytics
// screen views recorded while the world lives.

#include <Quenda2/account/AuthManaging.h>
#include <Quenda2/signin/LinkOpener.h>
#include <Quenda2/signin/SignInFlowModel.h>

#include <TestSupport/Async.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/VirtualTime.h>

#include <QUrl>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::signin::test {

class ScriptedAuthManager final : public AuthManaging {
public:
    // As the real manager does when a password-reset link cannot be used.
    void refuseRecoveryLink(QString notice) { setRecoveryLinkNotice(std::move(notice)); }
    struct Call {
        std::string operation;
        std::vector<std::string> arguments;
    };
    // One call held open until the test releases it, with a failure or without.
    struct Gate {
        sk::AsyncLatch latch;
        std::exception_ptr failure;
        bool signUpResult = false;
    };

    const std::optional<UserProfile>& profile() const override { return profile_; }
    bool isSignedIn() const override { return false; }

    QCoro::Task<bool> signUp(std::string firstName, std::string lastName, std::string email,
                             std::string password) override
    {
        return answer("signUp", {firstName, lastName, email, password}, signUpSignsIn);
    }
    QCoro::Task<void> verifyCode(std::string email, std::string code) override
    {
        return withoutResult(answer("verifyCode", {email, code}, false));
    }
    QCoro::Task<void> resendVerificationCode(std::string email) override
    {
        return withoutResult(answer("resendVerificationCode", {email}, false));
    }
    QCoro::Task<void> signIn(std::string email, std::string password) override
    {
        return withoutResult(answer("signIn", {email, password}, false));
    }
    QCoro::Task<std::optional<QUrl>> webLoginButton() override
    {
        calls.push_back({"webLoginButton", {}});
        return readyWebLogin(webLogin);
    }
    void beginWebSignIn() override { calls.push_back({"beginWebSignIn", {}}); }
    QCoro::Task<void> signOut() override { return withoutResult(answer("signOut", {}, false)); }
    QCoro::Task<void> requestPasswordReset(std::string email) override
    {
        return withoutResult(answer("requestPasswordReset", {email}, false));
    }
    QCoro::Task<void> updatePassword(std::string newPassword) override
    {
        return withoutResult(answer("updatePassword", {newPassword}, false));
    }

    // The calls of one operation, oldest first.
    std::vector<Call> callsOf(const std::string& operation) const
    {
        std::vector<Call> found;
        for (const Call& call : calls) {
            if (call.operation == operation) {
                found.push_back(call);
            }
        }
        return found;
    }
    // Opens the held call `index` (in the order the calls came), failing with `failure` if given.
    void release(std::size_t index, std::exception_ptr failure = {}, bool signUpResult = false)
    {
        gates.at(index)->failure = std::move(failure);
        gates.at(index)->signUpResult = signUpResult;
        gates.at(index)->latch.open();
    }
    void releaseAll()
    {
        for (const auto& gate : gates) {
            gate->latch.open();
        }
    }

    std::vector<Call> calls;
    // While set, every call waits for the test (`release`); otherwise it answers at once.
    bool holds = false;
    // Thrown by every call that answers at once.
    std::exception_ptr failure;
    bool signUpSignsIn = false;
    std::optional<QUrl> webLogin;
    std::vector<std::shared_ptr<Gate>> gates;

private:
    QCoro::Task<bool> answer(const char* operation, std::vector<std::string> arguments, bool result)
    {
        calls.push_back({operation, std::move(arguments)});
        std::shared_ptr<Gate> gate;
        if (holds) {
            gate = std::make_shared<Gate>();
            gates.push_back(gate);
        }
        return respond(gate, failure, result);
    }
    static QCoro::Task<bool> respond(std::shared_ptr<Gate> gate, std::exception_ptr failure, bool result)
    {
        if (gate) {
            co_await gate->latch.wait();
            failure = gate->failure;
            result = gate->signUpResult;
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return result;
    }
    static QCoro::Task<void> withoutResult(QCoro::Task<bool> task) { co_await std::move(task); }
    static QCoro::Task<std::optional<QUrl>> readyWebLogin(std::optional<QUrl> url) { co_return url; }

    std::optional<UserProfile> profile_;
};

class RecordingLinkOpener final : public LinkOpener {
public:
    void open(const QUrl& url) override { opened.push_back(url); }
    std::vector<QUrl> opened;
};

// The screen views that reach analytics while it lives.
class RecordedScreenViews {
public:
    RecordedScreenViews() : previous_(analytics::analyticsSignalHandler())
    {
        analytics::analyticsSignalHandler() = [this](const analytics::AnalyticsSignal& signal) {
            if (const auto* screen = std::get_if<analytics::AnalyticsSignal::Screen>(&signal.value)) {
                names.push_back(screen->name);
            }
        };
    }
    ~RecordedScreenViews() { analytics::analyticsSignalHandler() = previous_; }
    RecordedScreenViews(const RecordedScreenViews&) = delete;
    RecordedScreenViews& operator=(const RecordedScreenViews&) = delete;

    std::vector<std::string> names;

private:
    analytics::AnalyticsSignalHandler previous_;
};

struct SignInWorld {
    ~SignInWorld()
    {
        manager.releaseAll();
        quenda::test::drainEvents();
        time.runUntilIdle();
    }

    // Runs the loop until the task has finished (it never fails: the models catch everything).
    static void settle(const sk::TaskHandle<void>& task)
    {
        if (!task.isEmpty()) {
            quenda::test::runTask(task.value());
        }
    }

    RecordedScreenViews screenViews;
    sk::VirtualTime time;
    ScriptedAuthManager manager;
    RecordingLinkOpener opener;
    SignInFlowModel flow{&manager, time, opener};
};

} // namespace quenda::signin::test
