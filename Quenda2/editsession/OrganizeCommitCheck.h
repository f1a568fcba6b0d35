#pragma once

// The checks an organise or import pass goes through before it can be committed, and the texts that
// tell the user about it: whether it can run, the one-line status, the session tracks it deletes,
// the plan shown in the confirmation, the confirm button's label and the job's title and subtitle.
// Each is computed afresh from what the editor, the session manager and the session-settings page
// hold; nothing is stored. A pass is an import pass exactly when it carries an import destination.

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

// Where an import pass goes, as the session-settings page's choices give it.
struct ImportDestinationFacts {
    enum class Kind { currentSession, newSession, existingSession, fromTemplate };
    Kind kind = Kind::newSession;
    bool built = false;         // the choices make a whole destination
    bool sessionIsOpen = false; // the session they name is the one open in Pro Tools
    std::string sessionFileName; // the new session's name as typed
    bool nameHasProblem = false; // that name cannot be used
    std::string summary;        // "into the new session “Mix”", lower case
};

struct OrganizeCommitInputs {
    std::vector<ve::Track> tracks;                         // the editor's tracks (their clips need not be there)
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
    std::optional<ImportDestinationFacts> importDestination; // set: an import pass
};

inline bool isImportPass(const OrganizeCommitInputs& in) { return in.importDestination.has_value(); }

// Organise: ready when a session is open and it is the one the editor's tracks were loaded from:
// the job renames, recolours and deletes tracks by the loaded session's names, so another session
// opened since must never receive it. Import: ready when the destination is whole and its session
// is the one open in Pro Tools.
bool isOrganizeDestinationReady(const OrganizeCommitInputs& in);

// Why the destination is not ready.
std::string organizeDestinationProblem(const OrganizeCommitInputs& in);

// The navigation bar's status line; none exactly when the pass can be committed.
std::optional<std::string> organizeStatusText(const OrganizeCommitInputs& in);
bool canCommitOrganize(const OrganizeCommitInputs& in);

// The loaded session's audio tracks that no editor track comes from, a stereo track given as its
// two member tracks, in the loaded order; none for an import pass.
std::vector<std::string> tracksToDeleteFromSession(const OrganizeCommitInputs& in);

std::string organizePlanSummary(const OrganizeCommitInputs& in);

inline constexpr const char* organizeConfirmTitle = "Organize a Pro Tools session?";
inline constexpr const char* organizeCancelLabel = "Keep Editing";
std::string organizeConfirmLabel(std::size_t trackCount); // "Organize 4 Tracks"
inline constexpr const char* importConfirmTitle = "Import into Pro Tools?";
std::string importConfirmLabel(std::size_t trackCount); // "Import 2 Tracks"
// The confirmation's title and confirm label for the pass's screen.
std::string commitConfirmTitle(const OrganizeCommitInputs& in);
std::string commitConfirmLabel(const OrganizeCommitInputs& in);
// Organise: the open session's name, else "Organize". Import: the typed session name without its
// surrounding spaces and tabs, else "Quenda Import", whatever the destination.
std::string organizeJobTitle(const OrganizeCommitInputs& in);
std::string organizeJobSubtitle(std::size_t trackCount); // "1 track", "12 tracks"
std::string addedToQueueNotice(const std::string& title);

} // namespace quenda::editsession
