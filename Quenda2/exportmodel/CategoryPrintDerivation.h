#pragma once

// Favourite and category prints are templates: at every rebuild of the prints list their
// categories are replaced by the live export categories of the same ids, and their tracks are
// worked out again for the open session.

#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/Print.h>
#include <Quenda2/settings/SettingsEnums.h>

#include <VeltoProToolsKit/model/Track.h>

#include <QUuid>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quenda {

// At most one print per template, in the order of `templates`. `sessionTracks` includes the
// hidden tracks (categories are resolved over the others); `favoriteSessionTracks` holds, by
// print id, the exact track names the user picked in this session, which win over the
// categories; `categoryPrints` supplies the categories of a template that carries none.
std::vector<Print> deriveCategoryPrints(
    const std::vector<Print>& templates, const std::vector<ptk::Track>& sessionTracks,
    const std::vector<ExportCategory>& categories, ExportCategorySourceMode sourceMode,
    const std::map<std::string, std::string>& folderInputs, const std::map<std::string, std::string>& trackOutputs,
    const std::map<QUuid, std::set<std::string>>& favoriteSessionTracks, const std::vector<Print>& categoryPrints);

} // namespace quenda
