#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {

inline constexpr std::string_view defaultDestinationFolderKey = "Quenda2.settings.defaultDestinationFolder";

// The user's standard folders; injectable so that tests do not depend on the machine.
struct UserFolders {
    std::vector<std::filesystem::path> documents;
    std::filesystem::path home;

    static UserFolders current();
};

// The folder saved in the settings when it names an existing folder; none for a missing or
// empty text, a path that is gone, or one that names a file.
std::optional<std::filesystem::path> defaultDestinationFolder(const sk::UserDefaults& defaults);

// The saved folder, else the first Documents folder, else the home folder.
std::filesystem::path resolvedDestinationFolder(const sk::UserDefaults& defaults,
                                                const UserFolders& folders = UserFolders::current());

} // namespace quenda
