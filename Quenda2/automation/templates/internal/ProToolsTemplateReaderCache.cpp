/*
 * Keeps the result of a template read on disk as one JSON file per template name, so that an
 * unchanged template need not be read again. The name is the template file's stem and also names
 * its folder under the working folder. A cached read counts only if it is at least as new as the
 * template, decodes, and was made from the same path; otherwise the answer is nullopt, as if
 * nothing were cached. A failed write is logged and not passed on to the caller.
 */
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/text/Text.h>

#include <system_error>

namespace quenda {

namespace {

using sk::log::pub;

constexpr const char* workingFolderName = "velto_templates";
// After a change of this name, caches written under the old one are no longer found, and
// cachedContent returns nullopt until a new one is written.
constexpr const char* cacheFileName = "content-v2.json";

} // namespace

std::filesystem::path ProToolsTemplateReader::standardised(const std::filesystem::path& path)
{
    std::filesystem::path absolute = path;
    if (absolute.is_relative()) {
        std::error_code error;
        // If the current directory can't be had, current_path returns an empty path and the result
        // stays relative.
        absolute = std::filesystem::current_path(error) / path;
    }
    std::filesystem::path normal = absolute.lexically_normal();
    // "/a/b/" keeps its trailing separator when normalised and is cut to "/a/b" here; "/" has no
    // relative part and is left alone. Only the text of the path is worked on, so symbolic links
    // are not resolved.
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

std::optional<std::string> ProToolsTemplateReader::templateName(const std::filesystem::path& templateFile)
{
    std::string name = templateFile.stem().string();
    // "...ptxt" would name "..", and the fresh read removes the template's folder before it
    // creates the session anew: that folder must lie inside the working folder.
    if (name.empty() || name == "." || name == "..") {
        return std::nullopt;
    }
    return name;
}

bool ProToolsTemplateReader::isTemplateFile(const std::filesystem::path& file)
{
    return sk::text::lowercased(file.extension().string()) == ".ptxt";
}

std::filesystem::path ProToolsTemplateReader::workingFolder() const
{
    return supportRoot_ / workingFolderName;
}

std::filesystem::path ProToolsTemplateReader::templateFolder(const std::string& name) const
{
    return workingFolder() / name;
}

void ProToolsTemplateReader::removeMaterialisation(const std::string& name)
{
    // A name with a separator, such as "a/b", puts this folder one level deeper; its parent is
    // then not the working folder and nothing is removed.
    const std::filesystem::path folder = templateFolder(name);
    // Only a folder directly inside the working folder is ever removed here.
    if (folder.lexically_normal().parent_path() != workingFolder().lexically_normal()
        || folder.filename().string() != name) {
        return;
    }
    if (!fileManager_.exists(folder)) {
        return;
    }
    (void)fileManager_.removeAll(folder);
    automationLogger().notice("template: removed the previous materialization of '", pub(name), "'");
}

std::optional<sk::Date> ProToolsTemplateReader::modificationDate(const std::filesystem::path& file)
{
    return fileManager_.modificationDate(file);
}

std::optional<ProToolsTemplateContent> ProToolsTemplateReader::cachedContent(const std::filesystem::path& templateFile,
                                                                             const std::string& name)
{
    const std::filesystem::path cacheFile = templateFolder(name) / cacheFileName;
    const std::optional<sk::Date> templateDate = modificationDate(templateFile);
    if (!templateDate) {
        return std::nullopt;
    }
    const std::optional<sk::Date> cacheDate = modificationDate(cacheFile);
    // Equal times count as fresh; only a cache older than the template is refused.
    if (!cacheDate || *cacheDate < *templateDate) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = fileManager_.readFile(cacheFile);
    if (!bytes) {
        return std::nullopt;
    }
    ProToolsTemplateContent content;
    try {
        content = sk::coding::fromJson<ProToolsTemplateContent>(*bytes);
    } catch (const std::exception&) {
        // A file that doesn't decode is treated as a cache miss, not as an error for the caller.
        return std::nullopt;
    }
    // Templates of one name in different folders share the cache folder.
    if (standardised(content.sourcePath) != standardised(templateFile)) {
        return std::nullopt;
    }
    return content;
}

void ProToolsTemplateReader::writeCache(const ProToolsTemplateContent& content, const std::string& name)
{
    const std::filesystem::path folder = templateFolder(name);
    std::optional<std::string> failure = fileManager_.createDirectories(folder);
    if (!failure) {
        try {
            // toJson runs inside the try, so an encoding error ends in the same log line as a
            // failed write.
            failure = fileManager_.writeAtomically(folder / cacheFileName, sk::coding::toJson(content));
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    if (failure) {
        automationLogger().error("template: couldn't cache the read: ", pub(*failure));
    }
}

} // namespace quenda
