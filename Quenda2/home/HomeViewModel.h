#pragma once

// The dashboard's session loader: it opens a Pro Tools session, reads its arrangement, recognises
// each track from its first clip's file, pairs (and, when the stereo rule asks, collapses) left/
// right mono tracks, gives every lane a category, colour, order and tidy name, lays the lanes into
// the editor as one undo step, hands the session manager the loaded baseline, records the recent
// session and brings the window to the front. It also keeps the dashboard's one load task: every
// load (a session, the open of a session for export, the drop zone's audio load, a resumed job)
// runs through runLoad, which cancels the one under way. Main thread.

#include <Quenda2/model/AppState.h>
#include <Quenda2/settings/ImportDefaults.h>

#include <vEditorEngine/document/Placement.h>

#include <VeltoProToolsKit/model/SessionImport.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>
#include <stop_token>
#include <string>

namespace ve {
class MultiTrackEngine;
}
namespace ptk {
class SessionInfoRepository;
}

namespace quenda {

class AppContainer;
class RecentsManager;
class RecognitionManager;
class SessionManager;
class StereoContentService;

// What one session load works with. The references must outlive the load (the main window owns
// the engine and the container's services for its lifetime).
struct SessionLoadInputs {
    SessionManager& sessionManager;
    ptk::SessionInfoRepository& sessionInfoRepository; // the session manager's: reads the arrangement
    ve::MultiTrackEngine& engine;
    RecognitionManager& recognitionManager;
    RecentsManager& recents;
    StereoContentService* stereoContentService = nullptr; // none: no interleaved files are told
    ImportDefaults importDefaults;                        // read once, when the load is set up

    // The container's services with the current import defaults.
    static SessionLoadInputs from(const AppContainer& container, ve::MultiTrackEngine& engine);
};

class HomeViewModel : public QObject {
    Q_OBJECT

public:
    // A load run by runLoad: it receives the task's stop token and checks it where it may stop.
    using LoadOperation = std::function<QCoro::Task<void>(std::stop_token)>;
    using RaiseHost = std::function<void()>;
    using LaneRenames = std::map<std::string, std::string>; // lane name → proposed name

    explicit HomeViewModel(QObject* parent = nullptr);
    ~HomeViewModel() override; // releases the task handle; a running load is not cancelled

    // The load now running; empty when none was started or after clearLoadTask. Await
    // loadTask().value() to wait for it.
    const sk::TaskHandle<void>& loadTask() const { return loadTask_; }
    // Forgets the task without cancelling it (the main window cancels, then clears).
    void clearLoadTask() { loadTask_ = {}; }
    // Cancels the load under way, if any (without waiting for it), and forgets it.
    void cancelLoad();
    // A load started by runLoad is under way (its files gathered, read and recognised).
    bool isLoading() const { return isLoading_; }

    // Brings the application's own window to the front; defaults to defaultRaiseHost.
    RaiseHost raiseHost;
    // Whether the session file is there, asked before a load opens it; defaults to the file system.
    std::function<bool(const std::filesystem::path&)> sessionFileExists;
    // Activates the application and raises, restores and focuses its first top-level window that
    // can be the main window.
    static void defaultRaiseHost();

    // Cancels the task under way (without waiting), starts `operation` as a new task on the main
    // thread at the next turn of the event loop, and keeps it in loadTask. The last one wins.
    void runLoad(LoadOperation operation);

    // runLoad of setSession for this session: what the dashboard's cards, pickers and recents and
    // the main window's job resumption call.
    void loadSession(std::filesystem::path sessionFile, AppState operation, SessionLoadInputs inputs);

    // The load itself. Never throws: every outcome goes to the session manager, the engine, the
    // log and the recents. `stop` is the task's cancellation.
    QCoro::Task<void> setSession(std::filesystem::path sessionFile, AppState operation, SessionLoadInputs inputs,
                                 std::stop_token stop);

    // Calls raiseHost unless `stop` was requested (then only a log line).
    void raiseWindow(const std::filesystem::path& sessionFile, std::stop_token stop) const;

    // The lane of one track: the lane category stored under its name, else the appearance of its
    // first clip file's recognition result; its clips as placements.
    static ve::TrackPlacement lanePlacement(const ptk::SessionTrackImport& track,
                                            const std::map<std::string, ve::TrackCategory>& laneCategories,
                                            const RecognitionManager& recognitionManager,
                                            const ImportDefaults& importDefaults);

    // Renames each engine track not renamed since it landed to its proposed name; nothing when
    // the engine is gone. Applying twice changes nothing the second time.
    static void applyLaneRenames(const QPointer<ve::MultiTrackEngine>& engine, const LaneRenames& renames);

signals:
    void loadingChanged();

private:
    void setLoading(bool loading);

    sk::TaskHandle<void> loadTask_;
    bool isLoading_ = false;
    // Raised by each runLoad: a load started under an older one writes nothing more.
    std::uint64_t loadGeneration_ = 0;
};

} // namespace quenda
