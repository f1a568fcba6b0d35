// Expanding demo packs: a good pack whole, every hostile one refused with nothing outside.

#include <Quenda2/onboarding/DemoPackArchive.h>

#include "DemoPackWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quenda::onboarding;
namespace fs = std::filesystem;

namespace {

// Paths come back relative to the folder, so lists taken before and after an expansion compare
// directly. Directories and links are listed as well as files, and linked directories are not
// descended into.
std::vector<fs::path> filesUnder(const fs::path& folder)
{
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        out.push_back(entry.path().lexically_relative(folder));
    }
    return out;
}

} // namespace

TEST(DemoPackArchive, AGoodPackExpandsWhole)
{
    QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    demopacks::writeSessionPack(root / "pack.zip", "Quenda Import");
    fs::create_directories(root / "out");
    expandDemoPack(root / "pack.zip", root / "out");
    EXPECT_TRUE(fs::is_regular_file(root / "out/Quenda Import/Demo.ptx"));
    EXPECT_TRUE(fs::is_regular_file(root / "out/Quenda Import/Audio Files/Kick.wav"));
    EXPECT_EQ(fs::file_size(root / "out/Quenda Import/Audio Files/Kick.wav"), 576044u);
}

TEST(DemoPackArchive, EveryHostilePackIsRefusedAndWritesNothingOutside)
{
    for (const auto hostility : demopacks::allHostilities()) {
        if (hostility == demopacks::Hostility::noSession) {
            continue; // a pack without a session expands; its preparation refuses it
        }
        SCOPED_TRACE(demopacks::nameOf(hostility));
        // A fresh folder for each hostility keeps one pack's leftovers out of the next one's
        // comparison.
        QTemporaryDir scratch;
        // The two extra levels keep climbing entries in view: from a/b/out, "../../../x" still
        // lands in the scratch folder, where filesUnder lists it.
        const fs::path root = fs::path(scratch.path().toStdString()) / "a" / "b";
        fs::create_directories(root / "out");
        demopacks::writeHostilePack(root / "pack.zip", hostility);
        // Taken once the pack and the out folder exist, so neither counts as new afterwards.
        const auto before = filesUnder(scratch.path().toStdString());
        DemoPackLimits limits;
        limits.maxBytes = demopacks::largeBytes;
        EXPECT_THROW(expandDemoPack(root / "pack.zip", root / "out", limits), DemoPackError);
        // An absolute target lies outside the scratch folder, so the listing below could not show
        // it.
        EXPECT_FALSE(fs::exists("/tmp/quenda-escaped.txt"));
        for (const auto& file : filesUnder(scratch.path().toStdString())) {
            const std::string name = file.generic_string();
            // A refused pack may leave partial output inside out; anything elsewhere must have
            // been there before.
            EXPECT_TRUE(name.starts_with("a/b/out") || std::find(before.begin(), before.end(), file) != before.end())
                << name;
            // Links are refused even inside out. The check looks at the link itself, so one with a
            // missing target is caught too.
            EXPECT_FALSE(fs::is_symlink(fs::path(scratch.path().toStdString()) / file)) << name;
        }
    }
}

TEST(DemoPackArchive, APackThatDeclaresMoreThanItsBudgetIsRefusedBeforeAByteIsWritten)
{
    QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    fs::create_directories(root / "out");
    demopacks::writeHostilePack(root / "pack.zip", demopacks::Hostility::tooLarge);
    DemoPackLimits limits;
    limits.maxBytes = demopacks::largeBytes;
    EXPECT_THROW(expandDemoPack(root / "pack.zip", root / "out", limits), DemoPackError);
    // Not even a directory may appear, so the refusal has to come before extraction starts.
    EXPECT_TRUE(fs::is_empty(root / "out"));
}

TEST(DemoPackArchive, APackThatUnderstatesItsSizeStopsAtItsBudget)
{
    QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    fs::create_directories(root / "out");
    demopacks::writeHostilePack(root / "pack.zip", demopacks::Hostility::understated);
    DemoPackLimits limits;
    limits.maxBytes = demopacks::largeBytes;
    EXPECT_THROW(expandDemoPack(root / "pack.zip", root / "out", limits), DemoPackError);
    // Here some output may remain before the refusal, so the test adds up regular files and counts
    // directories as zero.
    std::uintmax_t written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "out")) {
        written += entry.is_regular_file() ? entry.file_size() : 0;
    }
    EXPECT_LE(written, limits.maxBytes);
}

TEST(DemoPackArchive, EntryNamesKeepToTheirFolder)
{
    EXPECT_EQ(safeEntryPath("a/b.txt"), fs::path("a/b.txt"));
    // The trailing slash has to go as well, since fs::path treats "a/b/" and "a/b" as different.
    EXPECT_EQ(safeEntryPath("./a//b/"), fs::path("a/b"));
    // An empty path is how safeEntryPath signals a refusal.
    EXPECT_TRUE(safeEntryPath("/etc/passwd").empty());
    // One step down and two up ends above the folder, though the name starts inside it.
    EXPECT_TRUE(safeEntryPath("a/../../b").empty());
    EXPECT_TRUE(safeEntryPath("..").empty());
    EXPECT_TRUE(safeEntryPath("").empty());
    EXPECT_TRUE(safeEntryPath("./").empty());
}

TEST(DemoPackArchive, AFileThatIsNoArchiveFails)
{
    QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the expansion reads them.
    std::ofstream(root / "pack.zip") << "not a zip";
    EXPECT_THROW(expandDemoPack(root / "pack.zip", root), DemoPackError);
    EXPECT_THROW(expandDemoPack(root / "missing.zip", root), DemoPackError);
}
