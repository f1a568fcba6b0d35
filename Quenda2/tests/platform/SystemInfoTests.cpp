#include <Quenda2/platform/SystemInfo.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(SystemInfo, LogsLiveInTheApplicationsFolderInsideApplicationSupport)
{
    EXPECT_EQ(quenda::SystemInfo::logsDirectory(fs::path("/data"), "/tmp"),
              fs::path("/data/com.velto-ai.quenda2/Logs"));
    // without Application Support the temporary folder stands in
    EXPECT_EQ(quenda::SystemInfo::logsDirectory(std::nullopt, "/var/tmp"),
              fs::path("/var/tmp/com.velto-ai.quenda2/Logs"));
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

TEST(SystemInfo, FallsBackToTheTemporaryFolderWhenApplicationSupportCannotBeMade)
{
    // GIVEN Application Support "inside" a regular file, where no folder can be made
    const quenda::testsupport::TemporaryFolder root;
    std::ofstream(root.path() / "file") << "x";
    quenda::SystemInfo::overrideApplicationSupport(root.path() / "file" / "share");

    const fs::path logs = quenda::SystemInfo::logsDirectory();

    quenda::SystemInfo::overrideApplicationSupport(std::nullopt);
    EXPECT_EQ(logs, fs::temp_directory_path() / "com.velto-ai.quenda2" / "Logs");
}

TEST(SystemInfo, TheSupportFolderIsQuenda2InsideApplicationSupport)
{
    EXPECT_EQ(quenda::SystemInfo::applicationSupportDirectory(fs::path("/home/me/.local/share"), "/tmp"),
              fs::path("/home/me/.local/share/Quenda2"));
    // without Application Support the temporary folder stands in
    EXPECT_EQ(quenda::SystemInfo::applicationSupportDirectory(std::nullopt, "/var/tmp"), fs::path("/var/tmp/Quenda2"));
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

TEST(SystemInfo, TheSupportFolderFallsBackToTheTemporaryFolder)
{
    // GIVEN Application Support "inside" a regular file, where no folder can be made
    const quenda::testsupport::TemporaryFolder root;
    std::ofstream(root.path() / "file") << "x";
    quenda::SystemInfo::overrideApplicationSupport(root.path() / "file" / "share");

    const fs::path folder = quenda::SystemInfo::applicationSupportDirectory();

    quenda::SystemInfo::overrideApplicationSupport(std::nullopt);
    EXPECT_EQ(folder, fs::temp_directory_path() / "Quenda2");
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

} // namespace
