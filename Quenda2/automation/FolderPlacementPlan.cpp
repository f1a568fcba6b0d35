/*
 * Any request for placements ends in a CoreError notImplemented naming the function; neither
 * argument is read.
 */
#include <Quenda2/automation/FolderPlacementPlan.h>

#include <Quenda2/model/CoreError.h>

namespace quenda::FolderPlacementPlan {

std::vector<Placement> make(const std::vector<Request>&, const std::vector<ptk::Track>&)
{
    throw CoreError::notImplemented("FolderPlacementPlan::make");
}

} // namespace quenda::FolderPlacementPlan
