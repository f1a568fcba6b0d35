#pragma once

// Which of the open session's tracks an export category covers: by the bus or output its tracks
// are routed to (with the routing folders that feed it), or by the routing folders it names.

#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/settings/SettingsEnums.h>

#include <VeltoProToolsKit/model/Track.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda {

// What one export category resolves to in the open session.
struct DraftCategoryOffer {
    ExportCategory category{};
    std::vector<ptk::Track> rows{};      // the tracks it covers, in session order
    std::vector<std::string> missing{};  // its folder names no session track carries (folder mode)
    std::optional<RouteOutput> source{}; // the route it draws from (routing mode)

    bool operator==(const DraftCategoryOffer&) const = default;
};

// Resolves the category against `tracks` (the session's tracks in order, hidden ones left out
// by the caller), the routing folders' input paths and the tracks' output paths by track name.
// Where `trackOutputs` holds two names that differ only in letter case, the first of them in
// key order is used.
DraftCategoryOffer categoryTracks(const ExportCategory& category, ExportCategorySourceMode sourceMode,
                                  const std::vector<ptk::Track>& tracks,
                                  const std::map<std::string, std::string>& folderInputs,
                                  const std::map<std::string, std::string>& trackOutputs);

// The folder tracks named in `folderNames` (lower-cased names), the folders nested in them at any
// depth, and the tracks directly inside any of these, in the order of `tracks`.
std::vector<ptk::Track> folderMemberTracks(const std::set<std::string>& folderNames,
                                           const std::vector<ptk::Track>& tracks);

} // namespace quenda
