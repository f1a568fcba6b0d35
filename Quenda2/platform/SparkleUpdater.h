#pragma once

#include <Quenda2/platform/LaunchInterruptions.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The program's side of software updates: the rules for when a check may run and which window
// comes forward when the update interface shows itself. No update framework exists on this
// system and no feed is configured, so the framework below is our own stand-in that checks
// nothing: it never downloads or runs anything. The hooks are what a real framework would call.
namespace quenda {

enum class UpdateCheckKind { userInitiated, scheduledBackground, informationProbe };

// The refusal handed back to the framework: domain "Quenda2.updater", code 1.
struct UpdaterError {
    static constexpr const char* domain = "Quenda2.updater";
    static constexpr int code = 1;
    std::string localizedDescription;
};

// What the updater drives: the update framework's controller.
class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    virtual void checkForUpdates() = 0;             // user-initiated
    virtual void checkForUpdatesInBackground() = 0; // scheduled
};

// The stand-in: keeps the automatic-check flag and checks nothing.
class InertUpdateFramework final : public UpdateFramework {
public:
    bool automaticallyChecksForUpdates() const override { return automatic_; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { automatic_ = enabled; }
    void checkForUpdates() override;
    void checkForUpdatesInBackground() override;

private:
    bool automatic_ = false;
};

// The container's updater.
class UpdaterService {
public:
    virtual ~UpdaterService() = default;
    virtual bool automaticChecks() const = 0;
    virtual void setAutomaticChecks(bool enabled) = 0;
    virtual void checkNow() = 0;
};

// Brings the Settings window forward whenever the update interface shows something.
class SparkleWindowFocuser {
public:
    struct Window {
        std::string identifier;
        bool visible = false;
        std::function<void()> bringForward; // activates the application and makes it key
    };
    using WindowList = std::function<std::vector<Window>()>;

    // Empty: the application's top-level windows, named by their object names.
    explicit SparkleWindowFocuser(LaunchInterruptions& interruptions, WindowList windows = {});

    bool supportsGentleScheduledUpdateReminders() const { return false; }
    void standardUserDriverWillHandleShowingUpdate();
    void standardUserDriverWillShowModalAlert();
    void standardUserDriverDidShowModalAlert();
    void standardUserDriverWillFinishUpdateSession();

    // The first visible window whose identifier begins with "preferences" comes forward.
    void bringSettingsWindowForward();

private:
    LaunchInterruptions& interruptions_;
    WindowList windows_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Main thread.
class SparkleUpdater final : public UpdaterService {
public:
    static constexpr const char* deferralReason = "another interruption has this session";

    static SparkleUpdater& shared();
    SparkleUpdater(std::unique_ptr<UpdateFramework> framework, LaunchInterruptions& interruptions,
                   SparkleWindowFocuser::WindowList windows = {});
    ~SparkleUpdater() override;

    bool automaticChecks() const override;
    void setAutomaticChecks(bool enabled) override;
    void checkNow() override;

    // Always none: the framework uses the feed configured for the application (none here).
    std::optional<std::string> feedURLString() const { return std::nullopt; }
    std::optional<std::string> checkBlocker(UpdateCheckKind kind);
    bool mayPerformUpdateCheck(UpdateCheckKind kind, UpdaterError* error = nullptr);
    void runDeferredBackgroundCheck();

    SparkleWindowFocuser& windowFocuser() { return *windowFocuser_; }
    UpdateFramework& framework() { return *controller_; }

private:
    std::unique_ptr<UpdateFramework> controller_;
    std::unique_ptr<SparkleWindowFocuser> windowFocuser_;
    LaunchInterruptions& interruptions_;
    std::shared_ptr<SparkleUpdater*> self_ = std::make_shared<SparkleUpdater*>(this);
};

} // namespace quenda
