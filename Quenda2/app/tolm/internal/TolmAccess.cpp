/*
 * Accepts or refuses a socket folder and a library path by looking at the file system afresh on
 * each call, with no state kept between calls. Both checks resolve symbolic links before they
 * compare places, then read owner and mode from the resolved path, so the later steps judge the
 * real target and not the name given. The first test that fails ends the check with a
 * TolmHostError naming the path as the caller gave it.
 */
#include <app/tolm/internal/TolmAccess.h>

#include <app/tolm/TolmHostError.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quenda::app::tolm::access {

namespace {

[[noreturn]] void refuseSocketPath(const std::string& path, const std::string& why)
{
    throw TolmHostError("refusing the socket path " + path + ": " + why);
}

[[noreturn]] void refuseLoad(const std::string& path, const std::string& why)
{
    throw TolmHostError("load refused: " + path + " " + why);
}

// Compares whole path components, so /run/user/1000 is not below /run/user/10: the relative path
// is ../1000, which begins with "..". Equal paths give "." and count as inside. The comparison is
// purely textual, so both arguments must already be canonical.
bool liesAtOrBelow(const fs::path& resolved, const fs::path& root)
{
    const auto relative = resolved.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

void checkSocketPath(const std::string& path)
{
    const char* runtimeVariable = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeVariable == nullptr || *runtimeVariable == '\0') {
        refuseSocketPath(path, "XDG_RUNTIME_DIR is not set, and the socket must lie in a private folder of it");
    }
    std::error_code error;
    const auto runtime = fs::canonical(runtimeVariable, error);
    if (error) {
        refuseSocketPath(path, "the runtime folder " + std::string(runtimeVariable) + " cannot be read");
    }
    // Only made absolute here, since canonical would fail on a folder that does not exist yet.
    const auto folder = fs::absolute(fs::path(path), error).parent_path();
    if (error || folder.empty()) {
        refuseSocketPath(path, "its folder cannot be told");
    }
    if (!fs::exists(folder, error)) {
        // Made only where the socket may lie; a failure shows in the checks below.
        const auto parent = fs::canonical(folder.parent_path(), error);
        if (!error && liesAtOrBelow(parent, runtime)) {
            ::mkdir(folder.c_str(), 0700);
        }
    }
    const auto resolved = fs::canonical(folder, error);
    if (error) {
        refuseSocketPath(path, "its folder " + folder.string() + " does not exist");
    }
    if (!liesAtOrBelow(resolved, runtime)) {
        refuseSocketPath(path, "its folder is not inside the runtime folder " + runtime.string());
    }
    struct stat info {};
    // The mask 07777 keeps the setuid, setgid and sticky bits in the comparison, so 01700 is
    // refused just as 0750 is.
    if (::stat(resolved.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 07777) != 0700) {
        refuseSocketPath(path, "its folder must be owned by this user with mode 0700");
    }
}

void removeStaleSocket(const std::string& path)
{
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link to a socket is left in place.
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        ::unlink(path.c_str());
    }
}

fs::path checkPatchPath(const std::string& path, const std::optional<fs::path>& fixturesFolder)
{
    if (!fixturesFolder) {
        refuseLoad(path, "is outside the fixtures folder: the harness was started without --tolm-fixtures");
    }
    std::error_code error;
    const auto root = fs::canonical(*fixturesFolder, error);
    if (error) {
        refuseLoad(path, "cannot be checked: the fixtures folder " + fixturesFolder->string() + " does not exist");
    }
    const auto resolved = fs::canonical(fs::path(path), error);
    if (error) {
        refuseLoad(path, "does not exist");
    }
    // The root counts as at or below itself, hence the separate test for equality.
    if (resolved == root || !liesAtOrBelow(resolved, root)) {
        refuseLoad(path, "is not inside the fixtures folder " + root.string());
    }
    struct stat file {};
    if (::stat(resolved.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
        refuseLoad(path, "is not a regular file");
    }
    if (file.st_uid != ::geteuid()) {
        refuseLoad(path, "is not owned by this user");
    }
    // Reading by others is allowed: 0644 passes, 0664 is refused.
    if ((file.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        refuseLoad(path, "is writable by group or others");
    }
    struct stat folder {};
    if (::stat(resolved.parent_path().c_str(), &folder) != 0 || folder.st_uid != ::geteuid()) {
        refuseLoad(path, "lies in a folder not owned by this user");
    }
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        refuseLoad(path, "lies in a folder writable by group or others");
    }
    return resolved;
}

} // namespace quenda::app::tolm::access
