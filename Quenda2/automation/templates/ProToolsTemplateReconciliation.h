#pragma once

// The planning around Import Session Data when a job brings a template into a session that may
// already hold some of its rows: which rows are there, which came in twice, which new rows
// belong in the session's own (set-aside) folders, which copies go and where missing top-level
// rows belong. The template step of the import automation carries the plans out. Pure functions
// of their arguments; nothing here fails, logs or keeps state.

#include <Quenda2/model/MultiTrackImportData.h>

#include <VeltoProToolsKit/model/Track.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::ProToolsTemplateReconciliation {

using Names = std::vector<std::string>;
using TemplateRows = std::vector<MultiTrackImportData::TemplateRow>;
using Tracks = std::vector<ptk::Track>;

// Before the import a present row's session track N is renamed N + this, so that the import's
// own N cannot clash with it.
inline constexpr std::string_view setAsideSuffix = "-qn";

// Which of the template's rows the session holds already.
struct Presence {
    enum class Kind { noRows, allPresent, nonePresent, partial };

    Kind kind = Kind::noRows;
    Names present{}; // partial only: session track names, in session order
    Names missing{}; // partial only: row names, in template order

    bool operator==(const Presence&) const = default;
};

// New rows to move into one of the session's set-aside folders.
struct Rescue {
    std::string destination; // the folder's current name (with the set-aside suffix)
    Names members;           // row names, in template order

    bool operator==(const Rescue&) const = default;
};

struct RescuePlan {
    std::vector<Rescue> rescues{}; // in the order their destinations first occur in the template
    Names unreachable{};           // rows whose set-aside folder Move to cannot reach, in template order

    bool operator==(const RescuePlan&) const = default;
};

struct DuplicateCleanup {
    Names toDelete{}; // plain tracks first, then folders, each in the duplicates' order
    Names toKeep{};

    bool operator==(const DuplicateCleanup&) const = default;
};

// What makes two names the same row: the canonical name (blanks and tabs trimmed, a trailing
// channel format such as " (Stereo)" dropped), fully lower-cased. Numbering suffixes such as
// ".1", inner spaces and punctuation all count.
std::string rowKey(std::string_view name);

// Names compared exactly below are compared by canonical equivalence, as user-visible names are.

Presence presentRows(const TemplateRows& rows, const Tracks& tracks);
// The names ordered by the position of the first session track of that name; names the session
// does not hold come last. Stable.
Names sessionOrder(Names names, const Tracks& tracks);
// The tracks that are the row of one of the names, in track order.
Tracks copiesOfPresentRows(const Tracks& tracks, const Names& names);
// Missing rows whose template folder the session had (and set aside) are moved into that folder
// when it sits at the top level; a set-aside folder inside another folder cannot be reached
// through Move to, so its rows are left to the user.
RescuePlan rescuePlan(const TemplateRows& rows, const Names& present, const Names& missing, const Tracks& tracks);
// Which imported copies of present rows can go. A duplicated folder that holds anything that is
// not a duplicate, at any depth, stays, with the duplicates directly inside it: deleting a
// folder in Pro Tools deletes what it holds.
DuplicateCleanup duplicateRows(const Tracks& duplicates, const Tracks& tracks);
// The new tracks that are numbered copies ("Pad.1") of tracks the session held before the
// import and that the template does not list as rows, in new-track order.
Names copiesOfUnlistedRows(const Tracks& newTracks, const TemplateRows& rows, const std::set<std::string>& heldNames);
// `listedKeys` are row keys. The name is a held name followed by "." and numeric characters
// only, and not itself a listed row.
bool isCopyOfUnlistedRow(std::string_view name, const std::set<std::string>& listedKeys,
                         const std::set<std::string>& heldNames);
// The session's top-level order with the missing top-level rows put after the row that
// precedes them in the template (at the front when none does); none when nothing would change.
std::optional<Names> missingTopLevelPlacement(const Names& missing, const TemplateRows& rows, const Tracks& tracks);

} // namespace quenda::ProToolsTemplateReconciliation
