#pragma once

// The print editor's track tree: folder tracks with the tracks inside them, indented by depth,
// and the rules behind ticking tracks and whole folders in it. Pure functions of their arguments
// (main thread); nothing here fails.
//
// A folder track is one of type basicFolder or routingFolder. Names are compared exactly where a
// selection stores them and lower-cased where tracks are filed under their folders.

#include <Quenda2/model/RouteOutput.h>

#include <VeltoProToolsKit/model/Track.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// One row of the track picker, identified by its track's id.
struct TrackOutlineRow {
    ptk::Track track{};
    std::int64_t depth = 0; // folder nesting, 0 at the top of the tree
    // The exact names of every track below this one, in the order of their rows.
    std::vector<std::string> descendants{};

    bool operator==(const TrackOutlineRow& other) const = default;
};

// Direct members of each folder, by the folder's lower-cased name, in session order.
using TrackOutlineChildren = std::map<std::string, std::vector<ptk::Track>>;

// The rows of the tree, depth-first: each folder before its contents. A track is filed under its
// `parent` when that names (lower-cased) a folder track of the list other than itself; the rest
// are roots. Tracks no root leads to (folders that contain each other) follow as flat rows, and
// of tracks whose names differ only in case the first reached gets the only row.
std::vector<TrackOutlineRow> buildTrackOutline(const std::vector<ptk::Track>& tracks);

// One subtree of the tree: appends the track's row and its contents' rows at `depth` and below,
// marking each lower-cased name in `reached`, and returns the exact names below the track. A
// track whose name is already reached adds nothing and returns no names.
std::vector<std::string> appendOutlineRows(const ptk::Track& track, std::int64_t depth, std::set<std::string>& reached,
                                           std::vector<TrackOutlineRow>& rows, const TrackOutlineChildren& children);

// The tracks without the inactive ones and without everything inside an inactive folder, in order.
std::vector<ptk::Track> activeSessionTracks(const std::vector<ptk::Track>& tracks);

// The rows the picker shows for a search: every row when the trimmed text is empty; otherwise
// the rows whose name contains it (ignoring case and accents), their contents and the folders
// that lead to them, in row order.
std::vector<TrackOutlineRow> rebuildDraftTrackOutline(const std::vector<TrackOutlineRow>& rows,
                                                      std::string_view searchText);

// The selection to store after a tick: a folder ticked since `previous` takes all its contents
// along, a folder unticked drops them.
std::set<std::string> cascadeFolderSelection(const std::set<std::string>& selection,
                                             const std::set<std::string>& previous,
                                             const std::vector<TrackOutlineRow>& rows);

// The selection when the picker stops showing only visible tracks: a selection of every visible
// track takes every hidden one along; otherwise each ticked folder takes its hidden contents.
// `rows` is the outline of `tracks`.
std::set<std::string> includeHiddenTracks(const std::set<std::string>& selection, const std::vector<ptk::Track>& tracks,
                                          const std::vector<TrackOutlineRow>& rows);

// The tracks, in their order, whose lower-cased name is one of the names lower-cased.
std::vector<ptk::Track> sessionTracksNamed(const std::vector<std::string>& names,
                                           const std::vector<ptk::Track>& tracks);

// Whether a route or track name is the given name as Pro Tools spells it, copy suffix and state
// word allowed (ProToolsNameMatching::matchesIgnoringCopySuffix); never for an empty name.
bool nameMatches(std::string_view name, std::string_view candidate);
// The same test on a route's or a track's name, for searches in lists of them.
bool nameMatches(std::string_view name, const RouteOutput& route);
bool nameMatches(std::string_view name, const ptk::Track& track);

} // namespace quenda
