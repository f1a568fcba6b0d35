/*
 * Checks how the saved destination folder is read and what is proposed in its place. The stored
 * text counts only if it names an existing folder; otherwise the first documents folder is used,
 * and the home folder if there is none. Defaults in memory and a temporary folder keep the cases
 * apart from the user's own settings.
 */
#include <Quenda2/model/DestinationFolder.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(DestinationFolder, TheSavedFolderCountsOnlyWhenItIsAnExistingFolder)
{
    // GIVEN a folder, a file and a deleted folder
    const quenda::testsupport::TemporaryFolder root;
    const fs::path saved = root.path() / "Bounces";
    fs::create_directory(saved);
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // cases run.
    std::ofstream(root.path() / "file.txt") << "x";
    // Never created here, yet expected as the fallback: the proposed folder need not exist, unlike
    // the saved one.
    const fs::path documents = root.path() / "Documents";
    const quenda::UserFolders folders{{documents, root.path() / "More Documents"}, root.path()};

    const struct {
        std::optional<std::string> stored;
        std::optional<fs::path> folder;
        fs::path resolved;
    } cases[] = {
        {std::nullopt, std::nullopt, documents},
        {"", std::nullopt, documents},
        {saved.string(), saved, saved},
        {(root.path() / "file.txt").string(), std::nullopt, documents},
        {(root.path() / "deleted").string(), std::nullopt, documents},
    };
    for (const auto& c : cases) {
        auto defaults = sk::UserDefaults::inMemory();
        if (c.stored) {
            defaults->setString(std::string(quenda::defaultDestinationFolderKey), *c.stored);
        }
        EXPECT_EQ(quenda::defaultDestinationFolder(*defaults), c.folder) << c.stored.value_or("(missing)");
        EXPECT_EQ(quenda::resolvedDestinationFolder(*defaults, folders), c.resolved) << c.stored.value_or("(missing)");
    }
}

TEST(DestinationFolder, WithoutADocumentsFolderTheHomeFolderIsProposed)
{
    auto defaults = sk::UserDefaults::inMemory();
    // The empty list stands for a user without documents folders.
    EXPECT_EQ(quenda::resolvedDestinationFolder(*defaults, {{}, "/home/someone"}), fs::path("/home/someone"));
}

TEST(DestinationFolder, TheUsersFoldersComeFromTheSystem)
{
    const quenda::UserFolders folders = quenda::UserFolders::current();
    // The path differs from machine to machine, so the test asks only that there is one.
    EXPECT_FALSE(folders.home.empty());
}

} // namespace
