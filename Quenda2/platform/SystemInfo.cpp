#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/workspace/Workspace.h>

#include <QStandardPaths>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

namespace quenda::SystemInfo {

namespace {

std::mutex overrideMutex;
std::optional<std::filesystem::path> applicationSupportOverride;
std::optional<std::filesystem::path> importTempOverride;

// The folder, created when missing as the platform does when asked with creation allowed.
std::optional<std::filesystem::path> applicationSupport()
{
    std::filesystem::path folder;
    {
        std::lock_guard lock(overrideMutex);
        if (applicationSupportOverride) {
            folder = *applicationSupportOverride;
        }
    }
    if (folder.empty()) {
        const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (location.isEmpty()) {
            return std::nullopt;
        }
        folder = location.toStdString();
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder;
}

std::filesystem::path temporaryFolder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : folder;
}

} // namespace

std::filesystem::path logsDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                    const std::filesystem::path& temporary)
{
    return (applicationSupport ? *applicationSupport : temporary) / "com.velto-ai.quenda2" / "Logs";
}

std::filesystem::path logsDirectory()
{
    return logsDirectory(applicationSupport(), temporaryFolder());
}

std::filesystem::path storesDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                      const std::filesystem::path& temporary)
{
    return (applicationSupport ? *applicationSupport : temporary) / "com.velto-ai.quenda2";
}

std::filesystem::path storesDirectory()
{
    return storesDirectory(applicationSupport(), temporaryFolder());
}

std::filesystem::path applicationSupportDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                                  const std::filesystem::path& temporary)
{
    return (applicationSupport ? *applicationSupport : temporary) / "Quenda2";
}

std::filesystem::path applicationSupportDirectory()
{
    return applicationSupportDirectory(applicationSupport(), temporaryFolder());
}

std::optional<std::string> lsappinfoBundleVersion(qint64 pid, sk::Workspace& workspace)
{
    return workspace.versionOfProcess(pid);
}

std::optional<std::string> lsappinfoBundleVersion(qint64 pid)
{
    return lsappinfoBundleVersion(pid, sk::Workspace::shared());
}

std::filesystem::path importTempDirectory()
{
    {
        std::lock_guard lock(overrideMutex);
        if (importTempOverride) {
            return *importTempOverride;
        }
    }
    return temporaryFolder() / "Quenda2-ImportTemp";
}

void setImportTempDirectoryForTesting(std::optional<std::filesystem::path> folder)
{
    std::lock_guard lock(overrideMutex);
    importTempOverride = std::move(folder);
}

std::filesystem::path uniqueImportTempURL()
{
    return uniqueFolderIn(importTempDirectory());
}

void removeImportTempDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(importTempDirectory(), ignored);
}

std::filesystem::path uniqueFolderIn(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    const auto failed = [](const char* what, const fs::path& path, int error) {
        return fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
    };
    std::error_code error;
    if (!root.parent_path().empty()) {
        fs::create_directories(root.parent_path(), error);
    }
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        throw failed("The folder could not be created", root, errno);
    }
    struct stat status {};
    if (::lstat(root.c_str(), &status) != 0) {
        throw failed("The folder could not be created", root, errno);
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        throw failed("The folder is not a folder of this user's own", root, EPERM);
    }
    const fs::path folder = root / QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    if (::mkdir(folder.c_str(), 0700) != 0) {
        throw failed("The folder could not be created", folder, errno);
    }
    return folder;
}

void overrideApplicationSupport(std::optional<std::filesystem::path> folder)
{
    std::lock_guard lock(overrideMutex);
    applicationSupportOverride = std::move(folder);
}

} // namespace quenda::SystemInfo
