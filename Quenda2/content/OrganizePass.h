#pragma once

// The organise or import screen's pass over the window's engine and import model: the edit-session model
// (categories, reorder, batch rename), the commit model fed afresh from the editor, the session
// and the settings, the page moves, the reading of the session's routes when the settings page
// comes on the organise screen (each track then takes its category's route; the import screen's
// page reads its destination's own), and the commit, which builds the job from
// the import model and hands it to run now or to the queue. Main thread only.

#include <Quenda2/editsession/EditSessionModel.h>
#include <Quenda2/editsession/OrganizeCommitModel.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>
#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/settings/ImportDefaults.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <VeltoProToolsKit/model/SessionInfo.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda::content {

// What the session manager knows of the session open in Pro Tools and of the one the editor's
// tracks were loaded from.
struct OrganizeSessionFacts {
    std::optional<ptk::SessionInfo> openSession;
    std::optional<std::filesystem::path> loadedSessionPath;
    std::vector<std::string> loadedAudioTrackNames;
    std::vector<StereoTrackPair> loadedStereoPairs;
};

// Where a pass reads its surroundings; each is read at every use. Empty: no session, default
// settings, no analysis, no route reading.
struct OrganizePassSources {
    std::function<OrganizeSessionFacts()> session{};
    std::function<ImportDefaults()> importDefaults{};
    // The recognition results and the stereo-content verdicts, originals and actions.
    std::function<void(ProToolsImportSessionViewModel::JobInputs&)> analysis{};
    // Reads the open session's routes and fills each track's route from its category.
    std::function<QCoro::Task<void>()> readRoutes{};
    // Turns audio files picked on the editor page into tracks of the engine; stops after an
    // await once `stop` is requested.
    std::function<QCoro::Task<void>(ve::MultiTrackEngine&, std::vector<sk::FileURL>, std::stop_token stop)>
        importFiles{};
    // What the editor page's status panel reads; none: no panel.
    std::shared_ptr<ui::SessionLoadStatusSource> loadStatus{};
};

class OrganizePass : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the main window's content.")
    Q_PROPERTY(quenda::editsession::EditSessionModel* editSession READ editSession CONSTANT)
    Q_PROPERTY(quenda::editsession::OrganizeCommitModel* commit READ commit CONSTANT)

public:
    using Handoff = std::function<void(ImportJobPayload, std::string title, std::string subtitle)>;
    struct Hooks {
        ve::MultiTrackEngine& engine;
        sk::UserDefaults& defaults;
        // The import model; null: no job can be built.
        std::function<ProToolsImportSessionViewModel*()> importModel;
        std::function<void(int)> setPage;
        Handoff runNow;
        Handoff enqueue;
        // The editor page's status panel left the pass: back to the dashboard.
        std::function<void()> leave{};
    };

    OrganizePass(Hooks hooks, OrganizePassSources sources, QObject* parent = nullptr);
    ~OrganizePass() override;

    editsession::EditSessionModel* editSession() { return &editSession_; }
    editsession::OrganizeCommitModel* commit() { return &commit_; }

    // The inputs of the commit read again from the editor, the session and the import model.
    Q_INVOKABLE void refresh();
    // The navigation bar's page selection: playback stops first; page 1 is the settings page,
    // any other index the editor. Arriving on the settings page reads the session's routes.
    Q_INVOKABLE void selectPage(int page);
    // The pass begins afresh on entering the organise or import screen: a route reading still
    // running is dropped.
    void reset(AppState screen = AppState::organize);
    AppState screen() const { return screen_; }

    // The job of the pass as it stands; none without an import model.
    std::optional<ImportJobPayload> makePayload() const;
    bool isReadingRoutes() const { return !routeRead_.isFinished(); }

private:
    // Whether the pass's read of the routes, or one the import model already had on its way, runs.
    bool routesBeingRead() const;
    void commitWhenRoutesRead(const Handoff& handoff, const std::string& title, const std::string& subtitle);
    std::vector<ve::TrackCategory> categories() const;
    std::vector<QUuid> categoryOrder(const std::vector<ve::Track>& tracks) const;

    Hooks hooks_;
    OrganizePassSources sources_;
    editsession::EditSessionModel editSession_;
    editsession::OrganizeCommitModel commit_;
    sk::TaskHandle<void> routeRead_;
    sk::TaskHandle<void> heldCommit_;
    AppState screen_ = AppState::organize;
};

} // namespace quenda::content
