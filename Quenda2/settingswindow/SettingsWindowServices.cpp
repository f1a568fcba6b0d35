/*
 * Gathers what the settings window works with out of the application container into one
 * SettingsWindowServices value. The settings manager is created here and shared through the
 * returned value, while the other services are plain pointers to objects the container hands out,
 * so those must outlive the window. Two of the three web addresses can be redirected through
 * environment variables.
 */
#include <Quenda2/settingswindow/SettingsWindowModel.h>

#include <Quenda2/account/AuthManager.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/platform/LogFileSink.h>
#include <Quenda2/platform/SparkleUpdater.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/platform/LaunchAtLogin.h>
#include <Quenda2/settings/SettingsManager.h>

#include <QByteArray>

namespace quenda::settingswindow {

namespace {

// A configuration value of the build that the environment may point elsewhere (the main job
// points both at the backend stand-in).
QUrl configuredAddress(const char* key, const char* fallback)
{
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
    // either case takes the fallback. StrictMode makes a malformed override an invalid QUrl
    // instead of a silently corrected one.
    const QByteArray value = qgetenv(key);
    return QUrl(QString::fromUtf8(value.isEmpty() ? QByteArray(fallback) : value), QUrl::StrictMode);
}

} // namespace

SettingsWindowServices servicesOf(AppContainer& container)
{
    // The export folders are seeded before the manager is handed over, so the window's first look
    // at the settings already finds them.
    auto manager = std::make_shared<SettingsManager>(container.userDefaults());
    manager->seedExportFoldersOnce();
    SettingsWindowServices services;
    services.settings = std::move(manager);
    services.sessionManager = &container.sessionManager();
    services.routeDiscovery = &container.proToolsRouteDiscovery();
    services.templateReader = &container.templateReader();
    services.auth = &container.authManager();
    services.defaults = &container.userDefaults();
    services.logs = &container.diagnostics();
    services.sleeper = &container.sleeper();
    services.updater = &container.updater();
    services.launchAtLoginEnabled = [] { return LaunchAtLogin::isEnabled(); };
    services.setLaunchAtLogin = [](bool on) { LaunchAtLogin::setEnabled(on); };
    services.manualAddress = configuredAddress("QUENDA_MANUAL_URL", "https://docs.quenda.app/");
    services.websiteAddress = QUrl(QStringLiteral("https://quenda.app/"), QUrl::StrictMode);
    services.hostedFormsBase = configuredAddress("QUENDA_FORMS_URL", "https://tally.so");
    return services;
}

} // namespace quenda::settingswindow
