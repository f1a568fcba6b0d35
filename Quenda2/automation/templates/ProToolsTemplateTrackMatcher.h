#pragma once

// Moves imported tracks onto copies of template tracks, so that each ends up set up like its
// template track (inserts, sends, automation, playlists, groups) under its own name. PTSL cannot
// copy a track or change its width, so the copies are made through Track ▸ Duplicate… and
// Track ▸ Change Track Width, driven by their English titles; the clips go over with PTSL's Cut
// and Paste. The import automation builds one matcher per run. Main thread; the run never
// throws: what it cannot finish is undone or left as imported and comes back as warnings.

#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/ImportPhase.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

class ClipboardGuard;

class ProToolsTemplateTrackMatcher {
public:
    using Element = sk::ax::Element;

    // One imported track (`track`) to go onto a copy of a template track (`template`).
    struct Request {
        std::string track;
        std::string template_;
        bool operator==(const Request&) const = default;
    };
    // One template track and its imported tracks, in request order.
    struct Group {
        std::string template_;
        std::vector<std::string> tracks;
        bool operator==(const Group&) const = default;
    };
    // An imported track and the copy that is to receive its clips.
    struct Pair {
        ptk::Track imported;
        ptk::Track copy;
    };
    // Copies to make mono, copies to make stereo, imported tracks of unknown width; pair order.
    struct WidthPlan {
        std::vector<std::string> toMono;
        std::vector<std::string> toStereo;
        std::vector<std::string> unknownWidth;
        bool operator==(const WidthPlan&) const = default;
    };
    // The imported names whose clips went onto a copy, and the sentences for the job's outcome.
    struct Result {
        std::set<std::string> moved;
        std::vector<std::string> warnings;
        bool operator==(const Result&) const = default;
    };

    using TracksByName = std::map<std::string, ptk::Track>;

    // Thrown by moveClips when the paste back failed too: the clips are only on Pro Tools'
    // clipboard, and the next Cut would destroy them. what() is the second paste attempt's error.
    class ClipsOnClipboard : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The label that begins every warning.
    inline static constexpr std::string_view warningLabel = "Match template";

    ProToolsTemplateTrackMatcher(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps,
                                 sk::Sleeper& sleeper = sk::systemSleeper(), const sk::Clock& clock = sk::systemClock(),
                                 sk::Workspace& workspace = sk::Workspace::shared());
    virtual ~ProToolsTemplateTrackMatcher() = default;
    ProToolsTemplateTrackMatcher(const ProToolsTemplateTrackMatcher&) = delete;
    ProToolsTemplateTrackMatcher& operator=(const ProToolsTemplateTrackMatcher&) = delete;

    // --- The run ---
    // Group by group; after each, progress goes to templateMatchProgress with
    // `plan` and `progress`. A stop is checked before each group and each clip move, and ends the
    // run's pauses early. While the clipboard guard holds clips (left there by this run or by an
    // earlier step) every group stays as imported and the warnings say where those clips are.
    // Never throws.
    QCoro::Task<Result> match(std::vector<Request> requests, std::vector<ImportPhase> plan,
                              ImportProgressCallback progress, std::stop_token stop = {});
    // One template track's imported tracks. Never throws.
    QCoro::Task<Result> matchGroup(std::string templateName, std::vector<std::string> tracks);
    // The session track to duplicate for `name`: the track itself when it is audio, the first
    // audio track inside it at any depth when it is a folder; none otherwise.
    static std::optional<ptk::Track> resolveTemplateTrack(const std::string& name,
                                                          const std::vector<ptk::Track>& tracks);
    // The copies among the tracks the second read added: those in the resolved track's folder
    // whose names begin with its name. The rest (`unrelated`) were not made by the duplication.
    struct NewTracks {
        std::vector<ptk::Track> copies;
        std::vector<ptk::Track> unrelated;
    };
    static NewTracks splitNewTracks(const std::vector<ptk::Track>& added, const ptk::Track& resolved);

    // --- The Duplicate Tracks dialog and width conversion ---
    // Makes `count` copies of the track `name`; returns once the dialog was confirmed and closed.
    // Throws the selection's PTSL error or CoreError::automationFailed.
    virtual QCoro::Task<void> duplicateTrack(std::string name, std::int64_t count);
    static WidthPlan widthPlan(const std::vector<Pair>& pairs, ptk::TrackFormat templateFormat);
    // The names among `names` whose tracks have `format` afterwards. Never throws.
    virtual QCoro::Task<std::set<std::string>> convertWidth(std::vector<std::string> names, ptk::TrackFormat format);
    // Presses OK (else Yes) in the dialogs mentioning `phrase` for up to `budgetMs`; how many.
    QCoro::Task<std::int64_t> answerConfirmations(std::string phrase, Element application, int budgetMs);
    // Blocks the main thread for its typing pauses. Throws CoreError::automationFailed.
    void setDuplicateCount(std::int64_t count, const Element& dialog, const Element& application);
    void tickDuplicateOptions(const Element& dialog);
    void cancelDuplicateDialog(const std::optional<Element>& dialog);

    // --- Clip moves and clean-up ---
    // Cut from `source`, paste onto `destination` (tried twice). Throws the failing PTSL error;
    // ClipsOnClipboard when the paste back failed as well (the guard then holds them);
    // CoreError::automationFailed, cutting nothing, while the guard holds clips.
    virtual QCoro::Task<void> moveClips(std::string source, std::string destination);
    // Samples 0 to 2147483647 on this one track. Throws the failing PTSL error.
    QCoro::Task<void> selectWholeTrack(std::string name);
    // True when the track is gone after up to two deletions. Never throws.
    virtual QCoro::Task<bool> deleteAndConfirm(std::string name);
    // Deletes the named tracks as far as possible; logs a failure. Never throws.
    virtual QCoro::Task<void> removeEmptyCopies(std::vector<std::string> names);

    // --- Track-list reads and bookkeeping ---
    // The session's tracks; none when all `attempts` failed (each followed by a pause of
    // `delayMs`). Never throws.
    virtual QCoro::Task<std::optional<std::vector<ptk::Track>>> readTrackList(int attempts, int delayMs);
    // "is a <type>, not an audio track".
    static std::string notAudioReason(const ptk::Track& track);
    // The track when it is in the session and audio; otherwise none, with a warning appended.
    static std::optional<ptk::Track> eligibleImportedTrack(const std::string& name, const TracksByName& tracksByName,
                                                           std::vector<std::string>& warnings, std::string_view label);
    static std::vector<Group> groupRequests(const std::vector<Request>& requests);
    static std::vector<ptk::Track> tracksNotNamed(const std::vector<ptk::Track>& tracks,
                                                  const std::set<std::string>& names);
    static void dropPairsByImportedName(std::vector<Pair>& pairs, const std::set<std::string>& names);
    static void dropPairsByCopyName(std::vector<Pair>& pairs, const std::set<std::string>& names);
    // First entry wins for a repeated name.
    static TracksByName tracksByName(const std::vector<ptk::Track>& tracks);
    static std::map<std::string, std::string> parentsByName(const std::vector<ptk::Track>& tracks);

protected:
    // The group's width steps: converts copies where the template track's width asks for it and
    // drops (and deletes the copies of) the pairs that cannot be made to match.
    QCoro::Task<void> matchWidths(std::vector<Pair>& pairs, ptk::Track resolved, std::vector<std::string>& warnings);
    // The clip moves, deletions and renames of the group's pairs, into `result`.
    QCoro::Task<void> movePairs(std::vector<Pair> pairs, std::string resolvedName, Result& result);
    // A pause on the run's stop: a stopped run's pauses end at once, its steps go on.
    QCoro::Task<void> pause(std::chrono::milliseconds duration);
    bool stopRequested() const { return stop_.stop_requested(); }

    ptk::PTSLClient& ptsl_;
    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    const sk::Clock& clock_;
    sk::Workspace& workspace_;
    std::stop_token stop_;
    // Clips that only Pro Tools' clipboard holds, whichever step left them there: the client's
    // guard, shared with every other Cut-based step for the automation's life. While it holds
    // any, nothing here cuts (no clip move, deletions keep the clipboard).
    std::shared_ptr<ClipboardGuard> clipboard_;
};

} // namespace quenda
