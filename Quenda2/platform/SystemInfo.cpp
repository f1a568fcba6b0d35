#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/workspace/Workspace.h>

#include <QStandardPaths>

#include <mutex>
#include <system_error>

namespace quenda::SystemInfo {

namespace {

std::mutex overrideMutex;
std::optional<std::filesystem::path> applicationSupportOverride;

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

void overrideApplicationSupport(std::optional<std::filesystem::path> folder)
{
    std::lock_guard lock(overrideMutex);
    applicationSupportOverride = std::move(folder);
}

} // namespace quenda::SystemInfo
