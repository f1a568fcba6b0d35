#include <Quenda2/platform/SystemInfo.h>

#include <Quenda2/platform/InstanceFolder.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The import temporary folder placed elsewhere for one test.
class ImportTempAt {
public:
    explicit ImportTempAt(const fs::path& folder) { quenda::SystemInfo::setImportTempDirectoryForTesting(folder); }
    ~ImportTempAt() { quenda::SystemInfo::setImportTempDirectoryForTesting(std::nullopt); }
    ImportTempAt(const ImportTempAt&) = delete;
    ImportTempAt& operator=(const ImportTempAt&) = delete;
};

TEST(SystemInfo, LogsLiveInTheApplicationsFolderInsideApplicationSupport)
{
    EXPECT_EQ(quenda::SystemInfo::logsDirectory(fs::path("/data"), "/tmp"),
              fs::path("/data/com.velto-ai.quenda2/Logs"));
    // without Application Support the private fallback stands in, and without that there is none
    EXPECT_EQ(quenda::SystemInfo::logsDirectory(std::nullopt, "/var/tmp/quenda2-1000"),
              fs::path("/var/tmp/quenda2-1000/com.velto-ai.quenda2/Logs"));
    EXPECT_EQ(quenda::SystemInfo::logsDirectory(std::nullopt, {}), fs::path());
}

TEST(SystemInfo, MakesApplicationSupportButLeavesTheInnerFoldersToTheirWriters)
{
    // GIVEN Application Support pointed at a folder that does not exist yet
    const quenda::testsupport::TemporaryFolder root;
    const fs::path support = root.path() / "share";
    quenda::SystemInfo::overrideApplicationSupport(support);

    const fs::path logs = quenda::SystemInfo::logsDirectory();

    quenda::SystemInfo::overrideApplicationSupport(std::nullopt);
    EXPECT_EQ(logs, support / "com.velto-ai.quenda2" / "Logs");
    EXPECT_TRUE(fs::is_directory(support));
    EXPECT_FALSE(fs::exists(support / "com.velto-ai.quenda2"));
}

TEST(SystemInfo, FallsBackToAPrivateFolderInTheTemporaryFolderWhenApplicationSupportCannotBeMade)
{
    // GIVEN Application Support "inside" a regular file, where no folder can be made
    const quenda::testsupport::TemporaryFolder root;
    std::ofstream(root.path() / "file") << "x";
    quenda::SystemInfo::overrideApplicationSupport(root.path() / "file" / "share");

    const fs::path logs = quenda::SystemInfo::logsDirectory();

    quenda::SystemInfo::overrideApplicationSupport(std::nullopt);
    const auto fallback = quenda::SystemInfo::privateTemporaryFolder();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(logs, *fallback / "com.velto-ai.quenda2" / "Logs");
    EXPECT_NE(fallback->parent_path() / "com.velto-ai.quenda2", logs.parent_path()) << "not the shared folder";
    EXPECT_EQ(fs::status(*fallback).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(SystemInfo, TheSupportFolderIsQuenda2InsideApplicationSupport)
{
    EXPECT_EQ(quenda::SystemInfo::applicationSupportDirectory(fs::path("/home/me/.local/share"), "/tmp"),
              fs::path("/home/me/.local/share/Quenda2"));
    // without Application Support the private fallback stands in
    EXPECT_EQ(quenda::SystemInfo::applicationSupportDirectory(std::nullopt, "/var/tmp/quenda2-1000"),
              fs::path("/var/tmp/quenda2-1000/Quenda2"));
}

TEST(SystemInfo, NamesTheSupportFolderWithoutMakingIt)
{
    // GIVEN Application Support pointed at a folder that does not exist yet
    const quenda::testsupport::TemporaryFolder root;
    const fs::path support = root.path() / "share";
    quenda::SystemInfo::overrideApplicationSupport(support);

    const fs::path folder = quenda::SystemInfo::applicationSupportDirectory();

    quenda::SystemInfo::overrideApplicationSupport(std::nullopt);
    EXPECT_EQ(folder, support / "Quenda2");
    EXPECT_FALSE(fs::exists(support / "Quenda2"));
}

TEST(SystemInfo, TheSupportFolderFallsBackToThePrivateTemporaryFolder)
{
    // GIVEN Application Support "inside" a regular file, where no folder can be made
    const quenda::testsupport::TemporaryFolder root;
    std::ofstream(root.path() / "file") << "x";
    quenda::SystemInfo::overrideApplicationSupport(root.path() / "file" / "share");

    const fs::path folder = quenda::SystemInfo::applicationSupportDirectory();

    quenda::SystemInfo::overrideApplicationSupport(std::nullopt);
    EXPECT_EQ(folder, *quenda::SystemInfo::privateTemporaryFolder() / "Quenda2");
}

// A folder the environment names ($TMPDIR, $XDG_CACHE_HOME) placed elsewhere for one test.
class EnvironmentFolderAt {
public:
    EnvironmentFolderAt(const char* variable, const fs::path& folder) : variable_(variable)
    {
        if (const char* value = std::getenv(variable)) {
            previous_ = value;
        }
        ::setenv(variable, folder.c_str(), 1);
    }
    ~EnvironmentFolderAt()
    {
        if (previous_) {
            ::setenv(variable_, previous_->c_str(), 1);
        } else {
            ::unsetenv(variable_);
        }
    }
    EnvironmentFolderAt(const EnvironmentFolderAt&) = delete;
    EnvironmentFolderAt& operator=(const EnvironmentFolderAt&) = delete;

private:
    const char* variable_;
    std::optional<std::string> previous_;
};

// The system's temporary folder placed elsewhere for one test.
class TemporaryFolderAt : public EnvironmentFolderAt {
public:
    explicit TemporaryFolderAt(const fs::path& folder) : EnvironmentFolderAt("TMPDIR", folder) {}
};

TEST(SystemInfo, APlantedOrOpenFallbackFolderIsPassedOverForAFreshPrivateOne)
{
    const quenda::testsupport::TemporaryFolder root;
    const TemporaryFolderAt temporary(root.path());
    const fs::path expected = root.path() / ("quenda2-" + std::to_string(::geteuid()));

    // Made private when missing.
    EXPECT_EQ(quenda::SystemInfo::privateTemporaryFolder(), expected);
    EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all);

    // Open to others, or a link another user left there: not taken.
    fs::permissions(expected, fs::perms::all);
    const auto instead = quenda::SystemInfo::privateTemporaryFolder();
    ASSERT_TRUE(instead);
    EXPECT_NE(*instead, expected);
    EXPECT_EQ(instead->parent_path(), root.path());
    EXPECT_EQ(fs::status(*instead).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::remove(expected);
    fs::create_directory(root.path() / "elsewhere");
    fs::create_directory_symlink(root.path() / "elsewhere", expected);
    EXPECT_EQ(quenda::SystemInfo::privateTemporaryFolder(), instead) << "the same fresh folder for the whole run";
}

TEST(SystemInfo, OnlyFilesNoOtherUserCanChangeArePrivate)
{
    const quenda::testsupport::TemporaryFolder root;
    const fs::path folder = root.path() / "folder";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    std::ofstream(folder / "secrets.plist") << "x";
    fs::permissions(folder / "secrets.plist", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(quenda::SystemInfo::isPrivateToUser(folder / "secrets.plist"));

    fs::permissions(folder / "secrets.plist", fs::perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(quenda::SystemInfo::isPrivateToUser(folder / "secrets.plist"));
    fs::permissions(folder / "secrets.plist", fs::perms::others_write, fs::perm_options::remove);
    fs::permissions(folder, fs::perms::all);
    EXPECT_FALSE(quenda::SystemInfo::isPrivateToUser(folder / "secrets.plist")) << "its folder is open to all";
    fs::permissions(folder, fs::perms::owner_all);
    fs::create_symlink(folder / "secrets.plist", folder / "link.plist");
    EXPECT_FALSE(quenda::SystemInfo::isPrivateToUser(folder / "link.plist"));
    EXPECT_FALSE(quenda::SystemInfo::isPrivateToUser(folder / "missing.plist"));
}

TEST(SystemInfo, TheBundleVersionOfAProcessIsWhatItRegistered)
{
    // GIVEN Pro Tools registered under its pid, and an application that gave no version
    QTemporaryDir temp;
    sk::Workspace workspace(fs::path(temp.path().toStdString()));
    const auto proTools = workspace.registerApplication("com.avid.ProTools", "2025.6.0", 6001);
    const auto silent = workspace.registerApplication("com.example.Silent", "", 6002);

    EXPECT_EQ(quenda::SystemInfo::lsappinfoBundleVersion(6001, workspace), "2025.6.0");
    EXPECT_EQ(quenda::SystemInfo::lsappinfoBundleVersion(6002, workspace), std::nullopt);
    EXPECT_EQ(quenda::SystemInfo::lsappinfoBundleVersion(6003, workspace), std::nullopt);
}

TEST(SystemInfo, EachImportTempFolderIsNewAndInsideTheImportTemporaryFolder)
{
    // GIVEN the import temporary folder placed two levels below a folder of the test's
    const quenda::testsupport::TemporaryFolder root;
    const fs::path importTemp = root.path() / "tmp" / "Quenda2-ImportTemp";
    const ImportTempAt placed(importTemp);

    const fs::path first = quenda::SystemInfo::uniqueImportTempURL();
    const fs::path second = quenda::SystemInfo::uniqueImportTempURL();

    EXPECT_EQ(quenda::SystemInfo::importTempDirectory(), importTemp);
    EXPECT_NE(first, second);
    for (const fs::path& folder : {first, second}) {
        EXPECT_EQ(folder.parent_path(), importTemp);
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_EQ(folder.filename().string().size(), 36U) << folder; // a UUID
        EXPECT_TRUE(fs::is_empty(folder)) << folder;
    }
}

TEST(SystemInfo, RemovingTheImportTemporaryFolderTakesEverythingInIt)
{
    // GIVEN an import temporary folder holding a folder with a file
    const quenda::testsupport::TemporaryFolder root;
    const fs::path importTemp = root.path() / "Quenda2-ImportTemp";
    const ImportTempAt placed(importTemp);
    const fs::path folder = quenda::SystemInfo::uniqueImportTempURL();
    std::ofstream(folder / "Take.wav") << "x";

    quenda::SystemInfo::removeImportTempDirectory();
    // a second removal finds nothing and fails silently
    quenda::SystemInfo::removeImportTempDirectory();

    EXPECT_FALSE(fs::exists(importTemp));
    EXPECT_TRUE(fs::is_directory(root.path()));
}

// The user's folder for temporary files placed elsewhere for one test.
class UserTemporaryAt {
public:
    explicit UserTemporaryAt(const fs::path& folder)
    {
        quenda::SystemInfo::setUserTemporaryDirectoryForTesting(folder);
    }
    ~UserTemporaryAt() { quenda::SystemInfo::setUserTemporaryDirectoryForTesting(std::nullopt); }
    UserTemporaryAt(const UserTemporaryAt&) = delete;
    UserTemporaryAt& operator=(const UserTemporaryAt&) = delete;
};

TEST(SystemInfo, TemporaryFilesLieInThisInstancesFolderInsideTheUsersOwn)
{
    // GIVEN the user's folder for temporary files, not made yet
    const quenda::testsupport::TemporaryFolder root;
    const fs::path user = root.path() / "cache" / "com.velto-ai.quenda2";
    const UserTemporaryAt placed(user);

    // WHEN the import asks for a folder of its own
    const fs::path work = quenda::SystemInfo::uniqueImportTempURL();

    // THEN it lies in this instance's folder, in the user's folder, both private to the user
    const fs::path instance = quenda::SystemInfo::instanceTemporaryDirectory();
    EXPECT_EQ(quenda::SystemInfo::userTemporaryDirectory(), user);
    EXPECT_EQ(instance.parent_path(), user / "Instances");
    EXPECT_EQ(quenda::SystemInfo::importTempDirectory(), instance / "Quenda2-ImportTemp");
    EXPECT_EQ(work.parent_path(), instance / "Quenda2-ImportTemp");
    for (const fs::path& folder : {user, user / "Instances", instance}) {
        EXPECT_EQ(fs::symlink_status(folder).permissions() & fs::perms::mask, fs::perms::owner_all) << folder;
    }
    // AND the same folder serves the whole run
    EXPECT_EQ(quenda::SystemInfo::instanceTemporaryDirectory(), instance);
}

TEST(SystemInfo, TheUsersFolderIsTheApplicationsOwnInTheUsersCacheFolder)
{
    // GIVEN the user's cache folder, not made yet, and no folder placed by a test
    const quenda::testsupport::TemporaryFolder root;
    const fs::path cache = root.path() / "home" / ".cache";
    const EnvironmentFolderAt placed("XDG_CACHE_HOME", cache);

    // WHEN the run asks for its folder of temporary files
    const fs::path user = quenda::SystemInfo::userTemporaryDirectory();

    // THEN it is the application's folder there, and both are private to the user
    EXPECT_EQ(user, cache / "com.velto-ai.quenda2");
    for (const fs::path& folder : {cache, user}) {
        EXPECT_EQ(fs::symlink_status(folder).permissions() & fs::perms::mask, fs::perms::owner_all) << folder;
    }
}

TEST(SystemInfo, AnInstancesFolderThatIsNotTheUsersAloneGivesNoFolderAndSaysWhy)
{
    // GIVEN the user's folder private, but the folder of the instances in it open to everyone
    const quenda::testsupport::TemporaryFolder root;
    const fs::path user = root.path() / "cache" / "com.velto-ai.quenda2";
    const UserTemporaryAt placed(user);
    ASSERT_EQ(quenda::preparePrivateFolder(user, ::geteuid()), std::nullopt);
    fs::create_directory(user / "Instances");
    fs::permissions(user / "Instances", fs::perms::all, fs::perm_options::replace);
    sk::log::ScopedCapture log;

    // WHEN the import asks for a folder / THEN it gets none, and the log says why
    EXPECT_THROW(quenda::SystemInfo::uniqueImportTempURL(), fs::filesystem_error);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].rfind("temporary files: no folder of this instance: ", 0), 0U) << lines[0];
    EXPECT_NE(lines[0].find((user / "Instances").string() + " has mode 0777, not 0700"), std::string::npos)
        << lines[0];
    EXPECT_TRUE(fs::is_empty(user / "Instances"));
}

TEST(SystemInfo, AStartsCleanUpLeavesARunningInstancesFilesAndRemovesAnEndedOnes)
{
    // GIVEN a file this instance folded for an import, and the folder of an instance that ended
    const quenda::testsupport::TemporaryFolder root;
    const fs::path user = root.path() / "cache" / "com.velto-ai.quenda2";
    const UserTemporaryAt placed(user);
    const fs::path folded = quenda::SystemInfo::uniqueImportTempURL() / "Gtr DI.wav";
    std::ofstream(folded) << "mono";
    fs::path ended;
    {
        const quenda::InstanceFolder gone = quenda::InstanceFolder::claim(user / "Instances");
        ended = gone.path();
        fs::create_directories(ended / "Quenda2-ImportTemp" / "A");
        std::ofstream(ended / "Quenda2-ImportTemp" / "A" / "Kick In.wav") << "x";
    }

    // WHEN another start cleans up
    sk::log::ScopedCapture log;
    quenda::SystemInfo::removeEndedInstanceTemporaryDirectories();

    // THEN the running instance keeps its file, the ended one's folder is gone, and nothing is said
    EXPECT_TRUE(fs::is_regular_file(folded));
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST(SystemInfo, AMissingUsersFolderIsNothingToCleanUp)
{
    const quenda::testsupport::TemporaryFolder root;
    const UserTemporaryAt placed(root.path() / "cache" / "com.velto-ai.quenda2");
    sk::log::ScopedCapture log;

    quenda::SystemInfo::removeEndedInstanceTemporaryDirectories();

    EXPECT_FALSE(fs::exists(root.path() / "cache"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

struct RefusedUserFolderCase {
    const char* label;
    std::function<void(const fs::path& user, const fs::path& root)> make;
    std::string problem;
};

TEST(SystemInfo, AUsersFolderThatIsNotTheirsAloneIsRefusedForAFreshOneOfThisRun)
{
    // clang-format off
    const RefusedUserFolderCase cases[] = {
        {"open to others",
         [](const fs::path& user, const fs::path&) {
             fs::create_directories(user);
             fs::permissions(user, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                   | fs::perms::others_read | fs::perms::others_exec, fs::perm_options::replace);
         }, " has mode 0755, not 0700"},
        {"a link to someone's folder",
         [](const fs::path& user, const fs::path& root) {
             fs::create_directories(root / "planted");
             fs::permissions(root / "planted", fs::perms::owner_all, fs::perm_options::replace);
             fs::create_directories(user.parent_path());
             fs::create_directory_symlink(root / "planted", user);
         }, " is a symbolic link"},
    };
    // clang-format on
    for (const RefusedUserFolderCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN the user's folder refused as below, holding the folder of an ended instance
        const quenda::testsupport::TemporaryFolder root;
        const TemporaryFolderAt temporary(root.path() / "tmp");
        fs::create_directory(root.path() / "tmp");
        const fs::path user = root.path() / "cache" / "com.velto-ai.quenda2";
        c.make(user, root.path());
        const fs::path ended = user / "Instances" / "1-ended";
        fs::create_directories(ended / "Quenda2-ImportTemp");
        const UserTemporaryAt placed(user);
        sk::log::ScopedCapture log;

        // WHEN a start cleans up and the run then needs its folders
        quenda::SystemInfo::removeEndedInstanceTemporaryDirectories();
        const fs::path chosen = quenda::SystemInfo::userTemporaryDirectory();
        const fs::path instance = quenda::SystemInfo::instanceTemporaryDirectory();

        // THEN nothing in it is touched, and a fresh private folder of this run stands in
        EXPECT_TRUE(fs::exists(ended));
        EXPECT_EQ(chosen.parent_path(), root.path() / "tmp");
        EXPECT_EQ(chosen.filename().string().rfind("quenda2-temporary-", 0), 0U) << chosen;
        EXPECT_EQ(fs::symlink_status(chosen).permissions() & fs::perms::mask, fs::perms::owner_all);
        EXPECT_EQ(instance.parent_path(), chosen / "Instances");
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "temporary files: not cleaning up, " + user.string() + c.problem,
                                   "temporary files: " + user.string() + c.problem + " \u2014 using " + chosen.string()
                                       + " for this run instead",
                               }));
    }
}

TEST(SystemInfo, AFolderIsMadeOnlyInARealFolderOfTheUsersOwn)
{
    // GIVEN a root that is a link to a real folder, and a root that is a file
    const quenda::testsupport::TemporaryFolder root;
    const fs::path target = root.path() / "target";
    fs::create_directory(target);
    const fs::path link = root.path() / "link";
    fs::create_directory_symlink(target, link);
    const fs::path file = root.path() / "file";
    std::ofstream(file) << "x";

    for (const fs::path& refused : {link, file}) {
        EXPECT_THROW(quenda::SystemInfo::uniqueFolderIn(refused), fs::filesystem_error) << refused;
    }
    EXPECT_TRUE(fs::is_empty(target));
    // a real folder takes the new folder, private to the user
    const fs::path made = quenda::SystemInfo::uniqueFolderIn(target);
    EXPECT_EQ(made.parent_path(), target);
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
}

} // namespace
