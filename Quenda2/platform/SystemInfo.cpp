#include <Quenda2/platform/SystemInfo.h>

#include <Quenda2/automation/accessibility/ProToolsAX.h>

#include <SystemKit/coding/Plist.h>
#include <SystemKit/workspace/Workspace.h>

#include <QStandardPaths>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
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

std::optional<sk::RunningApplication> runningProTools(sk::Workspace& workspace)
{
    if (auto front = workspace.frontmostApplication()) {
        for (const std::string_view id : proToolsBundleIdentifiers) {
            if (front->bundleIdentifier == id) {
                return front;
            }
        }
    }
    for (const std::string_view id : proToolsBundleIdentifiers) {
        auto running = workspace.runningApplications(id);
        if (!running.empty()) {
            return running.front();
        }
    }
    return std::nullopt;
}

std::optional<sk::RunningApplication> runningProTools()
{
    return runningProTools(sk::Workspace::shared());
}

std::optional<std::string> bundleShortVersion(sk::Workspace& workspace, std::string_view bundleIdentifier)
{
    if (const auto running = runningProTools(workspace)) {
        if (auto version = lsappinfoBundleVersion(running->pid, workspace)) {
            return version;
        }
    }
    const auto location = workspace.urlForApplication(bundleIdentifier);
    if (!location) {
        return std::nullopt;
    }
    std::ifstream in(*location / "Contents" / "Info.plist", std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const sk::coding::Value info = sk::coding::readPlist(bytes);
        if (const auto* dictionary = info.as<sk::coding::Object>()) {
            if (const auto* value = dictionary->find("CFBundleShortVersionString")) {
                if (const auto* text = value->as<std::string>()) {
                    return *text;
                }
            }
        }
    } catch (const std::exception&) {
        // Not a property list: no version.
    }
    return std::nullopt;
}

std::optional<std::string> bundleShortVersion()
{
    auto& workspace = sk::Workspace::shared();
    return bundleShortVersion(workspace, ProToolsAX::proToolsBundleIdentifier(workspace));
}

namespace {

std::mutex hapticMutex;
HapticPerformer hapticPerformer;

} // namespace

HapticPerformer installHapticPerformer(HapticPerformer performer)
{
    std::lock_guard lock(hapticMutex);
    std::swap(hapticPerformer, performer);
    return performer;
}

void hapticTap(double lower, double upper, double previous, double current)
{
    if (previous == current) {
        return;
    }
    const bool arrived = (current <= lower && previous > lower) || (current >= upper && previous < upper);
    if (!arrived) {
        return;
    }
    HapticPerformer performer;
    {
        std::lock_guard lock(hapticMutex);
        performer = hapticPerformer;
    }
    if (performer) {
        performer();
    }
}

void overrideApplicationSupport(std::optional<std::filesystem::path> folder)
{
    std::lock_guard lock(overrideMutex);
    applicationSupportOverride = std::move(folder);
}

} // namespace quenda::SystemInfo
