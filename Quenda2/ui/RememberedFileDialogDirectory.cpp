/*
 * Remembers, for each kind of file picker, the folder its dialog should open in next time. store()
 * saves the folder containing the chosen item under a key made from the location's name, and
 * directory() reads it back, using the fallback when nothing usable is stored.
 */
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <system_error>

namespace quenda::ui {

namespace fs = std::filesystem;

// These names become part of the stored keys, so renaming one loses the folder remembered under
// it. Each must stay unique, or two pickers would share a folder.
std::string_view rawValue(FilePickerLocation location)
{
    switch (location) {
    case FilePickerLocation::importPreset:
        return "importPreset";
    case FilePickerLocation::proToolsTemplate:
        return "proToolsTemplate";
    case FilePickerLocation::trackPresetsFolder:
        return "trackPresetsFolder";
    case FilePickerLocation::sessionDestination:
        return "sessionDestination";
    case FilePickerLocation::existingSession:
        return "existingSession";
    case FilePickerLocation::organizeSession:
        return "organizeSession";
    case FilePickerLocation::exportSession:
        return "exportSession";
    case FilePickerLocation::audioFiles:
        return "audioFiles";
    case FilePickerLocation::printFolder:
        return "printFolder";
    case FilePickerLocation::exportConfiguration:
        return "exportConfiguration";
    case FilePickerLocation::defaultFolderSetting:
        return "defaultFolderSetting";
    case FilePickerLocation::logsArchive:
        return "logsArchive";
    case FilePickerLocation::panelDestination:
        return "panelDestination";
    }
    return {};
}

// Searches through rawValue(), so both directions use one table of names; a location missing from
// allFilePickerLocations is never found.
std::optional<FilePickerLocation> filePickerLocation(std::string_view text)
{
    for (const FilePickerLocation location : allFilePickerLocations) {
        if (rawValue(location) == text) {
            return location;
        }
    }
    return std::nullopt;
}

std::string lastDirectoryKey(FilePickerLocation location)
{
    std::string key(lastDirectoryKeyPrefix);
    key += rawValue(location);
    return key;
}

std::optional<fs::path> RememberedFileDialogDirectory::rememberedURL(FilePickerLocation location,
                                                                     const sk::UserDefaults& defaults)
{
    const std::optional<std::string> stored = defaults.string(lastDirectoryKey(location));
    if (!stored || stored->empty()) {
        return std::nullopt;
    }
    const fs::path folder(*stored);
    // The error_code overload reports a failed check as a value instead of throwing. A folder that
    // was deleted or cannot be reached then counts as not remembered, though its entry stays
    // stored.
    std::error_code error;
    // is_directory follows links, as the file manager's check does.
    if (!fs::is_directory(folder, error) || error) {
        return std::nullopt;
    }
    return folder;
}

// Saves the parent of the chosen item: "/Sessions/Album/" is cut to "/Sessions/Album" and stored
// as "/Sessions". An absent or empty choice leaves the earlier entry as it was.
void RememberedFileDialogDirectory::store(const std::optional<fs::path>& url, FilePickerLocation location,
                                          sk::UserDefaults& defaults)
{
    if (!url || url->empty()) {
        return;
    }
    // A folder URL may end in a separator ("/Sessions/Album/"): its last component is still the
    // folder itself, so the separator goes first.
    std::string text = url->generic_string();
    // The size test keeps a lone "/" from being cut to nothing.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    fs::path container = fs::path(text).parent_path();
    if (container.empty()) {
        container = fs::path(text).root_path();
    }
    // A bare relative name such as "Album" has neither parent nor root, so nothing is stored.
    if (container.empty()) {
        return;
    }
    defaults.setString(lastDirectoryKey(location), container.string());
}

// The folder is checked on each call, so a remembered one that has vanished gives way to the
// fallback, which is returned unchecked.
std::optional<fs::path> RememberedFileDialogDirectory::directory(const sk::UserDefaults& defaults) const
{
    if (std::optional<fs::path> remembered = rememberedURL(slot, defaults)) {
        return remembered;
    }
    return fallback;
}

} // namespace quenda::ui
