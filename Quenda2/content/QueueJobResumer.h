#pragma once

// Reopens a queued organise or import job where it was left, as the session loader's task: the
// session opened first (through the dashboard's load pipeline for organise, through the session
// manager for import), then the job's tracks, routes and placement put back into the editor and
// the import model. A resume that is cancelled or whose session does not open reports false and
// leaves the job queued, as does a session load that failed. Main thread only.

#include <Quenda2/home/HomeViewModel.h>
#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobResumption.h>

#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <stop_token>

namespace quenda::content {

class ImportSessionModel;

class JobResuming {
public:
    virtual ~JobResuming() = default;
    // True once the job's work is back in the models.
    virtual QCoro::Task<bool> resumeOrganize(std::filesystem::path session, QueueJob job, QueueJobResumption resumption,
                                             std::stop_token stop) = 0;
    virtual QCoro::Task<bool> resumeImport(QueueJobResumption resumption, std::stop_token stop) = 0;
};

class QueueJobResumer final : public JobResuming {
public:
    // Everything must outlive the resumer; `inputs` gives a session load its services and the
    // current import defaults.
    QueueJobResumer(HomeViewModel& loader, std::function<SessionLoadInputs()> inputs,
                            ImportSessionModel& importModel);

    QCoro::Task<bool> resumeOrganize(std::filesystem::path session, QueueJob job, QueueJobResumption resumption,
                                     std::stop_token stop) override;
    QCoro::Task<bool> resumeImport(QueueJobResumption resumption, std::stop_token stop) override;

    // One lane per rebuilt track with a file: its name, category and colour, its file from the
    // timeline start. Tracks without a file are left out.
    static std::vector<ve::TrackPlacement> placements(const std::vector<Instrument>& tracks);
    // Gives the engine's tracks the new names the organise job gave them, found by the name each
    // was created with; the first new name of an old one wins.
    static void applyRenames(const QueueJob& job, ve::MultiTrackEngine& engine);

private:
    HomeViewModel& loader_;
    std::function<SessionLoadInputs()> inputs_;
    ImportSessionModel& importModel_;
};

} // namespace quenda::content
