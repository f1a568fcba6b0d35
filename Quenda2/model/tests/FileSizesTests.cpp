#include <Quenda2/model/FileSizes.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::size_t bytes)
{
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

TEST(RegularFileSize, AddsTheRegularFilesWhoseNamesBeginWithThePrefix)
{
    // GIVEN a bounce, a second file sharing its prefix, a hidden file, a sub-folder with the
    // prefix holding a file, a link with the prefix, and an unrelated file
    const quenda::testsupport::TemporaryFolder folder;
    writeFile(folder.path() / "Mix.wav", 1000);
    writeFile(folder.path() / "Mix.wav.part", 24);
    writeFile(folder.path() / ".Mix hidden", 3);
    writeFile(folder.path() / ".hidden", 5);
    fs::create_directory(folder.path() / "Mix folder");
    writeFile(folder.path() / "Mix folder" / "Mix inner.wav", 500);
    fs::create_symlink(folder.path() / "Mix.wav", folder.path() / "Mix link");
    writeFile(folder.path() / "Other.wav", 77);

    const struct {
        const char* prefix;
        std::int64_t total;
    } cases[] = {
        {"Mix", 1024}, // sub-folder and link add nothing
        {"Mix.wav", 1024},
        {"mix", 0}, // case-sensitive
        {".", 8},   // hidden files are listed
        {"", 1000 + 24 + 3 + 5 + 77},
        {"Nothing", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::regularFileSize(folder.path(), c.prefix), c.total) << '"' << c.prefix << '"';
    }
}

TEST(RegularFileSize, AnEmptyFolderGivesZeroAndAMissingOneFails)
{
    const quenda::testsupport::TemporaryFolder folder;
    EXPECT_EQ(quenda::regularFileSize(folder.path(), ""), 0);
    EXPECT_THROW((void)quenda::regularFileSize(folder.path() / "gone", ""), fs::filesystem_error);
    writeFile(folder.path() / "file", 1);
    EXPECT_THROW((void)quenda::regularFileSize(folder.path() / "file", ""), fs::filesystem_error);
}

} // namespace
