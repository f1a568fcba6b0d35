/*
 * Decides whether an update check may run and brings the settings window forward around the update
 * interface. A scheduled check that meets onboarding or a notification popup is refused and noted
 * in the shared LaunchInterruptions, whose callback later leads back into
 * runDeferredBackgroundCheck and through the same gate. Callbacks that can outlive their object
 * hold a weak pointer to a member of it and do nothing once it is gone.
 */
#include <Quenda2/platform/SparkleUpdater.h>

#include <Quenda2/platform/AppLog.h>

#include <SystemKit/concurrency/MainThread.h>

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace quenda {

using sk::log::pub;

void InertUpdateFramework::checkForUpdates()
{
    AppLog::general().notice("updater: no update feed is configured — nothing to check");
}

void InertUpdateFramework::checkForUpdatesInBackground()
{
    AppLog::general().notice("updater: no update feed is configured — nothing to check");
}

namespace {

std::vector<SparkleWindowFocuser::Window> applicationWindows()
{
    std::vector<SparkleWindowFocuser::Window> out;
    // With no application object, or one without a GUI, the cast gives null and the list stays
    // empty.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return out;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // The callback may run after the window has been destroyed; QPointer is null by then and
        // the call does nothing.
        QPointer<QWindow> held(window);
        out.push_back({window->objectName().toStdString(), window->isVisible(), [held] {
                           if (held) {
                               held->raise();
                               held->requestActivate();
                           }
                       }});
    }
    return out;
}

} // namespace

SparkleWindowFocuser::SparkleWindowFocuser(LaunchInterruptions& interruptions, WindowList windows)
    : interruptions_(interruptions)
    , windows_(windows ? std::move(windows) : WindowList(applicationWindows))
{
}

void SparkleWindowFocuser::bringSettingsWindowForward()
{
    // The list is fetched on each call, so windows opened since construction are considered too.
    for (const Window& window : windows_()) {
        // The match is a case-sensitive prefix: "preferences-general" qualifies, "Preferences"
        // does not. The search ends at the first match even if that window has no bringForward.
        if (!window.identifier.empty() && window.identifier.starts_with("preferences") && window.visible) {
            if (window.bringForward) {
                window.bringForward();
            }
            return;
        }
    }
}

void SparkleWindowFocuser::standardUserDriverWillHandleShowingUpdate()
{
    sk::requireMainThread("SparkleWindowFocuser::standardUserDriverWillHandleShowingUpdate");
    // Recorded for the other launch interruptions before any window moves; the modal alert hooks
    // leave this flag alone.
    interruptions_.hasShownUpdatePrompt = true;
    bringSettingsWindowForward();
}

void SparkleWindowFocuser::standardUserDriverWillShowModalAlert()
{
    sk::requireMainThread("SparkleWindowFocuser::standardUserDriverWillShowModalAlert");
    bringSettingsWindowForward();
}

void SparkleWindowFocuser::standardUserDriverDidShowModalAlert()
{
    sk::requireMainThread("SparkleWindowFocuser::standardUserDriverDidShowModalAlert");
    // After the framework's call has returned.
    sk::postToMain([this, alive = std::weak_ptr<bool>(alive_)] {
        // alive_ dies with the focuser, so a failed lock means `this` is dangling and must not be
        // touched.
        if (alive.lock()) {
            bringSettingsWindowForward();
        }
    });
}

void SparkleWindowFocuser::standardUserDriverWillFinishUpdateSession()
{
    sk::requireMainThread("SparkleWindowFocuser::standardUserDriverWillFinishUpdateSession");
    sk::postToMain([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) {
            bringSettingsWindowForward();
        }
    });
}

SparkleUpdater& SparkleUpdater::shared()
{
    sk::requireMainThread("quenda::SparkleUpdater::shared");
    // Never deleted, so the reference and the callback registered by the constructor stay valid
    // until the process ends.
    static SparkleUpdater* instance =
        new SparkleUpdater(std::make_unique<InertUpdateFramework>(), LaunchInterruptions::shared());
    return *instance;
}

SparkleUpdater::SparkleUpdater(std::unique_ptr<UpdateFramework> framework, LaunchInterruptions& interruptions,
                               SparkleWindowFocuser::WindowList windows)
    : windowFocuser_(std::make_unique<SparkleWindowFocuser>(interruptions, std::move(windows)))
    , interruptions_(interruptions)
{
    controller_ = std::move(framework);
    // The callback lives in the interruptions and can outlast this updater, so it holds self_
    // weakly instead of capturing `this`.
    interruptions_.onBackgroundUpdateCheckAllowed = [weak = std::weak_ptr<SparkleUpdater*>(self_)] {
        if (auto updater = weak.lock()) {
            (*updater)->runDeferredBackgroundCheck();
        }
    };
}

SparkleUpdater::~SparkleUpdater() = default;

bool SparkleUpdater::automaticChecks() const
{
    return controller_->automaticallyChecksForUpdates();
}

void SparkleUpdater::setAutomaticChecks(bool enabled)
{
    controller_->setAutomaticallyChecksForUpdates(enabled);
}

void SparkleUpdater::checkNow()
{
    if (mayPerformUpdateCheck(UpdateCheckKind::userInitiated)) {
        controller_->checkForUpdates();
    }
}

std::optional<std::string> SparkleUpdater::checkBlocker(UpdateCheckKind kind)
{
    // Asking has a side effect: a refused scheduled check is marked as deferred, so this is not a
    // plain query. User-initiated checks and information probes pass even during onboarding.
    if (kind == UpdateCheckKind::scheduledBackground
        && (interruptions_.isOnboardingUp || interruptions_.hasShownNotificationPopup)) {
        interruptions_.hasDeferredBackgroundUpdateCheck = true;
        return std::string(deferralReason);
    }
    return std::nullopt;
}

bool SparkleUpdater::mayPerformUpdateCheck(UpdateCheckKind kind, UpdaterError* error)
{
    sk::requireMainThread("SparkleUpdater::mayPerformUpdateCheck");
    const auto blocker = checkBlocker(kind);
    if (!blocker) {
        return true;
    }
    AppLog::general().notice("updater: not checking for updates — ", pub(*blocker));
    // Filled on refusal only; after a true result the caller's error is unchanged.
    if (error) {
        *error = UpdaterError{*blocker};
    }
    return false;
}

void SparkleUpdater::runDeferredBackgroundCheck()
{
    AppLog::general().notice("updater: running the background check deferred by onboarding");
    // The gate is asked again because a notification popup may have been shown since; in that case
    // the check is deferred once more.
    if (mayPerformUpdateCheck(UpdateCheckKind::scheduledBackground)) {
        controller_->checkForUpdatesInBackground();
    }
}

} // namespace quenda
