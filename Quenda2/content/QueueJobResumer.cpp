/*
 * Puts a stored queue job back into the editor and the import model through two coroutines of one
 * shape: fetch the load inputs, open the session, check that the work is still wanted, then fill
 * the engine and finish with applyResumption. The import path sends its tracks through a chain of
 * static helpers: lookedForInSession takes out those the session already holds, rebuiltTracks
 * remakes lost prepared files, and restoreStereoRecords and placements give the rest their stereo
 * records and editor lanes. What drops out on the way is kept by name in three member lists. A
 * session that can't be opened ends the resume with false, while a file that can't be remade costs
 * only its own track.
 */
#include <Quenda2/content/QueueJobResumer.h>

#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/content/ContentScreenModels.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/recognition/ChannelDownmixer.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/session/SessionManager.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/concurrency/ThreadedJobs.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <VeltoProToolsKit/session/SessionInfoRepository.h>

#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace quenda::content {

using sk::log::pub;

// The inputs are kept as a function and called at the start of each resume, so a resume works with
// the services and defaults of that moment, not those of construction.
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
    // A reference can't tell that its object died while the coroutine was suspended. These guarded
    // pointers turn null when the model or the engine is destroyed, and are tested after the
    // awaits.
    const QPointer<ImportSessionModel> model(&importModel_);
    SessionLoadInputs inputs = inputs_();
    const QPointer<ve::MultiTrackEngine> engine(&inputs.engine);
    SessionManager& sessionManager = inputs.sessionManager;
    co_await loader_.setSession(session, AppState::organize, inputs, stop);
    // A stop can arrive while the load is suspended, so it is tested again here, before any rename
    // or resumption has been applied.
    if (stop.stop_requested() || !model || !engine) {
        co_return false;
    }
    // The load never throws: a session that did not open, or opened without its clips, shows as
    // the session manager's failure. The job then stays queued, its plan with it.
    if (sessionManager.loadPhase().failure()) {
        co_return false;
    }
    // The renames look for tracks that exist in the engine only once the load is done, so they
    // can't be moved above it.
    applyRenames(job, *engine);
    model->applyResumption(resumption);
    co_return true;
}

// Builds a map from old to new names and matches it against the name each engine track was created
// with. A job track with oldName "Audio 1" and name "Kick" gives the entry "Audio 1" to "Kick",
// and an engine track whose sourceName is "Audio 1" becomes "Kick". If two engine tracks share
// that source name, both are renamed.
void QueueJobResumer::applyRenames(const QueueJob& job, ve::MultiTrackEngine& engine)
{
    const ImportJobPayload* payload = job.kind.importPayload();
    if (!payload) {
        return;
    }
    std::map<std::string, std::string> renames;
    for (const Instrument& track : payload->data.tracks) {
        // Unchanged names stay out of the map, so a job without renames publishes nothing.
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
    // Without a session to open, the resume carries on with the session manager as it stands.
    if (resumption.sessionToOpen) {
        const std::filesystem::path path = *resumption.sessionToOpen;
        // Unlike the organise load, openSession reports a failure by throwing. The exception is
        // kept so that it can be logged and then handed to the session manager together with the
        // path.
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
    // Cleared here and not at the top, so a resume that ends before this point leaves the lists of
    // the import resumed before it.
    filesLeftOut_.clear();
    tracksFoundInSession_.clear();
    filesNotLookedFor_.clear();
    if (resumption.rebuildsTracksFromPayload) {
        // The session's tracks are read only if at least one track is marked as possibly imported;
        // otherwise there is nothing to compare them with.
        const bool looksFirst = std::any_of(resumption.tracks.begin(), resumption.tracks.end(),
                                            [](const Instrument& track) { return track.mayHaveBeenImported; });
        if (looksFirst) {
            // The session as it is now, opened for the job: what a cut-off call left there.
            ptk::SessionInfoRepository& repository = inputs.sessionInfoRepository;
            // Stays without a value when the read fails, whether by a failure in its result or by
            // an exception. That differs from an empty list: with an empty list the marked tracks
            // are known to be absent and stay in the pass, with no list they leave it.
            std::optional<std::vector<ptk::SessionTrackImport>> arrangement;
            try {
                ptk::SessionRead<std::vector<ptk::SessionTrackImport>> read =
                    co_await repository.readSessionArrangement(stop);
                if (!read.failure) {
                    arrangement = std::move(read.value);
                } else {
                    AppLog::general().notice("resume: the session's tracks could not be read: ",
                                             pub(sk::describe(read.failure)));
                }
            } catch (...) {
                AppLog::general().notice("resume: the session's tracks could not be read: ",
                                         pub(sk::describe(std::current_exception())));
            }
            // The read was another suspension, so everything is tested again before the resumption
            // is changed.
            if (stop.stop_requested() || !model || !engine) {
                co_return false;
            }
            LookedFor looked = lookedForInSession(std::move(resumption.tracks), arrangement);
            resumption.tracks = std::move(looked.tracks);
            for (Instrument& track : looked.foundInSession) {
                // The name is copied before the next line moves the track away; swapping the two
                // would record a moved-from name. The track then reaches applyResumption among the
                // imported ones.
                tracksFoundInSession_.push_back(track.name);
                resumption.importedTracks.push_back(std::move(track));
            }
            filesNotLookedFor_ = std::move(looked.notLookedFor);
        }
        StereoContentService* stereo = inputs.stereoContentService;
        auto rebuilding = rebuiltTracks(resumption.tracks);
        RebuiltTracks rebuilt = co_await std::move(rebuilding);
        if (stop.stop_requested() || !model || !engine) {
            co_return false;
        }
        if (!rebuilt.leftOut.empty()) {
            AppLog::general().notice("resume: ", pub(static_cast<long>(rebuilt.leftOut.size())),
                                     " file(s) gone and not prepared again [",
                                     pub(sk::text::joined(rebuilt.leftOut, " | ")), "]");
        }
        // Moved only after the notice above has read the names.
        filesLeftOut_ = std::move(rebuilt.leftOut);
        // The service is optional: without it the lanes are still loaded, just with no stereo
        // records. With it, the records are in place before the engine gets the files.
        if (stereo) {
            restoreStereoRecords(rebuilt.tracks, *stereo);
        }
        std::vector<ve::TrackPlacement> lanes = placements(rebuilt.tracks);
        if (!lanes.empty()) {
            co_await engine->loadAudioFiles(std::move(lanes), stop);
        }
        // The engine isn't tested here because nothing below uses it.
        if (stop.stop_requested() || !model) {
            co_return false;
        }
    }
    model->applyResumption(resumption);
    co_return true;
}

namespace {

// With the error code overload a file system error doesn't throw but counts as no file, as do an
// empty path and a folder.
bool fileExists(const std::string& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ignored);
}

// The side a split's half holds, from its name ("Gtr.L.wav" of "Gtr.wav"); none for another file.
std::optional<bool> splitHalfIsLeft(const std::filesystem::path& prepared, const std::filesystem::path& original)
{
    // Only the last extension is dropped, so "Gtr.L.wav" gives "Gtr.L", which equals "Gtr" from
    // "Gtr.wav" plus ".L". The extensions themselves are not compared.
    const std::string stem = prepared.stem().string();
    const std::string base = original.stem().string();
    if (stem == base + ".L") {
        return true;
    }
    if (stem == base + ".R") {
        return false;
    }
    return std::nullopt;
}

// The action the stereo rules took to make the track's prepared file, as its pan and name tell it.
StereoContentAction preparingAction(const Instrument& track)
{
    // The pan is asked before the name, so a hard-panned track gets its mono side whatever its
    // file is called.
    if (track.pan == TrackPan::hardLeft) {
        return StereoContentAction::monoLeft;
    }
    if (track.pan == TrackPan::hardRight) {
        return StereoContentAction::monoRight;
    }
    if (track.originalFilePath
        && splitHalfIsLeft(std::filesystem::path(track.filePath), std::filesystem::path(*track.originalFilePath))) {
        return StereoContentAction::splitStereo;
    }
    return StereoContentAction::monoSum;
}

// Prefers the file the track was prepared from: for "Gtr.L.wav" made from "Gtr.wav" it gives
// "Gtr.wav". A track with no original, or an empty one, is named by its own file.
std::string fileName(const Instrument& track)
{
    const std::string& path =
        track.originalFilePath && !track.originalFilePath->empty() ? *track.originalFilePath : track.filePath;
    return std::filesystem::path(path).filename().string();
}

} // namespace

std::optional<std::filesystem::path> QueueJobResumer::preparedAgain(const Instrument& track)
{
    if (!track.originalFilePath || !fileExists(*track.originalFilePath)) {
        return std::nullopt;
    }
    const std::filesystem::path original(*track.originalFilePath);
    try {
        // The condition tests whether a side was found, not which one: a right half holds false
        // and still enters the branch. The split yields both halves, and only the one the track
        // used is returned.
        if (const std::optional<bool> left = splitHalfIsLeft(std::filesystem::path(track.filePath), original)) {
            const std::optional<ChannelDownmixer::SplitFiles> halves = ChannelDownmixer::split(sk::FileURL(original));
            if (!halves) {
                return std::nullopt;
            }
            return (*left ? halves->left : halves->right).path();
        }
        const ChannelDownmixer::Mode mode = track.pan == TrackPan::hardLeft    ? ChannelDownmixer::Mode::left
                                            : track.pan == TrackPan::hardRight ? ChannelDownmixer::Mode::right
                                                                               : ChannelDownmixer::Mode::sum;
        const std::optional<sk::FileURL> mono = ChannelDownmixer::downmix(sk::FileURL(original), mode);
        return mono ? std::optional(mono->path()) : std::nullopt;
    } catch (...) {
        // Caught here so that a failed conversion becomes a missing result for this one track and
        // doesn't end the whole batch of remakes.
        AppLog::general().notice("resume: '", pub(original.filename().string()),
                                 "' not prepared again: ", pub(sk::describe(std::current_exception())));
        return std::nullopt;
    }
}

// Runs in three steps: collect a remake for each prepared file that has gone, run them on worker
// threads, then sort the tracks into kept and left out. With tracks A, B and C where only B can't
// be remade, the result holds A and C in that order and B's file name in leftOut.
QCoro::Task<QueueJobResumer::RebuiltTracks> QueueJobResumer::rebuiltTracks(std::vector<Instrument> tracks)
{
    using Made = std::pair<std::size_t, std::optional<std::filesystem::path>>;
    std::vector<std::function<Made()>> remakes;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // A track with an empty path is neither remade nor left out; placements skips it later.
        if (!tracks[i].filePath.empty() && !fileExists(tracks[i].filePath)) {
            // The job gets its own copy of the track, so the worker threads never touch the
            // vector. The index travels with the result and leads it back to its track.
            remakes.emplace_back([i, track = tracks[i]] { return Made{i, preparedAgain(track)}; });
        }
    }
    std::vector<bool> gone(tracks.size(), false);
    if (!remakes.empty()) {
        auto making = sk::runOnThreads(std::move(remakes), 2, "resume files");
        for (const auto& [index, file] : co_await std::move(making)) {
            if (file) {
                tracks[index].filePath = file->string();
            } else {
                gone[index] = true;
            }
        }
    }
    RebuiltTracks rebuilt;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (gone[i]) {
            rebuilt.leftOut.push_back(fileName(tracks[i]));
        } else {
            rebuilt.tracks.push_back(std::move(tracks[i]));
        }
    }
    co_return rebuilt;
}

void QueueJobResumer::restoreStereoRecords(const std::vector<Instrument>& tracks, StereoContentService& stereo)
{
    for (const Instrument& track : tracks) {
        // A track whose file is the original itself was not prepared from anything, so it has no
        // record to restore.
        if (!track.originalFilePath || track.originalFilePath->empty() || track.filePath.empty()
            || track.filePath == *track.originalFilePath) {
            continue;
        }
        stereo.restore(sk::FileURL(std::filesystem::path(track.filePath)), track.fakeToMono, preparingAction(track),
                       sk::FileURL(std::filesystem::path(*track.originalFilePath)));
    }
}

// Sorts the tracks into three groups by their mark and by what the session holds. Unmarked tracks
// pass straight through; a marked one is claimed against a session file, kept in the pass if none
// matches, or set aside by name if there is no arrangement to search.
QueueJobResumer::LookedFor
QueueJobResumer::lookedForInSession(std::vector<Instrument> tracks,
                                    const std::optional<std::vector<ptk::SessionTrackImport>>& arrangement)
{
    // The session's files by name, each once however many clips play it.
    std::vector<std::string> sessionFiles;
    if (arrangement) {
        std::set<std::string> seen;
        for (const ptk::SessionTrackImport& track : *arrangement) {
            for (const ptk::SessionClipImport& clip : track.clips) {
                std::string name = clip.fileURL.path().filename().string();
                // The set tells whether a name is new, while the vector keeps the order in which
                // the clips name the files.
                if (seen.insert(name).second) {
                    sessionFiles.push_back(std::move(name));
                }
            }
        }
    }
    // One flag per session file, so a file can't answer for two tracks. If two marked tracks both
    // match "Kick.wav" and the session holds it once, the first is found and the second stays in
    // the pass.
    std::vector<bool> claimed(sessionFiles.size(), false);
    LookedFor looked;
    for (Instrument& track : tracks) {
        if (!track.mayHaveBeenImported) {
            looked.tracks.push_back(std::move(track));
            continue;
        }
        if (!arrangement) {
            looked.notLookedFor.push_back(fileName(track));
            continue;
        }
        const std::filesystem::path file(track.filePath);
        bool found = false;
        for (std::size_t i = 0; i < sessionFiles.size() && !found; ++i) {
            if (!claimed[i] && ImportSteps::isImportedFile(sessionFiles[i], file)) {
                claimed[i] = true;
                found = true;
            }
        }
        // Not in the session: this pass imports it as it would any other.
        track.mayHaveBeenImported = false;
        (found ? looked.foundInSession : looked.tracks).push_back(std::move(track));
    }
    return looked;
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
        // The mask drops the alpha byte, since the category takes a plain RGB colour: 0xFF33AA66
        // becomes 0x33AA66.
        lanes.push_back(ve::TrackPlacement{
            track.name, ve::TrackCategory{track.type, track.colorArgb & 0xFFFFFFu}, {std::move(clip)}});
    }
    return lanes;
}

} // namespace quenda::content
