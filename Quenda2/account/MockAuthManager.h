#pragma once

// A simulated account manager for the account screens without a backend: accounts are e-mail and
// password pairs in memory, a sign-up waits for the fixed code "708190", and every operation but
// the web sign-in button waits `latencyNanos` first, so that the screens show their busy states.
// E-mail keys are kept trimmed and lower-cased. Main thread.

#include <Quenda2/account/AuthManaging.h>

#include <SystemKit/time/Sleeper.h>

#include <cstdint>
#include <map>
#include <string>

namespace quenda {

class MockAuthManager final : public AuthManaging {
    Q_OBJECT
public:
    static constexpr const char* acceptedCode = "708190";
    static const QUrl webSignInURL;

    explicit MockAuthManager(std::uint64_t latencyNanos = 600'000'000, sk::Sleeper& sleeper = sk::systemSleeper(),
                             QObject* parent = nullptr);

    const std::optional<UserProfile>& profile() const override { return profile_; }
    bool isSignedIn() const override { return isSignedIn_; }
    const std::map<std::string, std::string>& accounts() const { return accounts_; }
    const std::map<std::string, std::string>& pendingSignUps() const { return pendingSignUps_; }
    std::uint64_t latencyNanos() const { return latencyNanos_; }
    // A confirmed account to start with (previews, tests); the e-mail is normalised.
    void addAccount(const std::string& email, std::string password);

    QCoro::Task<bool> signUp(std::string firstName, std::string lastName, std::string email,
                             std::string password) override;
    QCoro::Task<void> verifyCode(std::string email, std::string code) override;
    QCoro::Task<void> resendVerificationCode(std::string email) override;
    QCoro::Task<void> signIn(std::string email, std::string password) override;
    QCoro::Task<std::optional<QUrl>> webLoginButton() override;
    void beginWebSignIn() override {}
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> requestPasswordReset(std::string email) override;
    QCoro::Task<void> updatePassword(std::string newPassword) override;

    friend bool operator==(const MockAuthManager& a, const MockAuthManager& b)
    {
        return a.isSignedIn_ == b.isSignedIn_;
    }

private:
    // The trimmed, lower-cased e-mail; throws AuthError userNotFound for an empty one or an empty password.
    static std::string normalizedEmail(const std::string& email, const std::string& password);
    QCoro::Task<void> wait();
    void completeSignIn(const std::string& email);

    std::optional<UserProfile> profile_;
    bool isSignedIn_ = false;
    std::map<std::string, std::string> accounts_;
    std::uint64_t latencyNanos_;
    std::map<std::string, std::string> pendingSignUps_;
    sk::Sleeper& sleeper_;
};

} // namespace quenda
