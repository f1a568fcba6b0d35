#pragma once

// Reopens a queued organise or import job where it was left, as the session loader's task: the
// session opened first (through the dashboard's load pipeline for organise, through the session
// manager for import), then the job's tracks, routes and placement put back into the editor and
// the import model. A resume that is cancelled or whose session does not open reports false and
// leaves the job queued, as does a session load that failed. Main thread only.

#include <Quenda2/home/HomeViewModel.h>
#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueJobResumption.h>

#include <VeltoProToolsKit/model/SessionImport.h>

#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {
class ImportSessionModel;
} // namespace quenda

namespace quenda::content {

class JobResuming {
public:
    virtual ~JobResuming() = default;
    // True once the job's work is back in the models.
    virtual QCoro::Task<bool> resumeOrganize(std::filesystem::path session, QueueJob job, QueueJobResumption resumption,
                                             std::stop_token stop) = 0;
    virtual QCoro::Task<bool> resumeImport(QueueJobResumption resumption, std::stop_token stop) = 0;
    // The files of the last import resumed that are gone and could not be made again: their
    // tracks are not in the pass ("Gtr DI.wav").
    virtual std::vector<std::string> filesLeftOut() const { return {}; }
    // The tracks of the last import resumed whose files a call cut off may have brought in and
    // that its session holds: left out of the pass as the imported ones are ("Kick").
    virtual std::vector<std::string> tracksFoundInSession() const { return {}; }
    // Their files that could not be looked for, the session unreadable: not in the pass, so as
    // not to be imported a second time unseen ("Kick.wav").
    virtual std::vector<std::string> filesNotLookedFor() const { return {}; }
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
    std::vector<std::string> filesLeftOut() const override { return filesLeftOut_; }
    std::vector<std::string> tracksFoundInSession() const override { return tracksFoundInSession_; }
    std::vector<std::string> filesNotLookedFor() const override { return filesNotLookedFor_; }

    // A reopened import's tracks with those whose files may have been imported (marked so) looked
    // for among the files the session's tracks play, by name as Pro Tools names its copies: found,
    // they leave the pass; not found, they stay in it. `arrangement` none: the session could not be
    // read, and they leave the pass unlooked for. Each file of the session stands for one track.
    struct LookedFor {
        std::vector<Instrument> tracks;         // the pass, in the job's order
        std::vector<Instrument> foundInSession; // in the job's order
        std::vector<std::string> notLookedFor;  // their files' names
    };
    static LookedFor lookedForInSession(std::vector<Instrument> tracks,
                                        const std::optional<std::vector<ptk::SessionTrackImport>>& arrangement);

    // One lane per rebuilt track with a file: its name, category and colour, its file from the
    // timeline start. Tracks without a file are left out.
    static std::vector<ve::TrackPlacement> placements(const std::vector<Instrument>& tracks);
    // Gives the engine's tracks the new names the organise job gave them, found by the name each
    // was created with; the first new name of an old one wins.
    static void applyRenames(const QueueJob& job, ve::MultiTrackEngine& engine);

    // A track's prepared file that has gone, made again from the file it was prepared from as the
    // import screen made it: one channel for a track panned to that side, the named half of a split,
    // else the channels' sum. None when the track was not prepared from another file, that file has
    // gone too, or the conversion fails. Blocking; any thread.
    static std::optional<std::filesystem::path> preparedAgain(const Instrument& track);
    // What a reopened import's pass is rebuilt from: the tracks whose prepared files had gone carry
    // the files made again; those whose file is gone for good are left out and their files named.
    struct RebuiltTracks {
        std::vector<Instrument> tracks;
        std::vector<std::string> leftOut;
    };
    static QCoro::Task<RebuiltTracks> rebuiltTracks(std::vector<Instrument> tracks);
    // What the stereo-content analysis had said of a rebuilt track's prepared file, recorded again,
    // so the pass's job keeps the file it came from, its verdict and its pan.
    static void restoreStereoRecords(const std::vector<Instrument>& tracks, StereoContentService& stereo);

private:
    HomeViewModel& loader_;
    std::function<SessionLoadInputs()> inputs_;
    ImportSessionModel& importModel_;
    std::vector<std::string> filesLeftOut_;
    std::vector<std::string> tracksFoundInSession_;
    std::vector<std::string> filesNotLookedFor_;
};

} // namespace quenda::content
