#pragma once

// When two Pro Tools names denote the same thing, and which session tracks make up the sound of a
// print. Pro Tools decorates the names the automation reads back: copy suffixes (" (2)"), channel
// formats in parentheses, "Active." and "Inactive." state words and doubled blanks. These rules
// let a name typed by the user, one reported by PTSL and one read from the screen meet.
// Stateless; nothing here fails or logs.

#include <Quenda2/model/Print.h>
#include <Quenda2/model/TrackIO.h>

#include <VeltoProToolsKit/model/Track.h>
#include <VeltoProToolsKit/model/TrackType.h>

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quenda::ProToolsNameMatching {

// Compared in lower case.
inline constexpr std::array<std::string_view, 16> channelFormatWords{
    "mono", "stereo", "lcr", "quad",  "lcrs",  "5.0",   "5.1",   "6.0",
    "6.1",  "7.0",    "7.1", "7.0.2", "7.1.2", "7.0.4", "7.1.4", "9.1.6"};
// Tracks that make sound themselves: tracing stops at them.
inline constexpr std::array<ptk::TrackType, 3> sourceTrackTypes{ptk::TrackType::audio, ptk::TrackType::instrument,
                                                                ptk::TrackType::midi};
// Tracks that gather other tracks.
inline constexpr std::array<ptk::TrackType, 3> summingTrackTypes{ptk::TrackType::aux, ptk::TrackType::routingFolder,
                                                                 ptk::TrackType::basicFolder};
// A print routed here has no route of its own: it is the whole mix.
inline constexpr std::string_view mainOutputName = "Out 1-2";

// Track name -> what its Edit-window pop-ups show.
using TrackIOMap = std::map<std::string, TrackIO>;

// The name trimmed of blanks and tabs, without a trailing channel-format group: "Bass (Stereo)"
// gives "Bass"; a copy suffix such as " (2)" stays.
std::string canonicalName(std::string_view name);
// The first candidate that equals the name (cleaned, ignoring case) or is it with a copy suffix,
// or that the name is with a copy suffix: the shorter of the two as cleaned.
std::optional<std::string> matchesIgnoringCopySuffix(std::string_view name, const std::vector<std::string>& candidates);
// matchesIgnoringCopySuffix over one fixed list of candidates, for matching many names against it:
// every candidate's keys are made once, and a name is compared only with the candidates that share
// a key with it.
class CopySuffixIndex {
public:
    explicit CopySuffixIndex(const std::vector<std::string>& candidates);
    // The positions, ascending, of the candidates c for which matchesIgnoringCopySuffix(name, {c})
    // gives a name; the first of them is the candidate matchesIgnoringCopySuffix picks.
    std::vector<std::size_t> matches(std::string_view name) const;

private:
    using Positions = std::vector<std::size_t>;
    std::vector<std::string> cleaned_;
    std::unordered_map<std::string, Positions> byFoldedName_;
    // Every start of a cleaned name that ends in " (" (lower-cased, NFC): the names of its copies.
    std::unordered_map<std::string, Positions> byCopyStart_;
    // The cleaned name followed by " (" (lower-cased, NFC): what each copy of it starts with.
    std::unordered_map<std::string, Positions> byOwnStart_;
};
// The tracks whose name is in the set (exactly), in list order.
// The tracks without the folders among them: a folder sounds through its members, so it is never
// a track of a print's count nor a file of its own among its stems.
std::vector<ptk::Track> withoutFolders(const std::vector<ptk::Track>& tracks);
std::vector<ptk::Track> tracksNamed(const std::vector<ptk::Track>& tracks, const std::set<std::string>& names);
// One of the tracks gathers others, by the session's type for its name where the session has it.
bool includesSummingTrack(const std::vector<ptk::Track>& tracks, const std::vector<ptk::Track>& sessionTracks);
// The names of each list missing from the other (ignoring case), each sorted.
std::pair<std::vector<std::string>, std::vector<std::string>>
matchFoldersToRoutes(const std::vector<std::string>& first, const std::vector<std::string>& second);
// The requested tracks traced upstream through folder members and bus feeders: the traced names
// in session order (master and inactive tracks left out) and how many of them are source tracks.
std::pair<std::vector<std::string>, std::size_t> traceSourceTracks(const std::vector<std::string>& requested,
                                                                   const std::vector<ptk::Track>& sessionTracks,
                                                                   const TrackIOMap& trackIO);
// The traced names, lower-cased.
std::set<std::string> sourceNameSet(const std::vector<std::string>& requested,
                                    const std::vector<ptk::Track>& sessionTracks, const TrackIOMap& trackIO);
// The cleaned name of the print's route (its own, else the inherited one); none for the main output.
std::optional<std::string> routeNameOfPrint(const Print& print);
// The entries whose output is the route or a copy of it.
TrackIOMap tracksRoutedTo(const TrackIOMap& trackIO, std::string_view routeName);
// The track names previewing the print concerns, and whether they were traced.
std::pair<std::vector<std::string>, bool>
matchPrintsToSession(const Print& print, const std::vector<ptk::Track>& sessionTracks, const TrackIOMap& trackIO);
// The session's source tracks the print covers, in session order.
std::vector<ptk::Track> matchPrintTracks(const Print& print, const std::vector<ptk::Track>& sessionTracks,
                                         const TrackIOMap& trackIO);

} // namespace quenda::ProToolsNameMatching
