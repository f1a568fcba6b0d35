#include <Quenda2/platform/SystemInfo.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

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

// The system's temporary folder placed elsewhere for one test.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const fs::path& folder)
    {
        if (const char* value = std::getenv("TMPDIR")) {
            previous_ = value;
        }
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderAt()
    {
        if (previous_) {
            ::setenv("TMPDIR", previous_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    std::optional<std::string> previous_;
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
