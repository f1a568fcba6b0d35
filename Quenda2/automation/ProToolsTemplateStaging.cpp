/*
 * Holds the staging object's templates root and clock, and builds the error for a Session
 * Templates folder that can't be written. Asking for the default root or staging a file throws
 * CoreError::notImplemented; unstaging and sweeping return without touching the disk.
 */
#include <Quenda2/automation/ProToolsTemplateStaging.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

// ---- to be built ----

ProToolsTemplateStaging::Failure ProToolsTemplateStaging::Failure::notWritable(std::string description)
{
    return Failure(std::move(description));
}

// The base class is initialised before description_, so the message is built from the text while
// it is still intact; only then is it moved.
ProToolsTemplateStaging::Failure::Failure(std::string description)
    : sk::UserFacingError("Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: " + description)
    , description_(std::move(description))
{
}

std::filesystem::path ProToolsTemplateStaging::defaultTemplatesRoot()
{
    throw CoreError::notImplemented("defaultTemplatesRoot");
}

// An absent root is stored as an empty path, the same state as an empty path passed in.
ProToolsTemplateStaging::ProToolsTemplateStaging(std::optional<std::filesystem::path> templatesRoot, sk::Clock& clock)
    : templatesRoot_(templatesRoot.value_or(std::filesystem::path{}))
    , clock_(clock)
{
}

ProToolsTemplateStaging::~ProToolsTemplateStaging() = default;

ProToolsTemplateStaging::Staged ProToolsTemplateStaging::stage(const std::filesystem::path&)
{
    throw CoreError::notImplemented("stage");
}

void ProToolsTemplateStaging::unstage(const Staged&) {}

void ProToolsTemplateStaging::sweepOrphanGroups() {}

} // namespace quenda
