#pragma once

// A running instance's own folder for temporary files. A user may run several instances at once
// (one per display, and the tests' own processes), and each start clears what earlier runs left:
// so each instance works in a folder of its own that it keeps locked (flock on a lock file in it)
// for as long as it runs, and the clean-up removes only folders whose lock is free, those of
// instances that have ended. The kernel drops the lock of a process that dies, however it ends.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace quenda {

// Why `folder` cannot hold this user's private files: it must be a real folder (no link) owned
// by `user` with mode 0700. None when it is fit; a missing folder is not.
std::optional<std::string> privateFolderProblem(const std::filesystem::path& folder, uid_t user);

// The same check after making the folder when it is missing (0700 whatever the umask, and any
// missing folders above it 0700 as the umask allows).
std::optional<std::string> preparePrivateFolder(const std::filesystem::path& folder, uid_t user);

class InstanceFolder {
public:
    // The file in an instance's folder that its instance keeps locked.
    static constexpr const char* lockFileName = "instance.lock";

    // A new folder in `root` (a private folder, made when missing), locked until this object
    // goes. Throws std::filesystem::filesystem_error when the root is refused or no folder can be
    // made and locked.
    static InstanceFolder claim(const std::filesystem::path& root);

    // Removes, with everything in them, the folders in `root` whose lock no one holds; the
    // folders of running instances and whatever is not a folder of this user stay. A missing
    // root is nothing to do; a root that is not a private folder of this user is left alone,
    // and why is returned. Never throws.
    static std::optional<std::string> removeEnded(const std::filesystem::path& root);

    InstanceFolder(InstanceFolder&& other) noexcept;
    InstanceFolder& operator=(InstanceFolder&& other) noexcept;
    InstanceFolder(const InstanceFolder&) = delete;
    InstanceFolder& operator=(const InstanceFolder&) = delete;
    // Gives the lock back; the folder stays for the next start's clean-up (what the instance
    // handed to Pro Tools may still be read until then).
    ~InstanceFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    InstanceFolder(std::filesystem::path path, int lock);

    std::filesystem::path path_;
    int lock_ = -1;
};

} // namespace quenda
