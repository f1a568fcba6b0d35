/*
 * Builds export categories from import categories and template folders, and gathers the route and
 * folder names that go with them. Each function works on its arguments and returns a new list,
 * with no state kept between calls. Names are compared through lower-cased keys, but the results
 * carry a name as it was first spelled in the source.
 */
#include <Quenda2/settings/ExportCategoryDefaults.h>

#include <Quenda2/settings/RouteChoices.h>
#include <Quenda2/templates/TemplateNames.h>

#include <SystemKit/text/Text.h>

#include <optional>
#include <string_view>

namespace quenda::ExportCategoryOps {
namespace {

using Folder = ProToolsTemplateContent::Folder;
using TemplateTrack = ProToolsTemplateContent::TemplateTrack;

// Blanks and tabs only: a name that ends in a line break keeps it in its key.
std::string categoryKey(std::string_view name)
{
    return sk::text::lowercased(sk::text::trimmingWhitespace(name));
}

// Folder names pass through templateNameKey, whereas category names are only trimmed; both end in
// lower case so that the two keys can be compared.
std::string folderKey(std::string_view name)
{
    return sk::text::lowercased(templateNameKey(name));
}

// The name of the first routing folder whose key equals the category's; basic folders group
// tracks without a bus of their own, so a category never prints from one.
std::optional<std::string> routingFolderFor(std::string_view categoryName, const std::vector<Folder>& folders)
{
    const std::string key = categoryKey(categoryName);
    // A blank category name must stop here, or it would match a folder whose key is also empty.
    if (key.empty()) {
        return std::nullopt;
    }
    for (const Folder& folder : folders) {
        if (folder.kind == Folder::Kind::routing && sk::text::equalCanonical(folderKey(folder.name), key)) {
            return folder.name;
        }
    }
    return std::nullopt;
}

// Keeps the first of the names that are equal ignoring letter case, dropping empty ones.
class FirstSpellings {
public:
    void offer(const std::string& name)
    {
        // The insertion succeeds only for a key not seen before, so offering "Vox", "VOX" and
        // "Drums" keeps "Vox" and "Drums". Names aren't trimmed: "Vox " with a blank counts as
        // another name.
        if (!name.empty() && seen_.insert(sk::text::lowercased(name)).second) {
            names_.push_back(name);
        }
    }
    // Moves the list out but leaves the seen keys, so an instance serves for one list only.
    std::vector<std::string> take() { return std::move(names_); }

private:
    sk::text::CanonicalSet seen_;
    std::vector<std::string> names_;
};

} // namespace

std::vector<ExportCategory> settingsDefaults(const std::vector<ImportCategoryDefault>& importCategories,
                                             const std::vector<Folder>& templateFolders)
{
    std::vector<ExportCategory> categories;
    categories.reserve(importCategories.size());
    for (const ImportCategoryDefault& source : importCategories) {
        ExportCategory category;
        category.id = source.id;
        category.categoryName = source.name;
        category.colorArgb = source.colorArgb;
        // A route with nothing left after cleaning gives a category without a route, not one with
        // an empty name.
        if (std::string route = RouteOutput::cleanedName(source.route); !route.empty()) {
            category.routeOutput = RouteOutput{std::move(route), RouteOutputType::bus, std::nullopt};
        }
        if (auto folder = routingFolderFor(source.name, templateFolders)) {
            category.folders = {std::move(*folder)};
        }
        category.match = false;
        category.selected = false;
        category.mode = Mode::solo;
        categories.push_back(std::move(category));
    }
    return categories;
}

std::vector<ExportCategory> withCleanedRoutes(std::vector<ExportCategory> categories)
{
    for (ExportCategory& category : categories) {
        if (!category.routeOutput) {
            continue;
        }
        RouteOutput& route = *category.routeOutput;
        std::string cleaned = RouteOutput::cleanedName(route.name);
        // The mapped output was chosen for the name as it stood, so it is dropped when cleaning
        // changes that name and kept when the name was already clean.
        if (cleaned != route.name) {
            route.name = std::move(cleaned);
            route.mappedOutput.reset();
        }
    }
    return categories;
}

std::vector<ExportCategory> seededFromFolders(std::vector<ExportCategory> categories,
                                              const std::vector<Folder>& templateFolders)
{
    for (ExportCategory& category : categories) {
        // Folders already chosen are never replaced, even if another folder matches the name
        // better. A category without a match stays empty and can be filled by a later call with
        // other template folders.
        if (!category.folders.empty()) {
            continue;
        }
        if (auto folder = routingFolderFor(category.categoryName, templateFolders)) {
            category.folders = {std::move(*folder)};
        }
    }
    return categories;
}

std::vector<RouteOutput> refreshRoutes(const std::vector<ExportCategory>& categories,
                                       const std::vector<RouteOutput>& sessionRoutes,
                                       const std::vector<RouteOutput>& templateRoutes)
{
    // Categories without a route are left out; repeated routes are passed on as they are, in
    // category order.
    std::vector<RouteOutput> categoryRoutes;
    for (const ExportCategory& category : categories) {
        if (category.routeOutput) {
            categoryRoutes.push_back(*category.routeOutput);
        }
    }
    return routeChoices(categoryRoutes, sessionRoutes, templateRoutes);
}

// Tracks outside any folder are skipped, and the names come in the order in which the tracks first
// mention them.
std::vector<std::string> templateTrackFolderNames(const std::vector<TemplateTrack>& templateTracks)
{
    FirstSpellings names;
    for (const TemplateTrack& track : templateTracks) {
        if (track.folder) {
            names.offer(*track.folder);
        }
    }
    return names.take();
}

std::vector<std::string> dedupedByName(const std::vector<Folder>& templateFolders,
                                       const std::vector<TemplateTrack>& templateTracks)
{
    // Folders are offered before the tracks' folder names, so the folder list decides the
    // spelling: a folder "Drums" and a track in "DRUMS" give just "Drums". Folders of every kind
    // count here, unlike in routingFolderFor.
    FirstSpellings names;
    for (const Folder& folder : templateFolders) {
        names.offer(folder.name);
    }
    for (const std::string& name : templateTrackFolderNames(templateTracks)) {
        names.offer(name);
    }
    return names.take();
}

} // namespace quenda::ExportCategoryOps
