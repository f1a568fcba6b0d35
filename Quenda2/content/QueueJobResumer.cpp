#include <Quenda2/content/QueueJobResumer.h>

#include <Quenda2/content/ContentScreenModels.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/session/SessionManager.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/errors/Describe.h>

#include <QPointer>

namespace quenda::content {

using sk::log::pub;

QueueJobResumer::QueueJobResumer(HomeViewModel& loader, std::function<SessionLoadInputs()> inputs,
                                                 ImportSessionModel& importModel)
    : loader_(loader)
    , inputs_(std::move(inputs))
    , importModel_(importModel)
{
}

QCoro::Task<bool> QueueJobResumer::resumeOrganize(std::filesystem::path session, QueueJob /*job*/,
                                                          QueueJobResumption resumption, std::stop_token stop)
{
    const QPointer<ImportSessionModel> model(&importModel_);
    co_await loader_.setSession(session, AppState::organize, inputs_(), stop);
    if (stop.stop_requested() || !model) {
        co_return false;
    }
    model->applyResumption(resumption);
    co_return true;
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
        co_await engine->loadAudioFiles(placements(resumption.tracks), stop);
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
        ve::ClipPlacement clip{QUuid::createUuid(), sk::FileURL(track.filePath), 0, 0, std::nullopt, std::nullopt};
        lanes.push_back(ve::TrackPlacement{
            track.name, ve::TrackCategory{track.type, track.colorArgb & 0xFFFFFFu}, {std::move(clip)}});
    }
    return lanes;
}

} // namespace quenda::content
