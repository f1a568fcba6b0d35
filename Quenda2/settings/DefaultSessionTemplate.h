#pragma once

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/settings/ImportDefaults.h>
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <QString>

#include <filesystem>
#include <optional>
#include <string_view>

// The session template the application ships, so that a new user has working categories,
// routes and folders without Pro Tools. Its session and a read made in advance are compiled
// into the application as Qt resources; those paths stand in for the application bundle.
namespace quenda::DefaultSessionTemplate {

inline constexpr std::string_view templateName = "Velto_Template";
// The default template of earlier versions, still named by stored import defaults.
inline constexpr std::string_view legacyTemplateName = "Velto_Template_26";

// Where the template comes from and where it is installed. Any QFile path will do for the two
// resources; the support directory is the application's folder under Application Support.
struct Sources {
    QString sessionResource = QStringLiteral(":/Velto_Template.ptx");
    QString readResource = QStringLiteral(":/Velto_Template.json");
    std::filesystem::path supportDirectory = SystemInfo::applicationSupportDirectory();
};

// Installs the session under supportDirectory/velto_templates/Velto_Template/ (copied only
// when its bytes differ), writes the read beside it as content-v2.json and returns the read
// with both paths naming the installed session. Absent when the read resource is missing or
// unreadable. An installation failure is logged; the content is returned all the same.
std::optional<ProToolsTemplateContent> bakedContent(const Sources& sources);

// The above over the default sources, computed on the first call in the process and kept.
const std::optional<ProToolsTemplateContent>& bakedContent();

// Import defaults that still name the previous default template (by name and by its installed
// session path) are repointed to the current one; anything else is returned unchanged.
ImportDefaults migrateLegacyDefault(ImportDefaults defaults, const std::filesystem::path& supportDirectory);
ImportDefaults migrateLegacyDefault(ImportDefaults defaults, const std::filesystem::path& supportDirectory,
                                    const std::optional<ProToolsTemplateContent>& baked);

} // namespace quenda::DefaultSessionTemplate
