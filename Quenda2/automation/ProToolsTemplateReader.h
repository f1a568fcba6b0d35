#pragma once

// Reads a Pro Tools session template by having Pro Tools create a throw-away session from it and
// reading that session's folders, tracks and routes. Main thread.

#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <VeltoProToolsKit/model/Track.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quenda {

class ProToolsTemplateReader {
public:
    // Turns one complete read of a session into its template content: folders (routing folders
    // with the input bus their header showed, as the catalogue names it) and placeable tracks in
    // track-list order, the routes unchanged. The two readings of the routing folders (PTSL's
    // `routingFolderNames`, the Edit window's `folderInputs`) are checked against each other and
    // what does not fit is dropped; all of it is logged. Never fails; no Pro Tools traffic.
    static ProToolsTemplateContent
    assembleContent(const std::filesystem::path& sourcePath, const std::filesystem::path& sessionPath,
                    const std::vector<ptk::Track>& tracks, const std::vector<std::string>& routingFolderNames,
                    const std::map<std::string, std::string>& folderInputs, const std::vector<RouteOutput>& routes);
};

} // namespace quenda
