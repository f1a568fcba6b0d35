/*
 * Reads the saved folder from the defaults on each call and checks it on disk, while the fallbacks
 * come from the caller's UserFolders and are returned without such a check.
 */
#include <Quenda2/model/DestinationFolder.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QDir>
#include <QStandardPaths>

#include <system_error>

namespace quenda {

UserFolders UserFolders::current()
{
    UserFolders folders;
    // Qt lists the locations by priority, and resolvedDestinationFolder takes the front one, so
    // this order must be kept.
    for (const QString& location : QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation)) {
        folders.documents.emplace_back(location.toStdString());
    }
    folders.home = QDir::homePath().toStdString();
    return folders;
}

std::optional<std::filesystem::path> defaultDestinationFolder(const sk::UserDefaults& defaults)
{
    const std::optional<std::string> text = defaults.string(defaultDestinationFolderKey);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    // With the error_code overload, a path that cannot be examined gives none instead of an
    // exception.
    std::error_code error;
    if (!std::filesystem::is_directory(*text, error) || error) {
        return std::nullopt;
    }
    return std::filesystem::path(*text);
}

std::filesystem::path resolvedDestinationFolder(const sk::UserDefaults& defaults, const UserFolders& folders)
{
    if (std::optional<std::filesystem::path> saved = defaultDestinationFolder(defaults)) {
        return *saved;
    }
    if (!folders.documents.empty()) {
        return folders.documents.front();
    }
    return folders.home;
}

} // namespace quenda
