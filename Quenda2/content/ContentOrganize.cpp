// The main window's organise or import pass: where it reads the session, the settings and the
// analysis, and what its commit does to the content (the recent sessions, the queue, the screen,
// the toast).
#include <Quenda2/content/ContentViewModel.h>

#include <Quenda2/container/AppContainer.h>
#include <Quenda2/editsession/OrganizeCommitCheck.h>
#include <Quenda2/home/ImportFilesRowLoad.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/SettingsManager.h>
#include <Quenda2/ui/SessionLoadStatusSource.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

namespace quenda::content {

namespace {
// The drop zone's load, its outcome unused: the editor page shows its tracks as they land.
QCoro::Task<void> organizeImportFiles(ImportFilesRowLoad::Services services, std::vector<sk::FileURL> files,
                                      std::stop_token stop)
{
    // The wrapper turns the load into a Task<void> by awaiting it and dropping its result. Its
    // parameters are taken by value, so the services, the file list and the stop token live in the
    // coroutine's frame and stay valid across the suspension, after the caller's own copies have
    // gone.
    co_await ImportFilesRowLoad::loadAudio(services, std::move(files), std::move(stop));
}
} // namespace

// Nothing is read from the managers here except their addresses: each lambda asks its manager when
// the pass calls it, so the pass sees the session, defaults and analysis of that moment. The
// lambdas hold references, so the container has to outlive the returned sources and every copy of
// them.
OrganizePassSources organizePassSources(AppContainer& container)
{
    SessionManager& sessions = container.sessionManager();
    return OrganizePassSources{
        .session =
            [&sessions] {
                return OrganizeSessionFacts{sessions.currentSession(), sessions.loadedTracksSessionPath(),
                                            sessions.loadedAudioTrackNames(), sessions.loadedStereoPairs()};
            },
        .importDefaults = [&container] { return container.settingsManager().importDefaults(); },
        .analysis =
            [&container](ProToolsImportSessionViewModel::JobInputs& inputs) {
                // The managers key their results by file URL, the job inputs by path, so each
                // entry is re-keyed on the way. Entries are added or overwritten and none is
                // removed: what the caller already had in the inputs for other paths stays.
                for (const auto& [url, result] : container.recognitionManager().results()) {
                    inputs.classifications[url.path()] = result;
                }
                const StereoContentService& stereo = container.stereoContentService();
                for (const auto& [url, verdict] : stereo.verdicts()) {
                    inputs.stereoVerdicts[url.path()] = verdict;
                }
                // Here the value is a URL as well, so both sides are reduced to paths: the key is
                // the file in use, the value the file it came from.
                for (const auto& [url, original] : stereo.originals()) {
                    inputs.originalFiles[url.path()] = original.path();
                }
                for (const auto& [url, action] : stereo.actions()) {
                    inputs.stereoActions[url.path()] = action;
                }
            },
        .importFiles =
            [&container](ve::MultiTrackEngine& engine, std::vector<sk::FileURL> files, std::stop_token stop) {
                // The services are put together per call because they are bound to the engine the
                // pass hands in, not to one fixed when the sources were made.
                return organizeImportFiles(ImportFilesRowLoad::Services::from(container, engine), std::move(files),
                                           std::move(stop));
            },
        .loadStatus = std::make_shared<ui::ManagersSessionLoadStatusSource>(&sessions, &container.recognitionManager()),
    };
}

// Builds the pass from the sources and the hooks its commit calls, and replaces an earlier pass if
// there was one. The engine, the import model and the tour are dereferenced without a check here
// or in the hooks, so they have to exist first.
void ContentViewModel::makeOrganizePass()
{
    // A copy, because it is completed below and then moved into the pass, while services_.organize
    // must stay intact for runNow, which asks it for the session again.
    OrganizePassSources sources = services_.organize;
    if (importDestination_) {
        // Set only when there is an import destination; otherwise readRoutes keeps whatever the
        // services supplied.
        sources.readRoutes = [this] { return importDestination_->step().rescanSessionIO(); };
    }
    OrganizePass::Hooks hooks{
        .engine = *engine_,
        .defaults = services_.defaults,
        .importModel = [this] { return importModel_->importScreenModel(); },
        .setPage = [this](int page) { setImportSubScreen(page); },
        .runNow =
            [this](ImportJobPayload payload, std::string title, std::string subtitle) {
                // Without a session source the facts are default-made, and a commit with no open
                // session in them records no recent but still runs.
                const OrganizeSessionFacts facts =
                    services_.organize.session ? services_.organize.session() : OrganizeSessionFacts{};
                if (facts.openSession && services_.recordRecent) {
                    // Recorded before the import starts and the screen changes. organizePass_ is
                    // read when the hook runs and is assigned only after the pass is constructed,
                    // so the pass must not call this hook from its constructor.
                    services_.recordRecent(*facts.openSession, organizePass_->screen(), engine_->tracks().size());
                }
                runImportNow(std::move(payload), std::move(title), std::move(subtitle));
                setScreen(AppState::processing);
            },
        .enqueue =
            [this](ImportJobPayload payload, std::string title, std::string subtitle) {
                // The notice is made first because the next line moves the title away.
                const std::string notice = editsession::addedToQueueNotice(title);
                enqueueImport(std::move(payload), std::move(title), std::move(subtitle));
                tour_->noteQueuedInsteadOfProcessing();
                showCommitMessage(QString::fromStdString(notice));
                setScreen(AppState::dashboard);
            },
        .leave = [this] { setScreen(AppState::dashboard); },
    };
    organizePass_ = std::make_unique<OrganizePass>(std::move(hooks), std::move(sources));
    // The import screen's destination, placement and routes change on the settings page: the
    // status line and the plan follow them.
    if (ProToolsImportSessionViewModel* screenModel = importModel_->importScreenModel()) {
        // The pass is the connection's receiver, so Qt drops the connection when the pass is
        // destroyed, and a rebuilt pass is not refreshed twice. Only a screen model that exists at
        // this point is followed.
        connect(screenModel, &ProToolsImportSessionViewModel::changed, organizePass_.get(), &OrganizePass::refresh);
    }
}

} // namespace quenda::content
