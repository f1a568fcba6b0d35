// A running instance's folder for temporary files: private, kept locked while the instance runs,
// and removed by a later start only once its instance has ended.

#include <Quenda2/platform/InstanceFolder.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::InstanceFolder;

fs::perms modeOf(const fs::path& path)
{
    return fs::symlink_status(path).permissions() & fs::perms::mask;
}

struct RefusedFolderCase {
    const char* label;
    // Makes the thing at the path; the user the check is made for is this process's unless told.
    std::function<void(const fs::path&)> make;
    std::optional<uid_t> user;
    std::string problem; // after the path
};

TEST(InstanceFolder, OnlyARealFolderOfTheUsersOwnWithMode0700IsPrivate)
{
    const quenda::testsupport::TemporaryFolder root;
    const fs::path own = root.path() / "own";
    fs::create_directory(own);
    fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
    const auto withMode = [](fs::perms mode) {
        return [mode](const fs::path& path) {
            fs::create_directory(path);
            fs::permissions(path, mode, fs::perm_options::replace);
        };
    };
    // clang-format off
    const RefusedFolderCase cases[] = {
        {"open to everyone", withMode(fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                      | fs::perms::others_read | fs::perms::others_exec), {}, " has mode 0755, not 0700"},
        {"writable by the group", withMode(fs::perms::owner_all | fs::perms::group_all), {}, " has mode 0770, not 0700"},
        {"closed even to its owner", withMode(fs::perms::owner_read | fs::perms::owner_exec), {}, " has mode 0500, not 0700"},
        {"a link to a private folder", [&own](const fs::path& path) { fs::create_directory_symlink(own, path); }, {},
         " is a symbolic link"},
        {"a file", [](const fs::path& path) { std::ofstream(path) << "x"; }, {}, " is not a folder"},
        {"another user's", withMode(fs::perms::owner_all), ::geteuid() + 1, " belongs to another user"},
    };
    // clang-format on
    for (const RefusedFolderCase& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = root.path() / c.label;
        c.make(path);
        const uid_t user = c.user.value_or(::geteuid());

        EXPECT_EQ(quenda::privateFolderProblem(path, user), path.string() + c.problem);
        // Preparing leaves what is there as it was, and refuses it just the same.
        EXPECT_EQ(quenda::preparePrivateFolder(path, user), path.string() + c.problem);
    }
    EXPECT_EQ(quenda::privateFolderProblem(own, ::geteuid()), std::nullopt);
    EXPECT_TRUE(quenda::privateFolderProblem(root.path() / "missing", ::geteuid()).has_value());
}

TEST(InstanceFolder, AMissingPrivateFolderIsMade0700WhateverTheUmask)
{
    const quenda::testsupport::TemporaryFolder root;
    const fs::path folder = root.path() / "cache" / "quenda";
    const mode_t previous = ::umask(0277);
    const auto problem = quenda::preparePrivateFolder(folder, ::geteuid());
    ::umask(previous);

    EXPECT_EQ(problem, std::nullopt);
    EXPECT_EQ(modeOf(folder), fs::perms::owner_all);
}

TEST(InstanceFolder, EachInstanceHasAPrivateFolderOfItsOwnInTheRoot)
{
    const quenda::testsupport::TemporaryFolder root;
    const fs::path instances = root.path() / "Instances";

    const InstanceFolder first = InstanceFolder::claim(instances);
    const InstanceFolder second = InstanceFolder::claim(instances);

    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(modeOf(instances), fs::perms::owner_all);
    for (const InstanceFolder* instance : {&first, &second}) {
        EXPECT_EQ(instance->path().parent_path(), instances);
        EXPECT_EQ(modeOf(instance->path()), fs::perms::owner_all);
        EXPECT_TRUE(fs::is_regular_file(instance->path() / InstanceFolder::lockFileName));
    }
}

TEST(InstanceFolder, TheCleanUpRemovesEndedInstancesFoldersAndLeavesRunningOnes)
{
    // GIVEN an instance that runs, one that has ended, one that ended before it made its lock,
    // and a file that is no instance's folder
    const quenda::testsupport::TemporaryFolder root;
    const fs::path instances = root.path() / "Instances";
    const InstanceFolder running = InstanceFolder::claim(instances);
    fs::create_directories(running.path() / "Quenda2-ImportTemp" / "A");
    std::ofstream(running.path() / "Quenda2-ImportTemp" / "A" / "Gtr DI.wav") << "folded";
    fs::path ended;
    {
        const InstanceFolder gone = InstanceFolder::claim(instances);
        ended = gone.path();
        fs::create_directories(ended / "Quenda2-StereoMerge" / "B");
        std::ofstream(ended / "Quenda2-StereoMerge" / "B" / "Kick.wav") << "merged";
    }
    const fs::path unlocked = instances / "4242-unlock";
    fs::create_directories(unlocked / "Quenda2-ImportTemp");
    std::ofstream(instances / "notes.txt") << "x";

    // WHEN another instance starts and cleans up
    EXPECT_EQ(InstanceFolder::removeEnded(instances), std::nullopt);

    // THEN only the running instance's folder and the file remain, the running one whole
    EXPECT_TRUE(fs::is_regular_file(running.path() / "Quenda2-ImportTemp" / "A" / "Gtr DI.wav"));
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_FALSE(fs::exists(unlocked));
    EXPECT_TRUE(fs::exists(instances / "notes.txt"));
    // AND a missing root is nothing to do
    EXPECT_EQ(InstanceFolder::removeEnded(root.path() / "missing"), std::nullopt);
}

// Another process holding the lock of an instance's folder with flock(2), as a running instance
// does, until it is let go. The child makes only async-signal-safe calls (the test process has
// threads), and each side waits on the other's pipe, never on a clock.
class LockHolder {
public:
    explicit LockHolder(const fs::path& folder)
    {
        const std::string lockFile = (folder / InstanceFolder::lockFileName).string();
        int ready[2];
        int release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const char held = lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            [[maybe_unused]] const auto written = ::write(ready[1], &held, 1);
            char ignored = 0;
            [[maybe_unused]] const auto read = ::read(release[0], &ignored, 1); // the parent's end closing
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 0;
        held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() { end(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return held_; }

    // Lets the process end and waits until it has.
    void end()
    {
        if (release_ >= 0) {
            ::close(release_);
            release_ = -1;
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

TEST(InstanceFolder, AFolderAnotherProcessHoldsStaysUntilThatProcessEnds)
{
    // GIVEN the folder of an instance that runs in another process, holding a file it folded
    const quenda::testsupport::TemporaryFolder root;
    const fs::path instances = root.path() / "Instances";
    ASSERT_EQ(quenda::preparePrivateFolder(instances, ::geteuid()), std::nullopt);
    const fs::path other = instances / "999-other";
    fs::create_directory(other);
    std::ofstream(other / "Gtr DI.wav") << "folded";
    LockHolder holder(other);
    ASSERT_TRUE(holder.held());

    // WHEN a start cleans up / THEN the other process's folder stays whole
    EXPECT_EQ(InstanceFolder::removeEnded(instances), std::nullopt);
    EXPECT_TRUE(fs::is_regular_file(other / "Gtr DI.wav"));

    // WHEN that process has ended and a start cleans up / THEN its folder is gone
    holder.end();
    EXPECT_EQ(InstanceFolder::removeEnded(instances), std::nullopt);
    EXPECT_FALSE(fs::exists(other));
}

TEST(InstanceFolder, NothingIsClaimedOrRemovedInAFolderThatIsNotTheUsersAlone)
{
    // GIVEN a root open to others, holding the folder of an ended instance
    const quenda::testsupport::TemporaryFolder root;
    const fs::path instances = root.path() / "Instances";
    fs::path ended;
    {
        const InstanceFolder gone = InstanceFolder::claim(instances);
        ended = gone.path();
    }
    fs::permissions(instances, fs::perms::owner_all | fs::perms::others_all, fs::perm_options::replace);

    // WHEN an instance claims a folder there, and the clean-up runs
    EXPECT_THROW(InstanceFolder::claim(instances), fs::filesystem_error);
    const auto refused = InstanceFolder::removeEnded(instances);

    // THEN both refuse and say why, and the folder is untouched
    EXPECT_EQ(refused, instances.string() + " has mode 0707, not 0700");
    EXPECT_TRUE(fs::exists(ended));
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(instances)) {
        left.push_back(entry.path());
    }
    EXPECT_EQ(left, std::vector<fs::path>{ended});
}

} // namespace
