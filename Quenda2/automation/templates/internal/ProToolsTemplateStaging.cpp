#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <QDir>

#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

namespace quenda {

namespace {

using sk::log::pub;

constexpr std::string_view groupMarker = "_velto_";
constexpr std::uint32_t goldenRatio32 = 0x9E3779B9u;

// The groups staged in this process and not yet unstaged, by folder, with the object that
// staged them. Every staging object of the process shares it, so that one owner's sweep never
// takes the template another owner is still having Pro Tools read. Main thread only.
std::map<std::filesystem::path, const ProToolsTemplateStaging*>& pendingGroups()
{
    static std::map<std::filesystem::path, const ProToolsTemplateStaging*> groups;
    return groups;
}

// One spelling per folder, so that objects given the root as different paths (a trailing
// slash, a symbolic link) still recognise each other's groups.
std::filesystem::path registryKey(const std::filesystem::path& groupURL)
{
    const std::filesystem::path normal = groupURL.lexically_normal();
    const std::filesystem::path folder = normal.parent_path();
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
    if (error) {
        resolved = std::filesystem::absolute(folder, error);
    }
    // The group itself is not resolved: an entry that is a link is judged by its own name.
    return ((error ? folder : resolved) / normal.filename()).lexically_normal();
}

bool isPending(const std::filesystem::path& groupURL)
{
    return pendingGroups().contains(registryKey(groupURL));
}

// Only names this program makes count as its own: the marker and exactly eight lower-case
// hexadecimal digits. A user's "_velto_notes" or "_VELTO_..." is none of our business.
bool isGroupName(std::string_view name)
{
    if (name.size() != groupMarker.size() + 8 || !name.starts_with(groupMarker)) {
        return false;
    }
    for (char c : name.substr(groupMarker.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string groupName(std::int64_t counter, sk::Date now)
{
    const auto milliseconds = static_cast<std::int64_t>(std::trunc(now.unixSeconds() * 1000.0));
    const std::uint32_t value = (static_cast<std::uint32_t>(counter) * goldenRatio32)
                                ^ static_cast<std::uint32_t>(static_cast<std::uint64_t>(milliseconds));
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", value);
    return std::string(groupMarker) + digits;
}

void removeIgnoringFailure(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace

ProToolsTemplateStaging::Failure ProToolsTemplateStaging::Failure::notWritable(std::string description)
{
    return Failure(std::move(description));
}

ProToolsTemplateStaging::Failure::Failure(std::string description)
    : sk::UserFacingError("Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: " + description)
    , description_(std::move(description))
{
}

std::filesystem::path ProToolsTemplateStaging::defaultTemplatesRoot()
{
    return std::filesystem::path(QDir::homePath().toStdString()) / "Documents" / "Pro Tools" / "Session Templates";
}

ProToolsTemplateStaging::ProToolsTemplateStaging(std::optional<std::filesystem::path> templatesRoot, sk::Clock& clock)
    : templatesRoot_(templatesRoot ? std::move(*templatesRoot) : defaultTemplatesRoot())
    , clock_(clock)
{
}

ProToolsTemplateStaging::~ProToolsTemplateStaging()
{
    // An owner that goes away no longer waits on its groups: the next sweep may take them.
    std::erase_if(pendingGroups(), [this](const auto& entry) { return entry.second == this; });
}

ProToolsTemplateStaging::Staged ProToolsTemplateStaging::stage(const std::filesystem::path& templateFile)
{
    sweepOrphanGroups();

    Staged staged;
    // A name that a live group of this process already has would put two owners in one folder,
    // and the first to unstage would take the other's template: draw the next one instead.
    do {
        ++counter_;
        staged.group = groupName(counter_, clock_.now());
        staged.groupURL = templatesRoot_ / staged.group;
    } while (isPending(staged.groupURL));
    staged.name = templateFile.stem().string();

    std::error_code error;
    std::filesystem::create_directories(staged.groupURL, error);
    if (!error && !std::filesystem::is_directory(staged.groupURL)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    const std::filesystem::path destination = staged.groupURL / (staged.name + ".ptxt");
    if (!error) {
        std::error_code absent;
        if (std::filesystem::exists(std::filesystem::symlink_status(destination, absent))) {
            std::filesystem::remove_all(destination, error);
        }
    }
    if (!error) {
        std::filesystem::copy_file(templateFile, destination, error);
    }
    if (error) {
        removeIgnoringFailure(staged.groupURL);
        throw Failure::notWritable(error.message());
    }
    pendingGroups()[registryKey(staged.groupURL)] = this;
    return staged;
}

void ProToolsTemplateStaging::unstage(const Staged& staged)
{
    pendingGroups().erase(registryKey(staged.groupURL));
    removeIgnoringFailure(staged.groupURL);
}

void ProToolsTemplateStaging::sweepOrphanGroups()
{
    // The listing is taken whole before anything is removed, so removals cannot disturb it.
    std::vector<std::filesystem::path> listed;
    std::error_code error;
    std::filesystem::directory_iterator entries(templatesRoot_, error);
    if (error) {
        return;
    }
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        listed.push_back(entries->path());
    }
    for (const std::filesystem::path& path : listed) {
        const std::string name = path.filename().string();
        if (name.starts_with('.') || !isGroupName(name) || isPending(path)) {
            continue;
        }
        removeIgnoringFailure(path);
        automationLogger().notice("template: swept orphan group '", pub(name), "'");
    }
}

} // namespace quenda
