#pragma once

// Whether a print can be rendered in the open session, as far as what it isolates or draws from
// is concerned, and whether the running Pro Tools honours per-print mix sources at all. Pure
// functions of their arguments (main thread); nothing here fails.

#include <Quenda2/model/Print.h>
#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/settings/SettingsEnums.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda {

// The sentence that tells why the print cannot be printed; none when it can as far as this check
// tells. A category print is judged by its first category only: by its routing folders in
// `folders` mode, by its bus in `routing` mode; any other print by its own route, else the
// inherited one.
// `sessionTrackNames`: the lower-cased names of every session track, hidden ones included.
// `routes` and `routesLoading`: the routing read's state; until the routes are read (not empty,
// not loading), every check that needs them passes.
std::optional<std::string> routingIssue(const Print& print, ExportCategorySourceMode sourceMode,
                                        const std::set<std::string>& sessionTrackNames,
                                        const std::vector<RouteOutput>& routes, bool routesLoading);

// The sentence that tells that none of the tracks the print lists is in the session, which the
// export would skip; none for a print that lists no tracks, and while the session's tracks are not
// known (`sessionTrackNames` empty). Names compare as `routingIssue` takes them, lower-cased.
std::optional<std::string> trackPresenceIssue(const Print& print, const std::set<std::string>& sessionTrackNames);

// Whether per-print mix sources are checked against the running Pro Tools: false only for a
// version that reads as older than 26.11, which renders with its own default mix whatever the
// print names. `runningBundleVersion` is the bundle version of the running Pro Tools
// (SystemInfo::runningProTools, then SystemInfo::lsappinfoBundleVersion); none when Pro Tools
// does not run or its version cannot be read.
bool mixSourceChecksApply(const std::optional<std::string>& runningBundleVersion);

} // namespace quenda
