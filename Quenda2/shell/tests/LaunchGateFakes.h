#pragma once

// Fakes of the root scene's services: permissions the test grants, a Pro Tools detection that
// counts its launches (and can hold one open), an account manager whose published state the test
// sets, and the manager's root-scene operations answering as the test says.

#include <Quenda2/account/AuthManaging.h>
#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/platform/PermissionsService.h>
#include <Quenda2/shell/AuthenticationViewModel.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <QString>

#include <vector>

namespace quenda::shell::launchtest {

class GatePermissions final : public PermissionsService {
public:
    bool trusted = false;
    mutable int trustChecks = 0;
    int requests = 0;
    int settingsOpened = 0;

    bool isTrusted() const override
    {
        ++trustChecks;
        return trusted;
    }
    void requestAccess() override { ++requests; }
    bool openSystemSettings() override
    {
        ++settingsOpened;
        return false;
    }
};

class GateDetection final : public DAWDetectionService {
public:
    bool installed = true;
    int launchesStarted = 0;
    int launchesFinished = 0;
    int installChecks = 0;
    // While set and closed, a launch waits for it.
    sk::AsyncLatch* launchGate = nullptr;

    QCoro::Task<bool> isProToolsRunning() override { co_return false; }
    QCoro::Task<void> autoLaunch() override
    {
        ++launchesStarted;
        if (launchGate != nullptr) {
            co_await launchGate->wait();
        }
        ++launchesFinished;
    }
    QCoro::Task<void> activate() override { co_return; }
    QCoro::Task<bool> isInstalled() override
    {
        ++installChecks;
        co_return installed;
    }
};

class GateAuthManager final : public AuthManaging {
public:
    std::optional<UserProfile> userProfile;
    bool signedIn = false;
    int signOuts = 0;

    // Publishes a value (equal ones too), as the manager does.
    void publishSignedIn(bool value)
    {
        signedIn = value;
        emit isSignedInChanged();
    }

    const std::optional<UserProfile>& profile() const override { return userProfile; }
    bool isSignedIn() const override { return signedIn; }
    QCoro::Task<bool> signUp(std::string, std::string, std::string, std::string) override { co_return false; }
    QCoro::Task<void> verifyCode(std::string, std::string) override { co_return; }
    QCoro::Task<void> resendVerificationCode(std::string) override { co_return; }
    QCoro::Task<void> signIn(std::string, std::string) override { co_return; }
    QCoro::Task<std::optional<QUrl>> webLoginButton() override { co_return std::nullopt; }
    void beginWebSignIn() override {}
    QCoro::Task<void> signOut() override
    {
        ++signOuts;
        publishSignedIn(false);
        co_return;
    }
    QCoro::Task<void> requestPasswordReset(std::string) override { co_return; }
    QCoro::Task<void> updatePassword(std::string) override { co_return; }
};

struct GateAuthOperations {
    bool restoreResult = false;
    int restores = 0;
    // Starts of the restore's reads ahead of the restore.
    int preparations = 0;
    // While set and closed, the restore waits for it.
    sk::AsyncLatch* restoreGate = nullptr;
    bool acceptsSignInLink = false;
    bool acceptsRecoveryLink = false;
    std::vector<QString> signInLinks;
    std::vector<QString> recoveryLinks;
    bool unverified = false;
    bool recoveryPending = false;
    int revalidations = 0;

    AuthenticationViewModel::AuthOperations operations()
    {
        AuthenticationViewModel::AuthOperations ops;
        ops.prepareRestoreAtLaunch = [this] { ++preparations; };
        ops.restoreAtLaunch = [this]() -> QCoro::Task<bool> {
            ++restores;
            if (restoreGate != nullptr) {
                co_await restoreGate->wait();
            }
            co_return restoreResult;
        };
        ops.handleSignInLink = [this](QString link) -> QCoro::Task<bool> {
            signInLinks.push_back(link);
            co_return acceptsSignInLink;
        };
        ops.handleRecoveryLink = [this](QString link) -> QCoro::Task<bool> {
            recoveryLinks.push_back(link);
            co_return acceptsRecoveryLink;
        };
        ops.revalidateStoredLogin = [this]() -> QCoro::Task<bool> {
            ++revalidations;
            co_return true;
        };
        ops.isSessionUnverified = [this] { return unverified; };
        ops.isRecoveryPending = [this] { return recoveryPending; };
        return ops;
    }
};

} // namespace quenda::shell::launchtest
