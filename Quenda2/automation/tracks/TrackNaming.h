#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>

#include <VeltoProToolsKit/bodies/ImportBody.h>
#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/text/Text.h>

#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

// Track names Pro Tools will accept, renames, the names set aside while a template's session data
// comes in, the pairing of wanted names with the session's, and the top-of-session anchor track.
class TrackNaming : public AutomationPart {
public:
    explicit TrackNaming(const AutomationServices& services) : AutomationPart(services) {}

    // --- Track names Pro Tools will accept ---
    // One final name per desired name, in order: none repeats another or a name in use, compared
    // ignoring letter case. A free name stays as it is when it ends in a numeral or is wanted once;
    // every other gets the first free numbered form ("Kick 1", "Tom 1 (2)", "Snare (3)").
    static std::vector<std::string> finalTrackNames(const std::vector<std::string>& desired,
                                                    const sk::text::CanonicalSet& namesInUse);
    // The same rule with the existing names as a list.
    static std::vector<std::string> proposedTrackNames(const std::vector<std::string>& desired,
                                                       const std::vector<std::string>& existing);

    // --- Requested names and the session's ---
    static std::map<std::string, std::string> sessionNamesByRequest(const std::vector<std::string>& requested,
                                                                    const std::vector<std::string>& sessionNames);
    static std::vector<std::string> lowercasedNames(const std::set<std::string>& names);

    // --- Session track-name pairing ---
    // The key names are compared by: names that differ in letter case, stray blanks at the ends or
    // a channel-format suffix denote the same track.
    static std::string nameKey(std::string_view name);
    // Per wanted name, the session name it denotes, each session name given out once.
    static std::vector<std::optional<std::string>> matchSessionNames(const std::vector<std::string>& wanted,
                                                                     const std::vector<std::string>& sessionNames);
    struct TracksToDelete {
        std::vector<std::string> names;    // session audio tracks to delete
        std::vector<std::string> notFound; // "<name> (not found)"
        bool operator==(const TracksToDelete&) const = default;
    };
    static TracksToDelete resolveTracksToDelete(const std::vector<std::string>& namesToDelete,
                                                const std::vector<ptk::Track>& sessionTracks);

    // --- Renaming and the top-of-session anchor track ---
    // Renames one track; when Pro Tools refuses, once more under the first free numbered form of
    // the desired name. Returns the name the track now bears and keeps `sessionNames` (the
    // session's names in their own case) current. Throws the retry's error, the set unchanged.
    QCoro::Task<std::string> renameTrack(std::string currentName, std::string desiredName,
                                         sk::text::CanonicalSet& sessionNames);

    // A temporary mono track at the very top of the session, selected to put new tracks there.
    static constexpr std::string_view anchorPrefix = "Quenda Anchor";
    static constexpr std::string_view leftoverAnchorName = "qN DELETE ME";
    // The anchor's name as Pro Tools reports it; none when it could not be made. Never throws.
    QCoro::Task<std::optional<std::string>> createAnchorTrack();
    // The first session track whose name begins with the anchor prefix. Never throws.
    QCoro::Task<std::optional<std::string>> findAnchorTrack();
    // Three attempts 400 ms apart, one more under the name the session shows; a track that stays
    // is renamed "qN DELETE ME" and a warning naming it is appended. The name of the track left in
    // the session, none when it went. Never throws; `stop` only shortens the pauses.
    QCoro::Task<std::optional<std::string>> deleteAnchorTrack(std::string name, std::vector<std::string>& warnings,
                                                              std::stop_token stop = {});
    // "A placement helper track is left in the session — delete “qN DELETE ME”".
    static std::string leftoverAnchorWarning(const std::string& trackName);
    // " '00:00:10:00' (TLType_TimeCode)".
    static std::string timelineLocationText(const ptk::TimelineLocation& location);

    // --- Names set aside while a template's session data comes in ---
    // (name before, temporary name) for each row set aside before a template's session data came in.
    using RenamePair = std::pair<std::string, std::string>;
    // Gives every row set aside its name back; a warning naming those that kept a temporary name.
    // Never throws.
    QCoro::Task<void> restoreTemporaryNames(std::vector<RenamePair> pairs, std::vector<std::string>& warnings);
};

} // namespace quenda
