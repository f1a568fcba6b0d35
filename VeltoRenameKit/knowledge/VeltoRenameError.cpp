/*
 * Builds the error for a vocabulary that cannot be found, with a message that names the file and
 * two other ways to load it.
 */
#include <VeltoRenameKit/knowledge/VeltoRenameError.h>

namespace vrk {

VeltoRenameError::VeltoRenameError(Case errorCase, std::string fileName, std::string message)
    : sk::UserFacingError(std::move(message))
    , case_(errorCase)
    , fileName_(std::move(fileName))
{
}

VeltoRenameError VeltoRenameError::resourceNotFound(std::string fileName)
{
    // The message has to be put together before the return line moves fileName away.
    std::string message = "VeltoRenameKit: could not locate bundled resource '" + fileName
                          + "'. Load the JSON explicitly with KnowledgeBase::contentsOf(path) or "
                            "KnowledgeBase::fromData(bytes).";
    return VeltoRenameError(Case::resourceNotFound, std::move(fileName), std::move(message));
}

} // namespace vrk
