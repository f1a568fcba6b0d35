#pragma once

// Every file or folder picker opens where the user last picked something with that same picker,
// also after a relaunch. Each picker is a FilePickerLocation; its folder lies in the user
// defaults under "Quenda2.pickers.lastDirectory." + the location's raw value.

#include <SystemKit/defaults/UserDefaults.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenda::ui {

enum class FilePickerLocation {
    importPreset,
    proToolsTemplate,
    trackPresetsFolder,
    sessionDestination,
    existingSession,
    organizeSession,
    exportSession,
    audioFiles,
    printFolder,
    exportConfiguration, // reserved; no picker uses it
    defaultFolderSetting,
    logsArchive,
    panelDestination, // reserved; no picker uses it
};

// In declaration order.
inline constexpr std::array<FilePickerLocation, 13> allFilePickerLocations{
    FilePickerLocation::importPreset,         FilePickerLocation::proToolsTemplate,
    FilePickerLocation::trackPresetsFolder,   FilePickerLocation::sessionDestination,
    FilePickerLocation::existingSession,      FilePickerLocation::organizeSession,
    FilePickerLocation::exportSession,        FilePickerLocation::audioFiles,
    FilePickerLocation::printFolder,          FilePickerLocation::exportConfiguration,
    FilePickerLocation::defaultFolderSetting, FilePickerLocation::logsArchive,
    FilePickerLocation::panelDestination,
};

// The case name.
std::string_view rawValue(FilePickerLocation location);
// The location of a raw value; none for a text that names no case (compared exactly).
std::optional<FilePickerLocation> filePickerLocation(std::string_view rawValue);

inline constexpr std::string_view lastDirectoryKeyPrefix = "Quenda2.pickers.lastDirectory.";
std::string lastDirectoryKey(FilePickerLocation location);

// What a dialog presented from a view opens in: the remembered folder of `slot`, else `fallback`
// (none leaves the choice to the dialog).
struct RememberedFileDialogDirectory {
    FilePickerLocation slot;
    std::optional<std::filesystem::path> fallback;

    // The remembered folder of a location: none when nothing (or an empty text) is stored, or when
    // the stored path no longer exists or is not a folder. A stale entry stays as it is.
    static std::optional<std::filesystem::path> rememberedURL(FilePickerLocation location,
                                                              const sk::UserDefaults& defaults);
    // Records a pick: the folder holding the picked item (a picked folder remembers its parent).
    // None (a cancelled or failed pick) changes nothing.
    static void store(const std::optional<std::filesystem::path>& url, FilePickerLocation location,
                      sk::UserDefaults& defaults);

    // Read afresh at every call; nothing watches the defaults.
    std::optional<std::filesystem::path> directory(const sk::UserDefaults& defaults) const;
};

} // namespace quenda::ui
