#include <Quenda2/content/QueueJobResumer.h>

#include <Quenda2/content/ContentScreenModels.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/session/SessionManager.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/errors/Describe.h>

#include <QPointer>

#include <map>
#include <utility>
#include <vector>

namespace quenda::content {

using sk::log::pub;

QueueJobResumer::QueueJobResumer(HomeViewModel& loader, std::function<SessionLoadInputs()> inputs,
                                                 ImportSessionModel& importModel)
    : loader_(loader)
    , inputs_(std::move(inputs))
    , importModel_(importModel)
{
}

QCoro::Task<bool> QueueJobResumer::resumeOrganize(std::filesystem::path session, QueueJob job,
                                                  QueueJobResumption resumption, std::stop_token stop)
{
    const QPointer<ImportSessionModel> model(&importModel_);
    SessionLoadInputs inputs = inputs_();
    const QPointer<ve::MultiTrackEngine> engine(&inputs.engine);
    SessionManager& sessionManager = inputs.sessionManager;
    co_await loader_.setSession(session, AppState::organize, inputs, stop);
    if (stop.stop_requested() || !model || !engine) {
        co_return false;
    }
    // The load never throws: a session that did not open, or opened without its clips, shows as
    // the session manager's failure. The job then stays queued, its plan with it.
    if (sessionManager.loadPhase().failure()) {
        co_return false;
    }
    applyRenames(job, *engine);
    model->applyResumption(resumption);
    co_return true;
}

void QueueJobResumer::applyRenames(const QueueJob& job, ve::MultiTrackEngine& engine)
{
    const ImportJobPayload* payload = job.kind.importPayload();
    if (!payload) {
        return;
    }
    std::map<std::string, std::string> renames;
    for (const Instrument& track : payload->data.tracks) {
        if (track.name != track.oldName) {
            renames.emplace(track.oldName, track.name); // the first of an old name wins
        }
    }
    if (renames.empty()) {
        return;
    }
    // Each rename publishes a new track list: the tracks to rename are picked out first.
    std::vector<std::pair<QUuid, std::string>> picked;
    for (const ve::Track& track : engine.tracks()) {
        if (const auto found = renames.find(track.sourceName); found != renames.end()) {
            picked.emplace_back(track.id, found->second);
        }
    }
    for (const auto& [id, name] : picked) {
        engine.renameTrack(id, name);
    }
}

QCoro::Task<bool> QueueJobResumer::resumeImport(QueueJobResumption resumption, std::stop_token stop)
{
    const QPointer<ImportSessionModel> model(&importModel_);
    SessionLoadInputs inputs = inputs_();
    const QPointer<ve::MultiTrackEngine> engine(&inputs.engine);
    SessionManager& sessionManager = inputs.sessionManager;
    if (resumption.sessionToOpen) {
        const std::filesystem::path path = *resumption.sessionToOpen;
        std::exception_ptr failure;
        try {
            co_await sessionManager.openSession(path, stop);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            AppLog::general().notice("resume: couldn't open '", pub(path.string()), "': ", pub(sk::describe(failure)));
            sessionManager.reportLoadFailure(failure, path);
            co_return false;
        }
    }
    if (stop.stop_requested() || !model || !engine) {
        co_return false;
    }
    if (resumption.rebuildsTracksFromPayload) {
        std::vector<ve::TrackPlacement> lanes = placements(resumption.tracks);
        if (!lanes.empty()) {
            co_await engine->loadAudioFiles(std::move(lanes), stop);
        }
        if (stop.stop_requested() || !model) {
            co_return false;
        }
    }
    model->applyResumption(resumption);
    co_return true;
}

std::vector<ve::TrackPlacement> QueueJobResumer::placements(const std::vector<Instrument>& tracks)
{
    std::vector<ve::TrackPlacement> lanes;
    lanes.reserve(tracks.size());
    for (const Instrument& track : tracks) {
        if (track.filePath.empty()) {
            continue; // nothing to load: a lane without audio would only show as broken
        }
        ve::ClipPlacement clip{QUuid::createUuid(), sk::FileURL(track.filePath), 0, 0, std::nullopt, std::nullopt};
        lanes.push_back(ve::TrackPlacement{
            track.name, ve::TrackCategory{track.type, track.colorArgb & 0xFFFFFFu}, {std::move(clip)}});
    }
    return lanes;
}

} // namespace quenda::content
