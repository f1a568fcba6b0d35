#pragma once

// The track presets Pro Tools saved in one folder of its "Track Presets" tree, for the import
// settings to offer per category. Plain functions over the file system; nothing is cached.

#include <SystemKit/files/FileURL.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {

struct ProToolsTrackPreset {
    // The file's name without its last extension, as the file system spells it.
    std::string name;
    // The folders between the scanned folder and the file, joined with "/"; none directly in it.
    std::optional<std::string> folder;

    bool operator==(const ProToolsTrackPreset&) const = default;

    // "Documents/Pro Tools/Track Presets" in the user's home folder.
    static sk::FileURL presetsRoot();
    // presetsRoot's "Avid" folder, where Pro Tools keeps its own presets.
    static sk::FileURL defaultFolder();
    // The home folder the two locations start from: the user's (found once) unless a test set
    // one. An empty path puts the user's back; returns the one it replaces.
    static std::optional<std::filesystem::path> setHomeFolder(std::optional<std::filesystem::path> home);

    // The folder to list: the custom path as given (no tilde expansion, not checked), else
    // defaultFolder.
    static sk::FileURL catalogue(const std::optional<std::string>& customPath);
    // Every ".ptxp" file below the folder, hidden files and folders left out, sorted as the Finder
    // sorts (loose presets first, then by folder, then by name), the first of each name (ignoring
    // case) kept. Empty when the folder cannot be read; never throws.
    // Links to folders are not followed. A stop requested midway ends the walk with nothing.
    static std::vector<ProToolsTrackPreset> scanFolder(const sk::FileURL& folder, std::stop_token stop = {});
};

// The components of a path with "." and ".." resolved lexically (links are not followed) and
// without the empty component of a trailing separator.
std::vector<std::string> standardisedComponents(const std::filesystem::path& path);

} // namespace quenda

template <> struct std::hash<quenda::ProToolsTrackPreset> {
    std::size_t operator()(const quenda::ProToolsTrackPreset& preset) const noexcept;
};
