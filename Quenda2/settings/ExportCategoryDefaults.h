#pragma once

#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/settings/ImportCategoryDefault.h>
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <string>
#include <vector>

// The export categories derived from the import categories and the template's routing folders,
// and the route and folder choices offered beside them. The operations belong to
// `ExportCategory`, but the model must not depend on settings or templates, so they live here.
// All are pure and keep the order of their inputs.
//
// Names are matched by three keys, each lower-cased and compared by canonical equivalence:
// a category's name trimmed of blanks and tabs (not line breaks); a folder's `templateNameKey`;
// a route's `RouteOutput::cleanedName`.
namespace quenda::ExportCategoryOps {

// One export category per import category: its id, name (as stored) and colour, its route
// cleaned into a bus (none when it cleans to empty), and the first routing folder whose key
// equals the category's. Never matched, never selected, soloed.
std::vector<ExportCategory> settingsDefaults(const std::vector<ImportCategoryDefault>& importCategories,
                                             const std::vector<ProToolsTemplateContent::Folder>& templateFolders);

// Route names as the Accessibility interface shows them, cleaned. A route whose name changes
// loses its mapped output, which was read for the uncleaned name.
std::vector<ExportCategory> withCleanedRoutes(std::vector<ExportCategory> categories);

// Categories without folders take the first routing folder whose key equals theirs.
std::vector<ExportCategory> seededFromFolders(std::vector<ExportCategory> categories,
                                              const std::vector<ProToolsTemplateContent::Folder>& templateFolders);

// The route choices: categories' routes the session lacks, then every session route, then the
// template's routes that neither has; the first form of a route key wins.
std::vector<RouteOutput> refreshRoutes(const std::vector<ExportCategory>& categories,
                                       const std::vector<RouteOutput>& sessionRoutes,
                                       const std::vector<RouteOutput>& templateRoutes);

// The folder names the template's tracks sit in, without empty names; the first spelling of a
// name (ignoring letter case) wins.
std::vector<std::string>
templateTrackFolderNames(const std::vector<ProToolsTemplateContent::TemplateTrack>& templateTracks);

// The folder choices: every template folder's name, routing and basic, then the tracks' folder
// names, without empty names or repeats ignoring letter case.
std::vector<std::string> dedupedByName(const std::vector<ProToolsTemplateContent::Folder>& templateFolders,
                                       const std::vector<ProToolsTemplateContent::TemplateTrack>& templateTracks);

} // namespace quenda::ExportCategoryOps
