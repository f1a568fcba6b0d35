/*
 * Binds the template catalogue to the folder passed in, or to staging's default templates folder
 * without one.
 */
#include <Quenda2/automation/templates/ProToolsTemplateCatalog.h>

#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>

namespace quenda {

ProToolsTemplateCatalog::ProToolsTemplateCatalog(std::optional<std::filesystem::path> root)
    : root_(root ? std::move(*root) : ProToolsTemplateStaging::defaultTemplatesRoot())
{
}

} // namespace quenda
