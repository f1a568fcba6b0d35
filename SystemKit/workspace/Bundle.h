#pragma once

// An application bundle on disk: a folder holding Contents/Info.plist and its resources in
// Contents/Resources, one "<name>.lproj" folder per localization, as the platform lays them out.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sk {

class Bundle {
public:
    // None when `path` is not a bundle folder (a folder with a Contents folder inside).
    static std::optional<Bundle> open(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    // The names of the "<name>.lproj" folders under Contents/Resources, in plain character order
    // of their names ("Base" included); empty when there are none.
    std::vector<std::string> localizations() const;
    // CFBundleDevelopmentRegion of Contents/Info.plist; none when the file, the key or a text
    // value is missing.
    std::optional<std::string> developmentLocalization() const;

    // The platform's choice of localization for a user's languages: for each preferred language in
    // order, a localization equal to it ignoring letter case, else one whose base code (the part
    // before "-" or "_", lower-cased) is the same; when none matches, the first localization. Empty
    // only when there are no localizations.
    static std::vector<std::string> preferredLocalizations(const std::vector<std::string>& localizations,
                                                           const std::vector<std::string>& preferences);

private:
    explicit Bundle(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
};

} // namespace sk
