#pragma once

// The checks an organise pass goes through before it can be committed, and the texts that tell the
// user about it: whether it can run, the one-line status, the session tracks it deletes, the plan
// shown in the confirmation, the confirm button's label and the job's title and subtitle. Each is
// computed afresh from what the editor, the session manager and the session-settings page hold;
// nothing is stored.

#include <Quenda2/model/ImportEnums.h>
#include <Quenda2/model/StereoTrackPair.h>

#include <vEditorEngine/document/Track.h>

#include <QSet>
#include <QUuid>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenda::editsession {

struct OrganizeCommitInputs {
    std::vector<ve::Track> tracks;                         // the editor's tracks
    bool sessionOpen = false;                              // Pro Tools has a session open
    std::string openSessionName;                           // that session's name
    std::optional<std::filesystem::path> openSessionPath;  // and its file, when Pro Tools gave one
    std::optional<std::filesystem::path> loadedSessionPath; // the session the editor's tracks came from
    std::vector<std::string> loadedAudioTrackNames;        // its audio tracks as last loaded
    std::vector<StereoTrackPair> loadedStereoPairs;
    QSet<QUuid> routedTrackIds;           // editor tracks with a chosen route
    ImportationType importType = ImportationType::sessionStart;
    PlaceTracksType placeTracksType = PlaceTracksType::topOfSession;
    bool placementIncomplete = false;
};

// Ready when a session is open and it is the one the editor's tracks were loaded from: the job
// renames, recolours and deletes tracks by the loaded session's names, so another session opened
// since must never receive it.
bool isOrganizeDestinationReady(const OrganizeCommitInputs& in);

// Why the destination is not ready.
std::string organizeDestinationProblem(const OrganizeCommitInputs& in);

// The navigation bar's status line; none exactly when the pass can be committed.
std::optional<std::string> organizeStatusText(const OrganizeCommitInputs& in);
bool canCommitOrganize(const OrganizeCommitInputs& in);

// The loaded session's audio tracks that no editor track comes from, a stereo track given as its
// two member tracks, in the loaded order.
std::vector<std::string> tracksToDeleteFromSession(const OrganizeCommitInputs& in);

std::string organizePlanSummary(const OrganizeCommitInputs& in);

inline constexpr const char* organizeConfirmTitle = "Organize a Pro Tools session?";
inline constexpr const char* organizeCancelLabel = "Keep Editing";
std::string organizeConfirmLabel(std::size_t trackCount); // "Organize 4 Tracks"
std::string organizeJobTitle(const OrganizeCommitInputs& in);
std::string organizeJobSubtitle(std::size_t trackCount); // "1 track", "12 tracks"
std::string addedToQueueNotice(const std::string& title);

} // namespace quenda::editsession
