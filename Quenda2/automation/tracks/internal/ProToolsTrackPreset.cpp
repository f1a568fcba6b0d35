/*
 * Resolves the folder where Pro Tools track presets are looked for and turns a folder tree into a
 * sorted list of presets without repeated names. The default path hangs from the user's home
 * folder unless an override is set; the override is shared by the whole process and read and
 * written under one mutex. A scan walks the tree, takes files by extension, records each one's
 * folder relative to the scanned root, then ranks folders and names by collation. Repeated names
 * are dropped last, after sorting, so the sort order decides which preset survives.
 */
#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>

#include <SystemKit/text/FileNameOrder.h>
#include <SystemKit/text/Text.h>

#include <QDir>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

namespace quenda {

namespace {

constexpr const char* presetsRelativePath = "Documents/Pro Tools/Track Presets";
constexpr const char* defaultFolderName = "Avid";
// Lower case and without the dot, because the test compares it with the lowercased text after the
// last dot.
constexpr const char* presetExtension = "ptxp";

// Guards the override below. It is not recursive, so code holding it must not call homeFolder() or
// anything that reaches it, such as presetsRoot().
std::mutex homeMutex;
std::optional<std::filesystem::path>& homeOverride()
{
    static std::optional<std::filesystem::path> home;
    return home;
}

const std::filesystem::path& userHomeFolder()
{
    // Worked out on the first use without an override and kept for the life of the process.
    static const std::filesystem::path home = std::filesystem::path(QDir::homePath().toStdString());
    return home;
}

std::filesystem::path homeFolder()
{
    const std::lock_guard lock(homeMutex);
    // Returns a copy made while the lock is held, so a later override cannot change a path already
    // handed out.
    return homeOverride() ? *homeOverride() : userHomeFolder();
}

// The name is the entry's last component; both tests read it without building paths.
bool isHidden(std::string_view name)
{
    return !name.empty() && name.front() == '.';
}

bool hasPresetExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // The length is compared first, so only four-letter extensions are copied and lowercased.
    // "Kick.PTXP" has its dot at 4 and 9 - 4 - 1 = 4 letters after it, so it passes; a name whose
    // only dot comes first has no stem and fails.
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot - 1 != std::string_view(presetExtension).size()) {
        return false;
    }
    return sk::text::lowercased(std::string(name.substr(dot + 1))) == presetExtension;
}

std::optional<std::string> folderBelow(const std::vector<std::string>& root, const std::filesystem::path& file)
{
    const std::vector<std::string> containing = standardisedComponents(file.parent_path());
    // A file directly in the root has no folder below it and gives none, as does one outside the
    // root. With root /P/T and file /P/T/Avid/Drums/Kick.ptxp, the first three components match
    // and the rest give "Avid/Drums".
    if (root.size() >= containing.size() || !std::equal(root.begin(), root.end(), containing.begin())) {
        return std::nullopt;
    }
    return sk::text::joined(
        std::vector<std::string>(containing.begin() + static_cast<long>(root.size()), containing.end()), "/");
}

} // namespace

std::vector<std::string> standardisedComponents(const std::filesystem::path& path)
{
    std::vector<std::string> components;
    for (const std::filesystem::path& part : path.lexically_normal()) {
        std::string text = part.string();
        // A trailing slash leaves an empty last part after normalising; dropping it makes "/P/T/"
        // and "/P/T" compare equal.
        if (text.empty() || text == ".") {
            continue;
        }
        components.push_back(std::move(text));
    }
    return components;
}

sk::FileURL ProToolsTrackPreset::presetsRoot()
{
    return sk::FileURL(homeFolder() / presetsRelativePath);
}

sk::FileURL ProToolsTrackPreset::defaultFolder()
{
    return sk::FileURL(presetsRoot().path() / defaultFolderName);
}

std::optional<std::filesystem::path> ProToolsTrackPreset::setHomeFolder(std::optional<std::filesystem::path> home)
{
    const std::lock_guard lock(homeMutex);
    // An empty path counts as no override. The previous override is returned, so a caller can put
    // it back afterwards.
    if (home && home->empty()) {
        home.reset();
    }
    return std::exchange(homeOverride(), std::move(home));
}

sk::FileURL ProToolsTrackPreset::catalogue(const std::optional<std::string>& customPath)
{
    if (customPath) {
        return sk::FileURL(*customPath);
    }
    return defaultFolder();
}

std::vector<ProToolsTrackPreset> ProToolsTrackPreset::scanFolder(const sk::FileURL& folder, std::stop_token stop)
{
    namespace fs = std::filesystem;
    std::vector<ProToolsTrackPreset> found;
    std::error_code error;
    // Linked directories are not entered, since following them is not asked for. A root that
    // cannot be opened gives an empty list, not an exception.
    fs::recursive_directory_iterator walk(folder.path(), fs::directory_options::skip_permission_denied, error);
    if (error) {
        return found;
    }
    const std::vector<std::string> root = standardisedComponents(folder.path());
    // Unreadable folders are skipped (skip_permission_denied); an increment that fails anyway ends
    // the walk with what was found so far.
    const fs::recursive_directory_iterator end;
    // The files of one folder come one after another: the folder below the root is worked out
    // once for each folder, not for each file.
    std::string lastParent;
    std::optional<std::string> lastFolder;
    bool hasLast = false;
    while (!error && walk != end) {
        if (stop.stop_requested()) {
            // A stopped scan drops what it has found, so a partial list is not returned.
            return {};
        }
        const fs::path& path = walk->path();
        const std::string& native = path.native();
        const std::size_t slash = native.rfind('/');
        // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole text is the
        // name.
        const std::string_view name = std::string_view(native).substr(slash + 1);
        if (isHidden(name)) {
            // Keeps the walk out of a hidden folder; for a hidden file it changes nothing.
            walk.disable_recursion_pending();
        } else if (hasPresetExtension(name)) {
            const std::string_view parent = std::string_view(native).substr(0, slash == std::string::npos ? 0 : slash);
            if (!hasLast || parent != lastParent) {
                // Copied, because the view points into the entry's path, which does not outlast
                // the increment.
                lastParent = std::string(parent);
                lastFolder = folderBelow(root, path);
                hasLast = true;
            }
            // Only the last extension is cut: "Kick.v2.ptxp" becomes "Kick.v2".
            found.push_back({std::string(name.substr(0, name.rfind('.'))), lastFolder});
        }
        walk.increment(error);
    }
    // By folder, then by name within folders that sort the same, then as found: each name's
    // collation worked out once, and each distinct folder's once.
    std::vector<std::string> keys;
    keys.reserve(found.size());
    for (const ProToolsTrackPreset& preset : found) {
        keys.push_back(preset.name);
    }
    std::vector<std::size_t> nameRank(found.size());
    {
        const std::vector<std::size_t> order = sk::text::localizedStandardOrder(keys);
        for (std::size_t place = 0; place < order.size(); ++place) {
            // Inverts the order: it lists indices by place, while the sort needs the place of each
            // index. Order {2, 0, 1} gives ranks {1, 2, 0}.
            nameRank[order[place]] = place;
        }
    }
    std::vector<std::string> folders;
    for (const ProToolsTrackPreset& preset : found) {
        folders.push_back(preset.folder.value_or(""));
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::map<std::string, std::size_t, std::less<>> folderRank;
    {
        const std::vector<std::size_t> order = sk::text::localizedStandardOrder(folders);
        std::size_t rank = 0;
        for (std::size_t place = 0; place < order.size(); ++place) {
            // Folders the collation cannot tell apart share a rank: their presets go by name.
            if (place > 0 && sk::text::localizedStandardLess(folders[order[place - 1]], folders[order[place]])) {
                // The rank rises only where a folder sorts strictly after its neighbour: A and B
                // that tie, followed by C, get 0, 0 and 1.
                ++rank;
            }
            folderRank.emplace(folders[order[place]], rank);
        }
    }
    std::vector<std::size_t> rankOfFolder(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        rankOfFolder[i] = folderRank.find(found[i].folder.value_or(""))->second;
    }
    std::vector<std::size_t> sorted(found.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        sorted[i] = i;
    }
    // Indices are sorted, not presets. Name ranks differ for every entry, so no two compare equal
    // and the unstable sort still gives one fixed result.
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        return rankOfFolder[a] != rankOfFolder[b] ? rankOfFolder[a] < rankOfFolder[b] : nameRank[a] < nameRank[b];
    });
    std::vector<ProToolsTrackPreset> ordered;
    ordered.reserve(found.size());
    for (std::size_t at : sorted) {
        ordered.push_back(std::move(found[at]));
    }
    found = std::move(ordered);
    std::set<std::string> kept;
    std::vector<ProToolsTrackPreset> unique;
    for (ProToolsTrackPreset& preset : found) {
        // Names differing only in case count as one across all folders, and the first in sorted
        // order stays: "Kick" in a folder ranked 0 hides "kick" in one ranked 1.
        if (kept.insert(sk::text::lowercased(preset.name)).second) {
            unique.push_back(std::move(preset));
        }
    }
    return unique;
}

} // namespace quenda

std::size_t std::hash<quenda::ProToolsTrackPreset>::operator()(const quenda::ProToolsTrackPreset& preset) const noexcept
{
    const std::size_t name = std::hash<std::string>{}(preset.name);
    // A missing folder contributes a fixed number in place of a text hash. The shifts below treat
    // name and folder differently, so swapping the two texts generally changes the result.
    const std::size_t folder = preset.folder ? std::hash<std::string>{}(*preset.folder) : 0x9e3779b9U;
    return name ^ (folder + 0x9e3779b9U + (name << 6) + (name >> 2));
}
