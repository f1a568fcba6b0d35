#pragma once

// The translation between a print defined by export categories and one defined by tracks:
// ticking a category ticks its tracks, and a print built from ticked folder tracks counts as a
// category print when its folders are the Settings' categories. Pure functions of their
// arguments (main thread); nothing here fails.
//
// `categories` are the Settings' export categories in their stored order; `sourceMode`,
// `folderInputs` and `trackOutputs` pass through to categoryTracks.

#include <Quenda2/exportmodel/CategoryTrackResolution.h>
#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/Print.h>
#include <Quenda2/settings/SettingsEnums.h>

#include <VeltoProToolsKit/model/Track.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// The category a folder or track name stands for: the first that lists it among its folders,
// else the first named like the name's template key, else the first whose route has the name
// (cleaned); letter case ignored throughout. Each pass runs over all categories before the next.
std::optional<ExportCategory> categoryForName(std::string_view name, const std::vector<ExportCategory>& categories);

// The categories whose id is in the set, in Settings order; unknown ids are ignored.
std::vector<ExportCategory> categoriesWithIDs(const std::set<std::string>& ids,
                                              const std::vector<ExportCategory>& categories);

// The names of the tracks the named categories cover among `tracks` (callers pass the session
// tracks that are not hidden).
std::set<std::string> trackNamesForCategories(const std::set<std::string>& ids,
                                              const std::vector<ExportCategory>& categories,
                                              ExportCategorySourceMode sourceMode,
                                              const std::vector<ptk::Track>& tracks,
                                              const std::map<std::string, std::string>& folderInputs,
                                              const std::map<std::string, std::string>& trackOutputs);

// The names of the visible session tracks the categories cover; hidden tracks never are.
std::set<std::string> tracksCoveredByCategories(const std::vector<ExportCategory>& categoriesToCover,
                                                ExportCategorySourceMode sourceMode,
                                                const std::vector<ptk::Track>& sessionTracks,
                                                const std::map<std::string, std::string>& folderInputs,
                                                const std::map<std::string, std::string>& trackOutputs);

// The categories the ticked folder tracks stand for, in Settings order, when every ticked folder
// stands for one and together they cover every ticked track; none otherwise (also when no
// folder is ticked).
std::optional<std::vector<ExportCategory>>
categoriesForFolderSelection(const std::set<std::string>& trackNames, const std::vector<ptk::Track>& sessionTracks,
                             const std::vector<ExportCategory>& categories, ExportCategorySourceMode sourceMode,
                             const std::map<std::string, std::string>& folderInputs,
                             const std::map<std::string, std::string>& trackOutputs);

// Whether a draft meets the rule that a favourite names a category: it names one, or it edits
// a favourite stored without categories (which stays editable). `editing`: none while creating.
bool favoriteCategoryRuleMet(const std::set<std::string>& categoryIDs, const std::optional<Print>& editing);

} // namespace quenda
