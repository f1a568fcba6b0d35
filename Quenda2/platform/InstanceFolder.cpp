#include <Quenda2/platform/InstanceFolder.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace quenda {

namespace fs = std::filesystem;

namespace {

fs::filesystem_error instanceFolderError(const std::string& what, const fs::path& path, int error)
{
    return fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

std::string octalMode(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Opens (making it when missing) the lock file of an instance's folder, never through a link.
int openInstanceLock(const fs::path& folder)
{
    return ::open((folder / InstanceFolder::lockFileName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Whether the locked file is still the folder's lock file: a clean-up that took the lock first
// has removed it (and the folder) by the time it lets go.
bool lockStillLinked(int lock)
{
    struct stat status {};
    return ::fstat(lock, &status) == 0 && status.st_nlink > 0;
}

} // namespace

std::optional<std::string> privateFolderProblem(const fs::path& folder, uid_t user)
{
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        return "cannot read " + folder.string() + ": " + std::strerror(errno);
    }
    if (S_ISLNK(status.st_mode)) {
        return folder.string() + " is a symbolic link";
    }
    if (!S_ISDIR(status.st_mode)) {
        return folder.string() + " is not a folder";
    }
    if (status.st_uid != user) {
        return folder.string() + " belongs to another user";
    }
    if ((status.st_mode & 07777) != 0700) {
        return folder.string() + " has mode " + octalMode(status.st_mode) + ", not 0700";
    }
    return std::nullopt;
}

std::optional<std::string> preparePrivateFolder(const fs::path& folder, uid_t user)
{
    // Folders missing above it are made private too, as the XDG base folders are to be made.
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path above = folder.parent_path(); !above.empty() && above != above.parent_path()
                                                && !fs::exists(fs::symlink_status(above, error));
         above = above.parent_path()) {
        missing.push_back(above);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        ::mkdir(it->c_str(), 0700);
    }
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken bits away. Through the folder itself, never a link put there.
        const int made = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (made >= 0) {
            ::fchmod(made, 0700);
            ::close(made);
        }
    } else if (errno != EEXIST) {
        return "cannot make " + folder.string() + ": " + std::strerror(errno);
    }
    return privateFolderProblem(folder, user);
}

InstanceFolder InstanceFolder::claim(const fs::path& root)
{
    if (const auto problem = preparePrivateFolder(root, ::geteuid())) {
        throw instanceFolderError(*problem, root, EPERM);
    }
    // Each try either holds the lock of a folder still in place or leaves the folder to the
    // clean-up that got to it first; a few tries outlast any number of starts at one moment.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string pattern = (root / (std::to_string(::getpid()) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw instanceFolderError("The instance's folder could not be created", root, errno);
        }
        const fs::path folder(pattern);
        const int lock = openInstanceLock(folder);
        if (lock < 0) {
            if (errno == ENOENT) {
                continue; // a clean-up removed the new folder before its lock existed
            }
            throw instanceFolderError("The instance's lock could not be opened", folder, errno);
        }
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(lock);
            if (error == EWOULDBLOCK) {
                continue; // a clean-up holds it and removes the folder
            }
            throw instanceFolderError("The instance's lock could not be taken", folder, error);
        }
        if (!lockStillLinked(lock)) {
            ::close(lock);
            continue;
        }
        return InstanceFolder(folder, lock);
    }
    throw instanceFolderError("No instance folder could be kept", root, EBUSY);
}

std::optional<std::string> InstanceFolder::removeEnded(const fs::path& root)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(root, error))) {
        return std::nullopt;
    }
    const uid_t user = ::geteuid();
    if (auto problem = privateFolderProblem(root, user)) {
        return problem;
    }
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        folders.push_back(it->path());
    }
    for (const fs::path& folder : folders) {
        struct stat status {};
        if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != user) {
            continue;
        }
        // A folder whose instance has not made its lock file yet gets it here, and its
        // instance then finds the lock taken and makes another folder.
        const int lock = openInstanceLock(folder);
        if (lock < 0) {
            continue;
        }
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0 && lockStillLinked(lock)) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        ::close(lock);
    }
    return std::nullopt;
}

InstanceFolder::InstanceFolder(fs::path path, int lock) : path_(std::move(path)), lock_(lock) {}

InstanceFolder::InstanceFolder(InstanceFolder&& other) noexcept
    : path_(std::move(other.path_)), lock_(std::exchange(other.lock_, -1))
{
}

InstanceFolder& InstanceFolder::operator=(InstanceFolder&& other) noexcept
{
    if (this != &other) {
        if (lock_ >= 0) {
            ::close(lock_);
        }
        path_ = std::move(other.path_);
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

InstanceFolder::~InstanceFolder()
{
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

} // namespace quenda
