/*
 * Finds the folders for logs, stores and temporary files, looks up the running or installed audio
 * application and its version, and triggers haptic taps. Lasting data goes under the user's data
 * folder, or under a private temporary folder when that cannot be had. Temporary files go through
 * a per-user folder checked for privacy, then a folder claimed by this instance, then an import
 * folder with a unique folder per import. The folders chosen for temporary use are remembered for
 * the whole run, while test overrides are read afresh on each call.
 */
#include <Quenda2/platform/SystemInfo.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/InstanceFolder.h>

#include <SystemKit/coding/Plist.h>
#include <SystemKit/workspace/Workspace.h>

#include <QStandardPaths>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>

namespace quenda::SystemInfo {

using sk::log::pub;

namespace {

// Guards the two overrides below and userTemporaryOverride further down. It is held just long
// enough to copy or replace a value, not during file system work.
std::mutex overrideMutex;
std::optional<std::filesystem::path> applicationSupportOverride;
std::optional<std::filesystem::path> importTempOverride;

// The folder, created when missing as the platform does when asked with creation allowed.
std::optional<std::filesystem::path> applicationSupport()
{
    // An empty path stands for "no override", so an override holding an empty path also falls
    // through to the platform's folder.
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
    // The second test catches something at that path that is not a directory. It follows links, so
    // a link to a directory is accepted.
    if (error || !std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder;
}

std::filesystem::path temporaryFolder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    // The lookup fails, for example, when TMPDIR names a folder that does not exist.
    return error ? std::filesystem::path("/tmp") : folder;
}

// Owned by this user or by root, writable by the owner alone, and not a link.
bool isOwnersAlone(const struct stat& status)
{
    // Read access for others is allowed: mode 0755 passes, 0775 does not.
    return (status.st_uid == ::geteuid() || status.st_uid == 0) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A real folder of this user's own that only this user can enter.
bool isOwnPrivateFolder(const std::filesystem::path& folder)
{
    // lstat looks at the link itself, so a link to a proper folder fails S_ISDIR. Mode 0700 passes
    // and 0750 fails, and unlike isOwnersAlone a folder owned by root is refused.
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
           && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The fresh folder of this run, per temporary root (made once).
std::mutex runFolderMutex;
std::map<std::filesystem::path, std::filesystem::path> runFolders;

std::optional<std::filesystem::path> runFolderIn(const std::filesystem::path& temporary)
{
    // Held across mkdtemp, so two threads asking at once get the same folder instead of making one
    // each.
    std::lock_guard lock(runFolderMutex);
    if (const auto found = runFolders.find(temporary); found != runFolders.end()) {
        return found->second;
    }
    // mkdtemp replaces the six X in this buffer and creates the folder with mode 0700, so
    // afterwards the string is the real path, such as "quenda2-a1B2c3".
    std::string pattern = (temporary / "quenda2-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    runFolders.emplace(temporary, pattern);
    return std::filesystem::path(pattern);
}

std::filesystem::path fallbackRoot()
{
    return privateTemporaryFolder().value_or(std::filesystem::path());
}

} // namespace

std::optional<std::filesystem::path> privateTemporaryFolder()
{
    const std::filesystem::path temporary = temporaryFolder();
    const std::filesystem::path folder = temporary / ("quenda2-" + std::to_string(::geteuid()));
    // Creating comes before checking: an existing folder is welcome, but it has to pass the same
    // test as a new one. For user id 1000 under /tmp the name is "/tmp/quenda2-1000", which is the
    // same on every start, whereas the folder from runFolderIn differs per run.
    if ((::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && isOwnPrivateFolder(folder)) {
        return folder;
    }
    // Someone else's, a link, or open to others: not a place for this user's secrets or logs.
    return runFolderIn(temporary);
}

bool isPrivateToUser(const std::filesystem::path& path)
{
    struct stat status {};
    struct stat parent {};
    // A bare file name has an empty parent path; its folder is then the working directory.
    const std::filesystem::path holder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    // The parent counts because whoever can write to it can replace the file. A 0600 file directly
    // in a /tmp of mode 1777 is therefore not private, while the same file inside a 0700 folder of
    // this user is. The path itself may not be a link, but the parent may be, and then its target
    // is judged.
    return ::lstat(path.c_str(), &status) == 0 && !S_ISLNK(status.st_mode) && isOwnersAlone(status)
           && ::stat(holder.c_str(), &parent) == 0 && isOwnersAlone(parent);
}

std::filesystem::path logsDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                    const std::filesystem::path& fallback)
{
    // Without this, joining onto an empty path would give a relative folder that depends on the
    // working directory. Callers must treat an empty result as "no folder".
    if (!applicationSupport && fallback.empty()) {
        return {};
    }
    return (applicationSupport ? *applicationSupport : fallback) / "com.velto-ai.quenda2" / "Logs";
}

std::filesystem::path logsDirectory()
{
    const auto support = applicationSupport();
    // fallbackRoot() can create a folder, so it is evaluated only when the data folder is
    // unavailable.
    return logsDirectory(support, support ? std::filesystem::path() : fallbackRoot());
}

std::filesystem::path storesDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                      const std::filesystem::path& fallback)
{
    if (!applicationSupport && fallback.empty()) {
        return {};
    }
    // logsDirectory puts "Logs" inside this same folder, so the two names must change together.
    return (applicationSupport ? *applicationSupport : fallback) / "com.velto-ai.quenda2";
}

std::filesystem::path storesDirectory()
{
    const auto support = applicationSupport();
    return storesDirectory(support, support ? std::filesystem::path() : fallbackRoot());
}

std::filesystem::path applicationSupportDirectory(const std::optional<std::filesystem::path>& applicationSupport,
                                                  const std::filesystem::path& fallback)
{
    if (!applicationSupport && fallback.empty()) {
        return {};
    }
    // A sibling of the stores folder, not a part of it.
    return (applicationSupport ? *applicationSupport : fallback) / "Quenda2";
}

std::filesystem::path applicationSupportDirectory()
{
    const auto support = applicationSupport();
    return applicationSupportDirectory(support, support ? std::filesystem::path() : fallbackRoot());
}

std::optional<std::string> lsappinfoBundleVersion(qint64 pid, sk::Workspace& workspace)
{
    return workspace.versionOfProcess(pid);
}

std::optional<std::string> lsappinfoBundleVersion(qint64 pid)
{
    return lsappinfoBundleVersion(pid, sk::Workspace::shared());
}

namespace {

std::optional<std::filesystem::path> userTemporaryOverride;

// Where this user's temporary folder should be: the tests' folder, else the XDG cache folder's
// "com.velto-ai.quenda2" (large converted audio would not fit the runtime folder, a small
// memory-backed one meant for sockets and locks). Empty when there is no cache folder.
std::filesystem::path userTemporaryCandidate()
{
    {
        std::lock_guard lock(overrideMutex);
        if (userTemporaryOverride) {
            return *userTemporaryOverride;
        }
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) {
        return {};
    }
    return std::filesystem::path(cache.toStdString()) / "com.velto-ai.quenda2";
}

// What each candidate turned out to be this run, and the instance's folder in each: the process
// keeps both (and the lock) until it ends.
std::mutex temporaryMutex;
// Keyed by candidate, so a test that switches the override gets a decision of its own while
// earlier ones stay valid.
std::map<std::filesystem::path, std::filesystem::path> userTemporaryChosen;
std::map<std::filesystem::path, InstanceFolder> instanceFolders;

std::filesystem::path instancesIn(const std::filesystem::path& userTemporary)
{
    return userTemporary / "Instances";
}

} // namespace

std::filesystem::path userTemporaryDirectory()
{
    // Worked out before temporaryMutex is taken, so the two mutexes are not held together here.
    const std::filesystem::path candidate = userTemporaryCandidate();
    std::lock_guard lock(temporaryMutex);
    if (const auto found = userTemporaryChosen.find(candidate); found != userTemporaryChosen.end()) {
        return found->second;
    }
    std::optional<std::string> problem = std::string("there is no cache folder");
    if (!candidate.empty()) {
        problem = preparePrivateFolder(candidate, ::geteuid());
    }
    std::filesystem::path chosen = candidate;
    if (problem) {
        // Someone else's folder, a link or one open to others may be watched or replaced: a fresh
        // folder that no one could have made first stands in, and no later start looks into it.
        std::string pattern = (temporaryFolder() / "quenda2-temporary-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            // Saved first, because logging may change errno before the exception is built. Nothing
            // has been remembered at this point, so a later call tries again.
            const int error = errno;
            AppLog::general().error("temporary files: ", pub(*problem), ", and no folder of this run can be made");
            throw std::filesystem::filesystem_error("No private folder for temporary files", candidate,
                                                    std::error_code(error, std::generic_category()));
        }
        chosen = pattern;
        AppLog::general().error("temporary files: ", pub(*problem), " \u2014 using ", pub(chosen.string()),
                                " for this run instead");
    }
    userTemporaryChosen.emplace(candidate, chosen);
    return chosen;
}

std::filesystem::path instanceTemporaryDirectory()
{
    // Must come before the lock: userTemporaryDirectory takes temporaryMutex itself, and a
    // std::mutex cannot be locked twice by one thread.
    const std::filesystem::path userTemporary = userTemporaryDirectory();
    std::lock_guard lock(temporaryMutex);
    if (const auto found = instanceFolders.find(userTemporary); found != instanceFolders.end()) {
        return found->second.path();
    }
    try {
        auto claimed = InstanceFolder::claim(instancesIn(userTemporary));
        // Copied before the move below, after which `claimed` must not be asked for its path. If
        // the claim throws, nothing is stored and the next call tries again.
        const std::filesystem::path folder = claimed.path();
        instanceFolders.emplace(userTemporary, std::move(claimed));
        return folder;
    } catch (const std::filesystem::filesystem_error& error) {
        // The caller's failure names no folder; this line says which and why.
        AppLog::general().error("temporary files: no folder of this instance: ", pub(error.what()));
        throw;
    }
}

void removeEndedInstanceTemporaryDirectories()
{
    const std::filesystem::path candidate = userTemporaryCandidate();
    if (candidate.empty()) {
        return;
    }
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present and goes on to
    // the privacy check instead of being passed over.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) {
        return;
    }
    // Only inside a folder that is this user's alone: elsewhere the folders may be anyone's.
    auto problem = privateFolderProblem(candidate, ::geteuid());
    if (!problem) {
        problem = InstanceFolder::removeEnded(instancesIn(candidate));
    }
    if (problem) {
        AppLog::general().error("temporary files: not cleaning up, ", pub(*problem));
    }
}

void setUserTemporaryDirectoryForTesting(std::optional<std::filesystem::path> folder)
{
    std::lock_guard lock(overrideMutex);
    userTemporaryOverride = std::move(folder);
}

std::filesystem::path importTempDirectory()
{
    {
        std::lock_guard lock(overrideMutex);
        if (importTempOverride) {
            return *importTempOverride;
        }
    }
    // Without an override this may claim the instance's folder and can throw filesystem_error. The
    // import folder itself is not created here; uniqueFolderIn does that.
    return instanceTemporaryDirectory() / "Quenda2-ImportTemp";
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
    try {
        // Failures of the removal itself end up in this ignored code, while the catch is for
        // importTempDirectory(), which throws when no folder can be claimed. The instance's folder
        // stays, and the next uniqueImportTempURL() makes the import folder again.
        std::error_code ignored;
        std::filesystem::remove_all(importTempDirectory(), ignored);
    } catch (const std::filesystem::filesystem_error&) {
        // No folder of this instance: nothing of it to remove.
    }
}

std::filesystem::path uniqueFolderIn(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    const auto failed = [](const char* what, const fs::path& path, int error) {
        return fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
    };
    std::error_code error;
    if (!root.parent_path().empty()) {
        // The result is not looked at, because a missing parent makes the mkdir below fail and is
        // reported there. Parents get default permissions; the root, if made here, and the new
        // folder are created with 0700.
        fs::create_directories(root.parent_path(), error);
    }
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        throw failed("The folder could not be created", root, errno);
    }
    // The root may have existed before, so its type and owner are checked. lstat makes a link fail
    // even if it points to a folder of this user.
    struct stat status {};
    if (::lstat(root.c_str(), &status) != 0) {
        throw failed("The folder could not be created", root, errno);
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        throw failed("The folder is not a folder of this user's own", root, EPERM);
    }
    const fs::path folder = root / QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    // Unlike for the root, an existing folder is an error here, so a returned folder is always
    // newly made by this call.
    if (::mkdir(folder.c_str(), 0700) != 0) {
        throw failed("The folder could not be created", folder, errno);
    }
    return folder;
}

std::optional<sk::RunningApplication> runningProTools(sk::Workspace& workspace)
{
    // The application in front wins over list order. If the first and second identifiers are both
    // running and the second is in front, the second is returned; with neither in front, the first
    // is.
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
    // A running application's own version is preferred to the one on disk. The identifier passed
    // in matters only for the lookup of the installed copy below.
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
        // as<>() gives null for another type, so a property list without a dictionary, the key or
        // a string value ends in "no version" like an unreadable one.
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

namespace {

std::mutex hapticMutex;
HapticPerformer hapticPerformer;

} // namespace

HapticPerformer installHapticPerformer(HapticPerformer performer)
{
    std::lock_guard lock(hapticMutex);
    // After the swap the parameter holds the previous performer, which lets the caller put it back
    // later. Installing an empty one turns taps off.
    std::swap(hapticPerformer, performer);
    return performer;
}

void hapticTap(double lower, double upper, double previous, double current)
{
    if (previous == current) {
        return;
    }
    // Only reaching an end from inside counts. With a range of 0 to 10, moving 8 to 10 or 3 to 0
    // taps; 10 to 12, 12 to 10 and 0 to 3 do not.
    const bool arrived = (current <= lower && previous > lower) || (current >= upper && previous < upper);
    if (!arrived) {
        return;
    }
    HapticPerformer performer;
    {
        std::lock_guard lock(hapticMutex);
        // Copied so that it runs without the lock; a performer that calls installHapticPerformer
        // would otherwise deadlock.
        performer = hapticPerformer;
    }
    if (performer) {
        performer();
    }
}

void overrideApplicationSupport(std::optional<std::filesystem::path> folder)
{
    std::lock_guard lock(overrideMutex);
    // Takes effect from the next call, since applicationSupport() keeps no result; none brings
    // back the platform's folder.
    applicationSupportOverride = std::move(folder);
}

} // namespace quenda::SystemInfo
