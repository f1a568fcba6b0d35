/*
 * Binds the dashboard's service callbacks to the app's real managers, loaders and engine.
 * `production` fills one DashboardServices whose lambdas query the managers on each call, so the
 * dashboard sees their current state and not a snapshot. Audio loads pass through a coroutine that
 * picks the loader by the source of the files and then reports what was left out.
 */
#include <Quenda2/dashboard/DashboardViewModel.h>

#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/home/HomeViewModel.h>
#include <Quenda2/home/ImportFilesRowLoad.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/session/RecentsManager.h>
#include <Quenda2/session/SessionManager.h>

#include <SystemKit/workspace/Workspace.h>

#include <filesystem>
#include <system_error>

namespace quenda::dashboard {
namespace {

// What the load left out (files it could not use, a selection larger than it takes) goes to the
// user, unless the load was given up.
QCoro::Task<void> dashboardAudioLoad(ImportFilesRowLoad::Services services, DropZoneLoad load,
                                     std::function<void(const ImportFilesRowLoad::Outcome&)> showLeftOut,
                                     std::stop_token stop)
{
    // This coroutine takes its arguments by value, so they live in its frame and remain valid
    // across each co_await; references could dangle once the caller has returned.
    ImportFilesRowLoad::Outcome outcome;
    if (load.source == DropZoneLoad::Source::chosen) {
        std::vector<sk::FileURL> files;
        for (const QUrl& url : load.urls) {
            files.emplace_back(url.toLocalFile().toStdString());
        }
        outcome = co_await ImportFilesRowLoad::loadChosenFiles(services, std::move(files), stop);
    } else {
        std::vector<std::shared_ptr<DroppedItemProvider>> providers;
        // Dropped URLs are wrapped as item providers, so they take the dropped-items route,
        // whereas chosen ones are passed directly as local files.
        for (const QUrl& url : load.urls) {
            providers.push_back(DroppedItemProvider::ofURL(url));
        }
        outcome = co_await ImportFilesRowLoad::loadDroppedItems(services, std::move(providers), stop);
    }
    // Stop is tested after the load has finished, so a request made while it was running also
    // silences the report. A limit note alone is enough to show it, even with no file left out.
    if ((outcome.limitNote || !outcome.leftOut.empty()) && showLeftOut && !stop.stop_requested()) {
        showLeftOut(outcome);
    }
}

} // namespace

DashboardServices DashboardServices::production(AppContainer& container, HomeViewModel& loader,
                                                ve::MultiTrackEngine& engine, std::function<void(AppState)> navigate,
                                                std::function<void(const ImportFilesRowLoad::Outcome&)> showLeftOut)
{
    // The lambdas below hold these managers by reference, so the container must outlive the
    // returned services.
    SessionManager& sessions = container.sessionManager();
    RecentsManager& recents = container.recentsManager();
    DashboardServices services;
    services.currentSession = [&sessions] { return sessions.currentSession(); };
    services.isProToolsRunning = [] { return !ProToolsAppIdentity::runningBundleIdentifiers().empty(); };
    services.refreshSession = [&sessions] { return sessions.refresh(); };
    services.openSession = [&sessions](std::filesystem::path url, std::stop_token stop) {
        return sessions.openSession(std::move(url), stop);
    };
    services.recents = [&recents] { return recents.recents(); };
    services.removeRecent = [&recents](const RecentSession& entry) { recents.remove(entry); };
    services.openingSession = [&sessions]() -> std::optional<std::string> {
        const std::optional<std::filesystem::path>& url = sessions.lastAttemptedSessionURL();
        // Both conditions are needed: an attempted URL alone does not mean that an opening is
        // under way. While one is, "/Sessions/Mix.ptx" gives "Mix".
        if (!sessions.loadPhase().isOpening() || !url) {
            return std::nullopt;
        }
        return url->stem().string();
    };
    services.sessionFileExists = [](const std::filesystem::path& file) {
        // The error_code overload reports false instead of throwing when the path cannot be
        // examined; a folder is false as well.
        std::error_code error;
        return std::filesystem::is_regular_file(file, error);
    };
    // The guarded pointer turns null when the view model is destroyed, and a later `runLoad` then
    // drops its operation. `loadSession` below has no such guard and needs the loader alive.
    QPointer<HomeViewModel> home(&loader);
    services.runLoad = [home](LoadOperation operation) {
        if (home) {
            home->runLoad(std::move(operation));
        }
    };
    services.loadSession = [&loader, &container, &engine](std::filesystem::path url, AppState operation,
                                                          std::stop_token stop) {
        // The import defaults are read here, once per load.
        return loader.setSession(std::move(url), operation, SessionLoadInputs::from(container, engine), stop);
    };
    services.loadAudio = [&container, &engine, showLeftOut = std::move(showLeftOut)](DropZoneLoad load,
                                                                                     std::stop_token stop) {
        // The loader's services are built anew for each load, and `showLeftOut` is copied, not
        // moved, so that the next load still has it.
        return dashboardAudioLoad(ImportFilesRowLoad::Services::from(container, engine), std::move(load), showLeftOut,
                                  stop);
    };
    services.navigate = std::move(navigate);
    // These are plain pointers into the container, which keeps ownership.
    services.defaults = &container.userDefaults();
    services.sleeper = &container.sleeper();
    services.clock = &container.clock();
    return services;
}

} // namespace quenda::dashboard
