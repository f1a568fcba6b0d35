/*
 * Exercises the cache of compiled images on a real temporary folder, from naming the file and
 * making the folder to storing, loading and clearing out. A load looks for the file named after
 * the JSON's digest; if it is absent or refused, the JSON is compiled, the image stored and the
 * outcome is a miss, and the next load is a hit. Tests of this path therefore load twice or plant
 * a file first. Storing also removes other compiled images, but only once the new one is written.
 */
#include "tests/knowledge/KnowledgeBaseTestSupport.h"

#include <VeltoRenameKit/cache/KBCache.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace vrk {
namespace {

using Outcome = KBCache::Outcome;

constexpr std::string_view jsonA = R"({"version": 1,
    "instruments": [{"category": "Drums", "keep": "kick"}], "generalInfo": []})";
// Its version and forms differ from jsonA, so a result shows which of the two it came from. "bass"
// is pattern 0 and "di" pattern 1.
constexpr std::string_view jsonB = R"({"version": 2,
    "instruments": [{"category": "Bass", "keep": "bass"}], "generalInfo": [{"category": "Mic", "keep": "di"}]})";

// Each test gets its own folder, which QTemporaryDir deletes with the fixture, so no test sees
// another's files.
class KBCacheTests : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

    std::filesystem::path root() const { return temp_.path().toStdString(); }

    std::filesystem::path writeJson() const
    {
        const std::filesystem::path file = root() / "kb.json";
        test::writeFile(file, test::bytesOf(jsonA));
        return file;
    }

    QTemporaryDir temp_;
};

TEST_F(KBCacheTests, theFileIsNamedAfterTheFirstEightDigestBytes)
{
    std::vector<std::uint8_t> digest(32);
    // Bytes run from 0xA8 upwards, so the name shows which were used and in what order: a8 to af,
    // in lower-case hex.
    std::iota(digest.begin(), digest.end(), std::uint8_t{0xA8});

    EXPECT_EQ(KBCache::fileURL("/caches/VeltoRenameKit", digest),
              std::filesystem::path("/caches/VeltoRenameKit/kb-a8a9aaabacadaeaf-fmt3.bin"));
}

TEST_F(KBCacheTests, theFolderIsMadeInsideTheCachesRoot)
{
    const std::optional<std::filesystem::path> folder = KBCache::directory(root() / "deep" / "caches");

    EXPECT_EQ(folder, root() / "deep" / "caches" / "VeltoRenameKit");
    EXPECT_TRUE(std::filesystem::is_directory(root() / "deep" / "caches" / "VeltoRenameKit"));
    // Asking again for a folder that exists gives the same path, not a failure.
    EXPECT_EQ(KBCache::directory(root() / "deep" / "caches"), folder);
}

TEST_F(KBCacheTests, aFolderThatCannotBeMadeDisablesTheCache)
{
    // A plain file cannot hold a subfolder, which makes creation fail on any platform. The
    // knowledge base is still built, only without a cache.
    test::writeFile(root() / "plain-file", test::bytesOf("x"));

    EXPECT_EQ(KBCache::directory(root() / "plain-file"), std::nullopt);
    EXPECT_EQ(KnowledgeBase::contentsOf(writeJson(), root() / "plain-file").cacheOutcome, Outcome::disabled);
}

TEST_F(KBCacheTests, aStoreRemovesTheOtherCompiledImagesOnly)
{
    struct Case {
        std::string name;
        bool kept;
    };
    // A file goes if its name starts with "kb-" and ends with ".bin", whatever stands between,
    // even nothing. Other names stay, including a ".tmp" behind an otherwise matching one.
    const Case cases[] = {
        {"kb-0011223344556677-fmt3.bin", false}, // another vocabulary
        {"kb-0011223344556677-fmt2.bin", false}, // an older format
        {"kb-.bin", false},
        {"kb-notes.txt", true},
        {"cache.bin", true},
        {"KB-0011223344556677-fmt3.bin", true},
        {"readme", true},
        {"kb-0011223344556677-fmt3.bin.tmp", true},
    };
    for (const Case& c : cases) {
        test::writeFile(root() / c.name, test::bytesOf("old"));
    }
    const std::vector<std::uint8_t> image{1, 2, 3, 4};

    KBCache::store(image, root() / "kb-written-fmt3.bin");

    EXPECT_EQ(test::fileBytes(root() / "kb-written-fmt3.bin"), image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(root() / c.name), c.kept);
    }
}

TEST_F(KBCacheTests, aFailedStoreLeavesTheOldImagesInPlace)
{
    test::writeFile(root() / "kb-0011223344556677-fmt3.bin", test::bytesOf("old"));
    // A directory holding the target name blocks the write, and the second store fails for lack of
    // its parent folder. Neither may throw, and the old image must survive both, so clearing out
    // has to wait for a successful write.
    std::filesystem::create_directory(root() / "kb-blocked-fmt3.bin"); // where the file should go

    KBCache::store(std::vector<std::uint8_t>{1, 2, 3}, root() / "kb-blocked-fmt3.bin");
    KBCache::store(std::vector<std::uint8_t>{1, 2, 3}, root() / "missing" / "kb-x-fmt3.bin");

    EXPECT_TRUE(std::filesystem::exists(root() / "kb-0011223344556677-fmt3.bin"));
    EXPECT_TRUE(std::filesystem::is_directory(root() / "kb-blocked-fmt3.bin"));
}

TEST_F(KBCacheTests, anOlderFormatsFileIsRemovedByTheNextMissAndOtherFilesStay)
{
    const std::vector<std::uint8_t> json = test::bytesOf(jsonA);
    const std::filesystem::path folder = root();
    const std::string current = KBCache::fileURL(folder, test::sha256Of(json)).filename().string();
    std::string older = current;
    // Same digest part, older format: the load does not look under this name, and the file goes
    // when the miss stores its own image.
    older.replace(older.find("fmt3"), 4, "fmt2");
    test::writeFile(folder / older, test::bytesOf("format 2"));
    test::writeFile(folder / "notes.txt", test::bytesOf("keep me"));

    EXPECT_EQ(KnowledgeBase::load(json, folder).cacheOutcome, Outcome::miss);

    std::vector<std::string> expected{current, "notes.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::fileNamesIn(folder), expected);
}

TEST_F(KBCacheTests, anotherVocabularysImageUnderTheSameNameIsRejectedAndRewritten)
{
    // Two digests sharing their first eight bytes: the file of one stands where the other's is looked for.
    const std::vector<std::uint8_t> a = test::bytesOf(jsonA);
    const std::vector<std::uint8_t> b = test::bytesOf(jsonB);
    const std::filesystem::path folder = root();
    const std::filesystem::path file = KBCache::fileURL(folder, test::sha256Of(b));
    // The image carries the full digest of a but lies under the name for b. The name holds only
    // eight bytes, so the reader has to compare the whole digest stored inside.
    test::writeFile(file, KnowledgeBase::compile(a, test::sha256Of(a)));

    const KnowledgeBase kb = KnowledgeBase::load(b, folder);

    EXPECT_EQ(kb.cacheOutcome, Outcome::miss);
    EXPECT_EQ(kb.version, 2);
    EXPECT_EQ(test::fileBytes(file), KnowledgeBase::compile(b, test::sha256Of(b)));
    EXPECT_EQ(KnowledgeBase::load(b, folder).cacheOutcome, Outcome::hit);
}

TEST_F(KBCacheTests, aLoadedImageStaysUsableWhenItsFileIsReplaced)
{
    const std::vector<std::uint8_t> json = test::bytesOf(jsonB);
    const std::filesystem::path folder = root();
    (void)KnowledgeBase::load(json, folder);
    // The first load stores the image; this second one takes it from the file, which is the case
    // under test.
    const KnowledgeBase hit = KnowledgeBase::load(json, folder);
    ASSERT_EQ(hit.cacheOutcome, Outcome::hit);

    // Puts an image with the forms of jsonA at the very path the hit was read from. Had the
    // automaton followed the file, it would now search for "kick" and find nothing in "bass di".
    KBCache::store(KnowledgeBase::compile(test::bytesOf(jsonA), test::sha256Of(json)),
                   KBCache::fileURL(folder, test::sha256Of(json)));

    const std::vector<PatternMatch> expected{{0, 0, 4}, {1, 5, 7}};
    EXPECT_EQ(hit.automaton.findMatches(test::bytesOf("bass di")), expected);
}

} // namespace
} // namespace vrk
