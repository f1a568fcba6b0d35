#pragma once
// A model over in-memory defaults, editor tracks made from a name, a category and a file, import
// categories with a route, and the log lines of the "general" category.
#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>

#include <QUuid>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {

inline ve::Track editorTrack(std::string name, std::string category, std::optional<std::string> file = std::nullopt,
                             std::uint32_t color = 0x3366CC)
{
    std::vector<ve::TrackClip> clips;
    if (file) {
        clips.emplace_back(QUuid::createUuid(), name, sk::FileURL(*file), ve::TrackModel{}, 0.0, 0.0, 1.0);
    }
    return ve::Track(QUuid::createUuid(), std::move(name), std::move(clips), 0, ve::TrackCategory{std::move(category), color});
}

inline ImportCategoryDefault importCategory(std::string name, std::string route = {})
{
    ImportCategoryDefault category;
    category.name = std::move(name);
    category.route = std::move(route);
    return category;
}

inline RouteOutput bus(std::string name)
{
    return RouteOutput{std::move(name), RouteOutputType::bus, std::nullopt};
}

inline RouteOutput output(std::string name)
{
    return RouteOutput{std::move(name), RouteOutputType::output, std::nullopt};
}

struct ImportModelWorld {
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    std::unique_ptr<ProToolsImportSessionViewModel> model = std::make_unique<ProToolsImportSessionViewModel>(*defaults);
    sk::log::ScopedCapture capture;

    // The model's log lines so far, then forgotten.
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines = capture.sink().lines("com.velto.Quenda2", "general");
        capture.sink().clear();
        return lines;
    }
    // A current session that is open and readable, seeded.
    void openCurrentSession(std::vector<RouteOutput> routes, std::map<std::string, std::string> folders = {})
    {
        ImportSessionStateAccess::of(*model).availableRoutes = std::move(routes);
        ImportSessionStateAccess::of(*model).discoveredFolders = std::move(folders);
        model->chooseDestination(DestinationType::currentSession);
    }
};

} // namespace quenda::test
