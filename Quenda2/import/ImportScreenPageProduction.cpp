/*
 * Builds the session-settings page from callbacks and pointers into longer-lived services, then
 * ties the services' change signals to the page. The callbacks query their service at each call
 * and keep no snapshot, so tracks, tempo, defaults and session are current whenever the page asks.
 * The signals tell it when one of them has changed.
 */
#include <Quenda2/import/ImportScreenPageProduction.h>

#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/home/HomeViewModel.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/SettingsManager.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

namespace quenda::importscreen {

// The caller owns the returned page. The lambdas capture the engine, loader, container and session
// manager by reference, so a call made after one of these is gone would reach a dead object.
std::unique_ptr<ImportScreenPage> makeProductionImportPage(ProToolsImportSessionViewModel& model,
                                                           ImportDestinationPage& destination,
                                                           ve::MultiTrackEngine& engine, HomeViewModel& loader,
                                                           AppContainer& container,
                                                           SessionManager& sessions)
{
    // Designated initializers must follow the order in which Services declares its members, or
    // this does not compile.
    auto page = std::make_unique<ImportScreenPage>(
        model, destination, container.userDefaults(),
        ImportScreenPage::Services{
            .tracks = [&engine] { return engine.tracks(); },
            .editor = &engine,
            .tempo = [&engine] { return engine.tempo(); },
            .settings = [&container] { return container.settingsManager().importDefaults(); },
            .currentSession = [&sessions] { return sessions.currentSession(); },
            .setTrackCategory = [&engine](const QUuid& id,
                                          const ve::TrackCategory& category) { engine.setTrackCategory(id, category); },
            .stereoPlan =
                [&container](const sk::FileURL& file) {
                    // Verdict and action are asked for the same file in one call, so the plan
                    // pairs two answers about one file.
                    const StereoContentService& stereo = container.stereoContentService();
                    return ImportRoutingViewModel::StereoPlan{stereo.verdict(file), stereo.action(file)};
                },
            .ptsl = &container.ptslClient(),
            .discovery = &container.proToolsRouteDiscovery(),
            .proToolsIsRunning = {},
            .isGatheringFiles = [&loader] { return loader.isLoading(); },
            .picker = nullptr,
            .detection = &container.dawDetection(),
        });
    // The page stays at the same heap address when the unique_ptr is returned, so this pointer
    // remains a valid receiver. Qt drops each connection when either end is destroyed, so no
    // disconnect is needed.
    ImportScreenPage* raw = page.get();
    QObject::connect(&sessions, &SessionManager::currentSessionChanged, raw, &ImportScreenPage::sessionChanged);
    QObject::connect(&engine, &ve::MultiTrackEngine::tracksChanged, raw, &ImportScreenPage::tracksChanged);
    // Pairs with isGatheringFiles above: the signal announces the change, the callback gives the
    // state.
    QObject::connect(&loader, &HomeViewModel::loadingChanged, raw, &ImportScreenPage::gatheringChanged);
    QObject::connect(&engine, &ve::MultiTrackEngine::tempoChanged, raw, &ImportScreenPage::tempoChanged);
    return page;
}

} // namespace quenda::importscreen
